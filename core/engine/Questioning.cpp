// Questioning people over a node's chat: the game's social engineering. Asked anonymously or by
// the wrong persona, a person grows suspicious and in the end reports the player to VORAVEVI;
// asked by a trusted persona writing in its own style, the person gives its secret away.

#include "engine/Game.h"
#include "text/Text.h"

#include <algorithm>

namespace halvane {

Game::Outcome Game::ask(const std::string& name, const NodeState& node)
{
    if (!node.owned || !node.data.chat.value_or(false)) return {{Event::line(LineStyle::err, L("ask.noChat"))}, false};

    // The person is looked up by the id exactly as typed.
    const auto person = people.find(name);
    const PersonData* found = person == people.end() ? nullptr : &person->second;
    if (!found || !found->lines || !found->grants) {
        std::vector<std::string> ids;
        for (const auto* person : targets()) ids.push_back(person->id);
        return {{Event::line(LineStyle::err, L("ask.noTarget", {text::join(ids, ", ")}))}, false};
    }
    // Copies: the person records stay readable whatever the beats played below change.
    const PersonData target = *found;
    const TargetLines& lines = *target.lines;
    const std::string& grants = *target.grants;
    const auto say = [&](const std::string& text) { return Event::line(LineStyle::hl, target.handle + ": " + text); };

    const auto known = knowledge();
    if (known.count(grants)) return {{say(lines.already)}, true};

    const auto wearing = persona ? people.find(*persona) : people.end();
    if (wearing == people.end()) {
        std::vector<Event> events{Event::line(LineStyle::hl, L("ask.anon", {target.handle})),
                                  Event::progress(L("progress.wait"), 1.4), say(lines.noPersona)};
        append(events, raiseSuspicion(target));
        return {std::move(events), true};
    }

    const PersonData worn = wearing->second;
    const std::string personaId = *persona;
    std::vector<Event> events{Event::line(LineStyle::hl, L("ask.as", {target.handle, worn.handle}))};

    if (worn.own.value_or(false)) {
        events.push_back(Event::progress(L("progress.wait"), 1.6));
        append(events, apply(target.asSelf));
        return {std::move(events), true};
    }

    if (target.catches) {
        for (const auto& caught : *target.catches) {
            if (caught.persona != personaId) continue;
            const auto& needs = caught.ifKnows.value_or(std::vector<std::string>{});
            if (!std::all_of(needs.begin(), needs.end(), [&](const std::string& item) { return known.count(item) != 0; }))
                continue;
            events.push_back(Event::line(LineStyle::hl, "  " + worn.pitch.value_or("")));
            events.push_back(Event::progress(L("progress.wait"), 1.6));
            events.push_back(Event::haptic(Haptic::warning));
            append(events, apply(caught.beats));
            return {std::move(events), true};
        }
    }

    const bool inStyle = worn.style && known.count(*worn.style);
    events.push_back(Event::line(LineStyle::hl, "  " + (inStyle ? worn.pitch : worn.stiff).value_or("")));
    events.push_back(Event::progress(L("progress.wait"), 1.6));

    const auto& trusts = target.trusts;
    if (!inStyle || !trusts || std::find(trusts->begin(), trusts->end(), personaId) == trusts->end()) {
        events.push_back(say(lines.badStyle));
        append(events, raiseSuspicion(target));
        return {std::move(events), true};
    }

    const auto success = lines.success.find(personaId);
    events.push_back(say(success != lines.success.end() ? success->second : "ok"));
    memories.push_back(Memory{current + "/chat-" + target.id, L("mem.chat", {firstName(target)}), current, {grants}});
    grantedBy = personaId;
    // In a chapter with a hunt the first persona granted is the one that stays on record.
    if (!(marks.count("persona") && story.hunt)) marks["persona"] = personaId;
    events.push_back(Event::haptic(Haptic::success));
    events.push_back(Event::line(LineStyle::ok, L("ask.ok")));
    append(events, apply(target.onGrant));

    if (worn.risky.value_or(false)) {
        append(events, apply(story.sentinel.riskyPersona));
        if (!sentinelAwake) append(events, wakeSentinel());
        attention = std::min<std::int64_t>(attention + 40, 100);
    }
    return {std::move(events), true};
}

}  // namespace halvane
