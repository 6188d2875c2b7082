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

    // A hint paid for is free again only while nothing has made another hint the current one.
    if (paidHint && currentHintIndex() != paidHint) paidHint.reset();

    if (checkpoint && checkpoint != heldCheckpoint) checkpoint->clock = clock;
    // A lost chapter keeps no checkpoint of the losing command: its announcement goes too.
    if (wasPlaying && phase == Phase::lost) return withoutCheckpoints(std::move(events));
    return lastCheckpointOnly(std::move(events));
}

std::vector<Event> Game::run(const std::string& verb, const std::string& rest, const std::string& line)
{
    const auto say = [&](LineStyle style, const std::string& key) { return Event::line(style, L(key)); };

    if (phase == Phase::prologue) return answer(line);
    if (phase == Phase::awaitingReply && verb != "reply" && verb != "help")
        return {Event::line(LineStyle::sys, replyPrompt())};

    const auto stageBefore = stage();
    const auto skillsBefore = skillSnapshot();

    if (verb == "hint") {
        idle = 0;
        const auto usedBefore = hintsUsed;
        auto events = useHint();
        if (hintsUsed != usedBefore) {
            // A hint taken costs time like any command, and the world moves on with it.
            settle(events, true, stageBefore, skillsBefore);
        } else {
            append(events, archiveTick());
            append(events, huntTick());
            append(events, deskTick(true));
        }
        append(events, deadlineCheck());
        return events;
    }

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
            clock += minutes;
            if (sentinelAwake) {
                if (monitored(current))
                    attention = std::min<std::int64_t>(attention + cost->att, 100);
                else if (cost->att >= 1)
                    attention = std::max<std::int64_t>(attention - 6, 0);
            }
        }
    }

    settle(events, !isOneOf(verb, {"open", "focus", "close", "click", "type"}), stageBefore, skillsBefore);

    // Watching the owner's screen is waiting on purpose, however little it shows.
    bool nudge = false;
    if (progressMark() != markBefore || isOneOf(verb, {"help", "memories", "skills", "talk"}) ||
        (verb == "watch" && counted)) {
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

void Game::settle(std::vector<Event>& events, bool passive, std::int64_t stageBefore,
                  const std::map<std::string, std::int64_t>& skillsBefore)
{
    append(events, sentinelCheck());
    append(events, archiveTick());
    append(events, huntTick());
    append(events, fadeTick());
    append(events, deskTick(passive));

    auto changes = stageCheck(stageBefore);
    append(changes, skillCheck(skillsBefore));
    if (changes.empty()) return;

    // The report is the last thing a chapter says: what the command changed is told before it.
    auto at = events.end();
    if (phase == Phase::won || phase == Phase::lost) {
        const auto heading = Event::line(LineStyle::sys, L("end.report"));
        for (auto it = events.begin(); it != events.end(); ++it)
            if (*it == heading) {
                at = it;
                if (at != events.begin() && std::prev(at)->kind() == Event::Kind::pause) --at;
                break;
            }
    }
    events.insert(at, std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
}

}  // namespace halvane
