// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

// Beats play no events and change no state here, and each lookup answers with an empty or negative
// result.
std::vector<Event> Game::apply(const std::vector<Beat>&) { return {}; }
std::vector<Event> Game::apply(const std::optional<std::vector<Beat>>&) { return {}; }
std::set<std::string> Game::knowledge() const { return {}; }
bool Game::marksMatch(const Marks&) const { return false; }
bool Game::marksMatch(const std::optional<Marks>&) const { return false; }
// With this result suggestions() offers no read chips, whatever files the node has.
bool Game::found(const FileData&) const { return false; }
std::vector<const PersonData*> Game::targets() const { return {}; }
std::vector<std::string> Game::modules() const { return {}; }
std::string Game::currentName() const { return {}; }
std::string Game::firstName(const PersonData&) { return {}; }
// Lines built from this text keep only what their caller adds around it, such as the prefix in
// raviLine().
std::string Game::L(const std::string&, const std::vector<std::string>&) const { return {}; }
std::string Game::L(const std::string&, std::initializer_list<std::string>) const { return {}; }
std::string Game::orNone(const std::string&) const { return {}; }

}  // namespace halvane
