// How a chapter closes. Reaching the story's end or stopping at its stopping time puts VORAVEVI
// to sleep and poses the final choice (or, when VORAVEVI never noticed the player, closes at
// once); every end is followed by the report. Also the fading of remembered parts near the end
// and the trace of what the archive sweep has erased.
#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace halvane {

namespace {

// A mark read as a whole number; missing or not a number counts as 0.
std::int64_t markNumber(const Game::Marks& marks, const std::string& key)
{
    const auto it = marks.find(key);
    if (it == marks.end()) return 0;
    return text::parseInt(it->second).value_or(0);
}

// Every part that is present must pass, and a part left out passes, so a condition with no parts
// at all holds. The parts are joined by and; alternatives are made by listing several conditions
// on a choice.
bool holds(const ChoiceCondition& condition, const Game::Marks& marks, const std::set<std::string>& known)
{
    if (condition.marks)
        for (const auto& [key, value] : *condition.marks) {
            const auto it = marks.find(key);
            if (it == marks.end() || it->second != value) return false;
        }
    if (condition.notMarks)
        for (const auto& [key, value] : *condition.notMarks) {
            // A mark that was never set passes here, whereas the required marks above fail when
            // theirs is missing.
            const auto it = marks.find(key);
            if (it != marks.end() && it->second == value) return false;
        }
    if (condition.knows)
        for (const auto& item : *condition.knows)
            if (!known.count(item)) return false;
    // An unset or non-numeric mark reads as 0, so it fails a least value of 1 but meets one of 0.
    if (condition.atLeast)
        for (const auto& [key, least] : *condition.atLeast)
            if (markNumber(marks, key) < least) return false;
    return true;
}

// The beats played after an ending: those of the person whose grant let the player in, else
// Marina's, else none.
const std::vector<Beat>* afterBeats(const EndingData& ending, const std::optional<std::string>& grantedBy)
{
    // A granting person with no entry of their own falls through to the default below.
    if (grantedBy)
        if (const auto it = ending.after.find(*grantedBy); it != ending.after.end()) return &it->second;
    if (const auto it = ending.after.find("marina"); it != ending.after.end()) return &it->second;
    return nullptr;
}

}  // namespace

std::vector<Event> Game::ending()
{
    // run() adds attention only while sentinelAwake is set, so clearing the number alone would let
    // the closing command's own charge raise it again.
    sentinelAwake = false;
    attention = 0;
    const auto& end = story.ending;
    if (!everAwake && end.unseen) {
        // The phase is set before report(), which picks its path, next-chapter and play-again
        // lines by it.
        phase = Phase::won;
        auto events = apply(*end.unseen);
        if (const auto* after = afterBeats(end, grantedBy)) append(events, apply(*after));
        append(events, report());
        return events;
    }
    // The chapter stays open here and no report is made yet; from now on run() answers anything
    // but reply and help with the pending prompt.
    phase = Phase::awaitingReply;
    return apply(end.beats);
}

std::vector<Event> Game::stop(bool waited)
{
    // Recorded before the clock moves, so the mark keeps the minute the wait began: at 1200 with a
    // stop at 1260, it holds "1200" and the clock then reads 1260. A clock already past the stop
    // is never turned back.
    if (waited) marks["c5.wait"] = std::to_string(clock);
    if (story.stopAt) clock = std::max(clock, *story.stopAt);
    // Stored among the marks because availableChoices() tests its conditions against them.
    marks["provas"] = provasTotal();
    sentinelAwake = false;
    attention = 0;
    phase = Phase::awaitingReply;

    std::vector<Event> events{Event::line(LineStyle::ravi, "\u203A " + L(waited ? "wait.ok" : "wait.forced"))};
    append(events, apply(story.ending.beats));
    events.push_back(Event::line(LineStyle::sys, replyPrompt()));
    return events;
}

// The pointers refer into story.ending.choices, in story order, and last only as long as that list
// is unchanged.
std::vector<const Choice*> Game::availableChoices() const
{
    const auto known = knowledge();
    std::vector<const Choice*> available;
    for (const auto& choice : story.ending.choices) {
        // A choice without conditions is offered; otherwise one condition that holds is enough. A
        // present but empty list of conditions offers nothing.
        bool offered = !choice.when;
        if (choice.when)
            for (const auto& condition : *choice.when)
                if (holds(condition, marks, known)) {
                    offered = true;
                    break;
                }
        if (offered) available.push_back(&choice);
    }
    // A chapter that offers no way out would leave the player stuck at the prompt: then every
    // choice is offered.
    if (available.empty())
        for (const auto& choice : story.ending.choices) available.push_back(&choice);
    return available;
}

