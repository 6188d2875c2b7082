// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

const HintData* Game::currentHint() const { return nullptr; }
bool Game::matches(const HintCondition&) const { return false; }
std::vector<Event> Game::hintEvents() const { return {}; }
std::vector<Event> Game::useHint() { return {}; }

}  // namespace halvane
