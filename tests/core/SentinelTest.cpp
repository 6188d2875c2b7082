// VORAVEVI: thresholds that play once until a purge, the purge itself, waking, blind spots and
// the suspicion that makes a person report the player.

#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace halvane {
namespace {

const std::string home = "10.0.0.1";
const std::string relay = "10.0.0.2";  // monitored, chat
const std::string vault = "10.0.0.3";  // monitored

// Chapter 1 in play, with texts that show their arguments.
Game playing()
{
    // The {0} texts are set before the game takes the table, so that the lines show which names a
    // purge filled in.
    auto strings = fixtures::strings();
    strings.table["purge.lock"] = "lock {0}";
    strings.table["purge.memories"] = "lost {0}";
    strings.table["purge.back"] = "back in {0}";
    strings.table["purge.hole"] = "› hole";
    Game game(fixtures::story("chapter1"), std::move(strings), "chapter1", {});
    game.phase = Phase::playing;
    return game;
}

Event sentinelLine(const std::string& text)
{
    return Event::line(LineStyle::sentinel, "[VORAVEVI] " + text);
}

// What wakeSentinel must return in full; a report that wakes VORAVEVI must end with the same three
// events.
std::vector<Event> wakeEvents()
{
    return {Event::haptic(Haptic::warning), Event::glitch(0.4), sentinelLine("I see you.")};
}

// Both halves use full attention on a monitored node, where a purge would otherwise follow, so
// only the guard under test can hold it back: first sleep, then the phase.
TEST(SentinelTest, ChecksNothingWhileAsleepOrOutsidePlay)
{
    auto game = playing();
    game.attention = 100;
    game.current = relay;
    EXPECT_TRUE(game.sentinelCheck().empty());

    game.sentinelAwake = true;
    game.phase = Phase::awaitingReply;
    EXPECT_TRUE(game.sentinelCheck().empty());
    EXPECT_EQ(game.purges, 0);
    EXPECT_EQ(game.current, relay);
    EXPECT_TRUE(game.spoken.empty());
}

// A level plays when attention has reached it and it is not yet in spoken. At 70 the levels 30 and
// 60 play and 90 stays quiet; at 65, after the dip to 10, both are still in the set, so nothing
// plays.
TEST(SentinelTest, ThresholdsPlayInStoryOrderOnceUntilAPurge)
{
    auto game = playing();
    game.sentinelAwake = true;
    game.attention = 70;
    EXPECT_EQ(game.sentinelCheck(), (std::vector<Event>{sentinelLine("Curious."), sentinelLine("Closer.")}));
    EXPECT_EQ(game.spoken, (std::set<std::int64_t>{30, 60}));

    game.attention = 10;
    EXPECT_TRUE(game.sentinelCheck().empty());
    game.attention = 65;
    EXPECT_TRUE(game.sentinelCheck().empty()) << "falling and rising again does not replay a level";
}

// The player is still on the start node, which is not monitored, so attention passes all three
// levels and is left at 100.
TEST(SentinelTest, FullAttentionOffAMonitoredNodePlaysTheLevelsButDoesNotPurge)
{
    auto game = playing();
    game.sentinelAwake = true;
    game.attention = 100;
    EXPECT_EQ(game.sentinelCheck(),
              (std::vector<Event>{sentinelLine("Curious."), sentinelLine("Closer."), sentinelLine("Found you.")}));
    EXPECT_EQ(game.purges, 0);
    EXPECT_EQ(game.attention, 100);
}

// A purge takes the memories of the node the player stands on, here two of the four, and drops
// that node from hidden while vault stays. Ownership goes, but discovered, the clock and the
// waking flags are kept.
TEST(SentinelTest, APurgeStripsTheNodeAndSendsThePlayerBack)
{
    auto game = playing();
    game.sentinelAwake = true;
    game.everAwake = true;
    game.current = relay;
    game.nodes[relay].owned = true;
    game.nodes[relay].discovered = true;
    game.hidden = {relay, vault};
    game.attention = 100;
    // With every level already spoken, no level line comes before the purge events.
    game.spoken = {30, 60, 90};
    game.memories = {
        Memory{home + "/readme.txt", "Readme", home, {"a"}},
        Memory{relay + "/chat.log", "Chat log", relay, {"b"}},
        Memory{vault + "/ledger.csv", "Ledger", vault, {"c"}},
        Memory{relay + "/chat-marina", "chat with Marina", relay, {"d"}},
    };
    game.clock = 500;

    const auto events = game.sentinelCheck();
    // The order matters to the tests below: four opening events, then the lock line, the lost
    // titles, the hole line and the way back. They skip those four or read index 5 directly.
    EXPECT_EQ(events, (std::vector<Event>{Event::glitch(1.6), Event::haptic(Haptic::heavy), sentinelLine("Purged."),
                                          Event::blackout(1.0), Event::line(LineStyle::err, "lock relay"),
                                          Event::line(LineStyle::err, "lost Chat log, chat with Marina"),
                                          Event::line(LineStyle::ravi, "› hole"),
                                          Event::line(LineStyle::sys, "back in home")}));
    EXPECT_EQ(game.purges, 1);
    ASSERT_EQ(game.memories.size(), 2u);
    EXPECT_EQ(game.memories[0].title, "Readme");
    EXPECT_EQ(game.memories[1].title, "Ledger");
    EXPECT_FALSE(game.nodes[relay].owned);
    EXPECT_TRUE(game.nodes[relay].discovered);
    EXPECT_EQ(game.hidden, (std::set<std::string>{vault}));
    EXPECT_EQ(game.current, home);
    EXPECT_EQ(game.attention, 20);
    EXPECT_TRUE(game.spoken.empty());
    EXPECT_TRUE(game.sentinelAwake);
    EXPECT_TRUE(game.everAwake);
    EXPECT_EQ(game.clock, 500);
    EXPECT_EQ(game.phase, Phase::playing);
}

// Calling purge directly bypasses the attention and monitoring conditions. The recall line must
// stand between the lost titles and the hole line.
TEST(SentinelTest, APurgeRecallsWhatEachLostFileLeftBehind)
{
    auto game = playing();
    game.sentinelAwake = true;
    game.memories = {Memory{home + "/.secret", "Secret", home, {}}, Memory{home + "/notes.txt", "Notes", home, {}}};

    // The purge of the start node itself: the player stays there, no longer owning it.
    const auto events = game.purge();
    EXPECT_EQ(std::vector<Event>(events.begin() + 4, events.end()),
              (std::vector<Event>{Event::line(LineStyle::err, "lock home"), Event::line(LineStyle::err, "lost Secret, Notes"),
                                  Event::line(LineStyle::ravi, "\u203A The key slips away."),
                                  Event::line(LineStyle::ravi, "› hole"), Event::line(LineStyle::sys, "back in home")}));
    EXPECT_EQ(game.current, home);
    EXPECT_FALSE(game.nodes[home].owned);
    EXPECT_TRUE(game.memories.empty());
}

// Index 5 is the lost line, after four opening events and the lock line. With no memories that
// line is dropped, not left blank: 4 opening events, lock, hole and back make 7, and the hole line
// moves up to index 5.
TEST(SentinelTest, APurgeNamesOneLostMemoryByTheSingularTextWhenThereIsOne)
{
    auto game = playing();
    game.memories = {Memory{home + "/notes.txt", "Notes", home, {}}};
    EXPECT_EQ(game.purge()[5], Event::line(LineStyle::err, "lost Notes")) << "no singular text: the plural stands";

    auto singular = playing();
    singular.strings.table["purge.memories.one"] = "lost one: {0}";
    singular.memories = {Memory{home + "/notes.txt", "Notes", home, {}}};
    EXPECT_EQ(singular.purge()[5], Event::line(LineStyle::err, "lost one: Notes"));

    auto nothing = playing();
    const auto events = nothing.purge();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[4], Event::line(LineStyle::err, "lock home"));
    EXPECT_EQ(events[5], Event::line(LineStyle::ravi, "› hole"));
}

