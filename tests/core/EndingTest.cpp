/*
 * Drives a Game built from fixture chapters into its ending and compares the returned events, the
 * phase and the marks with what is expected. The ending is reached through ending(), stop() or a
 * typed command, and leaves the game either won at once or in awaitingReply, where a reply naming
 * an offered choice finishes it. Many tests set clock, marks, memories or flags straight on the
 * Game, so they reach one situation without playing up to it. The last test instead plays the
 * shipped chapters from walkthrough files, in both languages. Event lists are mostly compared in
 * full, so a change in order fails as surely as a change in text.
 */
#include "engine/Game.h"

#include "support/ContentPlay.h"
#include "support/Fixtures.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace halvane;

namespace {

// Marks passed here are inherited ones, handed to the chapter as it is created. Tests that assign
// g.marks later bypass that step and affect only what reads the marks afterwards.
Game fixtureGame(const std::string& name, const Game::Marks& marks = {})
{
    Game g = Game::chapter(name, Language::en, marks, fixtures::dir());
    g.phase = Phase::playing;  // past the prologue, where it has one
    return g;
}

// Keeps the order of the choices, so comparisons check the order in which they are offered as well
// as which ones are.
std::vector<std::string> ids(const std::vector<const Choice*>& choices)
{
    std::vector<std::string> out;
    for (const auto* c : choices) out.push_back(c->id);
    return out;
}

// The last count events, or all of them when there are fewer: with 3 events and a count of 5, min
// gives 3 and the range starts at begin(). Without the min the start would lie before the vector.
// The cast is there because iterator arithmetic takes a signed offset.
std::vector<Event> tail(const std::vector<Event>& events, std::size_t count)
{
    return {events.end() - static_cast<std::ptrdiff_t>(std::min(count, events.size())), events.end()};
}

Event line(LineStyle style, std::string text)
{
    return Event::line(style, std::move(text));
}

Beat okBeat(std::string text)
{
    Beat b;
    b.ok = std::move(text);
    return b;
}

// Texts that show their arguments, so the report's numbers can be read back.
void reportTexts(Game& g)
{
    // Insert leaves a key that is already in the table with its old text. Keys in neither place,
    // such as end.report, come out as the key itself, which is why the expected reports below mix
    // sentences and bare keys.
    g.strings.table.insert({
        {"end.stats", "{0} | {1} | {2}"},
        {"end.memories", "{0} memories"},
        {"end.fragments", "{0} nodes"},
        {"end.sentinel.purged", "purged {0}"},
        {"end.hints", "hints {0}/{1}"},
        {"end.hintsFree", "hints {0}"},
        {"end.path.marina", "as Marina"},
        {"end.again.checkpoint", "retry {0}"},
        {"remaining", "{0}h{1}"},
        {"remaining.named", "{0} {1}h{2}"},
    });
}

}  // namespace

TEST(Ending, NeverSeenClosesAtOnceWithTheAfterBeatsOfTheGrantingPerson)
{
    struct Case {
        std::optional<std::string> grantedBy;
        std::string afterLine;
    };
    // The person who granted access picks the after line. With nobody set, and with lucas, the
    // line falls back to Marina's.
    for (const auto& c : {Case{std::nullopt, "DM \u203A Marina: take care."},
                          Case{"tomas", "DM \u203A Tom\u00E1s: you owe me."},
                          Case{"lucas", "DM \u203A Marina: take care."}}) {
        auto g = fixtureGame("chapter1");
        g.grantedBy = c.grantedBy;
        // Starts above zero so that the reset to 0 checked below is a visible change.
        g.attention = 12;
        const auto events = g.ending();
        EXPECT_EQ(g.phase, Phase::won);
        EXPECT_FALSE(g.sentinelAwake);
        EXPECT_EQ(g.attention, 0);
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(events[0], line(LineStyle::ravi, "\u203A Nobody noticed."));
        EXPECT_EQ(events[1], line(LineStyle::dm, c.afterLine));
        EXPECT_EQ(events[2], Event::pause(0.8));  // the report follows
        EXPECT_EQ(events.back(), line(LineStyle::sys, "end.again.won"));
    }
}

