// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::int64_t Game::stage() const { return 0; }
std::vector<Event> Game::stageCheck(std::int64_t) { return {}; }
std::array<std::int64_t, 4> Game::progressMark() const { return {}; }
std::vector<Event> Game::deadlineCheck() { return {}; }
std::vector<Event> Game::lastCheckpointOnly(std::vector<Event>) const { return {}; }
std::string Game::prompt() const { return {}; }
std::string Game::clockText() const { return {}; }
std::string Game::remainingText() const { return {}; }
std::vector<NodeView> Game::nodeList() const { return {}; }
bool Game::accessible(const NodeData&) const { return false; }
bool Game::monitored(const std::string&) const { return false; }

}  // namespace halvane
