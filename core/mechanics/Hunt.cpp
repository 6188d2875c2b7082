// The hunter walks the network on a timetable, announcing itself and closing nodes; what the
// player knows can keep a node open, and a player caught where it closes is thrown back to the
// start. The chapter ends with a send: the proofs gathered go to one recipient, the destiny.
#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace halvane {

namespace {

// Minutes counted from midnight become hours and minutes: 545 gives "09:05". Nothing wraps at a
// full day, so 1500 gives "25:00". The buffer holds even two numbers of full 64-bit length.
std::string clockTime(std::int64_t minutes)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return buffer;
}

}  // namespace

// Filters the timetable by the marks as they stand at the moment of the call. huntFired is an
// index into this filtered list, not into story.hunt->steps, so both must be read together. The
// pointers lead into the story and own nothing.
std::vector<const HuntStep*> Game::huntSteps() const
{
    std::vector<const HuntStep*> out;
    if (!story.hunt) return out;
    for (const auto& step : story.hunt->steps)
        if (marksMatch(step.ifMarks)) out.push_back(&step);
    return out;
}

// Fires every step that has come due, in order, so a clock that jumped past several steps catches
// up in one call. Each step announces itself, applies its beats and then tries to close its node,
// which can end in three ways: kept open by knowledge, forgiven once, or closed, with the player
// thrown back if standing there.
std::vector<Event> Game::huntTick()
{
    std::vector<Event> events;
    if (phase != Phase::playing || !story.hunt) return events;
    const HuntData& hunter = *story.hunt;
    const auto append = [&](std::vector<Event> more) { events.insert(events.end(), more.begin(), more.end()); };

    // Fetched once for the whole tick: marks changed by a step's beats alter the list only at the
    // next call.
    const auto steps = huntSteps();
    while (huntFired < static_cast<std::int64_t>(steps.size())) {
        const HuntStep& step = *steps[static_cast<std::size_t>(huntFired)];
        // The shift moves the whole timetable: a step at 90 with a shift of 15 is not due at clock
        // 100, only from 105 on. The loop stops at the first step not yet due, so the steps have
        // to be listed by rising time.
        if (clock < step.at + huntShift) break;
        // Counted before any of the exits below, so a step whose node is kept, forgiven or missing
        // is still spent and never fires twice.
        ++huntFired;
        events.push_back(Event::haptic(Haptic::warning));
        events.push_back(Event::line(LineStyle::hl, L("hunt.now", {hunter.who, step.status})));
        // The beats come before the checks on the node, so whatever they change already counts for
        // unless and forgiveIf.
        append(apply(step.beats));

        if (!step.node) continue;
        const std::string& id = *step.node;
        const auto target = nodes.find(id);
        // A node that is unknown or already closed is passed over, so one player cannot be caught
        // twice by the same closing.
        if (target == nodes.end() || closed.count(id)) continue;
        const std::string name = target->second.data.name;

        if (step.unless) {
            const auto known = knowledge();
            // A single known item from the list is enough to keep the node open.
            if (std::any_of(step.unless->begin(), step.unless->end(),
                            [&](const std::string& item) { return known.count(item) != 0; })) {
                events.push_back(Event::line(LineStyle::ok, L("hunt.kept", {name})));
                continue;
            }
        }

        // Applies only to a player standing on the node, and only once, since forgiven is set
        // here. One matching set of marks from forgiveIf suffices. The node then stays open and
        // held.
        if (id == current && !forgiven && hunter.forgiveIf &&
            std::any_of(hunter.forgiveIf->begin(), hunter.forgiveIf->end(),
                        [&](const Marks& required) { return marksMatch(required); })) {
            forgiven = true;
            append(apply(hunter.forgiven));
            continue;
        }

        // Has to precede huntRefuge below: if the start itself is the node being closed, the
        // refuge must already see it as closed.
        closed.insert(id);
        target->second.owned = false;
        events.push_back(Event::line(LineStyle::err, L("hunt.closed", {name})));
        if (id == current) {
            // Thrown back to the start, held or not, unless the start itself is closed: then to a
            // node still held and open, and with none left to the start all the same. A catch
            // never ends the chapter.
            current = huntRefuge().value_or(story.start);
            events.push_back(Event::glitch(0.8));
            events.push_back(Event::haptic(Haptic::heavy));
            append(apply(hunter.caught));
            // currentName is read after current has moved, so the line names the place the player
            // lands on.
            events.push_back(Event::line(LineStyle::sys, L("purge.back", {currentName()})));
        }
    }
    return events;
}

std::optional<std::string> Game::huntRefuge() const
{
    const auto open = [&](const std::string& id) {
        const auto it = nodes.find(id);
        return it != nodes.end() && it->second.owned && !closed.count(id);
    };
    // An open start is returned without asking whether it is held. Otherwise the first node in
    // story order that is held and not closed is taken.
    if (!closed.count(story.start)) return story.start;
    for (const auto& node : story.nodes)
        if (open(node.ip)) return node.ip;
    return std::nullopt;
}

std::optional<HuntView> Game::hunt() const
{
    if (!story.hunt) return std::nullopt;
    const HuntData& hunter = *story.hunt;
    const auto steps = huntSteps();
    const auto count = static_cast<std::int64_t>(steps.size());

    // Until the first step has fired, the hunter's idle status stands as the current one.
    HuntView view{hunter.who, hunter.idle, std::nullopt};
    // Should the marks drop steps that already fired, the last step still listed stands in.
    if (huntFired >= 1 && count >= 1) view.now = steps[static_cast<std::size_t>(std::min(huntFired, count) - 1)]->status;

    // The coming step is shown only to a player who knows the item named by foresee, and its time
    // includes the shift, to agree with huntTick.
    if (hunter.foresee && huntFired < count && knowledge().count(*hunter.foresee)) {
        const HuntStep& next = *steps[static_cast<std::size_t>(huntFired)];
        view.next = L("hunt.next", {clockTime(next.at + huntShift), next.status});
    }
    return view;
}

