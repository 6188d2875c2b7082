/*
 * Drives the timed half of a chapter by setting the clock and other state on a Game and comparing
 * the exact events that come back. archiveTick plays the timeline entries that have come due, then
 * starts the sweep and takes as many nodes as the elapsed minutes call for; tryExit weighs the
 * player's load and either refuses or ends the chapter. Both work on shared Game state: the clock,
 * phase, current node, memories, echoes and marks. The Timeline, Sweep and Exit tests mostly poke
 * that state directly, while the ArchivePlay tests reach the same code through typed commands.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/TaggedGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace halvane;

namespace {

// The archive fixture: entry (10.2.0.1, the start) — stacks (10.2.0.2) — exit (10.2.0.3).
// Its sweep starts at once (empty trigger), takes stacks then entry every 40 minutes, sends
// a caught player back, and lets through a space of 3, leaving the echo "song" behind.
using fixtures::archive;

using fixtures::line;

// Compares whole events, style included, and ignores position. It suits ticks or commands that
// also return events the test does not care about; where order matters, the tests compare the full
// vector instead.
bool has(const std::vector<Event>& events, const Event& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

// Fields other than these three keep the defaults of EchoData, so the size given here is the one
// that counts towards the load.
EchoData echo(const std::string& id, const std::string& title, std::int64_t size)
{
    EchoData out;
    out.id = id;
    out.title = title;
    out.size = size;
    return out;
}

// Passed to archive() as the story edit. With no sweep in the story, what archiveTick returns can
// come from the timeline alone.
void noSweep(StoryData& s)
{
    s.sweep.reset();
}

Beat sys(const std::string& text)
{
    Beat beat;
    beat.sys = text;
    return beat;
}

void fillMemories(Game& g, int count, const std::string& node = "10.2.0.1")
{
    for (int i = 0; i < count; ++i)
        g.memories.push_back(Memory{node + "/m" + std::to_string(i), "m" + std::to_string(i), node, {}});
}

}  // namespace

TEST(Timeline, EachTimedBeatIsUsedUpWhenItsMinuteComes)
{
    auto g = archive(noSweep);
    // One minute short of the first entry, which pins the boundary: 29 is too early and 30 is
    // enough.
    g.clock = 29;
    EXPECT_TRUE(g.archiveTick().empty());

    g.clock = 30;
    EXPECT_EQ(g.archiveTick(), (std::vector<Event>{line(LineStyle::sys, "Half an hour.")}));
    EXPECT_EQ(g.firedTimeline, (std::set<std::int64_t>{0}));
    // The clock still reads 30, so it is index 0 in firedTimeline, not the time, that keeps the
    // beat from playing twice.
    EXPECT_TRUE(g.archiveTick().empty());

    // The second entry wants "hum" = "1"; when its minute comes without it, it is gone for good.
    g.clock = 60;
    EXPECT_TRUE(g.archiveTick().empty());
    EXPECT_EQ(g.firedTimeline, (std::set<std::int64_t>{0, 1}));
    g.marks["hum"] = "1";
    // The mark is now right and the minute has passed, yet nothing plays, because index 1 was
    // recorded at minute 60 even though its gate failed.
    g.clock = 61;
    EXPECT_TRUE(g.archiveTick().empty());
}

TEST(Timeline, SeveralEntriesDueAtOnceFireInOrder)
{
    auto g = archive(noSweep, {{"hum", "1"}});
    // One jump passes both minute 30 and minute 60, so a single tick has to play both beats,
    // earliest first.
    g.clock = 90;
    EXPECT_EQ(g.archiveTick(),
              (std::vector<Event>{line(LineStyle::sys, "Half an hour."), line(LineStyle::sys, "Humming.")}));
}

TEST(Timeline, NothingHappensOnceTheChapterIsOver)
{
    for (const auto phase : {Phase::prologue, Phase::awaitingReply, Phase::won, Phase::lost}) {
        auto g = archive();
        g.phase = phase;
        // Late enough for both timeline entries and for the sweep, so only the phase can be
        // holding them back. A tick outside play must also leave firedTimeline and sweepStart
        // untouched.
        g.clock = 200;
        EXPECT_TRUE(g.archiveTick().empty());
        EXPECT_TRUE(g.firedTimeline.empty());
        EXPECT_FALSE(g.sweepStart);
    }
}

// The start is backdated to clockStart, not set to the minute of the tick. With a start of 10 and
// an interval of 40, clock 95 gives 85 / 40 = 2 whole intervals, so both nodes go in one tick.
TEST(Sweep, AnEmptyTriggerStartsAtClockStartAndCatchesUpAtTheFirstTick)
{
    auto g = archive([](StoryData& s) {
        s.clockStart = 10;
        s.timeline.reset();
    });
    g.current = "10.2.0.3";  // out of harm's way
    g.clock = 95;            // 85 minutes since the start: two sweeps due
    const auto events = g.archiveTick();
    EXPECT_EQ(g.sweepStart, 10);
    EXPECT_TRUE(g.nodes.at("10.2.0.3").discovered);
    EXPECT_EQ(g.swept, (std::vector<std::string>{"10.2.0.2", "10.2.0.1"}));
    // The opening line comes once, then each node gives its own group of glitch, notice and story
    // beat. The notice uses the node's name, not its address.
    EXPECT_EQ(events, (std::vector<Event>{
                          line(LineStyle::err, "The sweep begins."),
                          Event::glitch(0.5),
                          line(LineStyle::err, "sweep.gone|stacks"),
                          line(LineStyle::sys, "A node is gone."),
                          Event::glitch(0.5),
                          line(LineStyle::err, "sweep.gone|entry"),
                          line(LineStyle::sys, "A node is gone."),
                      }));
    // A swept node loses both flags, so it is neither on the map nor held by the player any more.
    for (const auto* id : {"10.2.0.1", "10.2.0.2"}) {
        EXPECT_FALSE(g.nodes.at(id).discovered) << id;
        EXPECT_FALSE(g.nodes.at(id).owned) << id;
    }
    // Everything is swept: later ticks sweep nothing.
    g.clock = 500;
    // 490 minutes would be worth twelve sweeps, but the order lists two nodes and the count stops
    // there.
    EXPECT_TRUE(g.archiveTick().empty());
    EXPECT_EQ(g.swept.size(), 2u);
}

// With a trigger the sweep counts from the tick that first finds the trigger known, here minute
// 100, and not from clockStart. Nodes then fall at 110, 120 and 130 whatever minutes the ticks
// happen to run at.
TEST(Sweep, StartsWhenItsTriggerBecomesKnownAndKeepsItsPace)
{
    auto g = archive([](StoryData& s) {
        s.timeline.reset();
        s.sweep->trigger = "vidod.awake";
        s.sweep->every = 10;
        s.sweep->order = {"10.2.0.2", "10.2.0.9", "10.2.0.1", "10.2.0.3"};
    });
    // The exit is fourth in this order and would fall at minute 140, so the player stays out of
    // reach while the test stops at 130.
    g.current = "10.2.0.3";
    g.clock = 90;
    EXPECT_TRUE(g.archiveTick().empty());
    EXPECT_FALSE(g.sweepStart);
    EXPECT_FALSE(g.nodes.at("10.2.0.3").discovered);

    g.clock = 100;
    // Retained items count as knowledge, which is what the trigger is looked up in. No time has
    // passed since the start, so this tick gives the opening line and sweeps nothing.
    g.retained.insert("vidod.awake");
    EXPECT_EQ(g.archiveTick(), (std::vector<Event>{line(LineStyle::err, "The sweep begins.")}));
    EXPECT_EQ(g.sweepStart, 100);
    EXPECT_TRUE(g.nodes.at("10.2.0.3").discovered);

    // 25 minutes at an interval of 10 make two sweeps; the odd 5 minutes are not lost, and the
    // third node falls at 130, not 135.
    g.clock = 125;
    const auto events = g.archiveTick();
    EXPECT_EQ(g.swept, (std::vector<std::string>{"10.2.0.2", "10.2.0.9"}));
    // A node the chapter does not have is still swept, and named by its id.
    EXPECT_TRUE(has(events, line(LineStyle::err, "sweep.gone|10.2.0.9")));
    EXPECT_FALSE(has(events, line(LineStyle::err, "The sweep begins.")));

    g.clock = 130;
    EXPECT_EQ(g.archiveTick(), (std::vector<Event>{Event::glitch(0.5), line(LineStyle::err, "sweep.gone|entry"),
                                                   line(LineStyle::sys, "A node is gone.")}));
    EXPECT_EQ(g.swept.size(), 3u);
}

// Zero cannot be divided by and a negative interval has no meaning as a pace, so the sweep begins,
// with its line and start minute, but takes no node however late it gets.
TEST(Sweep, WithoutAPositiveIntervalNothingIsSwept)
{
    for (const std::int64_t every : {0, -10}) {
        auto g = archive([every](StoryData& s) { s.sweep->every = every; });
        g.clock = 1000;
        const auto events = g.archiveTick();
        EXPECT_EQ(g.sweepStart, 0) << every;
        EXPECT_TRUE(has(events, line(LineStyle::err, "The sweep begins."))) << every;
        EXPECT_TRUE(g.swept.empty()) << every;
    }
}

// Memories are dropped by the node they were made on, so of three held the two from the stacks go
// and the one from the entry stays. Play goes on at the sendsBack node.
TEST(Sweep, ACaughtPlayerIsSentBackAndLosesOnlyTheMemoriesMadeThere)
{
    auto g = archive([](StoryData& s) { s.timeline.reset(); });
    g.current = "10.2.0.2";
    g.nodes.at("10.2.0.2").owned = true;
    fillMemories(g, 2, "10.2.0.2");
    fillMemories(g, 1, "10.2.0.1");
    g.clock = 40;
    const auto events = g.archiveTick();
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_EQ(g.current, "10.2.0.1");
    ASSERT_EQ(g.memories.size(), 1u);
    EXPECT_EQ(g.memories[0].node, "10.2.0.1");
    // The node's own group is complete before the catch is announced, and the line about waking
    // elsewhere comes last.
    EXPECT_EQ(events, (std::vector<Event>{
                          line(LineStyle::err, "The sweep begins."),
                          Event::glitch(0.5),
                          line(LineStyle::err, "sweep.gone|stacks"),
                          line(LineStyle::sys, "A node is gone."),
                          Event::haptic(Haptic::heavy),
                          line(LineStyle::err, "Caught in the sweep."),
                          line(LineStyle::sys, "purge.back|entry"),
                      }));
}

TEST(Sweep, ACaughtPlayerLosesTheChapterAndTheSweepStops)
{
    auto g = archive([](StoryData& s) {
        s.timeline.reset();
        // Without a node to be sent back to, being caught ends the chapter instead of moving the
        // player.
        s.sweep->sendsBack.reset();
    });
    g.current = "10.2.0.2";
    g.clock = 80;  // both nodes are due, but the catch on the first ends it
    const auto events = g.archiveTick();
    EXPECT_EQ(g.phase, Phase::lost);
    EXPECT_EQ(g.swept, (std::vector<std::string>{"10.2.0.2"}));
    EXPECT_EQ(g.current, "10.2.0.2");

    std::vector<Event> expected{
        line(LineStyle::err, "The sweep begins."),
        Event::glitch(0.5),
        line(LineStyle::err, "sweep.gone|stacks"),
        line(LineStyle::sys, "A node is gone."),
        Event::haptic(Haptic::heavy),
        line(LineStyle::err, "Caught in the sweep."),
    };
    // The tick has already put the report at the end of its events. Asking again must give the
    // same lines for the same state, or this comparison would fail.
    const auto report = g.report();
    expected.insert(expected.end(), report.begin(), report.end());
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(g.archiveTick().empty());
}

TEST(Exit, OnlyFromANodeLinkedToIt)
{
    auto g = archive();
    // The first place is a real node with no link to the exit; the second is not in the chapter at
    // all. Both must get the same refusal, so a missing current node has to be handled as well as
    // an unlinked one.
    for (const std::string where : {"10.2.0.1", "10.2.0.9"}) {
        g.current = where;
        const auto out = g.tryExit(*g.story.sweep);
        EXPECT_EQ(out.events, (std::vector<Event>{line(LineStyle::sys, "sweep.notHere")})) << where;
        EXPECT_FALSE(out.counted);
    }
    EXPECT_EQ(g.phase, Phase::playing);
}

// The load is memories plus echoes minus the sacrifice, and it passes when it is no greater than
// the capacity of 3. When the mark makes the song free it weighs 0, so 0 is taken off; subtracting
// its listed 2 would give 4 + 0 - 2 = 2 and wrongly let the player out. Three memories give 3 + 2
// - 2 = 3, which just fits.
TEST(Exit, TheSacrificeLightensTheLoadOnlyByItsEffectiveSize)
{
    struct Case {
        const char* name;
        Game::Marks marks;
        int memories;
        bool passes;
        std::string load;
    };
    // Four memories with the size-2 "song" carried: 4 + 2 - 2 = 4 > 3. Free, it is 4 + 0 - 0.
    const std::vector<Case> cases{
        {"costly echo", {}, 4, false, "4"},
        {"free echo", {{"hum", "1"}}, 4, false, "4"},
        {"at capacity", {}, 3, true, ""},
    };
    for (const auto& c : cases) {
        auto g = archive(nullptr, c.marks);
        g.current = "10.2.0.2";
        g.echoes = {"song"};
        fillMemories(g, c.memories);
        const auto out = g.tryExit(*g.story.sweep);
        EXPECT_EQ(out.counted, c.passes) << c.name;
        if (!c.passes) {
            EXPECT_EQ(out.events, (std::vector<Event>{line(LineStyle::err, "Too heavy."),
                                                      line(LineStyle::sys, "sweep.capacity|" + c.load + "|3")}))
                << c.name;
            // A refusal must change nothing: the player can drop something and try again with the
            // phase, place, echoes and marks as they were.
            EXPECT_EQ(g.phase, Phase::playing) << c.name;
            EXPECT_EQ(g.current, "10.2.0.2") << c.name;
            EXPECT_EQ(g.echoes, (std::vector<std::string>{"song"})) << c.name;
            EXPECT_FALSE(g.marks.count("sacrificio")) << c.name;
        }
    }
}

TEST(Exit, EscapingLeavesTheSacrificeBehindAndWritesTheMarks)
{
    auto g = archive(
        [](StoryData& s) {
            s.echoes->push_back(echo("lone", "Alone", 0));
            // The escape beats see the marks already written.
            Beat seen = sys("Left the song.");
            seen.ifMarks = std::map<std::string, std::string>{{"sacrificio", "song"}};
            s.sweep->escape.push_back(seen);
        },
        {{"provas", "2"}});
    g.current = "10.2.0.2";
    // The song is carried twice and both copies must go, so the sacrifice is removed by id and not
    // just at its first place in the list.
    g.echoes = {"song", "lone", "song"};
    // Holding this memory takes the inherited provas of 2 to 3.
    g.memories.push_back(Memory{"10.2.0.1/report.pdf", "report", "10.2.0.1", {"proof.one"}});
    const auto out = g.tryExit(*g.story.sweep);
    EXPECT_TRUE(out.counted);
    EXPECT_EQ(g.phase, Phase::won);
    EXPECT_EQ(g.current, "10.2.0.3");
    EXPECT_EQ(g.echoes, (std::vector<std::string>{"lone"}));
    EXPECT_EQ(g.marks.at("sacrificio"), "song");
    EXPECT_EQ(g.marks.at("provas"), "3");
    EXPECT_EQ(g.marks.at("ecos"), "lone");

    // The escape beats come first and the report closes the list. The second line also proves the
    // order inside the exit, since its beat is gated on the sacrificio mark.
    std::vector<Event> expected{line(LineStyle::ok, "Out."), line(LineStyle::sys, "Left the song.")};
    const auto report = g.report();
    expected.insert(expected.end(), report.begin(), report.end());
    EXPECT_EQ(out.events, expected);
}

// Having the sacrifice is not a condition for leaving. With none carried the mark is still
// written, as "nenhum", so the mark exists after any escape.
TEST(Exit, EscapingWithoutTheSacrificeKeepsEveryEcho)
{
    auto g = archive([](StoryData& s) { s.echoes->push_back(echo("lone", "Alone", 1)); },
                     {{"provas", "many"}});
    g.current = "10.2.0.2";
    g.echoes = {"lone"};
    EXPECT_TRUE(g.tryExit(*g.story.sweep).counted);
    EXPECT_EQ(g.marks.at("sacrificio"), "nenhum");
    EXPECT_EQ(g.echoes, (std::vector<std::string>{"lone"}));
    EXPECT_EQ(g.marks.at("ecos"), "lone");
    EXPECT_EQ(g.marks.at("provas"), "0");  // an inherited count that is not a number is 0
}

// The ecos mark is written only when some echo remains. Here the song is left behind and nothing
// is left to list, so the inherited value is kept, not blanked.
TEST(Exit, WithNoEchoLeftTheInheritedEchoesMarkStays)
{
    auto g = archive(nullptr, {{"ecos", "old"}});
    g.current = "10.2.0.2";
    g.echoes = {"song"};
    EXPECT_TRUE(g.tryExit(*g.story.sweep).counted);
    EXPECT_EQ(g.marks.at("ecos"), "old");
    EXPECT_EQ(g.marks.at("sacrificio"), "song");
}

TEST(ArchivePlay, TheSweepRevealsTheExitAndTheSongIsLeftBehind)
{
    auto g = archive(nullptr, {{"friend", "yes"}});  // the Warden lets the player go once
    // The first command that passes time also runs the tick, and the empty trigger starts the
    // sweep there. That start is what puts the exit on the map for the link further down.
    EXPECT_TRUE(has(g.execute("read report.pdf"), line(LineStyle::err, "The sweep begins.")));
    EXPECT_TRUE(g.nodes.at("10.2.0.3").discovered);
    g.execute("read piece-a.txt");
    g.execute("link 10.2.0.2");
    EXPECT_TRUE(has(g.execute("spread"), line(LineStyle::ravi, "\u203A Let go.")));
    g.execute("read piece-b.txt");
    g.execute("carry song");
    // Fatal checks, because the escape below means nothing unless the song is in hand and the
    // Warden has not already ended the chapter.
    ASSERT_EQ(g.echoes, (std::vector<std::string>{"song"}));
    ASSERT_EQ(g.phase, Phase::playing);

    // Linking to the exit is not an ordinary move: it goes through the same weighing as tryExit
    // and, when it passes, ends the chapter.
    const auto events = g.execute("link 10.2.0.3");
    EXPECT_TRUE(has(events, line(LineStyle::ok, "Out.")));
    EXPECT_TRUE(has(events, line(LineStyle::sys, "end.report")));
    EXPECT_EQ(g.phase, Phase::won);
    EXPECT_EQ(g.current, "10.2.0.3");
    EXPECT_TRUE(g.echoes.empty());
    EXPECT_EQ(g.marks.at("sacrificio"), "song");
    EXPECT_EQ(g.marks.at("provas"), "1");
    // No echo is left and none was inherited, so the mark is absent, not empty.
    EXPECT_FALSE(g.marks.count("ecos"));
}

TEST(ArchivePlay, APlayerSweptWithTheStacksWakesAtTheEntry)
{
    // With the hunt removed, the sweep is the only thing that can catch the player.
    auto g = archive([](StoryData& s) { s.hunt.reset(); });
    g.execute("link 10.2.0.2");
    g.execute("spread");
    g.execute("read decoy.txt");
    g.execute("read piece-b.txt");
    // The scan must be the command that carries the clock to 40, so the sweep may not have struck
    // yet. Raising the cost of an earlier command would break this setup.
    ASSERT_LT(g.clock, 40);
    // Two files were read but one memory is held: piece-b.txt is kept in pieces, which is why it
    // survives the wake-up while the decoy's memory does not.
    ASSERT_EQ(g.memories.size(), 1u);

    const auto events = g.execute("scan");
    EXPECT_TRUE(has(events, line(LineStyle::err, "sweep.gone|stacks")));
    EXPECT_TRUE(has(events, line(LineStyle::sys, "purge.back|entry")));
    EXPECT_EQ(g.current, "10.2.0.1");
    EXPECT_TRUE(g.memories.empty());
    EXPECT_TRUE(g.pieces.count("10.2.0.2/piece-b.txt"));
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_TRUE(has(g.execute("link 10.2.0.2"), line(LineStyle::err, "link.unknown|10.2.0.2")));
}

TEST(ArchivePlay, TheExitRefusesAHeavyLoadAtNoCost)
{
    auto g = archive([](StoryData& s) {
        s.hunt.reset();
        s.sweep->capacity = 0;
    });
    g.execute("read report.pdf");
    g.execute("link 10.2.0.2");
    // Taken after the first link, so only the refused one is measured. One memory against a
    // capacity of 0 gives a load of 1.
    const auto clock = g.clock;
    const auto events = g.execute("link 10.2.0.3");
    EXPECT_TRUE(has(events, line(LineStyle::sys, "sweep.capacity|1|0")));
    EXPECT_EQ(g.clock, clock);
    EXPECT_EQ(g.current, "10.2.0.2");
    EXPECT_EQ(g.phase, Phase::playing);
}

// A swept node is gone for good: neither a scan from its neighbour nor a story beat finds it
// again, so the player cannot step back onto a wiped shelf.
TEST(Sweep, ASweptNodeStaysOffTheMap)
{
    auto g = archive(noSweep);
    g.execute("scan");
    ASSERT_TRUE(g.nodes.at("10.2.0.2").discovered);
    // The story has no sweep here, so the test writes by hand the state a sweep leaves: the id in
    // swept and the node off the map.
    g.swept = {"10.2.0.2"};
    g.nodes.at("10.2.0.2").discovered = false;

    const auto events = g.execute("scan");
    EXPECT_FALSE(g.nodes.at("10.2.0.2").discovered);
    for (const auto& event : events) {
        if (const auto* shown = event.as<Line>()) {
            EXPECT_EQ(shown->text.find("10.2.0.2"), std::string::npos);
        }
    }

    Beat reveal;
    // The exit is listed beside the swept node as a control: it must appear, which shows that the
    // beat was applied and only the swept id was passed over.
    reveal.reveal = std::vector<std::string>{"10.2.0.2", "10.2.0.3"};
    g.apply(std::vector<Beat>{reveal});
    EXPECT_FALSE(g.nodes.at("10.2.0.2").discovered);
    EXPECT_TRUE(g.nodes.at("10.2.0.3").discovered);
    g.execute("link 10.2.0.2");
    EXPECT_EQ(g.current, "10.2.0.1");
}