// Counts the choices whose conditions fail as well, unlike availableChoices().
std::int64_t Game::endingCount() const
{
    return static_cast<std::int64_t>(story.ending.choices.size());
}

std::vector<Event> Game::report()
{
    // The statistics stay a separate event equal to reportStats(), because run() finds it by
    // comparison and replaces it once the command's minutes are charged. Altering its text here
    // would leave the old time on screen.
    std::vector<Event> events{Event::pause(0.8), Event::line(LineStyle::sys, L("end.report")), reportStats()};

    std::string watcher;
    if (purges > 0)
        watcher = strings.tn("end.sentinel.purged", purges, {std::to_string(purges)});
    else
        watcher = L(everAwake ? "end.sentinel.seen" : "end.sentinel.never");
    events.push_back(Event::line(LineStyle::plain, watcher));

    if (phase == Phase::won && grantedBy) events.push_back(Event::line(LineStyle::plain, L("end.path." + *grantedBy)));

    if (!hintLimit)
        events.push_back(Event::line(LineStyle::plain, L("end.hintsFree", {std::to_string(hintsUsed)})));
    else
        events.push_back(Event::line(
            LineStyle::plain,
            L("end.hints", {std::to_string(std::max<std::int64_t>(hintsUsed, 0)), std::to_string(*hintLimit)})));

    if (phase == Phase::won && story.next) events.push_back(Event::line(LineStyle::ok, L("end.next")));

    // deadlineCheck() calls lose() before this report, so a checkpoint made by the losing command
    // has already been dropped and the name shown is one that retry can use.
    if (phase == Phase::won)
        events.push_back(Event::line(LineStyle::sys, L("end.again.won")));
    else if (phase == Phase::lost && checkpoint)
        events.push_back(Event::line(LineStyle::sys, L("end.again.checkpoint", {checkpoint->name})));
    else
        events.push_back(Event::line(LineStyle::sys, L("end.again.lost")));
    return events;
}

Event Game::reportStats() const
{
    const auto held = static_cast<long long>(memories.size());
    long long owned = 0;
    for (const auto& [id, node] : nodes)
        if (node.owned) ++owned;
    const auto memoriesText = strings.tn("end.memories", held, {std::to_string(held)});
    const auto nodesText = strings.tn("end.fragments", owned, {std::to_string(owned)});
    // remainingText() depends on the phase as well as the clock: with no time left, a won chapter
    // shows 0 hours and 00 minutes, any other the text for a missed deadline.
    return Event::line(LineStyle::plain, L("end.stats", {remainingText(), memoriesText, nodesText}));
}

// Steps due at or before the current minute fire in story order, so a jump from 1290 to 1320 plays
// those at 1300 and 1310 together. run() skips this for a hint, and a part that came due meanwhile
// fades on the next ordinary command.
std::vector<Event> Game::fadeTick()
{
    if (phase != Phase::playing || !story.fade) return {};
    std::vector<Event> events;
    for (const auto& step : *story.fade) {
        if (step.at > clock || faded.count(step.part)) continue;
        // Remembering the part keeps it from fading again on later commands, and a second step for
        // the same part is passed over.
        faded.insert(step.part);
        events.push_back(Event::fade(step.part));
        events.push_back(Event::haptic(Haptic::warning));
        events.push_back(Event::line(LineStyle::err, L("fade.line", {L("fade." + step.part)})));
        append(events, apply(step.beats));
    }
    return events;
}

Game::Outcome Game::vidodTrace()
{
    // The false marks the command as not counted, so run() charges neither time nor attention for
    // it.
    if (!story.sweep || !sweepStart) return {{Event::line(LineStyle::err, L("trace.nobody"))}, false};

    std::vector<std::string> names;
    // Swept ids that match no node are left out of the names.
    for (const auto& id : swept)
        if (const auto it = nodes.find(id); it != nodes.end()) names.push_back(it->second.data.name);
    std::vector<Event> events{Event::line(LineStyle::hl, L("trace.vidod", {orNone(text::join(names, ", "))}))};

    if (!faded.empty()) {
        std::vector<std::string> parts;
        for (const auto& part : faded) parts.push_back(L("fade." + part));  // a set: ascending by id
        events.push_back(Event::line(LineStyle::err, L("trace.faded", {text::join(parts, ", ")})));
    }
    return {std::move(events), true};
}

}  // namespace halvane
