// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::vector<Event> Game::sentinelCheck() { return {}; }
std::vector<Event> Game::wakeSentinel() { return {}; }
const SentinelException* Game::blindSpot(const std::string&) const { return nullptr; }
std::vector<Event> Game::raiseSuspicion(const PersonData&) { return {}; }
std::vector<Event> Game::purge() { return {}; }

}  // namespace halvane