TEST(Ending, WithoutAMarinaEntryTheUnseenEndingPlaysOnlyItsBeatsAndTheReport)
{
    auto g = fixtureGame("chapter1");
    // Removes the fallback too: with no entries left, the pause that opens the report follows the
    // unseen beats directly.
    g.story.ending.after.clear();
    const auto events = g.ending();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], line(LineStyle::ravi, "\u203A Nobody noticed."));
    EXPECT_EQ(events[1], Event::pause(0.8));
}

TEST(Ending, OnceVoraveviHasWokenTheFinalChoiceIsAskedEvenWithAnUnseenEnding)
{
    auto g = fixtureGame("chapter1");
    g.everAwake = true;  // woke once and went back to sleep
    g.sentinelAwake = true;
    g.attention = 55;
    // The question is the whole result. The after beats and the report wait until a reply has been
    // accepted, and the phase stays short of won, but attention and the awake flag are already
    // reset.
    EXPECT_EQ(g.ending(), (std::vector<Event>{line(LineStyle::hl, "Choose.")}));
    EXPECT_EQ(g.phase, Phase::awaitingReply);
    EXPECT_FALSE(g.sentinelAwake);
    EXPECT_EQ(g.attention, 0);

    auto plain = fixtureGame("chapter1");
    // This game never woke anything, so only the missing unseen ending can be what sends it to the
    // question.
    plain.story.ending.unseen.reset();  // a chapter without it always asks
    plain.ending();
    EXPECT_EQ(plain.phase, Phase::awaitingReply);
}

TEST(Ending, StopRecordsTheWaitMovesTheClockToTheStoppingTimeAndPosesTheChoice)
{
    struct Case {
        bool waited;
        std::int64_t clock;
        std::optional<std::string> waitMark;
        std::int64_t after;
        std::string line;
    };
    // The stopping time is 200. A wait at 190 records "190" and then moves the clock up to 200; a
    // wait at 230 records "230" and the clock stays, since it is never moved back. A forced stop
    // writes no wait mark. The mark therefore holds the time before the move, and recording it
    // after the move would give "200" in the first case.
    for (const auto& c : {Case{true, 190, "190", 200, "\u203A wait.ok"}, Case{true, 230, "230", 230, "\u203A wait.ok"},
                          Case{false, 200, std::nullopt, 200, "\u203A wait.forced"}}) {
        auto g = fixtureGame("archive");
        g.story.ending.beats = g.story.deadlineBeats;  // "Dawn." stands in for the question
        // One choice without conditions keeps the prompt predictable: it is the last event and
        // reads "answer with reply go".
        g.story.ending.choices = {Choice{"go", {}, std::nullopt}};
        g.clock = c.clock;
        g.sentinelAwake = true;
        g.attention = 40;
        const auto events = g.stop(c.waited);
        EXPECT_EQ(g.clock, c.after);
        // Looks with count first because at() throws on a missing mark, and a missing mark is the
        // expected result of a forced stop.
        EXPECT_EQ(g.marks.count("c5.wait") ? std::optional(g.marks.at("c5.wait")) : std::nullopt, c.waitMark);
        EXPECT_EQ(g.phase, Phase::awaitingReply);
        EXPECT_FALSE(g.sentinelAwake);
        EXPECT_EQ(g.attention, 0);
        EXPECT_EQ(events, (std::vector<Event>{line(LineStyle::ravi, c.line), line(LineStyle::err, "Dawn."),
                                              line(LineStyle::sys, "answer with reply go")}));
    }
}

