// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::vector<std::string> Game::suggestions() const { return {}; }
std::vector<std::string> Game::basicSuggestions() const { return {}; }
std::vector<std::string> Game::completions(const std::string&) const { return {}; }
std::vector<std::string> Game::memoryFiles() const { return {}; }

}  // namespace halvane
