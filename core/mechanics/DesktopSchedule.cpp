// The owner's computer moves on with the game clock: after every command the owner follows the
// timetable, a watching player may learn from what the owner does, the player's sight sharpens
// as its levels are learned, the owner's perception fades or trips its thresholds, and at 100
// the owner catches the intruder.

#include "engine/Game.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace halvane {

namespace {

// The lines a watch that saw nothing answers with, taken in turn.
constexpr std::array<const char*, 4> idleWatchKeys{"desk.watchNothing", "desk.watchNothing.2", "desk.watchNothing.3",
                                                   "desk.watchNothing.4"};

}  // namespace

std::vector<Event> Game::deskTick(bool passive)
{
    const auto* data = desktop();
    if (!data) {
        if (desk) desk->watching = false;
        return {};
    }
    if (!desk) return {};
    if (phase != Phase::playing) {
        desk->watching = false;
        return {};
    }

    const bool watched = desk->watching;
    bool noticed = false;
    std::vector<Event> events;

    // The owner's timetable, up to the current clock. An entry is consumed on the first tick at
    // or after its time, whether or not it then plays.
    if (data->schedule) {
        const auto& schedule = *data->schedule;
        for (std::size_t i = 0; i < schedule.size(); ++i) {
            const auto& entry = schedule[i];
            const auto position = static_cast<std::int64_t>(i);
            if (clock < entry.at) continue;
            if (!desk->fired.insert(position).second) continue;
            if (!marksMatch(entry.ifMarks)) continue;

            if (entry.open) {
                const auto& open = desk->open;
                if (std::find(open.begin(), open.end(), *entry.open) == open.end())
                    events.push_back(Event::desktop(DesktopChange::opened(*entry.open)));
                bringFront(*entry.open);
            }
            if (entry.focus) {
                bringFront(*entry.focus);
                events.push_back(Event::desktop(DesktopChange::focused(data->owner, *entry.focus)));
            }
            if (entry.close) {
                auto& open = desk->open;
                open.erase(std::remove(open.begin(), open.end(), *entry.close), open.end());
                events.push_back(Event::desktop(DesktopChange::closed(*entry.close)));
            }
            if (entry.away) {
                desk->ownerHere = !*entry.away;
                events.push_back(Event::desktop(DesktopChange::away(*entry.away)));
            }
            if (entry.alert && !desk->aware)
                desk->perception = std::clamp<std::int64_t>(desk->perception + *entry.alert, 0, 100);

            // What the owner does on screen reaches only a player who is there.
            if (!atDesktop()) continue;
            append(events, apply(entry.beats));
            if (desk->vision >= 2) append(events, apply(entry.seen));
            const auto low = entry.minVision.value_or(1);
            const auto high = entry.maxVision.value_or(3);
            if (watched && desk->vision >= low && desk->vision <= high) {
                if (entry.watched || entry.knowledge) noticed = true;
                append(events, apply(entry.watched));
                if (entry.knowledge) {
                    const auto id = "desk/watch/" + std::to_string(position);
                    const bool held =
                        std::any_of(memories.begin(), memories.end(), [&](const Memory& m) { return m.id == id; });
                    if (!held)
                        memories.push_back(Memory{id, entry.memoryTitle.value_or(L("desk.watchMemory", {ownerName()})),
                                                  current, *entry.knowledge});
                }
            }
        }
    }

    if (watched && !noticed) {
        const auto* key = idleWatchKeys[static_cast<std::size_t>(desk->idleWatches % 4)];
        events.push_back(Event::line(LineStyle::ravi, "› " + L(key, {ownerName()})));
        desk->idleWatches += 1;
    }
    desk->watching = false;

    // Sight: the levels reached in a row from the first, each announced once. A vision carried in
    // below 0 announces from level 1: there is no level 0 or below to play.
    std::int64_t reachable = 0;
    for (const auto& level : data->levels) {
        if (!knows(level.requires_)) break;
        ++reachable;
    }
    if (desk->vision < reachable) {
        for (auto k = std::max<std::int64_t>(desk->vision + 1, 1); k <= reachable; ++k) {
            events.push_back(Event::desktop(DesktopChange::vision(k)));
            events.push_back(Event::haptic(Haptic::light));
            events.push_back(Event::line(LineStyle::hl, L("desk.vision", {std::to_string(k)})));
            append(events, apply(data->levels[static_cast<std::size_t>(k - 1)].beats));
        }
        desk->vision = reachable;
    }

    if (passive) desk->perception = std::max<std::int64_t>(desk->perception - (desk->ownerHere ? 2 : 6), 0);

    if (data->perception) {
        for (const auto& threshold : *data->perception) {
            if (desk->perception < threshold.at || desk->spokenPerception.count(threshold.at)) continue;
            desk->spokenPerception.insert(threshold.at);
            append(events, apply(threshold.beats));
        }
    }

    if (desk->perception >= 100 && phase == Phase::playing) {
        lose();
        events.push_back(Event::glitch(1.2));
        events.push_back(Event::haptic(Haptic::heavy));
        append(events, apply(data->caught));
        append(events, report());
    }
    return events;
}

}  // namespace halvane