// A node id that the story does not list must not stop the purge: the id stands in for the name,
// and the player still goes home.
TEST(SentinelTest, APurgeOnAnUnknownNodeNamesItByItsId)
{
    auto game = playing();
    game.current = "10.9.9.9";
    const auto events = game.purge();
    EXPECT_EQ(events[4], Event::line(LineStyle::err, "lock 10.9.9.9"));
    EXPECT_EQ(game.current, home);
}

// Two calls are needed. The first purges, since vault is monitored, and leaves attention at 20
// with spoken empty. The second finds level 10 reached and 30 not, so a single line plays.
TEST(SentinelTest, AfterAPurgeLevelsAtOrBelowTwentyPlayAgain)
{
    auto story = fixtures::story("chapter1");
    story.sentinel.thresholds.insert(story.sentinel.thresholds.begin(), Threshold{10, {Beat{}}});
    story.sentinel.thresholds.front().beats.front().sentinel = "Low.";
    Game game(std::move(story), fixtures::strings(), "chapter1", {});
    game.phase = Phase::playing;
    game.sentinelAwake = true;
    game.current = vault;
    game.attention = 100;
    game.sentinelCheck();
    EXPECT_EQ(game.attention, 20);
    EXPECT_EQ(game.sentinelCheck(), (std::vector<Event>{sentinelLine("Low.")}));
    EXPECT_EQ(game.spoken, (std::set<std::int64_t>{10}));
}

