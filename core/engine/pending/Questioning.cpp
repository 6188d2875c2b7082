// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

Game::Outcome Game::ask(const std::string&, const NodeState&) { return {}; }

}  // namespace halvane
