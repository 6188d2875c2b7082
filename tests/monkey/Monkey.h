#pragma once
// A key monkey: a player who does anything at all to the window, in a random order made from one
// number (the seed), so that any sequence that breaks the game can be played again step by step.
// The steps come from the seed alone, never from what the window shows, so the first N steps of a
// seed are the same wherever they run.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvane {
class AppWindow;
namespace testing {
class ViewModelRig;
}

namespace monkey {

class MotionClock;

// One thing the player does.
struct Step {
    enum class Kind {
        key,     // a key alone, or a shortcut (`key` with `modifiers`)
        type,    // `text` typed into the window, then Return when `enter`
        wait,    // `ms` milliseconds pass, on the game's clock and the window's motions alike
        settle,  // the game's clock runs on until nothing waits: a chapter's lines all out
        resize,  // the window to `width` × `height` (0 × 0: its smallest)
    };
    Kind kind = Kind::key;
    int key = 0;
    int modifiers = 0;
    QString text;
    bool enter = false;
    int ms = 0;
    int width = 0;
    int height = 0;

    // How the step reads in a report, e.g. "Ctrl+K", "type 'help' + Return", "wait 40 ms".
    QString describe() const;
};

// The first `count` steps of `seed`.
std::vector<Step> steps(std::uint64_t seed, int count);

// The game's window on the real content, on the title screen, in a home folder of its own (its
// settings and saves start fresh), ready to take steps.
class Player {
public:
    Player();
    ~Player();

    void take(const Step& step);
    AppWindow& window() const { return *window_; }

private:
    // Lets the window answer: posted events, then widgets whose time has come to go.
    void settleEvents();

    std::unique_ptr<testing::ViewModelRig> rig_;
    std::unique_ptr<MotionClock> motions_;
    std::unique_ptr<AppWindow> window_;
};

}  // namespace monkey
}  // namespace halvane
