// The owner's computer between commands: whether the chapter has one, the timetable, watching,
// the levels of sight, the fading of perception, its thresholds and being caught.

#include "support/Desk.h"

#include <gtest/gtest.h>

using namespace halvane;
using desk::change;
using desk::line;

namespace {

// A small computer: Mail open, Notes closed; three levels of sight; the timetable and the
// perception thresholds are the test's own.
std::string clockwork(const std::string& schedule, const std::string& perception = "[]")
{
    // The arguments are pasted in as raw JSON, so each must be a complete array; "[]" gives an
    // empty timetable or no thresholds. Mail alone is marked open, so tests built on this computer
    // start from a window list of just "mail". The third level has no beats, and its "touch" is
    // there to be reached out of turn.
    return R"({
      "host": "10.1.0.2", "owner": "vera",
      "levels": [ { "requires": "see", "beats": [ { "sys": "level one" } ] },
                  { "requires": "read", "beats": [ { "sys": "level two" } ] },
                  { "requires": "touch" } ],
      "apps": [ { "id": "mail", "name": "Mail", "process": "mailer", "title": "Inbox", "open": true, "elements": [] },
                { "id": "notes", "name": "Notes", "process": "notesd", "title": "Notes", "elements": [] } ],
      "schedule": )" + schedule + R"(,
      "perception": )" + perception + R"(,
      "caught": [ { "err": "caught" } ]
    })";
}

Event sys(const std::string& text)
{
    return line(LineStyle::sys, text);
}

}  // namespace

TEST(DesktopState, TheDesktopExistsOnlyWhenTheModulesNameIt)
{
    auto story = fixtures::story("desk");
    // The modules are cleared before the story is moved into the game, because the desk is made
    // from them when the game is built.
    story.modules.reset();
    Game g(std::move(story), desk::strings(), "desk", {});
    desk::sit(g);
    // With no desk to read, these queries answer with null, false, "?" or an empty list, even with
    // the player seated, so callers need no check of their own first.
    EXPECT_EQ(g.desktop(), nullptr);
    EXPECT_FALSE(g.desk);
    EXPECT_FALSE(g.atDesktop());
    EXPECT_EQ(g.ownerName(), "?");
    EXPECT_EQ(g.app("mail"), nullptr);
    EXPECT_TRUE(g.deskTick(false).empty());
    EXPECT_FALSE(g.desktopView());
    EXPECT_TRUE(g.deskSuggestions().empty());

    const auto h = desk::game();
    ASSERT_NE(h.desktop(), nullptr);
    EXPECT_EQ(h.ownerName(), "Vera");
    ASSERT_NE(h.app("term"), nullptr);
    EXPECT_EQ(h.app("term")->name, "Terminal");
    EXPECT_EQ(h.app("Term"), nullptr);  // ids compare exactly
}

TEST(DesktopState, TheOwnerNameIsTheFirstWordOrAQuestionMark)
{
    auto g = desk::game();
    // A name of a single word has no space to cut at and must come back whole.
    g.people.at("vera").name = "Vera";
    EXPECT_EQ(g.ownerName(), "Vera");
    // The desk still names "vera" as its owner, but the person is gone: the lookup has to fall
    // back to "?" instead of failing.
    g.people.erase("vera");
    EXPECT_EQ(g.ownerName(), "?");
}

TEST(DesktopState, ThePlayerIsAtTheDesktopOnlyOnTheHostNodeAndOwningIt)
{
    auto g = desk::game();
    EXPECT_FALSE(g.atDesktop());  // on the edge node
    g.current = "10.1.0.2";
    EXPECT_FALSE(g.atDesktop());  // on the host, not owning it
    g.nodes.at("10.1.0.2").owned = true;
    EXPECT_TRUE(g.atDesktop());
}

TEST(DesktopState, TheDeskStartsFromTheDocument)
{
    const auto g = desk::game();
    ASSERT_TRUE(g.desk);
    // The list runs from back to front, so Terminal, the last, is the front window.
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "term"}));
    EXPECT_TRUE(g.desk->ownerHere);
    EXPECT_EQ(g.desk->vision, 0);

    // The owner's starting place comes from the document too: "present" set to false begins the
    // chapter with the owner away. Without a document there is no desk at all.
    auto data = desk::record(clockwork("[]"));
    data.present = false;
    const auto away = Game::makeDesk(data);
    ASSERT_TRUE(away);
    EXPECT_FALSE(away->ownerHere);
    EXPECT_FALSE(Game::makeDesk(std::nullopt));
}

