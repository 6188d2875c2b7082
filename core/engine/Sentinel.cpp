// VORAVEVI, the lab's security intelligence. Awake, it plays the story's lines as its attention
// climbs, and at full attention on a monitored node it purges: the player is thrown back to the
// start and loses what was learned there. People who grow suspicious report the player to it.

#include "engine/Game.h"
#include "text/Text.h"

#include <algorithm>

namespace halvane {

// Each check plays the threshold lines that attention has reached and not yet spoken, then turns
// to purge() once attention is at least 100 on a monitored node. raiseSuspicion() feeds the same
// loop from the side: it can wake a sleeping sentinel and lift attention, which the next check
// reads. The methods share attention, spoken and sentinelAwake, and purge() resets the first two,
// so the same lines can play again on the next climb.
std::vector<Event> Game::sentinelCheck()
{
    std::vector<Event> events;
    if (!sentinelAwake || phase != Phase::playing) return events;

    for (const auto& threshold : story.sentinel.thresholds) {
        if (attention < threshold.at || spoken.count(threshold.at)) continue;
        // Marked before its beats play, so the level already counts as spoken while they run. With
        // attention 55 and thresholds at 25, 50 and 75, the first two play; a second entry at a
        // level already spoken is skipped.
        spoken.insert(threshold.at);
        auto played = apply(threshold.beats);
        events.insert(events.end(), played.begin(), played.end());
    }

    // Tested after the thresholds, because purge() drops attention to 20 and the higher lines
    // would then go unplayed.
    if (attention >= 100 && monitored(current)) {
        auto purged = purge();
        events.insert(events.end(), purged.begin(), purged.end());
    }
    return events;
}

std::vector<Event> Game::wakeSentinel()
{
    sentinelAwake = true;
    everAwake = true;
    std::vector<Event> events{Event::haptic(Haptic::warning)};
    auto woken = apply(story.sentinel.wake);
    events.insert(events.end(), woken.begin(), woken.end());
    return events;
}

// Returns the first exception, in story order, whose prefix starts the name in any letter case and
// whose required knowledge the player holds; null when there is none.
const SentinelException* Game::blindSpot(const std::string& name) const
{
    if (name.empty() || !story.sentinel.exceptions) return nullptr;
    const std::string typed = text::lower(name);
    const auto known = knowledge();
    for (const auto& exception : *story.sentinel.exceptions)
        if (text::startsWith(typed, text::lower(exception.prefix)) && known.count(exception.requires_))
            return &exception;
    return nullptr;
}

std::vector<Event> Game::raiseSuspicion(const PersonData& person)
{
    const auto count = ++suspicion[person.id];
    // Exactly two, so each person reports once: the first suspicion and those from the third on
    // only give the warning haptic.
    if (count != 2) return {Event::haptic(Haptic::warning)};

    std::vector<Event> events{
        Event::feed(person.handle + ":", person.lines ? person.lines->report : std::string(), FeedStyle::normal, 0.5)};
    auto reported = apply(story.sentinel.report);
    events.insert(events.end(), reported.begin(), reported.end());
    if (!sentinelAwake) {
        auto woken = wakeSentinel();
        events.insert(events.end(), woken.begin(), woken.end());
    }
    // A floor, not a sum: attention 15 becomes 40, while 70 stays 70.
    attention = std::max<std::int64_t>(attention, 40);
    return events;
}

std::vector<Event> Game::purge()
{
    // Copied because current moves to the start before the purge ends.
    const std::string node = current;

    std::vector<Memory> lost;
    std::vector<Memory> kept;
    for (auto& memory : memories) (memory.node == node ? lost : kept).push_back(std::move(memory));
    memories = std::move(kept);
    purges += 1;

    const auto state = nodes.find(node);
    if (state != nodes.end()) state->second.owned = false;
    hidden.erase(node);

    std::vector<Event> events{Event::glitch(1.6), Event::haptic(Haptic::heavy)};
    auto purged = apply(story.sentinel.purge);
    events.insert(events.end(), purged.begin(), purged.end());

    events.push_back(Event::line(LineStyle::err, L("purge.lock", {state != nodes.end() ? state->second.data.name : node})));

    if (!lost.empty()) {
        std::vector<std::string> titles;
        for (const auto& memory : lost) titles.push_back(memory.title);
        const std::string key = lost.size() == 1 && strings.has("purge.memories.one") ? "purge.memories.one" : "purge.memories";
        events.push_back(Event::line(LineStyle::err, L(key, {text::join(titles, ", ")})));
    }

    // What RAVI remembers of each lost file as it slips away.
    if (state != nodes.end()) {
        for (const auto& memory : lost) {
            for (const auto& file : state->second.data.files) {
                if (node + "/" + file.name != memory.id) continue;
                if (file.forget) events.push_back(Event::line(LineStyle::ravi, "\u203A " + *file.forget));
                break;
            }
        }
    }

    events.push_back(Event::line(LineStyle::ravi, L("purge.hole")));
    current = story.start;
    // Set after the purge beats, so these values stand whatever the beats did. Thresholds at 20 or
    // below are due again at the next check.
    attention = 20;
    spoken.clear();
    events.push_back(Event::line(LineStyle::sys, L("purge.back", {currentName()})));
    return events;
}

}  // namespace halvane
