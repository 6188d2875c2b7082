// Beats are the story's only way of changing the game directly: each one is gated by marks and
// knowledge, then sets marks, wakes or calms VORAVEVI, reveals nodes, teaches items, moves the
// objective or the checkpoint, and finally yields its own lines. The small shared queries that
// every verb uses to look at the state live here too.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>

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

// Calls `visit` with every item the player holds beyond those retained: each held memory's, and
// each carried echo's own "echo.<id>" with its items; repeats included. Stops at the first call
// that returns true, and says whether one did.
template <class Visit>
bool Game::anyHeld(Visit visit) const
{
    for (const auto& memory : memories)
        for (const auto& item : memory.knowledge)
            if (visit(item)) return true;
    for (const auto* echo : carried()) {
        if (visit("echo." + echo->id)) return true;
        if (echo->knowledge)
            for (const auto& item : *echo->knowledge)
                if (visit(item)) return true;
    }
    return false;
}

std::set<std::string> Game::knowledge() const
{
    std::set<std::string> known = retained;
    anyHeld([&](const std::string& item) {
        known.insert(item);
        return false;
    });
    return known;
}

bool Game::knows(const std::string& item) const
{
    return retained.count(item) || anyHeld([&](const std::string& held) { return held == item; });
}

std::size_t Game::knowledgeCount() const
{
    // The items held beyond those retained, each counted once.
    std::vector<std::string> more;
    anyHeld([&](const std::string& item) {
        if (!retained.count(item) && std::find(more.begin(), more.end(), item) == more.end()) more.push_back(item);
        return false;
    });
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

const FileData* Game::fileNamed(const NodeData& node, const std::string& name) const
{
    for (const auto& file : node.files)
        if (file.name == name && found(file)) return &file;
    return nullptr;
}

}  // namespace halvane
