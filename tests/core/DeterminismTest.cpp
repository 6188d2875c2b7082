// A save is nothing but the command log: a fresh game fed the same lines must end in exactly the
// same state and say exactly the same things. Checked on a scripted walk through the network
// chapter and on a few hundred random lines drawn from the verbs and the chapters' own names.

#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/GameState.h"
#include "support/Shipped.h"
#include "text/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace halvane;
using ::testing::IsEmpty;
using ::testing::IsSubsetOf;

namespace {

// How a chapter is entered before the first line: fresh with its intro, or with the prologue
// left behind as a save without prologue answers is. Some get a later deadline, so that a long
// session stays in play before the clock runs out.
struct Setup {
    std::string name;
    std::string chapter;
    Language language = Language::en;
    bool skipPrologue = false;
    std::int64_t laterDeadline = 0;
};

const std::vector<Setup> setups{
    {"network", "chapter1", Language::en, false, 480},
    {"networkPt", "chapter1", Language::ptBR, false, 480},
    {"networkSkipped", "chapter1", Language::en, true, 0},
    {"archive", "archive", Language::en, false, 0},
    {"desk", "desk", Language::en, false, 480},
};

Game enter(const Setup& setup)
{
    auto story = fixtures::story(setup.chapter, setup.language);
    story.deadline += setup.laterDeadline;
    Game g(std::move(story), fixtures::strings(setup.language), setup.chapter, {});
    if (setup.skipPrologue) g.skipPrologue();
    g.intro();
    return g;
}

// What one line did: its events, and whether it went into the log.
struct Step {
    std::vector<Event> events;
    bool logged = false;
};

std::vector<Step> play(Game& g, const std::vector<std::string>& lines)
{
    std::vector<Step> steps;
    for (const auto& line : lines) {
        const auto before = g.log.size();
        auto events = g.execute(line);
        steps.push_back(Step{std::move(events), g.log.size() > before});
    }
    return steps;
}

void addWords(std::vector<std::string>& words, const std::string& phrase)
{
    if (phrase.empty()) return;
    words.push_back(phrase);
    for (const auto& word : text::words(phrase)) words.push_back(word);
}

// The names a player could type at this chapter, by what they name.
struct Names {
    std::vector<std::string> files, nodes, people, talk, answers, echoes, desk, all;
};

Names names(const StoryData& story)
{
    Names n;
    for (const auto& node : story.nodes) {
        n.nodes.push_back(node.ip);
        addWords(n.all, node.name);
        for (const auto& file : node.files) n.files.push_back(file.name);
    }
    for (const auto& person : story.people) {
        n.people.push_back(person.id);
        n.people.push_back(person.handle);
        addWords(n.people, person.name);
    }
    if (story.sentinel.talk)
        for (const auto& topic : story.sentinel.talk->topics) {
            n.talk.insert(n.talk.end(), topic.words.begin(), topic.words.end());
            addWords(n.talk, topic.say);
        }
    if (story.prologue)
        for (const auto& question : story.prologue->questions)
            for (const auto& answer : question.answers) {
                n.answers.push_back(answer.id);
                addWords(n.answers, answer.text);
            }
    for (const auto& choice : story.ending.choices) n.answers.push_back(choice.id);
    if (story.echoes)
        for (const auto& echo : *story.echoes) n.echoes.push_back(echo.id);
    if (story.desktop)
        for (const auto& app : story.desktop->apps) {
            n.desk.push_back(app.id);
            addWords(n.desk, app.name);
            for (const auto& element : app.elements) n.desk.push_back(element.id);
        }
    for (const auto* list : {&n.files, &n.nodes, &n.people, &n.talk, &n.answers, &n.echoes, &n.desk})
        n.all.insert(n.all.end(), list->begin(), list->end());
    for (const auto* extra : {"-a", "-A", "--all", "-la", "-x", "--help", "-rf", "/", "*", "--yes", "sim", "não",
                              "y", "n", "1", "2", "3", "0", "skip", "pular", "Ñandú", "\u00A0", "42"})
        n.all.push_back(extra);
    return n;
}

// Random command lines: mostly known verbs (some in capitals, some with extra blanks) followed by
// up to three words, usually of the kind the verb expects (files after read, nodes after link);
// now and then a word nobody knows.
std::vector<std::string> randomLines(const StoryData& story, std::uint32_t seed, std::size_t count)
{
    std::mt19937 rng(seed);
    std::vector<std::string> verbs = Game::commands;
    for (const auto& [alias, verb] : Game::aliases) verbs.push_back(alias);
    for (const auto* extra : {"sudo", "rm", "rmdir", "ls", "ls", "read", "read", "read", "scan", "link", "link", "back"})
        verbs.push_back(extra);
    const auto n = names(story);
    const std::map<std::string, const std::vector<std::string>*> expected{
        {"read", &n.files},      {"inspect", &n.files},    {"show", &n.files},   {"link", &n.nodes},
        {"ask", &n.people},      {"impersonate", &n.people}, {"send", &n.people}, {"talk", &n.talk},
        {"reply", &n.answers},   {"carry", &n.echoes},     {"forget", &n.files}, {"windows", &n.desk},
        {"look", &n.desk},       {"open", &n.desk},        {"focus", &n.desk},   {"click", &n.desk},
        {"type", &n.all},        {"close", &n.desk},       {"watch", &n.desk},
    };

    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };

    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const auto verb = chance(5) ? std::string("frobnicate") : pick(verbs);
        const auto alias = Game::aliases.find(verb);
        const auto kind = expected.find(alias == Game::aliases.end() ? verb : alias->second);
        const auto& pool = kind != expected.end() && !kind->second->empty() && chance(80) ? *kind->second : n.all;
        std::string line = chance(10) ? text::upper(verb) : verb;
        const auto args = kind != expected.end() ? std::uniform_int_distribution<int>(chance(85) ? 1 : 0, 2)(rng)
                                                 : std::uniform_int_distribution<int>(0, 2)(rng);
        for (int a = 0; a < args; ++a) line += (chance(10) ? "   " : " ") + pick(a == 0 ? pool : n.all);
        if (chance(5)) line = "  " + line + "\t";
        lines.push_back(line);
    }
    return lines;
}

