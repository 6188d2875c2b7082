// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

Game::Outcome Game::show(const std::string&) { return {}; }
std::optional<std::string> Game::askPrompt() const { return {}; }
std::optional<Game::Outcome> Game::answerAsk(const std::string&) { return {}; }
std::string Game::replyPrompt() const { return {}; }

}  // namespace halvane
