// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

std::optional<SpaceView> Game::space() const { return {}; }
std::int64_t Game::spaceUsed() const { return 0; }
std::vector<const EchoData*> Game::carried() const { return {}; }
const EchoData* Game::echoData(const std::string&) const { return nullptr; }
std::vector<EchoView> Game::echoList() const { return {}; }
std::set<std::string> Game::echoKnowledge() const { return {}; }
std::vector<std::string> Game::fragments(const std::string&) const { return {}; }
std::vector<const EchoData*> Game::carriable() const { return {}; }
Game::Outcome Game::carry(const std::string&) { return {}; }
Game::Outcome Game::forget(const std::string&) { return {}; }
std::vector<Event> Game::readWithoutRoom(const FileData&, const std::string&) { return {}; }

}  // namespace halvane