// Fields a replay cannot know about: what the last talk said and a pending restart question are
// cleared or set by lines that never reach the log (navigation, refusals of an ended chapter).
const std::vector<std::string> unlogged{"lastTalk", "confirmingRestart"};

void expectSameGame(const Setup& setup, const std::vector<std::string>& lines)
{
    SCOPED_TRACE(setup.name);
    auto first = enter(setup);
    auto second = enter(setup);
    const auto a = play(first, lines);
    const auto b = play(second, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(a[i].events, b[i].events) << "line " << i << ": " << lines[i];
    EXPECT_THAT(fixtures::differences(first, second), IsEmpty());

    // A save rebuilt from the log alone.
    auto rebuilt = enter(setup);
    const auto replayed = play(rebuilt, first.log);
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!a[i].logged) continue;
        ASSERT_TRUE(replayed[next].logged) << "log entry " << next << " was not logged again";
        ASSERT_EQ(replayed[next].events, a[i].events) << "log entry " << next << ": " << first.log[next];
        ++next;
    }
    EXPECT_EQ(next, first.log.size());
    EXPECT_THAT(fixtures::differences(first, rebuilt), IsSubsetOf(unlogged));
    EXPECT_FALSE(rebuilt.confirmingRestart);
    // When the last word went into the log, even the talk outcome is the same.
    const auto lastTyped = std::find_if(a.rbegin(), a.rend(), [](const Step& s) { return !s.events.empty() || s.logged; });
    if (lastTyped != a.rend() && lastTyped->logged) {
        EXPECT_EQ(first.lastTalk, rebuilt.lastTalk);
    }
}

}  // namespace