TEST(Ending, StopAddsTheHeldProofsToTheInheritedOnes)
{
    struct Case {
        std::optional<std::string> inherited;
        std::string provas;
    };
    // The game holds one proof in each case, so "2" becomes "3" and "-1" becomes "0". Text that is
    // no number counts as 0, like an absent mark, and gives "1". The largest 64-bit value stays
    // where it is, because the addition stops at the limit instead of overflowing.
    for (const auto& c : {Case{"2", "3"}, Case{"x", "1"}, Case{std::nullopt, "1"}, Case{"-1", "0"},
                          Case{"9223372036854775807", "9223372036854775807"}}) {
        Game::Marks marks;
        if (c.inherited) marks["provas"] = *c.inherited;
        auto g = fixtureGame("archive", marks);
        // The last list of a memory is what it lets the player retain. The entry proof.one makes
        // this memory count as a proof; the one below has an empty list and adds nothing.
        g.memories.push_back({"10.2.0.1/report.pdf", "the proof", "10.2.0.1", {"proof.one"}});
        g.memories.push_back({"10.2.0.1/piece-a.txt", "half", "10.2.0.1", {}});  // no proof
        g.stop(false);
        EXPECT_EQ(g.marks.at("provas"), c.provas) << c.inherited.value_or("(absent)");
    }
}

TEST(Ending, ChoicesAreOfferedWhenAnyOfTheirConditionsHolds)
{
    // stay: always; leave: route quiet, or the key known while not alone; burn: never;
    // count: at least 2 proofs.
    struct Case {
        Game::Marks marks;
        bool knowsKey;
        std::vector<std::string> offered;
    };
    // Mark values are compared exactly, so "Quiet" does not satisfy "quiet", and alone blocks the
    // key only at "1", not at "2". In the seventh case the key route is blocked but the quiet
    // route still offers leave, as one condition is enough. For count, "+3" reads as 3 and passes
    // the minimum of 2, while "1" is too low and "two" is not a number.
    const std::vector<Case> cases{
        {{}, false, {"stay"}},
        {{{"route", "quiet"}}, false, {"stay", "leave"}},
        {{{"route", "Quiet"}}, false, {"stay"}},
        {{}, true, {"stay", "leave"}},
        {{{"alone", "1"}}, true, {"stay"}},
        {{{"alone", "2"}}, true, {"stay", "leave"}},
        {{{"route", "quiet"}, {"alone", "1"}}, true, {"stay", "leave"}},
        {{{"provas", "2"}}, false, {"stay", "count"}},
        {{{"provas", "+3"}}, false, {"stay", "count"}},
        {{{"provas", "1"}}, false, {"stay"}},
        {{{"provas", "two"}}, false, {"stay"}},
    };
    for (const auto& c : cases) {
        auto g = fixtureGame("chapter1");
        g.marks = c.marks;
        if (c.knowsKey) g.retained.insert("secret.key");
        EXPECT_EQ(ids(g.availableChoices()), c.offered);
    }
    // Counts the choices the chapter has, not those on offer: a fresh game offers only stay, yet
    // the count is 4 and includes burn.
    EXPECT_EQ(fixtureGame("chapter1").endingCount(), 4);
}

TEST(Ending, AnAtLeastOfZeroPassesWithoutTheMark)
{
    auto g = fixtureGame("chapter1");
    ChoiceCondition none;
    none.atLeast = std::map<std::string, std::int64_t>{{"provas", 0}};
    // Index 3 is count, the last in story order. Replacing its conditions with a minimum of 0 lets
    // it pass, because an absent provas mark is read as 0 and not as a failure.
    g.story.ending.choices[3].when = std::vector<ChoiceCondition>{none};
    EXPECT_EQ(ids(g.availableChoices()), (std::vector<std::string>{"stay", "count"}));
}

TEST(Ending, TheFinalChoiceIsTakenOnlyWhileAwaitedAndOnlyWhenOffered)
{
    auto g = fixtureGame("chapter1");
    // Outside awaitingReply a reply has nothing to answer, so it gets its own message and leaves
    // the phase alone.
    EXPECT_EQ(g.execute("reply stay"), (std::vector<Event>{line(LineStyle::sys, "reply.none")}));
    EXPECT_EQ(g.phase, Phase::playing);

    g.phase = Phase::awaitingReply;
    const auto clock = g.clock;
    const std::vector<Event> prompt{line(LineStyle::sys, "answer with reply stay")};
    // The refusals differ in kind: burn and leave exist but their conditions fail, a bare reply
    // names nothing, "st ay" is not joined into stay, and ls and hint are ordinary commands. All
    // get the same prompt, and none moves the clock.
    for (const char* refused : {"reply burn", "reply leave", "reply", "reply st ay", "ls", "hint"}) {
        EXPECT_EQ(g.execute(refused), prompt) << refused;
        EXPECT_EQ(g.phase, Phase::awaitingReply);
    }
    EXPECT_EQ(g.clock, clock);
}

