// The verbs of an intruder: sizing up a node's defence, copying oneself onto it, hiding from
// VORAVEVI on a watched node, writing as somebody else, and looking over what one remembers.

#include "engine/Game.h"

#include "text/Text.h"

#include <utf8proc.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace halvane {

namespace {

// A copy's name is made of letters and digits of any script and "-", "_", ".". Each
// user-perceived character is judged by its first code point, so an accent typed as a
// combining mark rides on its letter; a mark on "-", "_" or "." spoils the name.
bool validCopyName(const std::string& name)
{
    // An empty name has no code points, so the loop never runs and the name is accepted; spread
    // relies on this to allow an unnamed copy.
    const auto cps = text::toCodePoints(name);
    // The break state must start at 0 and carry over from one pair of neighbours to the next,
    // because some boundaries depend on more than two code points. The loops test each
    // neighbouring pair once, in order, so don't reset it for each character.
    utf8proc_int32_t state = 0;
    std::size_t start = 0;
    while (start < cps.size()) {
        std::size_t end = start + 1;
        while (end < cps.size() && !utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cps[end - 1]),
                                                                     static_cast<utf8proc_int32_t>(cps[end]), &state))
            ++end;
        const char32_t first = cps[start];
        // A lone "-" has end == start + 1 and passes. Followed by a combining accent, it has end
        // == start + 2, so it is no longer taken as punctuation, and it then fails the letter
        // test.
        const bool punctuation = end == start + 1 && (first == U'-' || first == U'_' || first == U'.');
        if (!punctuation && !text::isLetterOrNumber(first)) return false;
        start = end;
    }
    return true;
}

}  // namespace

// With an argument this looks at a file of the current node; without one it reports on the node
// itself and changes nothing.
Game::Outcome Game::inspect(const std::string& rest)
{
    if (!rest.empty()) return inspectFile(rest, nodes.at(current));

    const auto& here = nodes.at(current);
    if (here.owned) return {{Event::line(LineStyle::sys, L("inspect.owned"))}, true};

    const auto& data = here.data;
    // This is the same test that spread makes, so the report agrees with whether a copy would be
    // blocked at this moment.
    const bool open = accessible(data);
    std::vector<Event> events{Event::line(LineStyle::plain, data.name + " (" + current + ")")};
    if (!data.defense) {
        events.push_back(Event::line(LineStyle::ok, L("inspect.none")));
    } else {
        const auto& defense = *data.defense;
        events.push_back(Event::line(open ? LineStyle::ok : LineStyle::err,
                                     L("inspect.defense", {defense.label, L(open ? "inspect.access" : "inspect.noAccess")})));
        // The defence's hint is shown only while the way in is still closed.
        if (!open && defense.hint) events.push_back(Event::line(LineStyle::sys, "  " + *defense.hint));
    }
    if (data.monitored.value_or(false)) events.push_back(Event::line(LineStyle::err, L("inspect.monitored")));
    if (open) events.push_back(Event::line(LineStyle::sys, L("inspect.spreadHint")));
    return {std::move(events), true};
}

// Ownership, access and the name are checked before anything is written, so a refused attempt
// leaves the game as it was.
Game::Outcome Game::spread(const std::string& rest)
{
    auto& here = nodes.at(current);
    const auto& data = here.data;
    if (here.owned) return {{Event::line(LineStyle::sys, L("inspect.owned"))}, false};
    if (!accessible(data)) {
        // Access can be refused on a node that has no defence record, so label and hint fall back
        // to empty strings instead of reading an absent value.
        const std::string label = data.defense ? data.defense->label : std::string();
        const std::string hint = data.defense ? data.defense->hint.value_or("") : std::string();
        return {{Event::line(LineStyle::err, L("spread.blocked", {label})), Event::line(LineStyle::sys, hint)}, false};
    }

    const auto words = text::words(rest);
    // Only the first word becomes the name: "nova two" gives "nova", and the rest is ignored.
    const std::string name = words.empty() ? std::string() : words.front();
    if (!validCopyName(name)) return {{Event::line(LineStyle::err, L("spread.badName", {name}))}, false};

    std::vector<Event> events{Event::progress(L("progress.copy"), 2.2)};
    // Ownership is set before the beats, the waking and the ending below, so all of them run with
    // the node already taken.
    here.owned = true;
    events.push_back(Event::haptic(Haptic::success));
    events.push_back(Event::line(LineStyle::big, L("spread.done", {text::upper(data.name)})));
    if (!name.empty()) events.push_back(Event::line(LineStyle::sys, L("spread.named", {name})));

    // Taking a watched node wakes VORAVEVI, unless the copy's name slips through a blind spot.
    if (data.monitored.value_or(false) && !sentinelAwake) {
        // The blind spot's beats replace the waking. If VORAVEVI is already awake this whole step
        // is skipped, and the chosen name makes no difference here.
        if (const auto* spot = blindSpot(name))
            append(events, apply(spot->beats));
        else
            append(events, wakeSentinel());
    }
    // The node's own beats come after the waking or the blind spot, and a gateway's ending comes
    // last so that it closes the sequence.
    append(events, apply(data.onSpread));
    if (data.gateway.value_or(false)) append(events, ending());
    return {std::move(events), true};
}

