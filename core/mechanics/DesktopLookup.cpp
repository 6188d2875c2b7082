// How the player's words reach the owner's screen: a window by its number, name, id or process,
// an element by its name; what acting in a window does to the owner's perception; and the
// story's element actions, with their locks, memories, opened windows, noise and endings.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <iterator>

namespace halvane {

// Tries the window number first (open windows only), then an exact match over all candidates, then
// a name prefix. Returns null when there is no desktop or nothing fits.
const AppData* Game::findApp(const std::string& query, bool openOnly) const
{
    const auto* data = desktop();
    if (!data || !desk) return nullptr;

    std::vector<const AppData*> candidates;
    if (openOnly) {
        // An open window is named by its place in the windows list, counted from the front.
        if (const auto n = text::parseInt(query)) {
            const auto count = static_cast<std::int64_t>(desk->open.size());
            if (*n < 1 || *n > count) return nullptr;
            // The list is stored back to front, so with three windows open "1" is index 2, the
            // front one, and "3" is index 0. A number out of range fails at once and is never
            // tried as a name.
            return app(desk->open[static_cast<std::size_t>(count - *n)]);
        }
        for (const auto& id : desk->open)
            if (const auto* a = app(id)) candidates.push_back(a);
    } else {
        for (const auto& a : data->apps) candidates.push_back(&a);
    }

    const auto q = text::normalized(query);
    // Every name starts with an empty prefix, so an empty query would otherwise pick the first
    // candidate.
    if (q.empty()) return nullptr;
    // The id is compared as stored; titles never name a window.
    for (const auto* a : candidates)
        if (text::normalized(a->name) == q || a->id == q || text::normalized(a->process) == q) return a;
    // Runs only after the exact pass has failed for all candidates, so a full name beats an
    // earlier app that merely starts with it.
    for (const auto* a : candidates)
        if (text::startsWith(text::normalized(a->name), q)) return a;
    return nullptr;
}

const ElementData* Game::findElement(const AppData& app, const std::string& name) const
{
    const auto q = text::normalized(name);
    for (const auto& element : app.elements)
        if (text::normalized(element.id) == q) return &element;
    // Stops an empty query before the prefix pass, where it would match the first element.
    if (q.empty()) return nullptr;
    for (const auto& element : app.elements)
        if (text::startsWith(text::normalized(element.id), q)) return &element;
    return nullptr;
}

// Adds the perception that acting in a window costs. With an extra of 10, it rises by 5 when the
// owner is away, by 35 in the front window and by 20 in another. The total stays within 0 to 100,
// and `deskTick` ends the game at 100.
void Game::touch(const AppData& app, std::int64_t extra)
{
    if (!desk) return;
    if (desk->aware) {
        desk->perception = 0;
    } else {
        std::int64_t increase = 0;
        if (!desk->ownerHere)
            increase = extra / 2;
        else if (!desk->open.empty() && desk->open.back() == app.id)
            increase = extra + 25;
        else
            increase = extra + 10;
        desk->perception = std::clamp<std::int64_t>(desk->perception + increase, 0, 100);
    }
    desk->raviAt = app.id;
}

std::vector<Event> Game::run(const DesktopAction& action, const AppData& app, const std::string& element)
{
    std::vector<Event> events;

    // Every listed item must be known. Otherwise the action stops here, before it costs time,
    // stores a memory or makes noise.
    if (action.requires_) {
        const auto known = knowledge();
        const bool met = std::all_of(action.requires_->begin(), action.requires_->end(),
                                     [&](const std::string& item) { return known.count(item) != 0; });
        if (!met) {
            append(events, apply(action.locked));
            if (!action.locked) events.push_back(Event::line(LineStyle::err, L("desk.locked")));
            return events;
        }
    }

    // The away beats replace the rest of the action: no minutes, memory, window or noise follow.
    if (action.ifAway && desk && !desk->ownerHere) return apply(action.ifAway);

    if (action.minutes) clock += *action.minutes;

    // Comes before the noise step, so `touch` already finds the owner calmed and leaves perception
    // at 0.
    if (action.calm.value_or(false) && desk) {
        desk->aware = true;
        desk->perception = 0;
    }

    if (action.knowledge && (!action.knowledge->empty() || action.memoryTitle)) {
        // The id is fixed by app and element, so repeating the action doesn't store its memory
        // twice.
        const auto id = "desk/" + app.id + "/" + element;
        const bool held = std::any_of(memories.begin(), memories.end(), [&](const Memory& m) { return m.id == id; });
        if (!held) memories.push_back(Memory{id, action.memoryTitle.value_or(app.title), current, *action.knowledge});
    }

    if (action.opens) {
        if (const auto* opened = this->app(*action.opens)) {
            // Checked before `bringFront`, which adds the id to the list. A window that was
            // already open just moves to the front, without an opened event.
            const bool wasOpen = desk && std::find(desk->open.begin(), desk->open.end(), opened->id) != desk->open.end();
            if (!wasOpen) events.push_back(Event::desktop(DesktopChange::opened(opened->id)));
            bringFront(opened->id);
            events.push_back(Event::line(LineStyle::ok, L("desk.opened", {opened->name})));
        }
    }

    append(events, apply(action.beats));

    // Runs after the window step: if that put another app in front, noise of 5 adds 15 here
    // instead of 30. Noise of 0 still calls `touch`, which adds its base amount while the owner is
    // present.
    if (action.noise) touch(app, *action.noise);

    // Comes last, so the ending's events follow those of the beats.
    if (action.ends.value_or(false)) append(events, ending());
    return events;
}

}  // namespace halvane
