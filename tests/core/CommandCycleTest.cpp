#include "engine/Game.h"

#include "support/Fixtures.h"
#include "text/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace halvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

Game interview()
{
    return Game::chapter("chapter1", Language::en, {}, fixtures::dir());
}

// The network chapter in play, its prologue left behind and its opening played.
Game playing()
{
    auto g = interview();
    g.skipPrologue();
    g.intro();
    return g;
}

Event sys(const std::string& text)
{
    return Event::line(LineStyle::sys, text);
}

TalkResult someTalk()
{
    return TalkResult{"hello", std::nullopt, Line{LineStyle::sentinel, "[VORAVEVI] Noise."}, std::nullopt};
}

}  // namespace

TEST(CommandCycle, TheVerbTables)
{
    EXPECT_EQ(Game::aliases.size(), 46u);
    EXPECT_EQ(Game::costs.size(), 19u);
    EXPECT_EQ(Game::commands.size(), 40u);
    for (const auto& [typed, verb] : Game::aliases) {
        EXPECT_EQ(Game::aliases.count(verb), 0u) << typed << " maps to another alias";
        EXPECT_EQ(typed, text::lower(typed)) << "aliases are matched against the lower-cased word";
    }
    for (const auto& [verb, cost] : Game::costs)
        EXPECT_NE(std::find(Game::commands.begin(), Game::commands.end(), verb), Game::commands.end()) << verb;
    EXPECT_EQ(Game::commands.front(), "help");
    EXPECT_EQ(Game::commands.back(), "watch");
    EXPECT_EQ(Game::yes, (std::set<std::string>{"y", "yes", "s", "sim"}));
    EXPECT_EQ(Game::no, (std::set<std::string>{"n", "no", "nao", "não"}));
}

TEST(CommandCycle, BlankLinesChangeNothing)
{
    auto g = playing();
    g.execute("ls");
    g.execute("restart");
    ASSERT_TRUE(g.confirmingRestart);
    g.lastTalk = someTalk();
    const auto log = g.log;
    for (const auto* line : {"", " ", "     ", "\t", " \t \u00A0 \u3000 "}) {
        EXPECT_THAT(g.execute(line), IsEmpty()) << "'" << line << "'";
        EXPECT_EQ(g.log, log);
        EXPECT_TRUE(g.confirmingRestart) << "the question stays pending";
        EXPECT_EQ(g.lastTalk, someTalk());
    }
}

TEST(CommandCycle, EveryOtherLineForgetsTheLastTalk)
{
    for (const auto* line : {"ls", "chapters", "xyzzy"}) {
        auto g = playing();
        g.lastTalk = someTalk();
        g.execute(line);
        EXPECT_FALSE(g.lastTalk) << line;
    }
}

TEST(CommandCycle, TheLogKeepsTheTrimmedLineAsTyped)
{
    auto g = playing();
    g.execute("  CAT   Read  Me.txt \t");
    g.execute("xyzzy");
    EXPECT_THAT(g.log, ElementsAre("CAT   Read  Me.txt", "xyzzy"));
}

TEST(CommandCycle, RestartAsksOnlyOnceThereIsSomethingToLose)
{
    auto fresh = playing();
    EXPECT_THAT(fresh.execute("restart"), ElementsAre(Event::restart()));
    EXPECT_FALSE(fresh.confirmingRestart);

    struct Case {
        const char* answer;
        std::vector<Event> events;
        std::size_t logged;  // lines in the log afterwards
    };
    const std::vector<Case> cases{
        {"sim", {Event::restart()}, 1},
        {"Y", {Event::restart()}, 1},
        {"não", {sys("restart cancelled")}, 1},
        {"NAO", {sys("restart cancelled")}, 1},
        {"no thanks", {sys("restart cancelled")}, 1},  // the first word decides
    };
    for (const auto& c : cases) {
        auto g = playing();
        g.execute("xyzzy");
        EXPECT_THAT(g.execute("RESTART"), ElementsAre(Event::line(LineStyle::hl, "restart? (y/n)")));
        EXPECT_TRUE(g.confirmingRestart);
        EXPECT_EQ(g.execute(c.answer), c.events) << c.answer;
        EXPECT_FALSE(g.confirmingRestart);
        EXPECT_EQ(g.log.size(), c.logged) << c.answer;
    }

    auto g = playing();
    g.execute("xyzzy");
    g.execute("restart");
    g.execute("plugh");
    EXPECT_FALSE(g.confirmingRestart) << "any other line drops the question";
    EXPECT_THAT(g.log, ElementsAre("xyzzy", "plugh"));
    EXPECT_THAT(g.execute("sim"), Not(ElementsAre(Event::restart())));
}

TEST(CommandCycle, RestartWithAYesRestartsWithoutAsking)
{
    for (const auto* line : {"restart --yes", "restart -y", "restart SIM", "restart s", "restart Yes"}) {
        auto g = playing();
        g.execute("xyzzy");
        EXPECT_THAT(g.execute(line), ElementsAre(Event::restart())) << line;
        EXPECT_FALSE(g.confirmingRestart);
    }
    auto g = playing();
    g.execute("xyzzy");
    EXPECT_THAT(g.execute("restart yes please"), ElementsAre(Event::line(LineStyle::hl, "restart? (y/n)")));

    auto won = playing();
    won.execute("xyzzy");
    won.phase = Phase::won;
    EXPECT_THAT(won.execute("restart"), ElementsAre(Event::restart())) << "a won chapter restarts at once";
}