// Hiding needs an owned, monitored node and an awake VORAVEVI; each refusal returns before hidden
// or attention changes.
Game::Outcome Game::hide()
{
    const auto& here = nodes.at(current);
    if (!here.owned) return notOwned();
    if (!sentinelAwake || !here.data.monitored.value_or(false))
        return {{Event::line(LineStyle::sys, L("hide.nobody"))}, false};
    // Without this check, repeating the command on one node would lower attention by 30 each time.
    if (hidden.count(current)) return {{Event::line(LineStyle::sys, L("hide.already"))}, false};

    hidden.insert(current);
    // Attention stops at zero: 70 becomes 40, while 20 would give -10 and becomes 0.
    attention = std::max<std::int64_t>(attention - 30, 0);
    return {{Event::progress("hide", 1.6), Event::line(LineStyle::ok, L("hide.ok"))}, true};
}

Game::Outcome Game::impersonate(const std::string& rest)
{
    // The typed name, folded for case and accents, trimmed and lower-cased, is a person id.
    const auto it = people.find(text::normalized(rest));
    const PersonData* person = it == people.end() ? nullptr : &it->second;
    // A person with neither a style nor the own flag is treated like an unknown name. The reply
    // lists the ids that can be worn, and the current persona stays on.
    if (!person || !(person->style || person->own.value_or(false))) {
        std::vector<std::string> ids;
        for (const auto& p : story.people)
            if (p.style || p.own.value_or(false)) ids.push_back(p.id);
        return {{Event::line(LineStyle::err, L("imp.unknown", {text::join(ids, ", ")}))}, false};
    }

    // The persona lasts beyond this command: ask reads it later to choose between the anonymous,
    // the own-self and the in-style replies.
    persona = person->id;
    std::vector<Event> events;
    // The own flag is tested first, so a person who has both it and a style gets no warning about
    // style.
    if (person->own.value_or(false)) {
        events.push_back(Event::line(LineStyle::ok, L("imp.self", {person->handle})));
        events.push_back(Event::line(LineStyle::ravi, "› " + L("imp.selfRavi")));
    } else {
        events.push_back(Event::line(LineStyle::ok, L("imp.ok", {person->handle})));
        // The persona is worn all the same; those who know its style will notice.
        if (person->style && !knowledge().count(*person->style))
            events.push_back(Event::line(LineStyle::ravi, L("imp.noStyle", {firstName(*person)})));
    }
    return {std::move(events), true};
}

Game::Outcome Game::listMemories() const
{
    std::vector<Event> events;
    if (story.memoryLimit) {
        const std::int64_t limit = *story.memoryLimit;
        const std::int64_t used = spaceUsed();
        // Both counts are clamped so the bar never exceeds the limit. With a limit of 5, 3 used
        // draws three full and two empty squares; 7 used draws five full and none empty, while the
        // text still says 7.
        const auto full = std::max<std::int64_t>(std::min(used, limit), 0);
        const auto empty = std::max<std::int64_t>(limit - used, 0);
        std::string bar;
        for (std::int64_t i = 0; i < full; ++i) bar += "■";
        for (std::int64_t i = 0; i < empty; ++i) bar += "□";
        events.push_back(Event::line(LineStyle::hl, L("space.bar", {bar, std::to_string(used), std::to_string(limit)})));
        for (const auto* echo : carried()) {
            // An echo without a free condition keeps its size; one whose condition matches the
            // current marks is listed as 0.
            const bool free = echo->free && marksMatch(echo->free);
            events.push_back(Event::line(LineStyle::ok, "  ◈ " + echo->title + " (" +
                                                            std::to_string(free ? 0 : echo->size) + ")"));
        }
        for (const auto* echo : carriable())
            events.push_back(Event::line(LineStyle::sys, L("mem.carriable", {echo->title, echo->id})));
    }

    // This comes after the space bar, so a chapter with a memory limit shows its bar and echoes
    // even when no memories are held.
    if (memories.empty()) {
        events.push_back(Event::line(LineStyle::sys, L("mem.none")));
        return {std::move(events), true};
    }

    events.push_back(Event::line(LineStyle::plain, L("mem.header")));
    std::map<std::string, std::vector<std::string>> titlesByNode;  // ids in ascending order
    // Within a node the titles keep the order in which the memories were stored.
    for (const auto& memory : memories) titlesByNode[memory.node].push_back(memory.title);
    bool atRisk = false;
    for (const auto& [id, titles] : titlesByNode) {
        const auto node = nodes.find(id);
        // A memory may name a node that is not in the network; its id is then shown in place of a
        // name.
        const std::string& name = node == nodes.end() ? id : node->second.data.name;
        const bool watched = monitored(id);
        // One watched node is enough to set the flag, and the warning is printed once after the
        // list, not for each node.
        atRisk = atRisk || watched;
        events.push_back(Event::line(watched ? LineStyle::err : LineStyle::ok, "  " + name + ": " + text::join(titles, ", ")));
    }
    if (atRisk) events.push_back(Event::line(LineStyle::sys, L("mem.risk")));
    return {std::move(events), true};
}

}  // namespace halvane