TEST(SentinelTest, WakingWarnsAndPlaysTheWakeBeats)
{
    auto game = playing();
    EXPECT_EQ(game.wakeSentinel(), wakeEvents());
    EXPECT_TRUE(game.sentinelAwake);
    EXPECT_TRUE(game.everAwake);
}

// An exception matches when the command starts with its text, ignoring letter case, and its
// knowledge is held; the first match in list order wins. With only blind.other held, lsof falls to
// the added LS entry; once blind.ls is held too, the earlier entry answers.
TEST(SentinelTest, ABlindSpotCoversACommandInAnyCaseOnceItsKnowledgeIsHeld)
{
    auto story = fixtures::story("chapter1");
    story.sentinel.exceptions->push_back(SentinelException{"LS", "blind.other", std::nullopt});
    Game game(std::move(story), fixtures::strings(), "chapter1", {});

    EXPECT_EQ(game.blindSpot("ls"), nullptr);
    game.retained.insert("blind.other");
    ASSERT_NE(game.blindSpot("lsof"), nullptr);
    EXPECT_EQ(game.blindSpot("lsof")->requires_, "blind.other") << "the first exception's knowledge is missing";

    game.retained.insert("blind.ls");
    for (const std::string name : {"ls", "LS", "Lsx"}) {
        const auto* spot = game.blindSpot(name);
        ASSERT_NE(spot, nullptr) << name;
        EXPECT_EQ(spot->requires_, "blind.ls");
    }
    EXPECT_EQ(game.blindSpot("l"), nullptr);
    EXPECT_EQ(game.blindSpot("xls"), nullptr);
    EXPECT_EQ(game.blindSpot(""), nullptr);
}

// The report comes only when the count reaches 2: the first and third questions give just the
// haptic, though the count goes on to 3. The report lifts attention from 12 to 40, and the wake
// events come last.
TEST(SentinelTest, TheSecondSuspiciousQuestionMakesThePersonReport)
{
    auto game = playing();
    const PersonData marina = game.people.at("marina");
    game.attention = 12;

    EXPECT_EQ(game.raiseSuspicion(marina), (std::vector<Event>{Event::haptic(Haptic::warning)}));
    EXPECT_FALSE(game.sentinelAwake);

    std::vector<Event> expected{Event::feed("mcosta:", "reporting this chat", FeedStyle::normal, 0.5),
                                sentinelLine("A report came in.")};
    for (const auto& e : wakeEvents()) expected.push_back(e);
    EXPECT_EQ(game.raiseSuspicion(marina), expected);
    EXPECT_TRUE(game.sentinelAwake);
    EXPECT_TRUE(game.everAwake);
    EXPECT_EQ(game.attention, 40);

    EXPECT_EQ(game.raiseSuspicion(marina), (std::vector<Event>{Event::haptic(Haptic::warning)}));
    EXPECT_EQ(game.suspicion.at("marina"), 3);
}

// The count starts at 1, so one question brings the report. VORAVEVI is already awake, so no wake
// events follow, and 40 acts as a floor, so attention of 70 stays.
TEST(SentinelTest, AReportToAWakeVoraveviKeepsHigherAttention)
{
    auto game = playing();
    game.sentinelAwake = true;
    game.attention = 70;
    PersonData silent = game.people.at("tomas");
    game.suspicion["tomas"] = 1;
    EXPECT_EQ(game.raiseSuspicion(silent),
              (std::vector<Event>{Event::feed("tvidal:", "", FeedStyle::normal, 0.5), sentinelLine("A report came in.")}));
    EXPECT_EQ(game.attention, 70);
}

// execute runs the check itself: ls adds at least the missing 3 to 97, and the purge happens
// inside the same call. The glitch is searched for because the command's own output shares the
// list.
TEST(SentinelTest, ACommandThatFillsAttentionOnAMonitoredNodePurgesAtOnce)
{
    auto story = fixtures::story("chapter1");
    story.prologue.reset();
    Game game(std::move(story), fixtures::strings(), "chapter1", {});
    game.sentinelAwake = true;
    game.current = relay;
    game.nodes[relay].owned = true;
    game.attention = 97;

    const auto events = game.execute("ls");
    EXPECT_NE(std::find(events.begin(), events.end(), Event::glitch(1.6)), events.end());
    EXPECT_EQ(game.purges, 1);
    EXPECT_EQ(game.current, home);
    EXPECT_EQ(game.attention, 20);
    EXPECT_FALSE(game.nodes[relay].owned);
}

}  // namespace
}  // namespace halvane
