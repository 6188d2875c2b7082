// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::vector<Event> Game::ending() { return {}; }
std::vector<Event> Game::stop(bool) { return {}; }
std::vector<const Choice*> Game::availableChoices() const { return {}; }
std::int64_t Game::endingCount() const { return 0; }
std::vector<Event> Game::report() { return {}; }
std::vector<Event> Game::fadeTick() { return {}; }
Game::Outcome Game::vidodTrace() { return {}; }

}  // namespace halvane
