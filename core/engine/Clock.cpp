// The game's measures of time and progress: the story stage that grows with what RAVI
// remembers, the clock and the deadline, the prompt, and the map's view of the network with
// its access and monitoring tests.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace halvane {

namespace {

constexpr std::int64_t lastStage = 3;
// The last minute a day shows: the clock never reads past 23:59.
constexpr std::int64_t lastMinute = 23 * 60 + 59;

std::string twoDigits(std::int64_t n)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(n));
    return buffer;
}

}  // namespace

std::int64_t Game::stage() const
{
    const auto held = static_cast<std::int64_t>(memories.size() + echoes.size());
    std::int64_t s = held == 0 ? 0 : held <= 2 ? 1 : held <= 5 ? 2 : 3;
    if (story.stageFloor) s = std::max(s, *story.stageFloor);
    // A floor above the last stage must not carry the stage past it.
    return std::clamp<std::int64_t>(s, 0, lastStage);
}

std::vector<Event> Game::stageCheck(std::int64_t from)
{
    const auto s = stage();
    std::vector<Event> events;
    if (s > from) {
        events.push_back(Event::haptic(Haptic::light));
        events.push_back(Event::line(LineStyle::hl, L("stage.up", {std::to_string(s)})));
        if (s < static_cast<std::int64_t>(story.stageMessages.size()) && !story.stageMessages[s].empty())
            events.push_back(Event::line(LineStyle::ravi, "\u203A " + story.stageMessages[s]));
    } else if (s < from) {
        events.push_back(Event::line(LineStyle::err, L("stage.down", {std::to_string(s)})));
        events.push_back(Event::line(LineStyle::ravi, "\u203A " + story.stageDown));
    }
    return events;
}

std::array<std::int64_t, 4> Game::progressMark() const
{
    std::int64_t owned = 0;
    std::int64_t discovered = 0;
    for (const auto& [id, node] : nodes) {
        owned += node.owned;
        discovered += node.discovered;
    }
    return {static_cast<std::int64_t>(memories.size()), static_cast<std::int64_t>(knowledgeCount()), owned,
            discovered};
}

std::vector<Event> Game::deadlineCheck()
{
    if (story.stopAt && clock >= *story.stopAt && phase == Phase::playing) return stop(false);
    if (clock < story.deadline || phase != Phase::playing) return {};

    auto events = apply(story.deadlineBeats);
    std::vector<Event> end;
    if (story.deadlineEnds.value_or(false)) {
        end = finish("nenhum");
    } else {
        lose();
        end = report();
    }
    events.insert(events.end(), std::make_move_iterator(end.begin()), std::make_move_iterator(end.end()));
    return events;
}

namespace {

// A checkpoint announcement: a system line that begins as the table's "checkpoint.saved" does.
struct CheckpointLine {
    std::string_view prefix;

    bool operator()(const Event& event) const
    {
        const auto* line = event.as<Line>();
        return line && line->style == LineStyle::sys && text::startsWith(line->text, prefix);
    }
};

}  // namespace

std::vector<Event> Game::lastCheckpointOnly(std::vector<Event> events) const
{
    // Only a system line announces a checkpoint.
    if (std::none_of(events.begin(), events.end(), [](const Event& event) {
            const auto* line = event.as<Line>();
            return line && line->style == LineStyle::sys;
        }))
        return events;
    auto prefix = L("checkpoint.saved");
    text::removeAll(prefix, "{0}");
    // A table whose announcement is the bare name would make every system line look like one.
    if (prefix.empty()) return events;

    const CheckpointLine isCheckpoint{prefix};
    const auto last = std::find_if(events.rbegin(), events.rend(), isCheckpoint);
    if (last == events.rend()) return events;

    const auto keep = std::prev(last.base());
    std::vector<Event> kept;
    kept.reserve(events.size());
    for (auto it = events.begin(); it != events.end(); ++it)
        if (it == keep || !isCheckpoint(*it)) kept.push_back(std::move(*it));
    return kept;
}

std::vector<Event> Game::withoutCheckpoints(std::vector<Event> events) const
{
    auto prefix = L("checkpoint.saved");
    text::removeAll(prefix, "{0}");
    if (prefix.empty()) return events;
    events.erase(std::remove_if(events.begin(), events.end(), CheckpointLine{prefix}), events.end());
    return events;
}

void Game::lose()
{
    phase = Phase::lost;
    if (checkpoint && checkpoint != heldCheckpoint && checkpoint->at == static_cast<std::int64_t>(log.size()))
        checkpoint = heldCheckpoint;
}

std::string Game::prompt() const
{
    if (phase == Phase::prologue && story.prologue) return story.prologue->prompt;
    return "ravi@" + currentName() + ":~$";
}

std::string Game::clockText() const
{
    // A document may start the clock before midnight's zero; the time shown stays within the day.
    const auto c = std::clamp<std::int64_t>(clock, 0, lastMinute);
    return L("clock", {twoDigits(c / 60) + ":" + twoDigits(c % 60)});
}

std::string Game::remainingText() const
{
    auto left = story.deadline - clock;
    if (left < 1) {
        left = 0;
        if (phase != Phase::won) return story.deadlinePast ? *story.deadlinePast : L("remaining.past");
    }
    const auto hours = std::to_string(left / 60);
    const auto minutes = twoDigits(left % 60);
    if (!story.deadlineName) return L("remaining", {hours, minutes});
    return L("remaining.named", {*story.deadlineName, hours, minutes});
}

std::vector<NodeView> Game::nodeList() const
{
    std::vector<NodeView> list;
    std::set<std::string> shown;
    for (const auto& node : story.nodes) {
        const auto it = nodes.find(node.ip);
        // A document that repeats an ip keeps one node under it, shown once where it first appears.
        if (it == nodes.end() || !shown.insert(node.ip).second) continue;
        const auto& state = it->second;
        const auto& data = state.data;
        list.push_back(NodeView{data.ip, data.name, data.x, data.y, data.links, state.discovered, state.owned,
                                data.monitored.value_or(false), data.gateway.value_or(false), accessible(data),
                                closed.count(data.ip) != 0});
    }
    return list;
}

bool Game::accessible(const NodeData& node) const
{
    if (!node.defense) return true;
    const auto& defense = *node.defense;
    if (!defense.requires_ && !defense.anyOf) return true;
    if (defense.requires_ && knows(*defense.requires_)) return true;
    if (defense.anyOf)
        for (const auto& item : *defense.anyOf)
            if (knows(item)) return true;
    return false;
}

bool Game::monitored(const std::string& id) const
{
    const auto it = nodes.find(id);
    return it != nodes.end() && it->second.data.monitored.value_or(false);
}

}  // namespace halvane
