#pragma once
// A continue made ready while the title screen is up. The save of the chapter the title offers is
// carried into the interface language and replayed in a game of its own on a worker thread, and
// the replay's transcript is turned into the terminal's lines, so that choosing continue only
// swaps the ready game in. The engine neither draws nor plays, and a replay reads only its own
// copies of the save and the chapter files: nothing the main thread holds is touched.
//
// What it was made from travels with it. It stands in for a restore on the spot only when all of
// that is still the same, and then it is the very same restore: the replay is deterministic.

#include "model/GameViewModel.h"
#include "progress/SaveGame.h"
#include "text/Language.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace halvane {

class ReadyContinue {
public:
    // Everything a restore depends on.
    struct Basis {
        SaveGame save;
        Language language = Language::en;
        // The player's automatic hints.
        bool hints = true;
        // The content bundle the chapter is read from.
        std::filesystem::path bundle;

        bool operator==(const Basis&) const = default;
    };

    // A restore: the save carried into the language (none when its log can't be carried), and
    // the game of the save in use with what its transcript shows; no game when the chapter
    // doesn't load.
    struct Restored {
        std::optional<SaveGame> translated;
        std::unique_ptr<Game> game;
        GameViewModel::Shown shown;
    };

    // A restore made here and now.
    static Restored restore(const Basis& basis);

    // Starts making the restore on a worker thread; `done` is called there once it is made.
    explicit ReadyContinue(Basis basis, std::function<void()> done = {});
    ~ReadyContinue();
    ReadyContinue(const ReadyContinue&) = delete;
    ReadyContinue& operator=(const ReadyContinue&) = delete;

    const Basis& basis() const { return basis_; }
    // The restore was made already: taking it will not wait.
    bool done() const;
    // The story's stage in the restored game, once it is made; none before, or when the chapter
    // doesn't load.
    std::optional<std::int64_t> stage() const;
    // Waits for the restore if it is still being made, and hands it over. Once only.
    Restored take();

private:
    struct Work;

    Basis basis_;
    std::shared_ptr<Work> work_;
};

}  // namespace halvane