// A walk through the network chapter that touches every verb, the refusals, the restart
// question, hints and the prologue, and ends past the deadline.
std::vector<std::string> scriptedSession()
{
    std::vector<std::string> lines{
        "ajuda", "The Quiet Way!", "chapters", "2",
        "ls", "ls -a", "LS --all", "ls -A", "ls -x", "ls -1", "read readme.txt", "cat readme.txt", "read .secret",
        "read notes.txt", "read memo.txt", "read README.TXT", "read", "scan", "link 10.0.0.6", "link 10.0.0.7",
        "link", "link 10.0.0.1", "memories", "mem", "link 10.0.0.2", "ls", "read chat.log", "scan", "inspect chat.log",
        "hide", "spread", "ls", "read chat.log", "memories", "impersonate tomas", "speak lucas", "ask marina",
        "ask tomas", "show ledger.csv", "talk who are you", "say let me go", "falar blah blah", "talk",
        "link 10.0.0.4", "spread", "ls", "read old.txt", "inspect old.txt", "read old.txt", "back", "back",
        "link 10.0.0.3", "link 10.0.0.5", "home", "help", "ajuda", "clear", "sudo", "rm -rf notes", "rm -x notes",
        "rmdir", "wait", "dormir", "xyzzy", "windows", "carry song", "forget home", "send lucas", "trace",
        "restart", "não", "restart", "ls", "restart", "sim", "hint", "dica", "hints", "skills", "reply stay",
        "next", "retry", "chapter 2", "achievements", "", "   ",
    };
    // Small talk until the clock runs out; the chapter is lost at the deadline.
    for (int i = 0; i < 80; ++i) lines.push_back(i % 2 ? "talk hello" : "scan");
    for (const auto* after : {"ls", "hint", "retry", "next", "restart"}) lines.push_back(after);
    return lines;
}

TEST(Determinism, AScriptedSessionGivesTheSameGameAndReplaysFromTheLog)
{
    for (const auto& setup : {setups[0], setups[1], setups[2]}) expectSameGame(setup, scriptedSession());
}

TEST(Determinism, RandomLinesGiveTheSameGameAndReplayFromTheLog)
{
    for (const auto& setup : setups) {
        const auto story = enter(setup).story;
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            expectSameGame(setup, randomLines(story, seed, 300));
        }
    }
}

// The shipped chapters' ends: a loss that reaches a checkpoint in the same command, a sweep that
// catches RAVI while the stage rises, hints (one asked for twice) that pass the fades, a
// scan that passes the stopping time, and names typed with capitals and accents. Each replays from its
// log to the same game and the same words. The walkthroughs are written in Portuguese file names,
// so the chapters are played in pt-BR.
TEST(Determinism, TheChaptersEndsReplayFromTheLog)
{
    struct Scenario {
        std::string chapter;
        Language language;
        Game::Marks marks;
        std::size_t steps;
        std::vector<std::string> more;
    };
    auto fourth = shipped::walkthrough("chapter4");
    // Names in capitals and accents where their verb folds them, in capitals where it lower-cases them.
    std::replace(fourth.begin(), fourth.end(), std::string("impersonate ravi"), std::string("impersonate RÁVI"));
    std::replace(fourth.begin(), fourth.end(), std::string("reply cafe"), std::string("reply CAFE"));
    const std::vector<Scenario> scenarios{
        {"chapter2", Language::ptBR, {{"persona", "venn"}, {"sentinel", "junto"}, {"skill.hidden", "1"}}, 16,
         {"open cofre", "focus cofre", "focus cofre", "type cofre frida1987", "retry", "ls"}},
        {"chapter3", Language::ptBR, {{"marina", "aliada"}, {"voravevi", "curioso"}}, 15,
         {"link 10.2.0.12", "read memoria-sb05.txt", "ls", "scan", "ls", "ls", "ls", "ls", "read etiqueta.txt"}},
        {"chapter5", Language::ptBR, {{"destino", "imprensa"}, {"lucas", "aliado"}, {"ravi.user", "sim"}}, 20,
         {"hint", "hint", "ls", "hint", "scan", "reply fugir"}},
        {"chapter4", Language::ptBR, {{"marina", "aliada"}, {"voravevi", "curioso"}}, 0, fourth},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.chapter);
        auto lines = shipped::walkthrough(scenario.chapter);
        lines.resize(scenario.steps);
        lines.insert(lines.end(), scenario.more.begin(), scenario.more.end());

        auto first = shipped::chapter(scenario.chapter, scenario.language, scenario.marks);
        const auto played = play(first, lines);
        EXPECT_NE(first.phase, Phase::playing);

        auto rebuilt = shipped::chapter(scenario.chapter, scenario.language, scenario.marks);
        const auto replayed = play(rebuilt, first.log);
        std::size_t next = 0;
        for (const auto& step : played) {
            if (!step.logged) continue;
            ASSERT_EQ(replayed[next].events, step.events) << "log entry " << next << ": " << first.log[next];
            ++next;
        }
        EXPECT_THAT(fixtures::differences(first, rebuilt), IsSubsetOf(unlogged));
    }
}