TEST(DesktopState, BringingAWindowToTheFrontOpensItOnce)
{
    auto g = desk::game();
    // The doubled "term" is set by hand. Bringing it forward must remove both copies before adding
    // one at the end; dropping just the first would leave mail, term, term.
    g.desk->open = {"term", "mail", "term"};
    g.bringFront("term");
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "term"}));
    // Notes is not in the list, so there is nothing to remove and it is simply added at the front:
    // the same call opens a window and raises it.
    g.bringFront("notes");
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "term", "notes"}));
}

TEST(DesktopSchedule, EveryDueEntryPlaysInDocumentOrderAndOnlyOnce)
{
    auto g = desk::seated(clockwork(R"([
        { "at": 605, "open": "notes", "beats": [ { "sys": "one" } ] },
        { "at": 610, "focus": "mail", "beats": [ { "sys": "two" } ] },
        { "at": 700, "beats": [ { "sys": "later" } ] } ])"));
    EXPECT_TRUE(g.deskTick(false).empty());  // 600: nothing due yet

    // One tick at 615 passes both 605 and 610. An entry's window move is reported before its
    // beats, and the first entry is finished before the second starts.
    g.clock = 615;
    EXPECT_EQ(g.deskTick(false), (std::vector<Event>{change(DesktopChange::opened("notes")), sys("one"),
                                                     change(DesktopChange::focused("vera", "mail")), sys("two")}));
    // Opening Notes gives mail, notes; focusing Mail then moves it to the end, giving notes, mail.
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"notes", "mail"}));
    // Entries are remembered by their index in the timetable, which is what keeps the next tick,
    // at the same clock, silent.
    EXPECT_EQ(g.desk->fired, (std::set<std::int64_t>{0, 1}));
    EXPECT_TRUE(g.deskTick(false).empty());

    // An entry is due when the clock equals its time, not only once it has passed.
    g.clock = 700;
    EXPECT_EQ(g.deskTick(false), (std::vector<Event>{sys("later")}));
}

TEST(DesktopSchedule, AnEntryWhoseMarksDoNotHoldIsConsumedForGood)
{
    // Marks are tested once, at the tick where the entry comes due. A failed test still records it
    // as fired, so setting the mark afterwards cannot bring it back, and its window never opens.
    auto g = desk::seated(clockwork(R"([ { "at": 601, "ifMarks": { "late": "1" }, "open": "notes", "beats": [ { "sys": "late" } ] } ])"));
    g.clock = 601;
    EXPECT_TRUE(g.deskTick(false).empty());
    EXPECT_EQ(g.desk->fired, (std::set<std::int64_t>{0}));
    g.marks["late"] = "1";
    EXPECT_TRUE(g.deskTick(false).empty());
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail"}));
}

TEST(DesktopSchedule, AwayFromTheScreenTheOwnerStillActsButThePlayerLearnsNothing)
{
    // The player is not seated here. Sight 2 and a minVision of 0 rule out poor sight as the
    // reason for the silence: the beats, the seen and watched lines and the knowledge are dropped
    // because nobody is at the screen, while the window, the absence and the alert still take
    // effect.
    auto g = desk::game(clockwork(R"([ { "at": 601, "open": "notes", "away": true, "alert": 30,
        "beats": [ { "sys": "b" } ], "seen": [ { "sys": "s" } ], "watched": [ { "sys": "w" } ],
        "knowledge": [ "see" ], "minVision": 0 } ])"),
                        {{"skill.vision", "2"}});
    g.clock = 601;
    EXPECT_EQ(g.deskTick(false),
              (std::vector<Event>{change(DesktopChange::opened("notes")), change(DesktopChange::away(true))}));
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "notes"}));
    EXPECT_FALSE(g.desk->ownerHere);
    EXPECT_EQ(g.desk->perception, 30);
    EXPECT_TRUE(g.memories.empty());

    // Back at the screen later, the entry has gone by.
    desk::sit(g);
    // The entry was recorded as fired during the player's absence, so this watch finds nothing due
    // and gets the idle line.
    g.desk->watching = true;
    const auto events = g.deskTick(false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], line(LineStyle::ravi, "› desk.watchNothing(Vera)"));
}

