// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::vector<Event> Game::intro() { return {}; }
std::vector<Event> Game::ask(std::int64_t) { return {}; }
std::vector<Event> Game::answer(const std::string&) { return {}; }
void Game::skipPrologue() {}
std::vector<Event> Game::chapterOpening() { return {}; }

}  // namespace halvane
