// The terminal's verb dispatcher: every typed verb that the command cycle does not answer itself
// is sent on from here to the verb or mechanic that owns it, together with the jokes the shell
// plays (sudo, rm) and the answer to a verb nobody knows.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace halvane {

namespace {

// The verbs of the owner's computer; they answer only in a chapter with a desktop.
constexpr std::array<std::string_view, 8> desktopVerbs{"windows", "look", "open", "focus",
                                                       "click",   "type", "close", "watch"};

Event raviLine(const std::string& text)
{
    return Event::line(LineStyle::ravi, "› " + text);
}

}  // namespace

Game::Outcome Game::handle(const std::string& verb, const std::string& rest)
{
    const auto here = nodes.find(current);
    if (here == nodes.end()) return {};

    if (verb == "help") return help();
    if (verb == "clear") return {};
    if (verb == "skills") return {skillsEvents(), false};
    if (verb == "ls") return ls(rest);
    if (verb == "sudo") return sudo();
    if (verb == "rm" || verb == "rmdir") return rm(rest);
    if (verb == "read") return read(rest);
    if (verb == "scan") return scan();
    if (verb == "link") return link(rest);
    if (verb == "back") return back();
    if (verb == "inspect") return inspect(rest);
    if (verb == "spread") return spread(rest);
    if (verb == "hide") return hide();
    if (verb == "memories") return listMemories();
    if (verb == "impersonate") return impersonate(rest);
    if (verb == "ask") return ask(rest, here->second);
    if (verb == "talk") return talk(rest);
    if (verb == "carry") return carry(rest);
    if (verb == "forget") return forget(rest);
    if (verb == "show") return show(rest);
    if (verb == "send") return send(rest);
    if (verb == "trace") return trace();
    if (verb == "wait") return wait();
    if (verb == "reply") return reply(rest);
    if (desktop() && std::find(desktopVerbs.begin(), desktopVerbs.end(), verb) != desktopVerbs.end())
        return handleDesktop(verb, rest);
    return {{Event::line(LineStyle::err, L("unknown", {verb}))}, false};
}

Game::Outcome Game::notOwned() const
{
    return {{Event::line(LineStyle::err, L("notOwned"))}, false};
}

Game::Outcome Game::help() const
{
    std::vector<Event> events{Event::line(LineStyle::sys, L("help"))};
    if (desktop()) events.push_back(Event::line(LineStyle::sys, L("help.desktop")));
    if (story.memoryLimit) events.push_back(Event::line(LineStyle::sys, L("help.archive")));
    if (story.hunt) events.push_back(Event::line(LineStyle::sys, L("help.hunt")));
    if (story.stopAt) events.push_back(Event::line(LineStyle::sys, L("help.end")));
    return {std::move(events), false};
}

Game::Outcome Game::sudo() const
{
    std::vector<Event> events{Event::line(LineStyle::plain, L("bug.sudo.prompt")),
                              Event::line(LineStyle::err, L("bug.sudo.denied"))};
    if (sentinelAwake)
        events.push_back(Event::line(LineStyle::sentinel, "[VORAVEVI] " + L("bug.sudo.sentinel")));
    else
        events.push_back(raviLine(L("bug.sudo.ravi")));
    return {std::move(events), false};
}

// Nothing is ever removed: a destructive line (a recursive or forced flag, the root, or
// everything) meets a read-only file system, anything else a refusal.
Game::Outcome Game::rm(const std::string& rest) const
{
    const auto pieces = text::words(rest);
    std::string target = "/";
    bool forced = false;
    for (const auto& piece : pieces) {
        if (piece.front() == '-')
            forced = forced || piece.find_first_of("rf") != std::string::npos;
        else
            target = piece;
    }
    if (forced || target == "/" || target == "*") {
        return {{Event::progress("rm", 1.4), Event::line(LineStyle::err, L("bug.rm.readonly", {target})),
                 raviLine(L("bug.rm.ravi"))},
                false};
    }
    return {{Event::line(LineStyle::err, L("bug.rm.denied", {target}))}, false};
}

// Waiting only means something in a chapter that stops at a set time; the stop moves the
// clock itself, so the command is not charged on top.
Game::Outcome Game::wait()
{
    if (story.stopAt) return {stop(true), false};
    return {{raviLine(L("wait.never"))}, false};
}

Game::Outcome Game::reply(const std::string& rest)
{
    // A question still open is answered first, even at the final choice; once it is answered
    // there, the final choice is asked again, its options perhaps changed.
    if (auto answered = answerAsk(rest)) {
        if (phase == Phase::awaitingReply && answered->counted)
            answered->events.push_back(Event::line(LineStyle::sys, replyPrompt()));
        return std::move(*answered);
    }
    if (phase != Phase::awaitingReply) return {{Event::line(LineStyle::sys, L("reply.none"))}, false};

    const auto wanted = text::lower(rest);
    const auto choices = availableChoices();
    const auto chosen =
        std::find_if(choices.begin(), choices.end(), [&](const Choice* c) { return c->id == wanted; });
    if (chosen == choices.end()) return {{Event::line(LineStyle::sys, replyPrompt())}, false};
    const Choice& choice = **chosen;

    // A chosen ending is never charged: no time passes for it.
    std::vector<Event> events;
    const auto& end = story.ending;
    phase = Phase::won;
    if (end.epilogue) {
        marks["final"] = choice.id;
        append(events, apply(end.before));
        append(events, apply(choice.beats));
        append(events, apply(end.epilogue));
    } else {
        // The person whose grant let the player in says goodbye; Marina when nobody did.
        auto after = grantedBy ? end.after.find(*grantedBy) : end.after.end();
        if (after == end.after.end()) after = end.after.find("marina");
        append(events, apply(choice.beats));
        if (after != end.after.end()) append(events, apply(after->second));
    }
    append(events, report());
    return {std::move(events), false};
}

}  // namespace halvane
