// The command cycle: one typed line in, the events to play out. The line is cleaned and split,
// its first word mapped through the aliases, and the chapter-navigation verbs answered; every
// other line is logged (a save is that log, replayed), routed by phase, dispatched, charged its
// time and attention when it counts, and followed by the per-command updates of the world.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <utility>

namespace halvane {

const std::map<std::string, std::string> Game::aliases{
    {"cat", "read"},          {"connect", "link"},      {"probe", "inspect"},     {"disconnect", "back"},
    {"home", "back"},         {"ssh", "link"},          {"mem", "memories"},      {"copy", "spread"},
    {"ajuda", "help"},        {"dica", "hint"},         {"tentar", "retry"},      {"proximo", "next"},
    {"próximo", "next"},      {"capitulos", "chapters"}, {"conquistas", "achievements"},
    {"trofeus", "achievements"}, {"troféus", "achievements"}, {"trophies", "achievements"},
    {"capítulos", "chapters"}, {"capitulo", "chapter"}, {"capítulo", "chapter"},  {"checkpoint", "retry"},
    {"habilidades", "skills"}, {"abilities", "skills"}, {"skill", "skills"},      {"hints", "hint"},
    {"voltar", "back"},       {"ler", "read"},          {"falar", "talk"},        {"say", "talk"},
    {"dizer", "talk"},        {"cd", "link"},           {"levar", "carry"},       {"carregar", "carry"},
    {"esquecer", "forget"},   {"drop", "forget"},       {"mostrar", "show"},      {"responder", "reply"},
    {"enviar", "send"},       {"mandar", "send"},       {"rastrear", "trace"},    {"speak", "impersonate"},
    {"esperar", "wait"},      {"parar", "wait"},        {"dormir", "wait"},       {"sleep", "wait"},
};

const std::map<std::string, Game::Cost> Game::costs{
    {"ls", {2, 4}},       {"read", {6, 10}},   {"scan", {10, 8}},         {"link", {3, 5}},
    {"inspect", {4, 6}},  {"spread", {25, 25}}, {"hide", {15, 0}},        {"impersonate", {2, 0}},
    {"ask", {30, 0}},     {"memories", {1, 0}}, {"back", {3, 0}},         {"talk", {1, 0}},
    {"carry", {4, 0}},    {"forget", {2, 0}},  {"show", {3, 0}},          {"reply", {1, 0}},
    {"send", {3, 0}},     {"trace", {1, 0}},   {"wait", {0, 0}},
};

const std::vector<std::string> Game::commands{
    "help",    "ls",      "read",    "scan",   "link",     "inspect",  "spread",       "impersonate",
    "ask",     "talk",    "memories", "hide",  "back",     "reply",    "carry",        "forget",
    "show",    "send",    "trace",   "wait",   "hint",     "skills",   "set",          "settings",
    "clear",   "restart", "retry",   "next",   "chapters", "chapter",  "achievements", "exit",
    "windows", "look",    "open",    "focus",  "click",    "type",     "close",        "watch",
};

const std::set<std::string> Game::yes{"y", "yes", "s", "sim"};
const std::set<std::string> Game::no{"n", "no", "nao", "não"};

namespace {

bool isOneOf(const std::string& word, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

}  // namespace

std::vector<Event> Game::execute(const std::string& typed)
{
    // Typed bytes may be anything: invalid sequences become U+FFFD, and accents typed as
    // combining marks compare equal to the composed letters.
    const auto line = text::nfc(text::sanitize(typed));
    const auto trimmed = text::trim(line);
    const auto pieces = text::words(trimmed);
    if (pieces.empty()) return {};

    const auto first = text::lower(pieces.front());
    const auto rest = text::join(std::vector<std::string>(pieces.begin() + 1, pieces.end()), " ");
    const auto alias = aliases.find(first);
    const auto& verb = alias == aliases.end() ? first : alias->second;
    const auto say = [&](LineStyle style, const std::string& key) { return Event::line(style, L(key)); };

    lastTalk.reset();

    if (confirmingRestart) {
        confirmingRestart = false;
        if (yes.count(first)) return {Event::restart()};
        if (no.count(first)) return {say(LineStyle::sys, "restart.cancel")};
    }

    // Chapter navigation: never logged, charged or counted as idle.
    if (verb == "restart") {
        if (phase == Phase::won || log.empty()) return {Event::restart()};
        if (isOneOf(text::lower(rest), {"-y", "--yes", "y", "yes", "s", "sim"})) return {Event::restart()};
        confirmingRestart = true;
        return {say(LineStyle::hl, "restart.confirm")};
    }
    if (verb == "chapters") return {Event::chapters()};
    if (verb == "achievements") return {Event::achievements()};
    if (verb == "chapter") return {rest.empty() ? Event::chapters() : Event::openChapter(rest)};
    if (verb == "next") {
        if (phase != Phase::won) return {say(LineStyle::sys, "next.notNow")};
        if (story.next) return {Event::nextChapter(*story.next)};
        return {say(LineStyle::sys, "next.none")};
    }
    if (verb == "retry") {
        if (phase != Phase::lost) return {say(LineStyle::sys, "retry.notNow")};
        if (checkpoint) return {Event::retry()};
        return {say(LineStyle::sys, "retry.none")};
    }

    if (phase == Phase::won || phase == Phase::lost) return {say(LineStyle::sys, "end.restart")};

    // Everything past this point is part of the chapter's history, refusals included.
    log.push_back(trimmed);
    heldCheckpoint = checkpoint;
    const bool wasPlaying = phase == Phase::playing;

    auto events = run(verb, rest, line);
    // Reaching the final choice with a question still open: the question is what a reply
    // answers now, so its prompt is the last thing said.
    if (wasPlaying && phase == Phase::awaitingReply && pendingAsk)
        events.push_back(Event::line(LineStyle::sys, *askPrompt()));

    if (checkpoint && checkpoint != heldCheckpoint) checkpoint->clock = clock;
    // A lost chapter keeps no checkpoint of the losing command: its announcement goes too.
    if (wasPlaying && phase == Phase::lost) return withoutCheckpoints(std::move(events));
    return lastCheckpointOnly(std::move(events));
}

std::vector<Event> Game::run(const std::string& verb, const std::string& rest, const std::string& line)
{
    const auto say = [&](LineStyle style, const std::string& key) { return Event::line(style, L(key)); };

    if (phase == Phase::prologue) return answer(line);
    // A question still open at the final choice is answered first: its prompt is the one to show.
    if (phase == Phase::awaitingReply && verb != "reply" && verb != "help")
        return {Event::line(LineStyle::sys, pendingAsk ? *askPrompt() : replyPrompt())};

    if (verb == "hint") {
        // A hint moves only the clock-driven world along with its minutes.
        idle = 0;
        auto events = useHint();
        append(events, archiveTick());
        append(events, huntTick());
        append(events, deskTick(true));
        append(events, deadlineCheck());
        return events;
    }

    const auto stageBefore = stage();
    const auto skillsBefore = skillSnapshot();
    const auto markBefore = progressMark();

    auto [events, counted] = handle(verb, rest);

    if (counted) {
        const Cost* cost = nullptr;
        if (const auto it = costs.find(verb); it != costs.end())
            cost = &it->second;
        else if (const auto desk = deskCosts.find(verb); desk != deskCosts.end())
            cost = &desk->second;
        if (cost) {
            std::int64_t minutes = cost->min;
            if (story.costs)
                if (const auto own = story.costs->find(verb); own != story.costs->end()) minutes = own->second;
            // A command that ends the chapter makes its report before it is charged: the time
            // left it gives is the one after the charge, as the status shows it.
            const auto told = phase == Phase::won || phase == Phase::lost ? std::optional(reportStats()) : std::nullopt;
            clock += minutes;
            if (told) std::replace(events.begin(), events.end(), *told, reportStats());
            if (sentinelAwake) {
                if (monitored(current))
                    attention = std::min<std::int64_t>(attention + cost->att, 100);
                else if (cost->att >= 1)
                    attention = std::max<std::int64_t>(attention - 6, 0);
            }
        }
    }

    append(events, sentinelCheck());
    append(events, archiveTick());
    append(events, huntTick());
    append(events, fadeTick());
    append(events, deskTick(!isOneOf(verb, {"open", "focus", "close", "click", "type"})));
    append(events, stageCheck(stageBefore));
    append(events, skillCheck(skillsBefore));

    bool nudge = false;
    if (progressMark() != markBefore || isOneOf(verb, {"help", "memories", "skills", "talk"})) {
        idle = 0;
    } else {
        ++idle;
        if (autoHints && idle >= hintAfter && phase == Phase::playing) {
            idle = 0;
            const bool spent = hintLimit && *hintLimit - hintsUsed < 1;
            nudge = !spent && currentHint();
        }
    }

    auto deadline = deadlineCheck();
    // A command that runs into the deadline has closed the chapter: nobody is nudged any more.
    if (nudge && phase == Phase::playing) {
        events.push_back(say(LineStyle::ravi, "hint.nudge"));
        if (!hintLimit) {
            events.push_back(say(LineStyle::sys, "hint.nudgeFree"));
        } else {
            const auto left = std::max<std::int64_t>(*hintLimit - hintsUsed, 0);
            events.push_back(Event::line(LineStyle::sys, strings.tn("hint.nudgeLeft", left, {std::to_string(left)})));
        }
    }
    append(events, std::move(deadline));
    return events;
}

}  // namespace halvane