TEST(Ending, AChoiceWithoutEpiloguePlaysItsBeatsTheAfterBeatsAndTheReport)
{
    // The quiet route is what puts leave on offer; without this mark the reply below would only
    // bring the prompt back.
    auto g = fixtureGame("chapter1", {{"route", "quiet"}});
    g.phase = Phase::awaitingReply;
    g.grantedBy = "tomas";
    const auto clock = g.clock;
    const auto events = g.execute("responder LEAVE");  // replies are lower-cased
    EXPECT_EQ(g.clock, clock);                         // a chosen ending takes no time
    EXPECT_EQ(g.phase, Phase::won);
    // The final mark is written only in a chapter with an epilogue, which this one lacks. The
    // archive tests below see it set.
    EXPECT_FALSE(g.marks.count("final"));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], line(LineStyle::ravi, "\u203A I leave."));
    EXPECT_EQ(events[1], line(LineStyle::dm, "DM \u203A Tom\u00E1s: you owe me."));
    EXPECT_EQ(events[2], Event::pause(0.8));
    EXPECT_EQ(events.back(), line(LineStyle::sys, "end.again.won"));
    EXPECT_EQ(g.nextChapter(), "chapter2");
}

TEST(Ending, AChoiceWithAnEpilogueMarksItAndPlaysBeforeChoiceEpilogue)
{
    auto g = fixtureGame("archive");
    g.story.ending.choices = {Choice{"stay", {}, std::nullopt}, Choice{"leave", {okBeat("leaving")}, std::nullopt}};
    // With an epilogue the after beats are left out, even Marina's, which would otherwise serve as
    // the fallback. This beat exists so that playing it would break the comparison below.
    g.story.ending.after = {{"marina", {okBeat("never played")}}};
    g.phase = Phase::awaitingReply;
    const auto events = g.execute("reply leave");
    EXPECT_EQ(g.phase, Phase::won);
    EXPECT_EQ(g.marks.at("final"), "leave");
    ASSERT_GE(events.size(), 4u);
    // The epilogue wraps the choice: its opening beat, the beats of the choice, its closing beat,
    // and then the pause that starts the report. The rest of the report is left to the tests
    // below.
    EXPECT_EQ(std::vector<Event>(events.begin(), events.begin() + 4),
              (std::vector<Event>{line(LineStyle::sys, "before"), line(LineStyle::ok, "leaving"),
                                  line(LineStyle::sys, "epilogue"), Event::pause(0.8)}));
}

TEST(Ending, TheReportSumsUpTheChapter)
{
    auto g = fixtureGame("chapter1");
    reportTexts(g);
    g.memories.push_back({"10.0.0.1/readme.txt", "Home", "10.0.0.1", {"lab.map"}});
    g.memories.push_back({"10.0.0.1/.secret", "Key", "10.0.0.1", {"secret.key"}});
    g.nodes.at("10.0.0.2").owned = true;  // home, dead and relay
    // The deadline of this chapter is 1440, so 40 minutes remain and the stats line shows 0h40.
    g.clock = 1400;
    g.purges = 3;
    g.hintsUsed = 2;
    g.phase = Phase::lost;
    // The full order of a report for a lost game. The purge count takes the place of the seen or
    // never seen line, and no next chapter is announced.
    EXPECT_EQ(g.report(), (std::vector<Event>{
                              Event::pause(0.8),
                              line(LineStyle::sys, "end.report"),
                              line(LineStyle::plain, "midnight 0h40 | 2 memories | 3 nodes"),
                              line(LineStyle::plain, "purged 3"),
                              line(LineStyle::plain, "hints 2/3"),
                              line(LineStyle::sys, "end.again.lost"),
                          }));
}