TEST(DesktopSchedule, WindowMovesFollowTheOwnerWhateverWasOpen)
{
    auto g = desk::seated(clockwork(R"([ { "at": 601, "open": "notes" }, { "at": 602, "open": "mail" },
        { "at": 602, "close": "ghost" }, { "at": 602, "focus": "ghost" }, { "at": 603, "away": false } ])"));
    // All five entries come due in one tick, the three at 602 in document order.
    g.clock = 603;
    // Mail was already open: no "opened", but it comes to the front. A window that was never
    // open is still reported closed, and the owner may bring up a window no app has.
    EXPECT_EQ(g.deskTick(false),
              (std::vector<Event>{change(DesktopChange::opened("notes")), change(DesktopChange::closed("ghost")),
                                  change(DesktopChange::focused("vera", "ghost")), change(DesktopChange::away(false))}));
    // Step by step: mail, notes after the first entry; notes, mail after the second; closing
    // "ghost" changes nothing; focusing it adds it at the end.
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"notes", "mail", "ghost"}));
    EXPECT_TRUE(g.desk->ownerHere);
}

TEST(DesktopSchedule, SeenBeatsNeedSecondLevelSight)
{
    const auto entry = R"([ { "at": 601, "beats": [ { "sys": "b" } ], "seen": [ { "sys": "s" } ] } ])";
    // The same entry is played at sight 1 and at sight 2, so the extra "s" can come only from the
    // sight; it follows the ordinary beats.
    auto dim = desk::seated(clockwork(entry), {{"skill.vision", "1"}});
    dim.clock = 601;
    EXPECT_EQ(dim.deskTick(false), (std::vector<Event>{sys("b")}));

    auto sharp = desk::seated(clockwork(entry), {{"skill.vision", "2"}});
    sharp.clock = 601;
    EXPECT_EQ(sharp.deskTick(false), (std::vector<Event>{sys("b"), sys("s")}));
}

TEST(DesktopSchedule, AWatchedEntryBecomesAMemoryWhoseKnowledgeOpensSightAtOnce)
{
    // The player starts at sight 0, so minVision has to be 0 for this entry to be watchable.
    auto g = desk::seated(clockwork(R"([ { "at": 601, "minVision": 0, "watched": [ { "sys": "she types" } ], "knowledge": [ "see" ] } ])"));
    g.clock = 601;
    g.desk->watching = true;
    // The order matters: the memory is made before the levels of sight are checked, so the "see"
    // it carries opens level one in this same tick, not at the next command.
    EXPECT_EQ(g.deskTick(true),
              (std::vector<Event>{sys("she types"), change(DesktopChange::vision(1)), Event::haptic(Haptic::light),
                                  line(LineStyle::hl, "desk.vision(1)"), sys("level one")}));
    // The memory's id ends in the entry's index, and its title falls back to the general one
    // because the entry gives no memoryTitle.
    EXPECT_EQ(g.memories, (std::vector<Memory>{{"desk/watch/0", "desk.watchMemory(Vera)", "10.1.0.2", {"see"}}}));
    EXPECT_EQ(g.desk->vision, 1);
    // The tick ends the watch, and since it saw something the count of idle watches stays at 0.
    EXPECT_FALSE(g.desk->watching);
    EXPECT_EQ(g.desk->idleWatches, 0);
}

TEST(DesktopSchedule, AWatchedEntryWithEmptyKnowledgeStillCountsAndGivesAnEmptyMemory)
{
    auto g = desk::seated(clockwork(R"([ { "at": 601, "knowledge": [], "memoryTitle": "her coffee" } ])"),
                          {{"skill.vision", "1"}});
    g.clock = 601;
    g.desk->watching = true;
    // The entry has no lines to show, yet the idle line is missing too: a knowledge list that is
    // present but empty is enough to make the watch count.
    EXPECT_TRUE(g.deskTick(true).empty());
    EXPECT_EQ(g.memories, (std::vector<Memory>{{"desk/watch/0", "her coffee", "10.1.0.2", {}}}));
}

