// Beats are the story's only way of changing the game directly: each one is gated by marks and
// knowledge, then sets marks, wakes or calms VORAVEVI, reveals nodes, teaches items, moves the
// objective or the checkpoint, and finally yields its own lines. The small shared queries that
// every verb uses to look at the state live here too.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <string_view>

namespace halvane {

std::vector<Event> Game::apply(const std::optional<std::vector<Beat>>& beats)
{
    if (!beats) return {};
    return apply(*beats);
}

std::vector<Event> Game::apply(const std::vector<Beat>& beats)
{
    std::vector<Event> events;
    for (const auto& beat : beats) {
        if (!marksMatch(beat.ifMarks)) continue;
        if (beat.ifKnows || beat.ifLacks) {
            // Computed afresh for every beat: an item learned by an earlier beat of the list counts.
            const auto knows = [&](const std::string& item) { return this->knows(item); };
            if (beat.ifKnows && !std::all_of(beat.ifKnows->begin(), beat.ifKnows->end(), knows)) continue;
            if (beat.ifLacks && std::any_of(beat.ifLacks->begin(), beat.ifLacks->end(), knows)) continue;
        }

        if (beat.setMarks)
            for (const auto& [key, value] : *beat.setMarks) marks.insert_or_assign(key, value);

        if (beat.sentinelAwake) {
            sentinelAwake = *beat.sentinelAwake;
            if (sentinelAwake)
                everAwake = true;
            else
                attention = 0;
        }

        if (beat.hintBonus) hintsUsed -= *beat.hintBonus;
        if (beat.huntShift) huntShift += *beat.huntShift;

        if (beat.reveal)
            for (const auto& id : *beat.reveal)
                if (const auto it = nodes.find(id); it != nodes.end() && !isSwept(id)) it->second.discovered = true;

        if (beat.learn) retained.insert(beat.learn->begin(), beat.learn->end());

        if (beat.objective) objective = *beat.objective;

        // A checkpoint counts only in play, and the same name twice in a row is announced once.
        if (beat.checkpoint && phase == Phase::playing && (!checkpoint || checkpoint->name != *beat.checkpoint)) {
            checkpoint = Checkpoint{*beat.checkpoint, static_cast<std::int64_t>(log.size()), clock};
            events.push_back(Event::line(LineStyle::sys, L("checkpoint.saved", {*beat.checkpoint})));
        }

        auto own = beat.events(strings);
        events.insert(events.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));

        if (beat.ask) {
            pendingAsk = *beat.ask;
            events.push_back(Event::line(LineStyle::sys, askPrompt().value_or(std::string())));
        }
    }
    return events;
}

std::set<std::string> Game::knowledge() const
{
    std::set<std::string> known = retained;
    for (const auto& memory : memories) known.insert(memory.knowledge.begin(), memory.knowledge.end());
    const auto echoes = echoKnowledge();
    known.insert(echoes.begin(), echoes.end());
    return known;
}

bool Game::knows(const std::string& item) const
{
    if (retained.count(item)) return true;
    for (const auto& memory : memories)
        if (std::find(memory.knowledge.begin(), memory.knowledge.end(), item) != memory.knowledge.end()) return true;
    const std::string_view echoPrefix = "echo.";
    for (const auto& id : echoes) {
        const auto* echo = echoData(id);
        if (!echo) continue;
        if (text::startsWith(item, echoPrefix) && std::string_view(item).substr(echoPrefix.size()) == echo->id) return true;
        if (echo->knowledge && std::find(echo->knowledge->begin(), echo->knowledge->end(), item) != echo->knowledge->end())
            return true;
    }
    return false;
}

std::size_t Game::knowledgeCount() const
{
    // The items held beyond those retained, each counted once.
    const auto held = carried();
    std::size_t items = 0;
    for (const auto& memory : memories) items += memory.knowledge.size();
    for (const auto* echo : held) items += 1 + (echo->knowledge ? echo->knowledge->size() : 0);
    std::vector<std::string> echoIds;
    echoIds.reserve(held.size());
    std::vector<std::string_view> more;
    more.reserve(items);
    const auto add = [&](const std::string& item) {
        if (std::find(more.begin(), more.end(), item) == more.end() && !retained.count(item)) more.push_back(item);
    };
    for (const auto& memory : memories)
        for (const auto& item : memory.knowledge) add(item);
    for (const auto* echo : held) {
        add(echoIds.emplace_back("echo." + echo->id));
        if (echo->knowledge)
            for (const auto& item : *echo->knowledge) add(item);
    }
    return retained.size() + more.size();
}

bool Game::marksMatch(const Marks& required) const
{
    return std::all_of(required.begin(), required.end(), [&](const auto& entry) {
        const auto it = marks.find(entry.first);
        return it != marks.end() && it->second == entry.second;
    });
}

bool Game::marksMatch(const std::optional<Marks>& required) const
{
    return !required || marksMatch(*required);
}

bool Game::found(const FileData& file) const
{
    if (file.requires_ && !file.requires_->empty()) {
        for (const auto& item : *file.requires_)
            if (!knows(item)) return false;
    }
    return marksMatch(file.ifMarks);
}

std::vector<const PersonData*> Game::targets() const
{
    std::vector<const PersonData*> people;
    for (const auto& person : story.people)
        if (person.grants) people.push_back(&person);
    return people;
}

std::vector<std::string> Game::modules() const
{
    return story.modules ? *story.modules : std::vector<std::string>{"network"};
}

std::string Game::currentName() const
{
    const auto it = nodes.find(current);
    return it == nodes.end() ? "?" : it->second.data.name;
}

std::string Game::firstName(const PersonData& person)
{
    return person.name.substr(0, person.name.find(' '));
}

std::string Game::L(const std::string& key, const std::vector<std::string>& args) const
{
    return strings.t(key, args);
}

std::string Game::L(const std::string& key, std::initializer_list<std::string> args) const
{
    return strings.t(key, args);
}

std::string Game::orNone(const std::string& text) const
{
    return text.empty() ? L("none") : text;
}

bool Game::sameName(const std::string& typed, const std::string& name)
{
    return text::normalized(typed) == text::normalized(name);
}

const FileData* Game::fileNamed(const NodeData& node, const std::string& typed) const
{
    for (const auto& file : node.files)
        if (file.name == typed && found(file)) return &file;
    for (const auto& file : node.files)
        if (sameName(typed, file.name) && found(file)) return &file;
    return nullptr;
}

const PersonData* Game::personNamed(const std::string& typed) const
{
    for (const auto& person : story.people)
        if (sameName(typed, person.id))
            if (const auto it = people.find(person.id); it != people.end()) return &it->second;
    return nullptr;
}

}  // namespace halvane