TEST(Ending, TheReportPicksItsLinesByPhaseAndState)
{
    // Won by a granted path in a chapter with a next one.
    auto won = fixtureGame("chapter1");
    reportTexts(won);
    won.phase = Phase::won;
    won.grantedBy = "marina";
    won.hintLimit.reset();
    // Without a limit the count is printed as it stands, so -1 shows. With a limit it is raised to
    // at least 0, as the lost game below shows with -2 giving 0/3.
    won.hintsUsed = -1;
    won.everAwake = true;
    const auto w = won.report();
    // Eight events are the pause, the heading, the stats line and the five compared next. The size
    // check also ensures that no further line slips in before those five.
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(tail(w, 5), (std::vector<Event>{line(LineStyle::plain, "end.sentinel.seen"),
                                              line(LineStyle::plain, "as Marina"), line(LineStyle::plain, "hints -1"),
                                              line(LineStyle::ok, "end.next"), line(LineStyle::sys, "end.again.won")}));

    // Lost after a checkpoint; a negative count of hints shows as 0.
    auto lost = fixtureGame("chapter1");
    reportTexts(lost);
    lost.phase = Phase::lost;
    lost.grantedBy = "marina";
    lost.hintsUsed = -2;
    lost.checkpoint = Game::Checkpoint{"the relay", 4};
    // The path line would stand between the sentinel line and the hints. Its absence here shows
    // that grantedBy is reported only after a win, since this game has marina set as well.
    EXPECT_EQ(tail(lost.report(), 3),
              (std::vector<Event>{line(LineStyle::plain, "end.sentinel.never"), line(LineStyle::plain, "hints 0/3"),
                                  line(LineStyle::sys, "retry the relay")}));

    // A checkpoint says nothing after a win, nor while the choice is still awaited.
    auto waiting = fixtureGame("chapter1");
    waiting.phase = Phase::awaitingReply;
    waiting.checkpoint = Game::Checkpoint{"start", 0};
    EXPECT_EQ(waiting.report().back(), line(LineStyle::sys, "end.again.lost"));
}

TEST(Ending, TheReportUsesTheSingularOnlyWhereTheTableHasIt)
{
    auto g = fixtureGame("chapter1");
    reportTexts(g);
    // A singular text sits under the plural's key with ".one" added. Only purges has one at first,
    // so one memory still reads "1 memories" until the second half adds its entry.
    g.strings.table["end.sentinel.purged.one"] = "purged once";
    g.memories.push_back({"10.0.0.1/readme.txt", "Home", "10.0.0.1", {}});
    g.nodes.at("10.0.0.7").owned = false;  // only home is owned
    g.purges = 1;
    const auto events = g.report();
    ASSERT_GE(events.size(), 4u);
    // The clock is still at its start, 1320, which leaves 120 minutes to 1440: 2h00, with the
    // minutes padded to two digits.
    EXPECT_EQ(events[2], line(LineStyle::plain, "midnight 2h00 | 1 memories | 1 nodes"));
    EXPECT_EQ(events[3], line(LineStyle::plain, "purged once"));

    g.strings.table["end.memories.one"] = "one memory";
    EXPECT_EQ(g.report()[2], line(LineStyle::plain, "midnight 2h00 | one memory | 1 nodes"));
}

TEST(Ending, FadeStepsFireOnceEachInStoryOrderWhenDue)
{
    auto g = fixtureGame("archive");
    g.strings.table["fade.line"] = "You forget {0}.";
    g.strings.table["fade.stacks"] = "the stacks";
    // The fixture's own step, stacks, comes first in the story. These two follow it, one due at
    // 100 and one at 150, so a clock of 120 makes stacks and map due but not feed.
    g.story.fade->push_back(FadeStep{100, "map", {}});
    g.story.fade->push_back(FadeStep{150, "feed", {}});

    g.clock = 99;
    EXPECT_TRUE(g.fadeTick().empty());

    g.clock = 120;
    // Each step gives its fade event, a warning haptic, the line naming what is lost and then its
    // own beats, if it has them. The name is looked up under "fade." plus the target; map has no
    // entry, so its key appears in the sentence.
    EXPECT_EQ(g.fadeTick(), (std::vector<Event>{Event::fade("stacks"), Event::haptic(Haptic::warning),
                                                line(LineStyle::err, "You forget the stacks."),
                                                line(LineStyle::sys, "The stacks fade."), Event::fade("map"),
                                                Event::haptic(Haptic::warning), line(LineStyle::err, "You forget fade.map.")}));
    EXPECT_EQ(g.faded, (std::set<std::string>{"map", "stacks"}));
    // The steps already in faded are skipped, so a second call at the same clock gives nothing.
    EXPECT_TRUE(g.fadeTick().empty());

    g.clock = 500;
    // Time 500 is well past feed's 150, so only the phase can hold the step back. Nothing fades
    // once the final choice is awaited.
    g.phase = Phase::awaitingReply;
    EXPECT_TRUE(g.fadeTick().empty());
    EXPECT_FALSE(g.faded.count("feed"));
}