TEST(CommandCycle, NavigationVerbsAreNeitherLoggedNorIdle)
{
    struct Case {
        const char* line;
        Phase phase;
        bool checkpoint;
        std::vector<Event> events;
    };
    const std::vector<Case> cases{
        {"chapters", Phase::playing, false, {Event::chapters()}},
        {"CAPÍTULOS", Phase::prologue, false, {Event::chapters()}},
        {"capitulos", Phase::won, false, {Event::chapters()}},
        {"achievements", Phase::lost, false, {Event::achievements()}},
        {"troféus", Phase::playing, false, {Event::achievements()}},
        {"chapter", Phase::playing, false, {Event::chapters()}},
        {"capítulo  Two   Three", Phase::playing, false, {Event::openChapter("Two Three")}},
        {"next", Phase::playing, false, {sys("next.notNow")}},
        {"next", Phase::lost, false, {sys("next.notNow")}},
        {"próximo", Phase::won, false, {Event::nextChapter("chapter2")}},
        {"retry", Phase::playing, true, {sys("retry.notNow")}},
        {"retry", Phase::won, true, {sys("retry.notNow")}},
        {"tentar", Phase::lost, true, {Event::retry()}},
        {"checkpoint", Phase::lost, false, {sys("retry.none")}},
    };
    for (const auto& c : cases) {
        auto g = playing();
        g.phase = c.phase;
        g.idle = 2;
        if (!c.checkpoint) g.checkpoint.reset();
        EXPECT_EQ(g.execute(c.line), c.events) << c.line;
        EXPECT_THAT(g.log, IsEmpty()) << c.line;
        EXPECT_EQ(g.idle, 2) << c.line;
    }

    auto story = fixtures::story("chapter1");
    story.next.reset();
    Game last(story, fixtures::strings(), "chapter1", {});
    last.phase = Phase::won;
    EXPECT_THAT(last.execute("next"), ElementsAre(sys("next.none")));
}

TEST(CommandCycle, AnEndedChapterTakesOnlyNavigation)
{
    for (const auto phase : {Phase::won, Phase::lost}) {
        auto g = playing();
        g.phase = phase;
        const auto clock = g.clock;
        for (const auto* line : {"ls", "hint", "reply stay", "help"}) {
            EXPECT_THAT(g.execute(line), ElementsAre(sys("end.restart"))) << line;
        }
        EXPECT_THAT(g.log, IsEmpty());
        EXPECT_EQ(g.clock, clock);
    }
    auto lost = playing();
    lost.phase = Phase::lost;
    EXPECT_THAT(lost.execute("retry"), ElementsAre(Event::retry()));
}

TEST(CommandCycle, PrologueLinesAreLoggedAndAnswered)
{
    auto g = interview();
    g.intro();
    EXPECT_THAT(g.execute("ajuda"), ElementsAre(sys("prologue.help")));
    EXPECT_THAT(g.execute("chapters"), ElementsAre(Event::chapters()));
    EXPECT_THAT(g.log, ElementsAre("ajuda")) << "navigation is not an answer";
    EXPECT_EQ(g.prologueStep, 0);

    g.execute("  The Quiet Way!");
    g.execute("dica");
    g.execute("2");
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_EQ(g.marks, (Game::Marks{{"route", "quiet"}, {"trust", "nobody"}, {"alone", "1"}}));
    EXPECT_THAT(g.log, ElementsAre("ajuda", "The Quiet Way!", "dica", "2"));
    ASSERT_TRUE(g.checkpoint);
    EXPECT_EQ(g.checkpoint->at, 4) << "the opening's checkpoint counts the answer that reached it";
    EXPECT_EQ(g.idle, 0) << "answers are not idle commands";
}

TEST(CommandCycle, WhileAReplyIsAwaitedOnlyReplyAndHelpGetThrough)
{
    auto g = playing();
    g.phase = Phase::awaitingReply;
    const auto clock = g.clock;
    const auto prompt = Event::line(LineStyle::sys, g.replyPrompt());
    // "hint" is refused here too: the reply is the only way on.
    for (const auto* line : {"ls", "hint", "dica", "read readme.txt", "talk hello"}) {
        EXPECT_THAT(g.execute(line), ElementsAre(prompt)) << line;
    }
    EXPECT_THAT(g.log, ElementsAre("ls", "hint", "dica", "read readme.txt", "talk hello"));
    EXPECT_EQ(g.clock, clock);
    EXPECT_EQ(g.hintsUsed, 0);
    EXPECT_EQ(g.idle, 0);

    g.execute("help");
    EXPECT_EQ(g.log.size(), 6u);
}

TEST(CommandCycle, IdleCountsCommandsThatChangeNothing)
{
    auto g = playing();
    for (int i = 1; i <= 4; ++i) {
        g.execute("xyzzy");
        EXPECT_EQ(g.idle, i);
    }
    g.execute("chapters");
    EXPECT_EQ(g.idle, 4) << "navigation leaves the count alone";
    g.execute("xyzzy");
    EXPECT_EQ(g.idle, 0) << "the fifth idle command resets the count, nudge or not";

    for (const auto* line : {"help", "memories", "skills", "talk", "mem", "habilidades", "say hi"}) {
        g.idle = 3;
        g.execute(line);
        EXPECT_EQ(g.idle, 0) << line << " is never idle";
    }

    g.idle = 3;
    g.autoHints = false;
    g.execute("xyzzy");
    g.execute("xyzzy");
    EXPECT_EQ(g.idle, 5) << "without automatic hints the count just grows";
}
