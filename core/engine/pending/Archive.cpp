// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::vector<Event> Game::archiveTick() { return {}; }
Game::Outcome Game::tryExit(const SweepData&) { return {}; }

}  // namespace halvane