TEST(Ending, TraceWithoutAHuntShowsWhatTheSweepHasErased)
{
    auto g = fixtureGame("archive");
    g.strings.table["trace.vidod"] = "trail: {0}";
    g.strings.table["trace.faded"] = "faded: {0}";
    g.strings.table["fade.stacks"] = "the stacks";

    auto before = g.vidodTrace();
    EXPECT_EQ(before.events, (std::vector<Event>{line(LineStyle::err, "trace.nobody")}));
    EXPECT_FALSE(before.counted);

    // Start time 0 is a real start, distinct from no value. The sweep now counts as running
    // although it has erased nothing, and the trace becomes a counted one.
    g.sweepStart = 0;
    auto started = g.vidodTrace();
    EXPECT_EQ(started.events, (std::vector<Event>{line(LineStyle::hl, "trail: (none)")}));
    EXPECT_TRUE(started.counted);

    g.swept = {"10.2.0.2", "10.9.9.9", "10.2.0.1"};
    g.faded = {"stacks", "feed"};
    EXPECT_EQ(g.vidodTrace().events, (std::vector<Event>{line(LineStyle::hl, "trail: stacks, entry"),
                                                         line(LineStyle::err, "faded: fade.feed, the stacks")}));

    auto noSweep = fixtureGame("chapter1");
    // A start time alone is not enough: in this chapter the trace still answers that nobody is
    // there.
    noSweep.sweepStart = 0;
    EXPECT_EQ(noSweep.vidodTrace().events, (std::vector<Event>{line(LineStyle::err, "trace.nobody")}));
}

TEST(Ending, SpreadingOntoTheGatewayEndsTheChapter)
{
    auto g = fixtureGame("chapter1");
    g.current = "10.0.0.5";  // the gate: its login wants the ledger
    g.retained.insert("ledger");
    const auto events = g.execute("spread");
    EXPECT_EQ(g.phase, Phase::won);  // VORAVEVI never woke: no choice to make
    const std::vector<Event> closing{line(LineStyle::ravi, "\u203A Nobody noticed."),
                                     line(LineStyle::dm, "DM \u203A Marina: take care."), Event::pause(0.8)};
    // Searches for the closing run as a block because the spread command prints its own lines
    // first and the report follows. The three events must still be adjacent and in order.
    EXPECT_NE(std::search(events.begin(), events.end(), closing.begin(), closing.end()), events.end());
    EXPECT_EQ(events.back(), line(LineStyle::sys, "end.again.won"));

    auto seen = fixtureGame("chapter1");
    seen.current = "10.0.0.5";
    seen.retained.insert("ledger");
    // Same move, other outcome: having been awake once turns the immediate win into the question.
    seen.everAwake = true;
    EXPECT_EQ(seen.execute("spread").back(), line(LineStyle::hl, "Choose."));
    EXPECT_EQ(seen.phase, Phase::awaitingReply);
}