TEST(DesktopSchedule, WatchesThatSeeNothingTakeTheIdleLinesInTurn)
{
    // The only watched entry is out of range: sight 2 is above its maxVision.
    auto g = desk::seated(clockwork(R"([ { "at": 601, "maxVision": 1, "watched": [ { "sys": "w" } ], "knowledge": [ "x" ] } ])"),
                          {{"skill.vision", "2"}});
    // The entry fires in the first round without being seen; in the later rounds nothing is due,
    // so all five watches are idle.
    g.clock = 601;
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        // Set again in each round, because a tick clears it.
        g.desk->watching = true;
        const auto events = g.deskTick(true);
        ASSERT_EQ(events.size(), 1u);
        seen.push_back(events[0].as<Line>()->text);
    }
    // There are four idle lines, the first without a number in its key; the fifth watch wraps
    // round to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"› desk.watchNothing(Vera)", "› desk.watchNothing.2(Vera)",
                                              "› desk.watchNothing.3(Vera)", "› desk.watchNothing.4(Vera)",
                                              "› desk.watchNothing(Vera)"}));
    EXPECT_TRUE(g.memories.empty());
    // Without a watch, nothing is said.
    EXPECT_TRUE(g.deskTick(true).empty());
}

TEST(DesktopSchedule, SightRisesThroughEachLevelInOrderAndNeverDrops)
{
    auto g = desk::seated(clockwork("[]"));
    // Two levels become reachable at once. Sight does not jump to 2: each level makes its own
    // change, haptic, line and beats before the next.
    g.retained = {"see", "read"};
    EXPECT_EQ(g.deskTick(false),
              (std::vector<Event>{change(DesktopChange::vision(1)), Event::haptic(Haptic::light),
                                  line(LineStyle::hl, "desk.vision(1)"), sys("level one"),
                                  change(DesktopChange::vision(2)), Event::haptic(Haptic::light),
                                  line(LineStyle::hl, "desk.vision(2)"), sys("level two")}));
    EXPECT_EQ(g.desk->vision, 2);

    g.retained = {"touch"};  // the levels are reached in a row: the third alone opens nothing
    EXPECT_TRUE(g.deskTick(false).empty());
    // Counted again from the first level, the knowledge now reaches 0, as "see" is gone; the sight
    // already gained is kept.
    EXPECT_EQ(g.desk->vision, 2);
}

TEST(DesktopSchedule, SightCarriedFromEarlierChaptersCountsAsReached)
{
    auto g = desk::seated(clockwork("[]"), {{"skill.vision", "3"}});
    // Knowledge alone would give sight 1, below the carried 3, so the tick neither lowers the
    // sight nor announces anything.
    g.retained = {"see"};
    EXPECT_TRUE(g.deskTick(false).empty());
    EXPECT_EQ(g.desk->vision, 3);

    // A carried value that is not a number counts as 0.
    auto odd = desk::seated(clockwork("[]"), {{"skill.vision", "x"}});
    EXPECT_EQ(odd.desk->vision, 0);

    // A carried level below 0 announces from the first level, never below it.
    auto low = desk::seated(clockwork("[]"), {{"skill.vision", "-2"}});
    low.retained = {"see"};
    // Counting up from -2 would have announced -1 and 0 before 1; a single announcement is
    // expected.
    EXPECT_EQ(low.deskTick(false), (std::vector<Event>{change(DesktopChange::vision(1)), Event::haptic(Haptic::light),
                                                       line(LineStyle::hl, "desk.vision(1)"), sys("level one")}));
    EXPECT_EQ(low.desk->vision, 1);
}

TEST(DesktopSchedule, PerceptionFadesOnlyAfterPassiveCommands)
{
    auto g = desk::seated(clockwork("[]"));
    // The argument of deskTick tells whether the command was passive. A passive one takes off 2
    // with the owner here and 6 with the owner away: 10 to 8, unchanged after the active command,
    // then 2, and then 0, not -4.
    g.desk->perception = 10;
    g.deskTick(true);
    EXPECT_EQ(g.desk->perception, 8);  // owner here
    g.deskTick(false);
    EXPECT_EQ(g.desk->perception, 8);
    g.desk->ownerHere = false;
    g.deskTick(true);
    EXPECT_EQ(g.desk->perception, 2);  // owner away
    g.deskTick(true);
    EXPECT_EQ(g.desk->perception, 0);
}

