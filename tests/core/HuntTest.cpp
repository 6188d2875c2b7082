/*
 * Checks the hunter that walks a chapter's timed steps, and the commands that depend on it or end
 * the chapter. archive() builds a small game, whose story can be edited and whose marks can be
 * seeded; a test then sets clock, place and ownership by hand and calls huntTick(). The tick fires
 * the due steps, counts them in huntFired, puts nodes in closed and may move the player; hunt()
 * and trace() report from that state. send() and finish() write the outcome marks and end with
 * report(). The play tests go through execute() instead, where the commands themselves move the
 * clock. Expected texts are the string key and its arguments joined by bars.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/TaggedGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace halvane;

namespace {

// The archive fixture: entry (10.2.0.1, the start, owned) — stacks (10.2.0.2) — exit
// (10.2.0.3). The Warden's steps: minute 20 closes stacks unless "song.words" is known; minute
// 50 exists only while "warden" is "late"; minute 80 closes the exit. Forgiven once when "hum"
// is "1" or "friend" is "yes". Sending works from the exit, to "imprensa".
using fixtures::archive;

using fixtures::line;

// Only sys is set, so the beat plays as a single line in the sys style.
Beat say(const std::string& text)
{
    Beat beat;
    beat.sys = text;
    return beat;
}

// Builds a step with one beat that names its minute, so the expected events show which step spoke.
// "unless" stays unset: nothing the player knows can keep the node open. Without a node the step
// only announces itself.
HuntStep step(std::int64_t at, std::string status, std::optional<std::string> node = std::nullopt)
{
    HuntStep out;
    out.at = at;
    out.node = std::move(node);
    out.status = std::move(status);
    out.beats = {say("step " + std::to_string(at))};
    return out;
}

// A memory's id is the node address, a slash and the file name; proofCount() needs it to lead back
// to a file marked as proof.
const std::string report = "10.2.0.1/report.pdf";

// The default is the entry's report, which the fixture counts as proof. Another id ties the same
// memory to another file.
Memory proofMemory(const std::string& id = report)
{
    return Memory{id, "report", "10.2.0.1", {"proof.one"}};
}

// The first list is taken by value, so it can be extended and returned while the caller's own list
// stays as it was.
std::vector<Event> concat(std::vector<Event> a, const std::vector<Event>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(HuntSteps, FollowTheMarks)
{
    auto g = archive();
    // Asks the game afresh at each call, so a change of marks shows in the next list.
    auto statuses = [&] {
        std::vector<std::string> out;
        for (const auto* s : g.huntSteps()) out.push_back(s->status);
        return out;
    };
    EXPECT_EQ(statuses(), (std::vector<std::string>{"in the stacks", "at the exit"}));
    // The step at minute 50 joins between those at 20 and 80, not at the end.
    g.marks["warden"] = "late";
    EXPECT_EQ(statuses(), (std::vector<std::string>{"in the stacks", "late", "at the exit"}));

    // A story without a hunt is a normal case: the list is empty, there is no view, and a tick
    // does nothing.
    auto none = archive([](StoryData& s) { s.hunt.reset(); });
    EXPECT_TRUE(none.huntSteps().empty());
    EXPECT_FALSE(none.hunt());
    EXPECT_TRUE(none.huntTick().empty());
}

TEST(HuntTick, AStepFiresAtItsMinutePlusTheShift)
{
    auto g = archive([](StoryData& s) { s.hunt->steps = {step(600, "at the gate")}; });
    // Minute 600 plus 15 is 615, shown as 10:15. At 600 the step must stay quiet; at exactly 615
    // it fires.
    g.huntShift = 15;
    // Without the plan the view would hold no next step to compare.
    g.retained.insert("warden.plan");
    g.clock = 600;
    EXPECT_TRUE(g.huntTick().empty());
    EXPECT_EQ(g.hunt()->next, "hunt.next|10:15|at the gate");

    g.clock = 615;
    EXPECT_EQ(g.huntTick(), (std::vector<Event>{Event::haptic(Haptic::warning),
                                                line(LineStyle::hl, "hunt.now|The Warden|at the gate"),
                                                line(LineStyle::sys, "step 600")}));
    EXPECT_EQ(g.huntFired, 1);
    // The clock has not moved, but huntFired is already 1, so the step is not fired again.
    EXPECT_TRUE(g.huntTick().empty());
}

TEST(HuntTick, AClockJumpFiresEveryDueStepInOrder)
{
    auto g = archive([](StoryData& s) {
        s.hunt->steps = {step(10, "one"), step(20, "two"), step(30, "three"), step(40, "four")};
    });
    // Minute 35 is past 10, 20 and 30 but short of 40, so a single tick fires three steps and
    // leaves the fourth.
    g.clock = 35;
    const auto events = g.huntTick();
    EXPECT_EQ(g.huntFired, 3);
    std::vector<Event> expected;
    // Each step finishes its warning, announcement and beats before the next begins; they are not
    // grouped by kind.
    for (const auto& [status, at] : std::vector<std::pair<std::string, std::string>>{{"one", "10"}, {"two", "20"}, {"three", "30"}})
        expected = concat(expected, {Event::haptic(Haptic::warning), line(LineStyle::hl, "hunt.now|The Warden|" + status),
                                     line(LineStyle::sys, "step " + at)});
    EXPECT_EQ(events, expected);
}

TEST(HuntTick, ClosesTheNodeUnlessSomethingKnownKeepsItOpen)
{
    auto g = archive();
    // Owned beforehand, so that losing it to the closing can be seen.
    g.nodes.at("10.2.0.2").owned = true;
    g.clock = 20;
    auto events = g.huntTick();
    EXPECT_EQ(events.back(), line(LineStyle::err, "hunt.closed|stacks"));
    EXPECT_TRUE(g.closed.count("10.2.0.2"));
    EXPECT_FALSE(g.nodes.at("10.2.0.2").owned);
    EXPECT_TRUE(g.nodes.at("10.2.0.2").discovered);  // still on the map, marked closed
    // The player was at the entry, so closing the stacks moves nobody.
    EXPECT_EQ(g.current, "10.2.0.1");

    auto kept = archive();
    // The step still fires at its minute, but knowing the words turns the closing into a
    // "hunt.kept" line.
    kept.retained.insert("song.words");
    kept.clock = 20;
    events = kept.huntTick();
    EXPECT_EQ(events.back(), line(LineStyle::ok, "hunt.kept|stacks"));
    EXPECT_TRUE(kept.closed.empty());
}

TEST(HuntTick, AStepOnAClosedOrUnknownNodeOnlyAnnouncesItself)
{
    // One node is closed already, the other is not in the story.
    for (const std::string node : {"10.2.0.2", "10.2.0.9"}) {
        auto g = archive([&](StoryData& s) { s.hunt->steps = {step(20, "there", node)}; });
        if (node == "10.2.0.2") g.closed.insert(node);
        // The player is put on the very node, since that is where a catch would happen; the place
        // must not change.
        g.current = node;
        g.clock = 20;
        EXPECT_EQ(g.huntTick(), (std::vector<Event>{Event::haptic(Haptic::warning),
                                                    line(LineStyle::hl, "hunt.now|The Warden|there"),
                                                    line(LineStyle::sys, "step 20")}))
            << node;
        EXPECT_EQ(g.current, node);
        // A step that could not close anything still counts as fired, so it does not come up
        // again.
        EXPECT_EQ(g.huntFired, 1);
    }
}

TEST(HuntTick, ACaughtPlayerIsThrownBackToTheStartAndPlayGoesOn)
{
    auto g = archive();
    // The player does not own the stacks here; standing there is enough to be caught.
    g.current = "10.2.0.2";
    g.clock = 20;
    // The order is fixed: the step's warning, announcement and beats, then the closing, then the
    // catch with its own beats, and last the line naming where the player lands.
    EXPECT_EQ(g.huntTick(), (std::vector<Event>{
                                Event::haptic(Haptic::warning),
                                line(LineStyle::hl, "hunt.now|The Warden|in the stacks"),
                                line(LineStyle::sentinel, "[VORAVEVI] The Warden moves."),
                                line(LineStyle::err, "hunt.closed|stacks"),
                                Event::glitch(0.8),
                                Event::haptic(Haptic::heavy),
                                line(LineStyle::err, "Caught."),
                                line(LineStyle::sys, "purge.back|entry"),
                            }));
    EXPECT_EQ(g.current, "10.2.0.1");
    EXPECT_EQ(g.phase, Phase::playing);
}

TEST(HuntTick, TheHunterForgivesOnlyOnce)
{
    // Both steps aim at the stacks, and the mark that earns forgiveness holds throughout, so only
    // the first use can make the difference.
    auto g = archive([](StoryData& s) { s.hunt->steps = {step(20, "first", "10.2.0.2"), step(40, "second", "10.2.0.2")}; },
                     {{"friend", "yes"}});
    g.current = "10.2.0.2";
    g.clock = 20;
    // Forgiveness replaces both the closing and the catch: no "hunt.closed" line, and the player
    // stays put.
    EXPECT_EQ(g.huntTick(), (std::vector<Event>{Event::haptic(Haptic::warning),
                                                line(LineStyle::hl, "hunt.now|The Warden|first"),
                                                line(LineStyle::sys, "step 20"),
                                                line(LineStyle::ravi, "\u203A Let go.")}));
    EXPECT_TRUE(g.forgiven);
    EXPECT_TRUE(g.closed.empty());
    EXPECT_EQ(g.current, "10.2.0.2");

    // With "forgiven" set, the second step closes the node and throws the player back as usual.
    g.clock = 40;
    const auto events = g.huntTick();
    EXPECT_TRUE(g.closed.count("10.2.0.2"));
    EXPECT_EQ(g.current, "10.2.0.1");
    EXPECT_EQ(events.back(), line(LineStyle::sys, "purge.back|entry"));
}

TEST(HuntTick, ForgivenessIsOnlyForThePlayersOwnNode)
{
    // The mark would earn forgiveness, but the player is elsewhere: the node closes and the single
    // forgiveness remains unspent.
    auto g = archive(nullptr, {{"hum", "1"}});
    g.clock = 20;  // closes stacks; the player is at the entry
    g.huntTick();
    EXPECT_FALSE(g.forgiven);
    EXPECT_TRUE(g.closed.count("10.2.0.2"));
}

TEST(HuntTick, NothingFiresOnceTheChapterIsOver)
{
    for (const auto phase : {Phase::prologue, Phase::awaitingReply, Phase::won, Phase::lost}) {
        auto g = archive();
        g.phase = phase;
        // Well past the last step at minute 80, so the phase alone holds the steps back.
        g.clock = 500;
        EXPECT_TRUE(g.huntTick().empty());
        EXPECT_EQ(g.huntFired, 0);
    }
}

TEST(HuntView, NowAndTheForeseenNextStep)
{
    auto g = archive();
    // Before the first step the hunter is "waiting". The next step is given only to a player who
    // knows the plan.
    EXPECT_EQ(g.hunt(), (HuntView{"The Warden", "waiting", std::nullopt}));

    g.retained.insert("warden.plan");
    EXPECT_EQ(g.hunt(), (HuntView{"The Warden", "waiting", "hunt.next|00:20|in the stacks"}));

    g.clock = 20;
    g.huntTick();
    // The step at minute 50 is skipped in the forecast because its mark is not set: 80 minutes
    // read as 01:20.
    EXPECT_EQ(g.hunt(), (HuntView{"The Warden", "in the stacks", "hunt.next|01:20|at the exit"}));

    g.clock = 80;
    g.huntTick();
    // After the last step there is nothing to foresee, even with the plan known.
    EXPECT_EQ(g.hunt(), (HuntView{"The Warden", "at the exit", std::nullopt}));
}

TEST(HuntView, StepsDroppedByTheMarksAfterFiringLeaveTheLastListedStatus)
{
    // With this mark three steps exist, and minute 80 fires them all.
    auto g = archive(nullptr, {{"warden", "late"}});
    g.clock = 80;
    g.huntTick();
    EXPECT_EQ(g.huntFired, 3);
    // Now only two steps are listed while huntFired is still 3. The view must stop at the last
    // listed one instead of reading past the end.
    g.marks.erase("warden");
    EXPECT_EQ(g.hunt()->now, "at the exit");
}

TEST(Trace, WithoutAHuntItIsTheSweepTrace)
{
    auto g = archive([](StoryData& s) { s.hunt.reset(); });
    g.sweepStart = 0;
    g.swept = {"10.2.0.2"};
    // Taken from the same game just before, so trace() must pass on both the events and the
    // counted flag unchanged.
    const auto expected = g.vidodTrace();
    const auto out = g.trace();
    EXPECT_EQ(out.events, expected.events);
    EXPECT_EQ(out.counted, expected.counted);
}

TEST(Trace, TellsWhereTheHunterIsWhatComesNextAndWhatIsClosed)
{
    // Added last to the story but with the lowest address, so listing by id and listing in story
    // order give different results.
    auto g = archive([](StoryData& s) {
        NodeData attic;
        attic.ip = "10.2.0.0";
        attic.name = "attic";
        s.nodes.push_back(attic);
    });
    auto out = g.trace();
    EXPECT_TRUE(out.counted);
    // Without the plan, "trace.unknown" stands where the next step would be.
    EXPECT_EQ(out.events, (std::vector<Event>{line(LineStyle::hl, "trace.now|The Warden|waiting"),
                                              line(LineStyle::sys, "trace.unknown")}));

    g.retained.insert("warden.plan");
    EXPECT_EQ(g.trace().events, (std::vector<Event>{line(LineStyle::hl, "trace.now|The Warden|waiting"),
                                                    line(LineStyle::sys, "hunt.next|00:20|in the stacks")}));

    // Every step fired: no next step, and the closed nodes by ascending id.
    g.retained.clear();
    // Closed by hand, while the tick adds the stacks and the exit. The ids end in 0, 2 and 3,
    // hence attic, stacks, exit.
    g.closed.insert("10.2.0.0");
    g.clock = 80;
    g.huntTick();
    EXPECT_EQ(g.trace().events, (std::vector<Event>{line(LineStyle::hl, "trace.now|The Warden|at the exit"),
                                                    line(LineStyle::err, "trace.closed|attic, stacks, exit")}));
}

TEST(Send, RefusalsCostNothing)
{
    // "edit" may be null and is tested before use. "setup" is called without a test, and calling
    // an empty std::function throws, so a case with nothing to prepare passes an empty lambda.
    struct Case {
        const char* name;
        std::function<void(StoryData&)> edit;
        std::function<void(Game&)> setup;
        std::string rest;
        Event expected;
    };
    // Meets everything send() asks of the player: the place, the ownership and a proof. What is
    // refused after this comes from the case's own change.
    const auto atExit = [](Game& g) {
        g.current = "10.2.0.3";
        g.nodes.at("10.2.0.3").owned = true;
        g.memories.push_back(proofMemory());
    };
    // Ownership is refused before the lack of proofs: the "not owned" case holds none and still
    // gets "notOwned". A place that is not in the story is named by its address. Targets are
    // chosen by id, so the label "the press" only brings up the usage line.
    const std::vector<Case> cases{
        {"no send here", [](StoryData& s) { s.send.reset(); }, atExit, "imprensa", line(LineStyle::err, "unknown|send")},
        {"elsewhere", nullptr, [](Game&) {}, "imprensa", line(LineStyle::err, "send.notHere|exit")},
        {"elsewhere, unknown node", [](StoryData& s) { s.send->at = "10.2.0.9"; }, [](Game&) {}, "imprensa",
         line(LineStyle::err, "send.notHere|10.2.0.9")},
        {"not owned", nullptr, [](Game& g) { g.current = "10.2.0.3"; }, "imprensa", line(LineStyle::err, "notOwned")},
        {"no target", nullptr, atExit, "", line(LineStyle::err, "send.usage|imprensa, policia")},
        {"a label", nullptr, atExit, "the press", line(LineStyle::err, "send.usage|imprensa, policia")},
    };
    for (const auto& c : cases) {
        auto g = archive([&](StoryData& s) {
            // The second target shows how the usage line joins the ids. It is added before the
            // case's edit, which may remove sending altogether.
            if (s.send) s.send->targets.push_back(SendTarget{"policia", "the police", {}});
            if (c.edit) c.edit(s);
        });
        c.setup(g);
        const auto out = g.send(c.rest);
        EXPECT_EQ(out.events, std::vector<Event>{c.expected}) << c.name;
        EXPECT_FALSE(out.counted) << c.name;
        EXPECT_EQ(g.phase, Phase::playing) << c.name;
    }
}

TEST(Send, WithoutProofsPlaysNothingAndGoesOn)
{
    // No memory is added, so place, ownership and target are right and only the proofs are
    // wanting.
    auto g = archive();
    g.current = "10.2.0.3";
    g.nodes.at("10.2.0.3").owned = true;
    const auto out = g.send("imprensa");
    EXPECT_EQ(out.events, (std::vector<Event>{line(LineStyle::err, "Nothing to send.")}));
    EXPECT_FALSE(out.counted);
    EXPECT_EQ(g.phase, Phase::playing);
    // finish() writes this mark, so its absence shows that the outcome was not recorded.
    EXPECT_FALSE(g.marks.count("destino"));
}

TEST(Send, SendsTheProofsAndEndsTheChapter)
{
    auto g = archive();
    g.current = "10.2.0.3";
    g.nodes.at("10.2.0.3").owned = true;
    g.memories.push_back(proofMemory());
    // Spaces around the target and its case are ignored; the mark keeps the plain id.
    const auto out = g.send("  IMPRENSA ");
    EXPECT_TRUE(out.counted);
    EXPECT_EQ(g.phase, Phase::won);
    EXPECT_EQ(g.marks.at("destino"), "imprensa");
    // report() is called after send(), so it describes the finished chapter. The 1 is the number
    // of proofs held, followed by the target's label.
    const auto expected = concat({Event::progress("progress.send", 2.0), line(LineStyle::ok, "send.ok|1|the press"),
                                  line(LineStyle::ok, "Sent to the press.")},
                                 g.report());
    EXPECT_EQ(out.events, expected);
}

TEST(InspectFile, UnmasksBaitsAmongTheVisibleFiles)
{
    // A file whose requirement is not known is answered exactly like one that does not exist, so
    // its presence is not given away.
    auto g = archive([](StoryData& s) {
        FileData locked;
        locked.name = "locked.txt";
        locked.requires_ = std::vector<std::string>{"key"};
        s.nodes[1].files.push_back(locked);
    });
    // A reference into the game, so the ownership set below changes the game's own node.
    auto& stacks = g.nodes.at("10.2.0.2");
    struct Case {
        std::string name;
        Event expected;
        bool counted;
    };
    // Names must match in case, unlike the targets of send(). Finding a bait counts as a turn just
    // as finding an ordinary file does; a name not found does not count.
    const std::vector<Case> cases{
        {"decoy.txt", line(LineStyle::err, "inspect.bait|decoy.txt|It was a trap."), true},
        {"piece-b.txt", line(LineStyle::ok, "inspect.file|piece-b.txt"), true},
        {"DECOY.TXT", line(LineStyle::err, "read.notFound|DECOY.TXT"), false},
        {"locked.txt", line(LineStyle::err, "read.notFound|locked.txt"), false},
    };

    // The node is not owned yet, and that is refused before the file is looked up.
    const auto refused = g.inspectFile("decoy.txt", stacks);
    EXPECT_EQ(refused.events, (std::vector<Event>{line(LineStyle::err, "notOwned")}));
    EXPECT_FALSE(refused.counted);

    stacks.owned = true;
    for (const auto& c : cases) {
        const auto out = g.inspectFile(c.name, stacks);
        EXPECT_EQ(out.events, std::vector<Event>{c.expected}) << c.name;
        EXPECT_EQ(out.counted, c.counted) << c.name;
    }
    g.retained.insert("key");
    EXPECT_TRUE(g.inspectFile("locked.txt", stacks).counted);
}

TEST(ProofCount, CountsHeldMemoriesFromProofFiles)
{
    // This marks decoy.txt as proof. Of the four memories below, the report and the decoy count;
    // the ordinary file and the chat do not.
    auto g = archive([](StoryData& s) { s.nodes[1].files[1].proof = true; });
    // Proof files in the story count for nothing until a memory of them is held.
    EXPECT_EQ(g.proofCount(), 0);
    g.memories = {proofMemory(), Memory{"10.2.0.1/piece-a.txt", "a", "10.2.0.1", {}}, proofMemory("10.2.0.2/decoy.txt"),
                  Memory{"10.2.0.2/chat-ana", "ana", "10.2.0.2", {}}};
    EXPECT_EQ(g.proofCount(), 2);
}

TEST(Finish, WritesTheOutcomeMarksAndReports)
{
    // "inherited" is the proof count carried in as text; nullopt means that the mark is missing
    // altogether.
    struct Case {
        std::optional<std::string> inherited;
        std::string provas;
    };
    // The two proofs held are added to what was carried in: "+4" gives 6 and "-1" gives 1. Text
    // that is not wholly a number, such as "4 " with its space, reads as 0 and gives 2. At the top
    // of the 64-bit range the sum stays at the maximum.
    const std::vector<Case> cases{
        {std::nullopt, "2"},       {"+4", "6"},  {"-1", "1"}, {"4 ", "2"}, {"four", "2"},
        {"99999999999999999999", "2"},  // out of range reads as 0
        {"9223372036854775807", "9223372036854775807"},  // no wrap-around at the top
    };
    for (const auto& c : cases) {
        Game::Marks marks;
        if (c.inherited) marks["provas"] = *c.inherited;
        auto g = archive([](StoryData& s) { s.nodes[1].files[1].proof = true; }, marks);
        g.memories = {proofMemory(), proofMemory("10.2.0.2/decoy.txt")};
        g.baits = 3;
        const auto events = g.finish("nenhum");
        EXPECT_EQ(g.phase, Phase::won);
        EXPECT_EQ(g.marks.at("destino"), "nenhum");
        EXPECT_EQ(g.marks.at("provas"), c.provas) << c.inherited.value_or("(none)");
        // The value written when no earlier chapter set this mark; the game below shows that one
        // already set is kept.
        EXPECT_EQ(g.marks.at("lucas"), "neutro");
        EXPECT_EQ(g.marks.at("ravi.user"), "nao");
        EXPECT_EQ(g.marks.at("iscas"), "3");
        EXPECT_EQ(events, g.report());
    }

    auto g = archive(nullptr, {{"lucas", "aliado"}});
    // Knowing this turns the "ravi.user" mark from "nao" to "sim".
    g.retained.insert("user:ravi");
    g.finish("imprensa");
    EXPECT_EQ(g.marks.at("lucas"), "aliado");
    EXPECT_EQ(g.marks.at("ravi.user"), "sim");
    EXPECT_EQ(g.marks.at("iscas"), "0");
}

namespace {

// For results of execute(), where other events may surround the expected one. The match is exact:
// style and text must both agree.
bool has(const std::vector<Event>& events, const Event& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace

TEST(HuntPlay, TheWardenClosesTheStacksAroundThePlayer)
{
    auto g = archive();
    // Through execute() the trace takes a minute, and the sweep's opening line follows the trace's
    // own lines in the same result.
    EXPECT_EQ(g.execute("trace"), (std::vector<Event>{line(LineStyle::hl, "trace.now|The Warden|waiting"),
                                                      line(LineStyle::sys, "trace.unknown"),
                                                      line(LineStyle::err, "The sweep begins.")}));
    EXPECT_EQ(g.clock, 1);

    g.execute("link 10.2.0.2");
    // The time spent brings the clock to the step at minute 20 within this command, while the
    // player is still in the stacks, so the closing and the catch come back in its events.
    const auto events = g.execute("spread");
    EXPECT_TRUE(has(events, line(LineStyle::err, "hunt.closed|stacks")));
    EXPECT_TRUE(has(events, line(LineStyle::sys, "purge.back|entry")));
    EXPECT_EQ(g.current, "10.2.0.1");
    EXPECT_FALSE(g.nodes.at("10.2.0.2").owned);

    // Linking to a closed node is refused without moving the player or the clock.
    const auto clock = g.clock;
    EXPECT_TRUE(has(g.execute("link 10.2.0.2"), line(LineStyle::err, "hunt.isClosed|stacks")));
    EXPECT_EQ(g.current, "10.2.0.1");
    EXPECT_EQ(g.clock, clock);
    EXPECT_TRUE(has(g.execute("rastrear"), line(LineStyle::err, "trace.closed|stacks")));
}

TEST(HuntPlay, SendingTheProofEndsTheChapter)
{
    auto g = archive([](StoryData& s) { s.sweep.reset(); });
    // Leaves the memory of the report, the one proof that is sent and counted at the end.
    g.execute("read report.pdf");
    g.execute("link 10.2.0.2");
    g.execute("scan");
    g.execute("link 10.2.0.3");
    const auto clock = g.clock;
    // Right place and target, but the exit is not yet owned; the refusal costs no time.
    EXPECT_TRUE(has(g.execute("send imprensa"), line(LineStyle::err, "notOwned")));
    EXPECT_EQ(g.clock, clock);
    // Takes the exit, which lifts the refusal above.
    g.execute("spread");
    // Stops here if the chapter is already over, since the send below would then tell nothing.
    ASSERT_EQ(g.phase, Phase::playing);

    const auto events = g.execute("enviar imprensa");
    EXPECT_TRUE(has(events, line(LineStyle::ok, "send.ok|1|the press")));
    EXPECT_TRUE(has(events, line(LineStyle::sys, "end.report")));
    EXPECT_EQ(g.phase, Phase::won);
    EXPECT_EQ(g.marks.at("destino"), "imprensa");
    EXPECT_EQ(g.marks.at("provas"), "1");
    // Once the chapter is won, an ordinary command brings the restart line.
    EXPECT_TRUE(has(g.execute("ls"), line(LineStyle::sys, "end.restart")));
}

// The proofs sent are the proof memories held in this chapter: proofs carried in from an earlier
// chapter add to the outcome's count, but are not in hand to send.
TEST(Send, OnlyProofsHeldNowAreSentAndCarriedOnesCountForTheOutcome)
{
    struct Case {
        std::string carried;
        bool held;
        std::optional<std::string> sent;  // the count announced, or nothing sent
        std::string provas;               // the outcome's count once sent
    };
    // With "3" carried and nothing held there is nothing to send. With one held, the line
    // announces 1 whatever was carried, while the outcome adds them: 2 and 1 give 3, -2 and 1 give
    // -1, and "many" reads as 0 and gives 1.
    const std::vector<Case> cases{{"3", false, std::nullopt, ""}, {"2", true, "1", "3"}, {"-2", true, "1", "-1"},
                                  {"many", true, "1", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carried);
        auto g = archive(nullptr, {{"provas", c.carried}});
        g.current = "10.2.0.3";
        g.nodes.at("10.2.0.3").owned = true;
        if (c.held) g.memories.push_back(proofMemory());
        const auto out = g.send("imprensa");
        if (c.sent) {
            EXPECT_TRUE(has(out.events, line(LineStyle::ok, "send.ok|" + *c.sent + "|the press")));
            EXPECT_EQ(g.phase, Phase::won);
            EXPECT_EQ(g.marks.at("provas"), c.provas);
        } else {
            EXPECT_EQ(out.events, (std::vector<Event>{line(LineStyle::err, "Nothing to send.")}));
            EXPECT_FALSE(out.counted);
            EXPECT_EQ(g.phase, Phase::playing);
        }
    }
}

// Without a set stop, "wait" is answered with a line and nothing else, even where the deadline
// ends the chapter rather than losing it: the clock does not move and the hunter does not walk.
TEST(HuntPlay, WaitingWithoutAStopMovesNoClockEvenWhereTheDeadlineEndsTheChapter)
{
    for (const bool ends : {true, false}) {
        SCOPED_TRACE(ends ? "deadline ends" : "deadline loses");
        auto g = archive([&](StoryData& s) {
            s.stopAt.reset();
            s.sweep.reset();
            s.deadlineEnds = ends;
        });
        const auto before = g.huntFired;
        // The whole list is compared, so not even a hunter's or a deadline's line may follow.
        EXPECT_EQ(g.execute("wait"), (std::vector<Event>{line(LineStyle::ravi, "\u203A wait.never")}));
        EXPECT_EQ(g.clock, 0);
        EXPECT_EQ(g.huntFired, before);
        EXPECT_EQ(g.phase, Phase::playing);
        EXPECT_FALSE(g.marks.count("destino"));
    }
}

// A catch never ends the chapter: the player caught where the start is closed falls back to a
// node still held and open, and with none left is thrown back to the start all the same. A start
// still open but no longer held takes the player back like any start.
TEST(HuntTick, APlayerCaughtWhereTheStartIsClosedFallsBackToAnOpenNodeOrTheStart)
{
    auto unheld = archive();
    // The entry is given up but stays open, while the exit is held. The player still lands on the
    // entry, so the start comes first for as long as it is open.
    unheld.nodes.at("10.2.0.1").owned = false;
    unheld.nodes.at("10.2.0.2").owned = true;
    unheld.nodes.at("10.2.0.3").owned = true;
    unheld.current = "10.2.0.2";
    unheld.clock = 20;
    EXPECT_EQ(unheld.huntTick().back(), line(LineStyle::sys, "purge.back|entry"));
    EXPECT_EQ(unheld.current, "10.2.0.1") << "the start, open though no longer held";

    // The Warden closes the entry, the start, while the player stands on it.
    const auto closeEntry = [](StoryData& story) {
        story.hunt->steps[0].node = "10.2.0.1";
        story.hunt->steps[0].unless.reset();
    };

    auto g = archive(closeEntry);
    // Besides the entry, which is about to close, only the exit is held, so it is the one place to
    // fall back to; the stacks are open but not held.
    g.nodes.at("10.2.0.3").owned = true;
    g.clock = 20;
    const auto events = g.huntTick();
    EXPECT_EQ(g.current, "10.2.0.3") << "the first node still held and open";
    EXPECT_EQ(events.back(), line(LineStyle::sys, "purge.back|exit"));
    EXPECT_EQ(g.phase, Phase::playing);

    // Only the entry is held, and the step takes it. The player stays on the closed start, and the
    // line still names it.
    auto cornered = archive(closeEntry);
    cornered.clock = 20;
    const auto end = cornered.huntTick();
    EXPECT_EQ(cornered.phase, Phase::playing) << "nothing held is left open, and play goes on";
    EXPECT_EQ(cornered.current, "10.2.0.1");
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end.back(), line(LineStyle::sys, "purge.back|entry"));
    // The catch is played in full here too, but without the closing report of an ended chapter.
    EXPECT_NE(std::find(end.begin(), end.end(), line(LineStyle::err, "Caught.")), end.end());
    EXPECT_FALSE(has(end, line(LineStyle::sys, "end.report")));
}