TEST(Ending, WaitingStopsTheChapterAndTheReplyEndsIt)
{
    auto g = fixtureGame("archive");
    g.story.ending.choices = {Choice{"go", {okBeat("gone")}, std::nullopt}};
    g.clock = 10;
    // The Portuguese verb works in an English game. The mark keeps 10, the time at which the
    // player chose to wait, while the clock jumps to 200.
    const auto waited = g.execute("esperar");
    EXPECT_EQ(g.phase, Phase::awaitingReply);
    EXPECT_EQ(g.marks.at("c5.wait"), "10");
    EXPECT_EQ(g.clock, 200);
    ASSERT_FALSE(waited.empty());
    EXPECT_EQ(waited.front(), line(LineStyle::ravi, "\u203A wait.ok"));

    const auto chosen = g.execute("reply go");
    EXPECT_EQ(g.phase, Phase::won);
    EXPECT_EQ(g.marks.at("final"), "go");  // the archive has an epilogue
    EXPECT_EQ(g.clock, 200);
    ASSERT_GE(chosen.size(), 2u);
    // Index 0 belongs to the epilogue's opening beat, so the choice's own beat comes second.
    EXPECT_EQ(chosen[1], line(LineStyle::ok, "gone"));
}

TEST(Ending, TheClockReachingTheStoppingTimeForcesTheStop)
{
    auto g = fixtureGame("archive");
    // Five minutes short of the stopping time, so the time scan takes is enough to reach it. The
    // stop then happens inside the same command, as a forced one: no wait mark, and provas is
    // still written, as "0" with no proofs held.
    g.clock = 195;
    const auto events = g.execute("scan");
    EXPECT_EQ(g.phase, Phase::awaitingReply);
    EXPECT_FALSE(g.marks.count("c5.wait"));
    EXPECT_EQ(g.marks.at("provas"), "0");
    EXPECT_NE(std::find(events.begin(), events.end(), line(LineStyle::ravi, "\u203A wait.forced")), events.end());
}

TEST(Ending, WhenNoChoiceHoldsEveryChoiceIsOffered)
{
    // A chapter whose conditions all fail would leave the player at an empty prompt.
    auto g = fixtureGame("chapter1");
    ChoiceCondition never;
    // Asks for a mark that this game does not have, so the condition fails for each of the four
    // choices.
    never.marks = Game::Marks{{"never", "set"}};
    for (auto& choice : g.story.ending.choices) choice.when = std::vector<ChoiceCondition>{never};
    EXPECT_EQ(ids(g.availableChoices()), (std::vector<std::string>{"stay", "leave", "burn", "count"}));

    g.phase = Phase::awaitingReply;
    EXPECT_EQ(g.suggestions(), (std::vector<std::string>{"reply stay", "reply leave", "reply burn", "reply count"}));
    // The fallback governs acceptance as well as display: burn is refused elsewhere but ends the
    // chapter here.
    g.execute("reply burn");
    EXPECT_EQ(g.phase, Phase::won);
}

// A final choice is named as its id is written, only lower-cased: no folding of accents.
TEST(Ending, TheFinalChoiceIsOnlyLowerCased)
{
    for (const char* typed : {"reply stay", "reply STAY", "responder Stay"}) {
        auto g = fixtureGame("chapter1");
        g.phase = Phase::awaitingReply;
        g.execute(typed);
        EXPECT_EQ(g.phase, Phase::won) << typed;
    }
    // An accented letter makes a different id, and a prefix such as "st" is not completed. Each is
    // answered with the prompt and leaves the choice open.
    for (const char* typed : {"reply stáy", "responder Stãy", "reply st"}) {
        auto g = fixtureGame("chapter1");
        g.phase = Phase::awaitingReply;
        EXPECT_EQ(g.execute(typed), (std::vector<Event>{line(LineStyle::sys, g.replyPrompt())})) << typed;
        EXPECT_EQ(g.phase, Phase::awaitingReply) << typed;
    }
}

