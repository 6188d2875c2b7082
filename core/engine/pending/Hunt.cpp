// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::vector<const HuntStep*> Game::huntSteps() const { return {}; }
std::vector<Event> Game::huntTick() { return {}; }
std::optional<HuntView> Game::hunt() const { return {}; }
Game::Outcome Game::trace() { return {}; }
Game::Outcome Game::send(const std::string&) { return {}; }
Game::Outcome Game::inspectFile(const std::string&, const NodeState&) { return {}; }
std::int64_t Game::proofCount() const { return 0; }
std::vector<Event> Game::finish(const std::string&) { return {}; }

}  // namespace halvane
