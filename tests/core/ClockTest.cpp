/*
 * Exercises the parts of Game that measure progress and time: stage, deadline, checkpoint lines,
 * prompt, clock texts and access to nodes. Stories and string tables are adjusted before a game is
 * built from them. After that the tests write the game's fields directly, such as clock, phase,
 * memories and retained, and call one method to see what follows. No command is played, so each
 * result depends on the fixture and the fields set just before.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace halvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

Strings table(std::map<std::string, std::string> entries)
{
    Strings s;
    s.language = Language::en;
    s.table = std::move(entries);
    return s;
}

// The network chapter in play, with a document and a table the test may adjust first.
Game playing(StoryData story = fixtures::story("chapter1"), Strings strings = fixtures::strings())
{
    // Builds the game from the story in hand instead of loading it by id, which is what lets a
    // test change the story first. Both arguments are taken by value, so a later change to the
    // caller's story doesn't reach this game.
    Game g(std::move(story), std::move(strings), "chapter1", {});
    g.skipPrologue();
    return g;
}

Memory memory(const std::string& id, std::vector<std::string> knowledge = {})
{
    return Memory{id, id, "10.0.0.1", std::move(knowledge)};
}

// Clears both lists first, so a call sets the exact totals and one game can be used for a whole
// table of cases.
void hold(Game& g, std::size_t memories, std::size_t echoes = 0)
{
    g.memories.clear();
    g.echoes.clear();
    for (std::size_t i = 0; i < memories; ++i) g.memories.push_back(memory("m" + std::to_string(i)));
    for (std::size_t i = 0; i < echoes; ++i) g.echoes.push_back("e" + std::to_string(i));
}

// Each text is short and names its own key, so a failure shows which entry was used and in which
// order its arguments came. In "remaining.named" the deadline's name is {0}, and the hours and
// minutes move to {1} and {2}.
const Strings clockTable = table({
    {"clock", "time {0}"},
    {"remaining", "{0}h{1} left"},
    {"remaining.named", "{0} in {1}h{2}"},
    {"remaining.past", "out of time"},
    {"stage.up", "up {0}"},
    {"stage.down", "down {0}"},
});

}  // namespace

TEST(Clock, StageGrowsWithMemoriesAndEchoesHeld)
{
    auto g = playing();
    struct Case {
        std::size_t memories, echoes;
        std::int64_t stage;
    };
    // Memories and echoes count alike and only their sum matters: 1 and 2 give stage 1, 3 and 5
    // give stage 2, and 6 or more gives stage 3. So two memories and one echo reach stage 2, just
    // as three memories would.
    for (const auto& c : std::vector<Case>{
             {0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 1, 2}, {5, 0, 2}, {3, 3, 3}, {40, 0, 3}}) {
        hold(g, c.memories, c.echoes);
        EXPECT_EQ(g.stage(), c.stage) << c.memories << " memories, " << c.echoes << " echoes";
    }
}

TEST(Clock, StageFloorRaisesTheStageButNeverPastTheLast)
{
    struct Case {
        std::int64_t floor;
        std::size_t memories;
        std::int64_t stage;
    };
    // The result is the larger of the earned stage and the floor, kept within 0 and 3. Floor 2
    // with six memories gives 3 because the earned stage is higher, -4 has no effect, and 7 and 99
    // both stop at 3.
    for (const auto& c : std::vector<Case>{{2, 0, 2}, {2, 6, 3}, {0, 1, 1}, {-4, 0, 0}, {7, 0, 3}, {99, 6, 3}}) {
        auto story = fixtures::story("chapter1");
        story.stageFloor = c.floor;
        auto g = playing(story);
        hold(g, c.memories);
        EXPECT_EQ(g.stage(), c.stage) << "floor " << c.floor << ", " << c.memories << " memories";
    }
}

TEST(Clock, StageUpShowsTheNewStageAndItsMessageOnly)
{
    auto g = playing(fixtures::story("chapter1"), clockTable);
    hold(g, 6);
    // The argument is the stage before the change, compared with the stage now. Six memories make
    // stage 3, so a jump from 1 passes over stage 2 without showing its message.
    EXPECT_THAT(g.stageCheck(1), ElementsAre(Event::haptic(Haptic::light), Event::line(LineStyle::hl, "up 3"),
                                             Event::line(LineStyle::ravi, "\u203A You are awake.")));
    // An unchanged stage gives no events, so the check can be repeated without announcing anything
    // twice.
    EXPECT_THAT(g.stageCheck(3), IsEmpty());
}

TEST(Clock, StageUpWithoutAMessageShowsOnlyTheCueAndTheLevel)
{
    // Messages are indexed by stage. Stage 2 is past the end of the first list and is an empty
    // text in the second, and both must leave the message out.
    for (const auto& messages : std::vector<std::vector<std::string>>{{"", "one"}, {"", "one", "", "three"}}) {
        auto story = fixtures::story("chapter1");
        story.stageMessages = messages;
        auto g = playing(story, clockTable);
        hold(g, 3);
        EXPECT_THAT(g.stageCheck(0), ElementsAre(Event::haptic(Haptic::light), Event::line(LineStyle::hl, "up 2")));
    }
}

TEST(Clock, StageDownAlwaysSaysSoEvenWithAnEmptyText)
{
    auto g = playing(fixtures::story("chapter1"), clockTable);
    hold(g, 1);
    // Losing a stage plays no haptic cue, unlike gaining one.
    EXPECT_THAT(g.stageCheck(2), ElementsAre(Event::line(LineStyle::err, "down 1"),
                                             Event::line(LineStyle::ravi, "\u203A Something fades.")));
    auto story = fixtures::story("chapter1");
    story.stageDown = "";
    auto quiet = playing(story, clockTable);
    // The empty text still gives a line holding just the prefix, whereas an empty stage-up message
    // gives no line at all.
    EXPECT_THAT(quiet.stageCheck(1), ElementsAre(Event::line(LineStyle::err, "down 0"),
                                                 Event::line(LineStyle::ravi, "\u203A ")));
}

TEST(Clock, ProgressMarkCountsMemoriesKnowledgeOwnedAndDiscoveredNodes)
{
    auto g = playing();
    // The counts are copied into a vector so that they can be compared with a plain list, in the
    // order memories, knowledge, owned, discovered.
    const auto mark = [&] {
        const auto counts = g.progressMark();
        return std::vector<std::int64_t>(counts.begin(), counts.end());
    };
    // home and dead are owned; home and relay discovered (dead and kiosk are unlisted).
    EXPECT_EQ(mark(), (std::vector<std::int64_t>{0, 0, 2, 2}));
    g.memories.push_back(memory("a", {"x", "y"}));
    // "x" is already known through the memory, so knowledge stays at 2: the same item from two
    // sources counts once.
    g.retained.insert("x");
    g.nodes.at("10.0.0.3").discovered = true;
    g.nodes.at("10.0.0.3").owned = true;
    EXPECT_EQ(mark(), (std::vector<std::int64_t>{1, 2, 3, 3}));
    g.pieces.insert("10.0.0.3/piece.txt");
    EXPECT_EQ(mark(), (std::vector<std::int64_t>{1, 2, 3, 3})) << "a fragment read is no count";
}

TEST(Clock, DeadlineLosesTheChapterOnlyInPlay)
{
    auto g = playing();
    g.clock = 1439;
    EXPECT_THAT(g.deadlineCheck(), IsEmpty());
    EXPECT_EQ(g.phase, Phase::playing);

    // The deadline itself is already too late: 1439 passes and 1440 loses.
    g.clock = 1440;
    // The clock stays at the deadline throughout, so it is the phase alone that holds the loss
    // back.
    for (const auto phase : {Phase::prologue, Phase::awaitingReply, Phase::won}) {
        g.phase = phase;
        EXPECT_THAT(g.deadlineCheck(), IsEmpty());
        EXPECT_EQ(g.phase, phase);
    }

    g.phase = Phase::playing;
    // This call both returns the closing events and moves the phase to lost, and that new phase is
    // what keeps the next call from playing them again.
    const auto events = g.deadlineCheck();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Event::line(LineStyle::err, "Midnight."));
    EXPECT_EQ(g.phase, Phase::lost);
    EXPECT_THAT(g.deadlineCheck(), IsEmpty()) << "a lost chapter is not lost twice";
}

TEST(Clock, DeadlineThatEndsTheChapterPlaysItsBeatsWithoutLosing)
{
    auto story = fixtures::story("archive");
    story.stopAt.reset();
    Game g(story, fixtures::strings(), "archive", {});
    g.clock = story.deadline;
    const auto events = g.deadlineCheck();
    ASSERT_FALSE(events.empty());
    // Both front() calls need something to read, so the archive fixture must keep at least one
    // deadline beat that gives an event.
    EXPECT_EQ(events.front(), story.deadlineBeats.front().events(g.strings).front());
    EXPECT_NE(g.phase, Phase::lost);
}

TEST(Clock, LastCheckpointOnlyKeepsTheLastAnnouncement)
{
    const auto g = playing();
    const auto cp = [](const std::string& name) { return Event::line(LineStyle::sys, "checkpoint: " + name); };
    const auto other = Event::line(LineStyle::sys, "something else");
    const auto styled = Event::line(LineStyle::ok, "checkpoint: not a system line");
    // a and b go and c stays where it was, with the other events in their old order. The line in
    // the ok style reads like an announcement but is kept, because style counts as well as text.
    EXPECT_THAT(g.lastCheckpointOnly({cp("a"), other, cp("b"), Event::pause(1), styled, cp("c"), other}),
                ElementsAre(other, Event::pause(1), styled, cp("c"), other));
    EXPECT_THAT(g.lastCheckpointOnly({other, styled}), ElementsAre(other, styled));
    EXPECT_THAT(g.lastCheckpointOnly({}), IsEmpty());
}

TEST(Clock, LastCheckpointOnlyWithAnAnnouncementThatIsOnlyTheNameKeepsEverything)
{
    // With "{0}" alone there is no fixed wording to tell an announcement from any other system
    // line, so filtering would drop ordinary text such as "a".
    const auto g = playing(fixtures::story("chapter1"), table({{"checkpoint.saved", "{0}"}}));
    const std::vector<Event> events{Event::line(LineStyle::sys, "a"), Event::line(LineStyle::sys, "b")};
    EXPECT_EQ(g.lastCheckpointOnly(events), events);
}

TEST(Clock, PromptIsTheInterviewsDuringThePrologueThenTheNodes)
{
    auto g = Game::chapter("chapter1", Language::en, {}, fixtures::dir());
    EXPECT_EQ(g.prompt(), "interview>");
    g.skipPrologue();
    EXPECT_EQ(g.prompt(), "ravi@home:~$");
    g.current = "10.0.0.2";
    EXPECT_EQ(g.prompt(), "ravi@relay:~$");
    // A current node that isn't in the network shows as "?" and doesn't throw.
    g.current = "nowhere";
    EXPECT_EQ(g.prompt(), "ravi@?:~$");

    auto story = fixtures::story("chapter1");
    story.prologue.reset();
    // The phase says prologue but the story has none to take a prompt from, so the node's prompt
    // is used.
    Game plain(story, fixtures::strings(), "chapter1", {});
    plain.phase = Phase::prologue;
    EXPECT_EQ(plain.prompt(), "ravi@home:~$");
}

TEST(Clock, ClockTextStaysWithinTheDay)
{
    auto g = playing(fixtures::story("chapter1"), clockTable);
    // 75 minutes is 01:15. Values outside the day are held at its ends, not wrapped: 1510 shows
    // 23:59 instead of 01:10, and -30 shows 00:00.
    for (const auto& [clock, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "time 00:00"}, {75, "time 01:15"}, {1439, "time 23:59"}, {1510, "time 23:59"}, {-30, "time 00:00"}}) {
        g.clock = clock;
        EXPECT_EQ(g.clockText(), text) << clock;
    }
    auto bare = playing(fixtures::story("chapter1"), Strings{});
    // A key missing from the table is shown as itself.
    EXPECT_EQ(bare.clockText(), "clock");
}

TEST(Clock, RemainingText)
{
    auto named = playing(fixtures::story("chapter1"), clockTable);  // deadline 1440, "midnight"
    // One story is changed step by step, and each game keeps the copy it was given. The order
    // matters: unnamed is built before deadlinePast is set, and past has that text but no deadline
    // name either.
    auto story = fixtures::story("chapter1");
    story.deadlineName.reset();
    auto unnamed = playing(story, clockTable);
    story.deadlinePast = "too late";
    auto past = playing(story, clockTable);

    unnamed.clock = 1410;
    EXPECT_EQ(unnamed.remainingText(), "0h30 left");
    unnamed.clock = 1440 - 125;
    // 125 minutes are 2h05: minutes are padded to two digits, hours are not.
    EXPECT_EQ(unnamed.remainingText(), "2h05 left");
    named.clock = 1410;
    EXPECT_EQ(named.remainingText(), "midnight in 0h30");
    named.clock = 0;
    // A whole day left reads 24h00, not 0h00.
    EXPECT_EQ(named.remainingText(), "midnight in 24h00");

    // At the deadline nothing is left, and the text changes from an amount to a statement; the
    // story's own deadlinePast wins over the table's entry.
    for (auto* g : {&named, &unnamed, &past}) g->clock = 1440;
    EXPECT_EQ(named.remainingText(), "out of time");
    EXPECT_EQ(past.remainingText(), "too late");
    past.phase = Phase::lost;
    past.clock = 1500;
    EXPECT_EQ(past.remainingText(), "too late");
    past.phase = Phase::won;
    // The clock is still at 1500, an hour past the deadline, so the time left is held at zero and
    // not shown as negative.
    EXPECT_EQ(past.remainingText(), "0h00 left") << "after a win the time left is simply zero";
    named.phase = Phase::won;
    EXPECT_EQ(named.remainingText(), "midnight in 0h00");
}

TEST(Clock, NodeListFollowsTheDocument)
{
    auto g = playing();
    g.closed.insert("10.0.0.4");
    const auto list = g.nodeList();
    ASSERT_EQ(list.size(), 7u);
    std::vector<std::string> ids;
    for (const auto& view : list) ids.push_back(view.id);
    EXPECT_THAT(ids, ElementsAre("10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7"));

    EXPECT_EQ(list[0], (NodeView{"10.0.0.1", "home", 0.1, 0.5, {"10.0.0.2", "10.0.0.6"}, true, true, false, false, true,
                                 false}));
    EXPECT_TRUE(list[1].monitored && list[1].discovered && !list[1].owned);
    // The vault requires access.vault, which a fresh game doesn't know.
    EXPECT_FALSE(list[2].accessible);
    EXPECT_TRUE(list[3].closed);
    EXPECT_TRUE(list[4].gateway);
    EXPECT_TRUE(list[5].accessible) << "a defence with neither requires nor anyOf lets anyone in";
    EXPECT_TRUE(list[6].closed && list[6].owned && !list[6].discovered);
}

TEST(Clock, NodeListShowsARepeatedIpOnce)
{
    auto story = fixtures::story("chapter1");
    // The twin is a copy with the same ip and goes at the end of the document, yet it shows in
    // second place: the first occurrence sets the position, the last one the content.
    auto twin = story.nodes[1];
    twin.name = "relay-b";
    story.nodes.push_back(twin);
    const auto g = playing(story);
    const auto list = g.nodeList();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[1].id, "10.0.0.2");
    EXPECT_EQ(list[1].name, "relay-b") << "the later node replaced the earlier one";
}

TEST(Clock, AccessFollowsKnowledgeFromAnySource)
{
    auto g = playing();
    const auto& vault = g.nodes.at("10.0.0.3").data;    // requires access.vault
    const auto& archive = g.nodes.at("10.0.0.4").data;  // anyOf secret.key, ledger
    EXPECT_TRUE(g.accessible(g.nodes.at("10.0.0.1").data));
    EXPECT_FALSE(g.accessible(vault));
    EXPECT_FALSE(g.accessible(archive));

    g.memories.push_back(memory("grant", {"access.vault"}));
    EXPECT_TRUE(g.accessible(vault));
    // Knowledge held only by a memory goes with that memory, so the list is emptied before the
    // same item is put in retained; otherwise the memory could be what opens the door.
    g.memories.clear();
    g.retained.insert("access.vault");
    EXPECT_TRUE(g.accessible(vault)) << "a learned item keeps the door open";

    g.retained.insert("ledger");
    // One item of an anyOf list is enough: secret.key is still unknown.
    EXPECT_TRUE(g.accessible(archive));

    // Changes a copy, so the game's own archive keeps its list. ledger is still known here, which
    // shows that an empty list differs from an absent one, and an absent one lets anyone in.
    auto locked = archive;
    locked.defense->anyOf = std::vector<std::string>{};
    EXPECT_FALSE(g.accessible(locked)) << "an empty anyOf list opens for nothing";
}

TEST(Clock, MonitoredReadsTheDocumentFlag)
{
    const auto g = playing();
    EXPECT_TRUE(g.monitored("10.0.0.2"));
    EXPECT_TRUE(g.monitored("10.0.0.3"));
    EXPECT_FALSE(g.monitored("10.0.0.1"));
    // An ip outside the document is simply not monitored.
    EXPECT_FALSE(g.monitored("10.9.9.9"));
}
