// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

Game::Outcome Game::talk(const std::string&) { return {}; }
std::vector<std::string> Game::talkPrompts() const { return {}; }
bool Game::sentinelListens() const { return false; }

}  // namespace halvane
