// The archive's clock-driven side: beats that fall due at set minutes, and the sweep that wipes
// one node after another once its trigger is known. The only way out is the exit node, and it
// lets the player through only when the memory space is light enough.
#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>

namespace halvane {

bool Game::isSwept(const std::string& id) const
{
    return std::find(swept.begin(), swept.end(), id) != swept.end();
}

std::vector<Event> Game::archiveTick()
{
    std::vector<Event> events;
    if (phase != Phase::playing) return events;
    const auto append = [&](std::vector<Event> more) { events.insert(events.end(), more.begin(), more.end()); };

    // Timed beats: each is used up when its minute comes, whether its marks hold then or not.
    if (story.timeline) {
        const auto& timeline = *story.timeline;
        for (std::size_t i = 0; i < timeline.size(); ++i) {
            const auto index = static_cast<std::int64_t>(i);
            if (clock < timeline[i].at || firedTimeline.count(index)) continue;
            firedTimeline.insert(index);
            if (marksMatch(timeline[i].ifMarks)) append(apply(timeline[i].beats));
        }
    }

    if (!story.sweep) return events;
    const SweepData& sweep = *story.sweep;

    if (!sweepStart) {
        if (!sweep.trigger.empty() && !knowledge().count(sweep.trigger)) return events;
        sweepStart = sweep.trigger.empty() ? story.clockStart : clock;
        if (const auto exit = nodes.find(sweep.exit); exit != nodes.end()) exit->second.discovered = true;
        append(apply(sweep.start));
    }

    // A sweep without a positive interval never advances.
    const auto total = static_cast<std::int64_t>(sweep.order.size());
    const std::int64_t due = sweep.every > 0 ? std::clamp<std::int64_t>((clock - *sweepStart) / sweep.every, 0, total) : 0;

    while (static_cast<std::int64_t>(swept.size()) < due) {
        const std::string id = sweep.order[swept.size()];
        swept.push_back(id);
        std::string name = id;
        if (const auto it = nodes.find(id); it != nodes.end()) {
            it->second.discovered = false;
            it->second.owned = false;
            name = it->second.data.name;
        }
        events.push_back(Event::glitch(0.5));
        events.push_back(Event::line(LineStyle::err, L("sweep.gone", {name})));
        append(apply(sweep.swept));

        if (id != current) continue;
        if (sweep.sendsBack.value_or(false)) {
            memories.erase(std::remove_if(memories.begin(), memories.end(), [&](const Memory& m) { return m.node == id; }),
                           memories.end());
            current = story.start;
            events.push_back(Event::haptic(Haptic::heavy));
            append(apply(sweep.caught));
            events.push_back(Event::line(LineStyle::sys, L("purge.back", {currentName()})));
        } else {
            lose();
            events.push_back(Event::haptic(Haptic::heavy));
            append(apply(sweep.caught));
            append(report());
            break;
        }
    }
    return events;
}

Game::Outcome Game::tryExit(const SweepData& sweep)
{
    const auto here = nodes.find(current);
    if (here == nodes.end() ||
        std::find(here->second.data.links.begin(), here->second.data.links.end(), sweep.exit) ==
            here->second.data.links.end())
        return {{Event::line(LineStyle::sys, L("sweep.notHere"))}, false};

    // The echo left behind at the exit, when it is carried.
    const EchoData* left = nullptr;
    if (sweep.sacrifice && std::find(echoes.begin(), echoes.end(), *sweep.sacrifice) != echoes.end())
        left = echoData(*sweep.sacrifice);

    const std::int64_t load = spaceUsed() - (left ? echoSize(*left) : 0);
    if (load > sweep.capacity) {
        auto events = apply(sweep.tooHeavy);
        events.push_back(
            Event::line(LineStyle::sys, L("sweep.capacity", {std::to_string(load), std::to_string(sweep.capacity)})));
        return {std::move(events), false};
    }

    // The marks are written before the escape beats, so those beats can test them.
    if (left) {
        const std::string id = left->id;
        echoes.erase(std::remove(echoes.begin(), echoes.end(), id), echoes.end());
        marks["sacrificio"] = id;
    } else {
        marks["sacrificio"] = "nenhum";
    }
    current = sweep.exit;
    phase = Phase::won;
    marks["provas"] = provasTotal();
    if (!echoes.empty()) marks["ecos"] = text::join(echoes, ",");

    auto events = apply(sweep.escape);
    auto closing = report();
    events.insert(events.end(), closing.begin(), closing.end());
    return {std::move(events), true};
}

}  // namespace halvane
