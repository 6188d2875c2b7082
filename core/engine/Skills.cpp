// RAVI's five skills, grown over the campaign. A level is never stored: it is worked out from
// the chapter's state and the level an earlier chapter handed on as the mark "skill." + id, and
// a won chapter hands its levels on the same way.
#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

const std::vector<std::string> Game::skillIds{"hidden", "mimic", "vision", "hearing", "echoes"};

namespace {

// The longest bar drawn. Levels come from carried marks, so a bar is kept short however large
// a carried number is; real levels stay far below it.
constexpr std::int64_t maxBar = 24;

std::string repeat(const std::string& piece, std::int64_t times)
{
    std::string out;
    for (std::int64_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

std::int64_t Game::carried(const std::string& id) const
{
    const auto it = inherited.find("skill." + id);
    if (it == inherited.end()) return 0;
    return text::parseInt(it->second).value_or(0);
}

std::vector<std::int64_t> Game::carriedLevels() const
{
    // One walk over the inherited "skill." marks instead of a look-up per skill.
    std::vector<std::int64_t> levels(skillIds.size(), 0);
    const std::string prefix = "skill.";
    for (auto it = inherited.lower_bound(prefix); it != inherited.end() && text::startsWith(it->first, prefix); ++it) {
        const auto id = std::string_view(it->first).substr(prefix.size());
        for (std::size_t i = 0; i < skillIds.size(); ++i)
            if (skillIds[i] == id) levels[i] = text::parseInt(it->second).value_or(0);
    }
    return levels;
}

Game::SkillLevel Game::skillLevel(const std::string& id) const
{
    return skillLevel(id, id == "hidden" ? 0 : carried(id));
}

Game::SkillLevel Game::skillLevel(const std::string& id, std::int64_t from) const
{
    if (id == "hidden") return {seesHidden ? 1 : 0, 1};
    if (id == "mimic") {
        // The styles of the chapter's people, each counted once, and those the player knows.
        std::vector<const std::string*> styles;
        std::size_t learnt = 0;
        for (const auto& person : story.people) {
            if (!person.style) continue;
            const auto& style = *person.style;
            if (std::any_of(styles.begin(), styles.end(), [&](const std::string* seen) { return *seen == style; }))
                continue;
            styles.push_back(&style);
            if (knows(style)) ++learnt;
        }
        const auto most = std::max(from, static_cast<std::int64_t>(styles.size()));
        return {std::max(from, static_cast<std::int64_t>(learnt)), most == 0 ? 1 : most};
    }
    if (id == "vision") return {std::max(from, desk ? desk->vision : 0), 3};
    if (id == "hearing") return {from, 1};
    if (id == "echoes") return {std::max(from, static_cast<std::int64_t>(echoes.size())), 6};
    return {from, 1};
}

std::vector<SkillView> Game::skills() const
{
    std::vector<SkillView> views;
    for (const auto& id : skillIds) {
        const auto [level, max] = skillLevel(id);
        bool locked = false;
        if (level == 0) {
            if (id == "vision") locked = !desk;
            else if (id == "hearing") locked = true;
            else if (id == "echoes") locked = !story.echoes;
        }
        if (locked)
            views.push_back({id, L("skill.locked"), L("skill.lockedDetail"), level, max, true});
        else
            views.push_back({id, L("skill." + id + ".name"), L("skill." + id + ".desc"), level, max, false});
    }
    return views;
}

std::map<std::string, std::int64_t> Game::skillSnapshot() const
{
    const auto from = carriedLevels();
    std::map<std::string, std::int64_t> levels;
    for (std::size_t i = 0; i < skillIds.size(); ++i) levels[skillIds[i]] = skillLevel(skillIds[i], from[i]).level;
    return levels;
}

std::vector<Event> Game::skillCheck(const std::map<std::string, std::int64_t>& before) const
{
    std::vector<Event> events;
    const auto from = carriedLevels();
    for (std::size_t i = 0; i < skillIds.size(); ++i) {
        const auto& id = skillIds[i];
        if (id == "vision") continue;  // the desktop announces its own sight
        const auto [level, max] = skillLevel(id, from[i]);
        const auto it = before.find(id);
        const bool rose = it != before.end() ? level > it->second : level >= 1;
        if (!rose) continue;
        events.push_back(Event::haptic(Haptic::light));
        events.push_back(Event::line(LineStyle::hl, L("skill.up", {L("skill." + id + ".name"), std::to_string(level),
                                                                  std::to_string(max)})));
        events.push_back(Event::line(LineStyle::sys, "  " + L("skill." + id + ".desc")));
    }
    return events;
}

std::vector<Event> Game::skillsEvents() const
{
    const auto views = skills();
    std::size_t width = 0;
    for (const auto& view : views) width = std::max(width, text::graphemeCount(view.name));

    std::vector<Event> events{Event::line(LineStyle::sys, L("skill.title"))};
    for (const auto& view : views) {
        const auto length = std::clamp<std::int64_t>(view.max, 0, maxBar);
        const auto filled = std::clamp<std::int64_t>(view.level, 0, length);
        auto row = "  " + view.name + std::string(width + 2 - text::graphemeCount(view.name), ' ');
        row += repeat("\u25A0", filled) + repeat("\u25A1", length - filled) + "  ";
        if (!view.locked) row += std::to_string(view.level) + "/" + std::to_string(view.max);
        events.push_back(Event::line(view.locked ? LineStyle::sys : LineStyle::plain, row));
        if (!view.locked) events.push_back(Event::line(LineStyle::sys, "    " + view.detail));
    }
    return events;
}

Game::Marks Game::skillMarks() const
{
    Marks levels;
    for (const auto& id : skillIds)
        if (const auto level = skillLevel(id).level; level >= 1) levels["skill." + id] = std::to_string(level);
    return levels;
}

}  // namespace halvane
