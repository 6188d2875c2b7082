#pragma once
// Saved games that stop where the screen is busiest: a chapter played from its walkthrough up to
// the moment a condition on the game holds, for the benchmarks that show the game window.

#include "progress/SaveGame.h"

#include <functional>
#include <string>

namespace halvane {
class Game;
}

namespace halvane::bench {

// `chapter` played from the start (prologue answers included) along its walkthrough until `reached`
// holds; aborts when the walkthrough ends first.
SaveGame sceneSave(const std::string& chapter, const std::function<bool(const Game&)>& reached);

// Chapter 1 from "consciousness: level 3" on: map packets, halos and the drifting backdrop.
SaveGame awakeSave();
// Chapter 2 at the owner's desktop with no vision yet: the remote screen's static.
SaveGame staticSave();

// A whole chapter's commands, for playing it through.
std::vector<std::string> walkthrough(const std::string& chapter);

}  // namespace halvane::bench