Game::Outcome Game::trace()
{
    if (!story.hunt) return vidodTrace();
    // hunt() is empty only when the story has no hunt, which the line above has ruled out.
    const auto view = *hunt();
    std::vector<Event> events{Event::line(LineStyle::hl, L("trace.now", {view.who, view.now}))};
    if (view.next)
        events.push_back(Event::line(LineStyle::sys, *view.next));
    else if (huntFired < static_cast<std::int64_t>(huntSteps().size()))
        events.push_back(Event::line(LineStyle::sys, L("trace.unknown")));

    if (!closed.empty()) {
        // `closed` is ordered by node id.
        std::vector<std::string> names;
        for (const auto& id : closed)
            if (const auto it = nodes.find(id); it != nodes.end()) names.push_back(it->second.data.name);
        events.push_back(Event::line(LineStyle::err, L("trace.closed", {text::join(names, ", ")})));
    }
    return {std::move(events), true};
}

// Refuses in a fixed order: no send in this chapter, wrong place, node not held, unknown
// recipient, no proofs. Past these checks the send always ends the chapter through finish.
Game::Outcome Game::send(const std::string& rest)
{
    if (!story.send) return {{Event::line(LineStyle::err, L("unknown", {"send"}))}, false};
    const SendData& data = *story.send;

    if (current != data.at) {
        const auto at = nodes.find(data.at);
        return {{Event::line(LineStyle::err, L("send.notHere", {at != nodes.end() ? at->second.data.name : data.at}))},
                false};
    }
    if (const auto here = nodes.find(current); here == nodes.end() || !here->second.owned)
        return {{Event::line(LineStyle::err, L("notOwned"))}, false};

    // Only the typed word is normalized, so the target ids in the story must already be written in
    // that form.
    const std::string needle = text::normalized(rest);
    const auto target = std::find_if(data.targets.begin(), data.targets.end(),
                                     [&](const SendTarget& t) { return t.id == needle; });
    if (target == data.targets.end()) {
        std::vector<std::string> ids;
        for (const auto& t : data.targets) ids.push_back(t.id);
        return {{Event::line(LineStyle::err, L("send.usage", {text::join(ids, ", ")}))}, false};
    }

    // Only the proofs held as memories in this chapter go out; those handed on from earlier
    // chapters count for the outcome (finish), not for the send.
    const std::int64_t proofs = proofCount();
    if (proofs == 0) return {apply(data.nothing), false};

    std::vector<Event> events{Event::progress(L("progress.send"), 2.0),
                              Event::line(LineStyle::ok, L("send.ok", {std::to_string(proofs), target->label}))};
    // Applied before finish, so that marks and knowledge changed by the recipient's beats enter
    // the final marks and the report.
    auto beats = apply(target->beats);
    events.insert(events.end(), beats.begin(), beats.end());
    auto closing = finish(target->id);
    events.insert(events.end(), closing.begin(), closing.end());
    return {std::move(events), true};
}

// Tells a bait from a plain file without reading it: no memory is made and the bait count is not
// touched. Both answers count as carried out; only a node not held or a missing file is refused.
Game::Outcome Game::inspectFile(const std::string& name, const NodeState& node)
{
    if (!node.owned) return {{Event::line(LineStyle::err, L("notOwned"))}, false};
    const FileData* file = fileNamed(node.data, name);
    if (!file) return {{Event::line(LineStyle::err, L("read.notFound", {name}))}, false};
    if (!file->bait) return {{Event::line(LineStyle::ok, L("inspect.file", {file->name}))}, true};
    return {{Event::line(LineStyle::err, L("inspect.bait", {file->name, *file->bait}))}, true};
}

std::int64_t Game::proofCount() const
{
    // Memory ids have the form node ip, slash, file name, so the proof files are gathered under
    // the same form. A proof that has been forgotten no longer counts.
    std::set<std::string> proofs;
    for (const auto& node : story.nodes)
        for (const auto& file : node.files)
            if (file.proof.value_or(false)) proofs.insert(node.ip + "/" + file.name);
    return std::count_if(memories.begin(), memories.end(),
                         [&](const Memory& memory) { return proofs.count(memory.id) != 0; });
}

std::string Game::provasTotal() const
{
    std::int64_t earlier = 0;
    // A missing or unreadable inherited count is taken as 0.
    if (const auto it = inherited.find("provas"); it != inherited.end())
        earlier = text::parseInt(it->second).value_or(0);
    // An inherited count at the edge of the range stays there instead of wrapping.
    const std::int64_t proofs = proofCount();
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    // Compared by subtraction, because the sum itself could overflow; proofs is never negative, so
    // top - proofs cannot. With 2 earlier and 3 now the result is "5".
    return std::to_string(earlier > top - proofs ? top : earlier + proofs);
}

std::vector<Event> Game::finish(const std::string& destino)
{
    // Leaving the playing phase also stops huntTick from firing further steps. All marks below are
    // set before report() is called.
    phase = Phase::won;
    marks["destino"] = destino;
    marks["provas"] = provasTotal();
    // Only fills a gap; a value set during the chapter is kept.
    if (!marks.count("lucas")) marks["lucas"] = "neutro";
    marks["ravi.user"] = knowledge().count("user:ravi") ? "sim" : "nao";
    marks["iscas"] = std::to_string(baits);
    return report();
}

}  // namespace halvane