TEST(DesktopSchedule, AnAlertToExactlyAHundredIsCaughtOnlyWithoutFading)
{
    const auto schedule = R"([ { "at": 601, "alert": 30 } ])";
    auto passive = desk::seated(clockwork(schedule));
    // The alert makes 70 into 100, but the passive tick fades it to 98 before the test for being
    // caught, so play goes on.
    passive.desk->perception = 70;
    passive.clock = 601;
    EXPECT_TRUE(passive.deskTick(true).empty());
    EXPECT_EQ(passive.desk->perception, 98);
    EXPECT_EQ(passive.phase, Phase::playing);

    // Caught wherever the player is: here on the edge node, away from the screen.
    auto active = desk::game(clockwork(schedule));
    active.desk->perception = 90;  // the alert is capped at 100
    active.clock = 601;
    const auto events = active.deskTick(false);
    EXPECT_EQ(active.desk->perception, 100);
    EXPECT_EQ(active.phase, Phase::lost);
    // Checked before indexing. Only the first three events are pinned, in order; more may follow
    // the caught beats.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], Event::glitch(1.2));
    EXPECT_EQ(events[1], Event::haptic(Haptic::heavy));
    EXPECT_EQ(events[2], line(LineStyle::err, "caught"));
    // Lost: later ticks do nothing.
    active.desk->watching = true;
    // The tick is passive, but once the chapter is lost even the fading stops: the watch is
    // cleared and perception stays at 100.
    EXPECT_TRUE(active.deskTick(true).empty());
    EXPECT_FALSE(active.desk->watching);
    EXPECT_EQ(active.desk->perception, 100);
}

TEST(DesktopSchedule, ANegativeAlertCalmsTheOwnerDownToZeroAtMost)
{
    auto g = desk::seated(clockwork(R"([ { "at": 601, "alert": -30 } ])"));
    // 20 less 30 would be -10; the result is held at 0.
    g.desk->perception = 20;
    g.clock = 601;
    g.deskTick(false);
    EXPECT_EQ(g.desk->perception, 0);
}

TEST(DesktopSchedule, ACalmedOwnerIgnoresAlerts)
{
    auto g = desk::seated(clockwork(R"([ { "at": 601, "alert": 60 } ])"));
    g.desk->aware = true;
    g.clock = 601;
    // An active tick does not fade, so the 0 below comes from the alert being ignored, not from it
    // wearing off.
    g.deskTick(false);
    EXPECT_EQ(g.desk->perception, 0);
}

TEST(DesktopSchedule, EachThresholdValuePlaysOnce)
{
    auto g = desk::seated(clockwork("[]", R"([ { "at": 20, "beats": [ { "sys": "twenty" } ] },
        { "at": 20, "beats": [ { "sys": "again" } ] }, { "at": 40, "beats": [ { "sys": "forty" } ] },
        { "at": 60, "beats": [ { "sys": "sixty" } ] } ])"));
    // 45 has passed both entries at 20 and the one at 40, but not the one at 60.
    g.desk->perception = 45;
    EXPECT_EQ(g.deskTick(false), (std::vector<Event>{sys("twenty"), sys("forty")}));
    // Thresholds are remembered by value, unlike timetable entries, which go by index. That is why
    // the second entry at 20 stays silent: its value was already spoken by the first.
    EXPECT_EQ(g.desk->spokenPerception, (std::set<std::int64_t>{20, 40}));
    EXPECT_TRUE(g.deskTick(false).empty());
    // Thresholds are tested after fading: 61 fades to 59, short of sixty.
    g.desk->perception = 61;
    EXPECT_TRUE(g.deskTick(true).empty());
}

TEST(DesktopSchedule, OutsideNormalPlayTheTickOnlyStopsTheWatch)
{
    auto g = desk::seated(clockwork(R"([ { "at": 601, "alert": 10, "beats": [ { "sys": "b" } ] } ])"));
    // Everything a tick could act on is prepared below: a due entry, a watch, perception at the
    // limit and the knowledge for level one. The phase alone must hold it back.
    g.phase = Phase::awaitingReply;
    g.clock = 601;
    g.desk->watching = true;
    g.desk->perception = 100;
    g.retained = {"see"};
    EXPECT_TRUE(g.deskTick(true).empty());
    EXPECT_FALSE(g.desk->watching);
    // The due entry is not used up, unlike one whose marks fail.
    EXPECT_TRUE(g.desk->fired.empty());
    // Neither faded by the passive tick nor raised by the alert, and a perception of 100 does not
    // get the player caught in this phase.
    EXPECT_EQ(g.desk->perception, 100);
    EXPECT_EQ(g.desk->vision, 0);
    EXPECT_EQ(g.phase, Phase::awaitingReply);
}
