#pragma once
// A key monkey: a player who does anything at all to the window, in a random order made from one
// number (the seed) and the place the run starts from, so that any sequence that breaks the game
// can be played again step by step. The steps come from the seed and the start alone, never from
// what the window shows, so the first N steps of a seed are the same wherever they run.

#include "text/Language.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {
class AppWindow;
class Game;
namespace testing {
class ViewModelRig;
}

namespace monkey {

class MotionClock;

// Where a run starts: the title of a fresh home, or a chapter restored from its save, on the
// chapter's board, in the campaign of a player who won the chapters before it.
struct Start {
    std::string name;
    // Empty for the title.
    std::string chapter;
    // The commands of the chapter's save.
    std::vector<std::string> save;
    Language language = Language::ptBR;
    // What the restored chapter must show for the start to be the one named (none: nothing more
    // than its board), and how that reads.
    std::function<bool(const Game&)> holds;
    const char* holdsWhat = "";
};

// Every start, the title first.
const std::vector<Start>& starts();
// The start of that name, or null.
const Start* startNamed(std::string_view name);

// One thing the player does.
struct Step {
    enum class Kind {
        key,     // a key alone, or a shortcut (`key` with `modifiers`)
        type,    // `text` typed into the window, then Return when `enter`
        play,    // the walkthrough's next line: Escape, the lines and motions let run out, the
                 // command line emptied (Ctrl+A, Backspace), `text` typed and Return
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

// The first `count` steps of `seed` from `start`. Between random keys, words and waits they play
// the walkthroughs on from where the start stands: the rest of its chapter, `next`, and the
// chapters after it.
std::vector<Step> steps(std::uint64_t seed, int count, const Start& start);

// The game's window on the real content, in a home folder of its own (its settings start fresh,
// its saves hold only the start's save and campaign), at the start given, ready to take steps.
class Player {
public:
    explicit Player(const Start& start);
    ~Player();

    void take(const Step& step);
    AppWindow& window() const { return *window_; }
    Game& game() const;
    // The screen the player is on: "title", "first run", "chapter3 prologue", "chapter3 board",
    // with the panels the story has faded ("chapter5 board, map status faded"), and ", won" or
    // ", lost" once the chapter has ended.
    QString place() const;
    // A panel or a question holds the keys.
    bool panelOpen() const;

private:
    // Lets the window answer: posted events, then widgets whose time has come to go.
    void settleEvents();

    std::unique_ptr<testing::ViewModelRig> rig_;
    std::unique_ptr<MotionClock> motions_;
    std::unique_ptr<AppWindow> window_;
};

// Where a run went: how many steps ended on each screen, and with a panel open.
struct Route {
    std::map<QString, int> places;
    int withPanel = 0;
    int steps = 0;

    void note(const Player& player);
    // Some step ended on a screen whose name begins with `place`.
    bool reached(const QString& place) const;
    // "chapter3 board 212, title 30, chapter3 board, won 8; a panel open after 40 of 250 steps"
    QString describe() const;
};

}  // namespace monkey
}  // namespace halvane
