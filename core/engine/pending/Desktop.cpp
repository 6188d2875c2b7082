// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

// The chapter has no desktop here: lookups give null, false or empty results, and the actions
// change nothing and return no events.
const std::map<std::string, Game::Cost> Game::deskCosts{};
const std::map<std::string, std::int64_t> Game::deskLevel{};
// Null makes help() leave out its desktop line and keeps handle() from reaching handleDesktop(),
// so verbs such as "open" get the unknown-verb answer.
const DesktopData* Game::desktop() const { return nullptr; }
const AppData* Game::app(const std::string&) const { return nullptr; }
bool Game::atDesktop() const { return false; }
std::string Game::ownerName() const { return {}; }
void Game::bringFront(const std::string&) {}
std::vector<Event> Game::deskTick(bool) { return {}; }
std::optional<DesktopView> Game::desktopView() const { return {}; }
// Being empty, this adds nothing to the chips of an owned node.
std::vector<std::string> Game::deskSuggestions() const { return {}; }
Game::Outcome Game::handleDesktop(const std::string&, const std::string&) { return {}; }
const AppData* Game::findApp(const std::string&, bool) const { return nullptr; }
const ElementData* Game::findElement(const AppData&, const std::string&) const { return nullptr; }
void Game::touch(const AppData&, std::int64_t) {}
std::vector<Event> Game::run(const DesktopAction&, const AppData&, const std::string&) { return {}; }

}  // namespace halvane
