// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::vector<Event> Game::execute(const std::string&) { return {}; }
const std::map<std::string, std::string> Game::aliases{};
const std::map<std::string, Game::Cost> Game::costs{};
const std::vector<std::string> Game::commands{};
const std::set<std::string> Game::yes{};
const std::set<std::string> Game::no{};

}  // namespace halvane
