// Hints: the chapter's list of contextual nudges, of which the first whose condition holds is
// the current one. Taking it costs one hint of the chapter's budget and ten game minutes, every
// time it is given; RAVI tells it, or VORAVEVI when the hint's voice says so.
#include "engine/Game.h"

#include <string>
#include <vector>

namespace halvane {

// This is a query that spends nothing and works the answer out afresh on each call. Order in
// story.hints matters: an earlier entry whose condition holds shadows the later ones. The pointer
// refers into that list, so it must not outlive it.
const HintData* Game::currentHint() const
{
    if (!story.hints) return nullptr;
    for (const auto& hint : *story.hints)
        if (matches(hint.when)) return &hint;
    return nullptr;
}

// Each filled-in field must hold, and the first that fails settles the answer. Absent fields and
// empty lists ask for nothing, so a condition with no fields set is always met and hides whatever
// follows it in the list.
bool Game::matches(const HintCondition& condition) const
{
    const auto state = [this](const std::string& id) -> const NodeState* {
        // A lookup by find gives null for an id that is not in the network, where at() would
        // throw.
        const auto it = nodes.find(id);
        return it == nodes.end() ? nullptr : &it->second;
    };

    if (condition.has)
        for (const auto& item : *condition.has)
            if (!knows(item)) return false;
    if (condition.lacks)
        for (const auto& item : *condition.lacks)
            if (knows(item)) return false;
    if (condition.owns)
        for (const auto& id : *condition.owns) {
            const auto* node = state(id);
            // An unknown node counts as not owned here, so it fails this test but passes the
            // notOwns test below; the discovered pair works the same way.
            if (!node || !node->owned) return false;
        }
    if (condition.notOwns)
        for (const auto& id : *condition.notOwns) {
            const auto* node = state(id);
            if (node && node->owned) return false;
        }
    if (condition.discovered)
        for (const auto& id : *condition.discovered) {
            const auto* node = state(id);
            if (!node || !node->discovered) return false;
        }
    if (condition.notDiscovered)
        for (const auto& id : *condition.notDiscovered) {
            const auto* node = state(id);
            if (node && node->discovered) return false;
        }
    if (condition.at && current != *condition.at) return false;
    if (condition.notAt && current == *condition.notAt) return false;
    if (condition.awake && sentinelAwake != *condition.awake) return false;
    if (condition.minAttention && attention < *condition.minAttention) return false;
    if (!marksMatch(condition.marks)) return false;
    // Without a desk the vision reads as 0, so a condition asking for 0 still passes, whereas
    // ownerHere fails without a desk whichever value it asks for.
    if (condition.vision && (desk ? desk->vision : 0) != *condition.vision) return false;
    if (condition.ownerHere && (!desk || desk->ownerHere != *condition.ownerHere)) return false;
    return true;
}

std::vector<Event> Game::hintEvents() const
{
    const auto* hint = phase == Phase::playing ? currentHint() : nullptr;
    if (!hint) return {Event::line(LineStyle::sys, L("hint.none"))};

    std::vector<Event> events;
    if (hint->voice == "sentinel")
        events.push_back(Event::line(LineStyle::sentinel, "[VORAVEVI] " + hint->ravi));
    else
        events.push_back(Event::line(LineStyle::ravi, "\u203A " + hint->ravi));
    if (hint->tryCommands) events.push_back(Event::line(LineStyle::sys, L("hint.try", {*hint->tryCommands})));
    return events;
}

// Both refusals return before the counters move, so being told there is no hint, or that the
// budget is gone, costs nothing.
std::vector<Event> Game::useHint()
{
    if (phase != Phase::playing || !currentHint()) return {Event::line(LineStyle::sys, L("hint.none"))};
    // With a limit of 3 and 2 used, 3 - 2 = 1 lets the third hint through; the next call gets 0
    // and is refused. Without a limit there is no refusal, but the clock still advances.
    if (hintLimit && *hintLimit - hintsUsed <= 0) return {Event::line(LineStyle::ravi, L("hint.out"))};

    hintsUsed += 1;
    clock += hintCost;
    auto events = hintEvents();
    if (hintLimit)
        events.push_back(Event::line(
            LineStyle::sys,
            L("hint.used", {std::to_string(hintsUsed), std::to_string(*hintLimit), std::to_string(hintCost)})));
    else
        events.push_back(Event::line(LineStyle::sys, L("hint.usedFree", {std::to_string(hintCost)})));
    return events;
}

}  // namespace halvane
