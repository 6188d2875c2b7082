// Stand-in definitions while this part of the game is being written; removed when it lands.
#include "engine/Game.h"

namespace halvane {

const std::vector<std::string> Game::skillIds{};
Game::SkillLevel Game::skillLevel(const std::string&) const { return {}; }
std::int64_t Game::carried(const std::string&) const { return 0; }
std::vector<SkillView> Game::skills() const { return {}; }
std::map<std::string, std::int64_t> Game::skillSnapshot() const { return {}; }
std::vector<Event> Game::skillCheck(const std::map<std::string, std::int64_t>&) const { return {}; }
std::vector<Event> Game::skillsEvents() const { return {}; }
Game::Marks Game::skillMarks() const { return {}; }

}  // namespace halvane