// A question still open when the final choice comes is answered first: a choice id that only
// the final choices have gives the question's prompt again. While it is open the chips and the
// reply's completion offer only its answers, and the command that reaches the final choice
// prints its prompt last. The shipped chapters along a listed way with VORAVEVI's own question
// left unanswered (chapter one: who ran RAVI; chapter two: what it wants on the intranet).
TEST(Ending, AQuestionLeftOpenIsAnsweredBeforeTheFinalChoice)
{
    struct Case {
        std::string chapter;
        std::string path;
        std::string skipped;  // the answer not given on the way
        std::string answer;   // the answer given at the final choice
        std::string chosen;
        Game::Marks after;    // marks the chapter ends with
    };
    // In chapter one the listed answer, marina, is dropped and ravi is given later in its place.
    // In chapter two the same answer is only postponed from its usual point to the final choice.
    const std::vector<Case> cases{
        // Answering her that RAVI ran itself is what lets it ask her along.
        {"chapter1", "chapter1.hostile", "reply marina", "reply ravi", "reply junto", {{"sentinel", "junto"}}},
        {"chapter2", "chapter2.revealed", "reply arquivo", "reply arquivo", "reply contar", {}},
    };
    for (const auto& c : cases)
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(c.path + (language == Language::ptBR ? " pt-BR" : " en"));
            const auto lines =
                contentplay::lines(std::string(HALVANE_SOURCE_DIR) + "/tests/walkthroughs/paths/" + c.path + ".txt");
            Game::Marks marks;
            std::vector<std::string> commands;
            for (const auto& line : lines) {
                if (text::startsWith(line, "# marks:")) {
                    // The prefix is 8 characters long, so the stream starts right after the colon.
                    // It is split at blanks, and each piece at its first "=": "route=quiet" gives
                    // the key route and the value quiet.
                    std::istringstream in(line.substr(8));
                    for (std::string pair; in >> pair;) marks[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
                }
                if (!text::startsWith(line, "#") && line != c.skipped) commands.push_back(line);
            }
            // The last command of a walkthrough is its final choice. It is kept for the refusal
            // check below, its slot takes the late answer, and the new final choice goes behind
            // it, so the list must end in exactly these two.
            const auto taken = commands.back();
            commands.back() = c.answer;
            commands.push_back(c.chosen);
            commands = contentplay::carried(c.chapter, marks, commands, language);
            auto g = Game::chapter(c.chapter, language, marks, HALVANE_CONTENT_DIR);
            g.intro();
            std::vector<Event> reached;
            // Stops two short of the end, leaving the answer and the final choice for later. Only
            // the output of the last command run is kept, as its last line must be the open
            // question's prompt.
            for (std::size_t i = 0; i + 2 < commands.size(); ++i) reached = g.execute(commands[i]);
            ASSERT_EQ(g.phase, Phase::awaitingReply);
            ASSERT_TRUE(g.pendingAsk) << "the question is still open";

            const auto askLine = line(LineStyle::sys, *g.askPrompt());
            EXPECT_EQ(reached.back(), askLine) << "the question's prompt is the last line at the final choice";
            std::vector<std::string> chips, answers;
            for (const auto& choice : g.pendingAsk->choices) {
                chips.push_back("reply " + choice.id);
                answers.push_back(choice.id);
            }
            EXPECT_EQ(g.suggestions(), chips);
            EXPECT_EQ(g.basicSuggestions(), chips);
            EXPECT_EQ(g.completions("reply"), answers);
            EXPECT_EQ(g.execute("ls"), std::vector<Event>{askLine}) << "no other verb gets through";

            // The final choice taken on the listed way is not taken while the question is open.
            EXPECT_EQ(g.execute(taken), std::vector<Event>{askLine});
            EXPECT_EQ(g.phase, Phase::awaitingReply);

            // Answering clears the question but not the phase; only then do the suggestions switch
            // to the final choices, which must include the one about to be taken.
            g.execute(commands[commands.size() - 2]);
            EXPECT_FALSE(g.pendingAsk);
            EXPECT_EQ(g.phase, Phase::awaitingReply);
            const auto offered = g.suggestions();
            EXPECT_NE(std::find(offered.begin(), offered.end(), commands.back()), offered.end());
            g.execute(commands.back());
            EXPECT_EQ(g.phase, Phase::won);
            // Indexing adds an empty entry for a missing mark, so a missing one shows up as a
            // mismatch naming its key instead of an exception.
            for (const auto& [key, value] : c.after) EXPECT_EQ(g.marks[key], value) << key;
        }
}
