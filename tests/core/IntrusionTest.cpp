/*
 * Drives a Game through the inspect, spread, hide, impersonate and memories verbs by calling
 * handle(verb, rest) and comparing the returned events in order, so an extra or misplaced line
 * fails. Tests start from a fixture game and write its public state directly, such as current,
 * retained, sentinelAwake or attention, then check the events, the counted flag and the state left
 * behind. Where expected events come from another routine, such as waking or the ending, a twin
 * game in the same starting state produces them. Many expected texts are a key and its arguments
 * joined by |, not final wording.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/TaggedGames.h"

#include <gtest/gtest.h>

#include <functional>

using namespace halvane;

namespace {

using Events = std::vector<Event>;

using namespace fixtures::ip;
using fixtures::line;
using fixtures::playing;

// Writes current directly, so no travel command runs; a test that needs the node owned or the
// sentinel awake has to set that itself.
Game at(const std::string& node)
{
    auto g = playing();
    g.current = node;
    return g;
}

// Keeps the parts in the order given. A single event in its own braces counts as a one-element
// part, which lets callers mix taken() with loose lines.
Events concat(std::initializer_list<Events> parts)
{
    Events out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The three events that open a successful spread. The caller passes the node's name already in
// capitals: kiosk is expected as spread.done|KIOSK.
Events taken(const std::string& upperName)
{
    return {Event::progress("progress.copy", 2.2), Event::haptic(Haptic::success),
            line(LineStyle::big, "spread.done|" + upperName)};
}

}  // namespace

// ---- inspect ----

TEST(Intrusion, InspectSizesUpTheDefenceOfTheNodeAndAlwaysCounts)
{
    struct Case {
        std::string node;
        std::set<std::string> known;
        Events events;
    };
    // The order is fixed: name and address, defence, hint, monitored warning, spread hint. The
    // document's hint shows only while access is lacking, and the spread hint only when the node
    // can be taken, so the two never appear together here. An owned node answers with a single
    // line.
    const std::vector<Case> cases{
        {relay,
         {},
         {line(LineStyle::plain, "relay (10.0.0.2)"), line(LineStyle::ok, "inspect.none"),
          line(LineStyle::err, "inspect.monitored"), line(LineStyle::sys, "inspect.spreadHint")}},
        {vault,
         {},
         {line(LineStyle::plain, "vault (10.0.0.3)"), line(LineStyle::err, "inspect.defense|Firewall|inspect.noAccess"),
          line(LineStyle::sys, "  Someone trusted could open it."), line(LineStyle::err, "inspect.monitored")}},
        {vault,
         {"access.vault"},
         {line(LineStyle::plain, "vault (10.0.0.3)"), line(LineStyle::ok, "inspect.defense|Firewall|inspect.access"),
          line(LineStyle::err, "inspect.monitored"), line(LineStyle::sys, "inspect.spreadHint")}},
        // No hint in the document: no hint line.
        {archive, {}, {line(LineStyle::plain, "archive (10.0.0.4)"), line(LineStyle::err, "inspect.defense|Cipher lock|inspect.noAccess")}},
        {archive,
         {"ledger"},
         {line(LineStyle::plain, "archive (10.0.0.4)"), line(LineStyle::ok, "inspect.defense|Cipher lock|inspect.access"),
          line(LineStyle::sys, "inspect.spreadHint")}},
        // A label alone keeps nobody out.
        {kiosk,
         {},
         {line(LineStyle::plain, "kiosk (10.0.0.6)"), line(LineStyle::ok, "inspect.defense|Welcome banner|inspect.access"),
          line(LineStyle::sys, "inspect.spreadHint")}},
        {home, {}, {line(LineStyle::sys, "inspect.owned")}},
    };
    for (const auto& c : cases) {
        auto g = at(c.node);
        // Replaces the whole set, so the access result depends on the case's own knowledge and not
        // on items the fixture may hold.
        g.retained = c.known;
        const auto result = g.handle("inspect", "");
        EXPECT_EQ(result.events, c.events) << c.node;
        EXPECT_TRUE(result.counted) << c.node;
    }
}

// ---- spread ----

TEST(Intrusion, SpreadTakesAnOpenNodeAndNamesTheCopy)
{
    auto g = at(kiosk);
    // Only the first word becomes the copy's name; "and more" is dropped.
    const auto result = g.handle("spread", "été-2.x_1 and more");
    EXPECT_EQ(result.events, concat({taken("KIOSK"), {line(LineStyle::sys, "spread.named|été-2.x_1")}}));
    EXPECT_TRUE(result.counted);
    EXPECT_TRUE(g.nodes.at(kiosk).owned);
    // The kiosk is not a watched node, as its inspect case shows by having no monitored line, so
    // taking it wakes nobody.
    EXPECT_FALSE(g.sentinelAwake);

    // Without a name the spread still succeeds and the spread.named line is left out.
    auto unnamed = at(kiosk);
    EXPECT_EQ(unnamed.handle("spread", "").events, taken("KIOSK"));
}

TEST(Intrusion, SpreadRefusesAnOwnedNodeABlockingDefenceAndABadName)
{
    struct Case {
        std::string node;
        std::string rest;
        Events events;
    };
    // Names are cut to the first word before they are checked, so "x! y" is reported as x!. The
    // combining accent is refused after a hyphen, although the same accent after a letter passes
    // in the next test.
    const std::vector<Case> cases{
        {home, "", {line(LineStyle::sys, "inspect.owned")}},
        {vault, "", {line(LineStyle::err, "spread.blocked|Firewall"), line(LineStyle::sys, "Someone trusted could open it.")}},
        // Without a hint in the document the second line is there, and empty.
        {archive, "x", {line(LineStyle::err, "spread.blocked|Cipher lock"), line(LineStyle::sys, "")}},
        {kiosk, "a/b", {line(LineStyle::err, "spread.badName|a/b")}},
        {kiosk, "x! y", {line(LineStyle::err, "spread.badName|x!")}},
        {kiosk, "-\u0301", {line(LineStyle::err, "spread.badName|-\u0301")}},
        {kiosk, "semi;colon", {line(LineStyle::err, "spread.badName|semi;colon")}},
    };
    for (const auto& c : cases) {
        auto g = at(c.node);
        // Home starts owned and the other nodes do not, so the test compares with the earlier
        // value instead of expecting false.
        const bool owned = g.nodes.at(c.node).owned;
        const auto result = g.handle("spread", c.rest);
        EXPECT_EQ(result.events, c.events) << c.node << " " << c.rest;
        EXPECT_FALSE(result.counted);
        EXPECT_EQ(g.nodes.at(c.node).owned, owned);
    }
}

TEST(Intrusion, CopyNamesMayUseLettersAndDigitsOfAnyScript)
{
    // Covers Han, Greek and Arabic-Indic characters, an e with a separate combining accent, the
    // punctuation . _ and -, and a Roman numeral that is one character.
    for (const std::string name : {"ravi", "R4VI", "名前", "Ωμέγα", "٣٤", "e\u0301te", "a.b_c-d", "Ⅻ"}) {
        auto g = at(kiosk);
        const auto result = g.handle("spread", name);
        EXPECT_TRUE(result.counted) << name;
        // The name line comes last because the kiosk is unwatched; on a watched node the waking
        // events would follow it.
        EXPECT_EQ(result.events.back(), line(LineStyle::sys, "spread.named|" + name));
    }
}

TEST(Intrusion, SpreadOnAWatchedNodeWakesVoravevi)
{
    auto g = at(relay);
    // Waking changes the game, so the expected events come from a second game in the same state,
    // leaving g to be changed by spread alone.
    auto twin = at(relay);
    const auto result = g.handle("spread", "copy");
    EXPECT_EQ(result.events, concat({taken("RELAY"), {line(LineStyle::sys, "spread.named|copy")}, twin.wakeSentinel()}));
    EXPECT_TRUE(g.sentinelAwake);
    EXPECT_TRUE(g.everAwake);
}

TEST(Intrusion, ABlindSpotKeepsVoraveviAsleep)
{
    // The fixture's blind spot covers names beginning "ls" once "blind.ls" is known.
    auto g = at(relay);
    // The blind spot needs both this knowledge and a matching name; the loop below takes away one
    // of them at a time.
    g.retained.insert("blind.ls");
    // LSD in capitals shows that the prefix "ls" is matched without regard to case. The "Unseen"
    // line then stands where the waking events would be.
    const auto result = g.handle("spread", "LSD");
    EXPECT_EQ(result.events, concat({taken("RELAY"), {line(LineStyle::sys, "spread.named|LSD"), line(LineStyle::ravi, "› Unseen.")}}));
    EXPECT_FALSE(g.sentinelAwake);

    // Unknown blind spot, or no name at all: VORAVEVI wakes.
    for (const std::string rest : {"lsd", ""}) {
        auto woken = at(relay);
        // The "lsd" round has a matching name, so its knowledge must be removed. The other round
        // has no name to match, so its knowledge is left alone.
        if (!rest.empty()) woken.retained.clear();
        woken.handle("spread", rest);
        EXPECT_TRUE(woken.sentinelAwake) << rest;
    }
}

TEST(Intrusion, SpreadWhileVoraveviIsAwakeNeitherWakesNorHides)
{
    auto g = at(relay);
    // Name and knowledge both fit the blind spot here, yet neither the "Unseen" line nor the
    // waking events appear, because the sentinel is already up.
    g.sentinelAwake = true;
    g.retained.insert("blind.ls");
    EXPECT_EQ(g.handle("spread", "ls").events, concat({taken("RELAY"), {line(LineStyle::sys, "spread.named|ls")}}));
}

TEST(Intrusion, SpreadOnTheGatewayPlaysItsBeatsAndThenTheEnding)
{
    auto g = at(gate);
    auto twin = at(gate);
    g.retained.insert("ledger");
    twin.retained.insert("ledger");
    const auto result = g.handle("spread", "");
    // The twin calls ending() without going through spread, so the ownership that spread sets has
    // to be written by hand first.
    twin.nodes.at(gate).owned = true;
    // Calling twin.ending() also moves the twin to its final phase, which the check on phase below
    // relies on.
    EXPECT_EQ(result.events, concat({taken("GATE"), {line(LineStyle::ok, "Through the gate.")}, twin.ending()}));
    EXPECT_TRUE(result.counted);
    EXPECT_EQ(g.phase, twin.phase);
    // Equal phases alone would also pass if both games were still playing.
    EXPECT_NE(g.phase, Phase::playing);
}

// ---- hide ----

TEST(Intrusion, HideCoolsVoraveviOncePerWatchedNode)
{
    auto g = at(relay);
    g.nodes.at(relay).owned = true;
    g.sentinelAwake = true;
    g.attention = 50;
    // The argument is ignored: hide acts on the current node.
    const auto result = g.handle("hide", "anything");
    EXPECT_EQ(result.events, (Events{Event::progress("hide", 1.6), line(LineStyle::ok, "hide.ok")}));
    EXPECT_TRUE(result.counted);
    // Hiding takes 30 off attention: 50 becomes 20.
    EXPECT_EQ(g.attention, 20);
    EXPECT_EQ(g.hidden, (std::set<std::string>{relay}));

    // The node is now in hidden, so a second attempt is refused, costs nothing and leaves
    // attention at 20.
    const auto again = g.handle("hide", "");
    EXPECT_EQ(again.events, (Events{line(LineStyle::sys, "hide.already")}));
    EXPECT_FALSE(again.counted);
    EXPECT_EQ(g.attention, 20);

    // Attention stops at zero: 20 less 30 gives 0, not -10.
    auto low = at(relay);
    low.nodes.at(relay).owned = true;
    low.sentinelAwake = true;
    low.attention = 20;
    low.handle("hide", "");
    EXPECT_EQ(low.attention, 0);
}

TEST(Intrusion, HideWithNobodyWatchingIsRefused)
{
    struct Case {
        std::string node;
        bool awake;
    };
    // The relay fails because the sentinel sleeps; home fails even while it is awake, so both a
    // watched node and an awake sentinel are needed.
    for (const auto& c : std::vector<Case>{{relay, false}, {home, true}, {home, false}}) {
        auto g = at(c.node);
        // Owning the node rules out missing ownership as the reason for the refusal.
        g.nodes.at(c.node).owned = true;
        g.sentinelAwake = c.awake;
        g.attention = 40;
        const auto result = g.handle("hide", "");
        EXPECT_EQ(result.events, (Events{line(LineStyle::sys, "hide.nobody")})) << c.node << c.awake;
        EXPECT_FALSE(result.counted);
        EXPECT_EQ(g.attention, 40);
        EXPECT_TRUE(g.hidden.empty());
    }
}

// ---- impersonate ----

TEST(Intrusion, ImpersonateTakesOnAPersonByTheirNormalisedId)
{
    struct Case {
        std::string rest;
        std::set<std::string> known;
        Events events;
        std::string persona;
    };
    // Spaces, case and accents are removed before the lookup, so "  TOMÁS " finds tomas. Lacking
    // style.tomas only adds a warning line; the persona is still taken. Lucas gets the separate
    // imp.self answer.
    const std::vector<Case> cases{
        {"tomas", {}, {line(LineStyle::ok, "imp.ok|tvidal"), line(LineStyle::ravi, "imp.noStyle|Tomás")}, "tomas"},
        {"  TOMÁS ", {"style.tomas"}, {line(LineStyle::ok, "imp.ok|tvidal")}, "tomas"},
        {"Lucas", {}, {line(LineStyle::ok, "imp.self|lreis"), line(LineStyle::ravi, "› imp.selfRavi")}, "lucas"},
    };
    for (const auto& c : cases) {
        auto g = playing();
        g.retained = c.known;
        const auto result = g.handle("impersonate", c.rest);
        EXPECT_EQ(result.events, c.events) << c.rest;
        EXPECT_TRUE(result.counted);
        EXPECT_EQ(g.persona, c.persona);
    }
}

TEST(Intrusion, ImpersonateSomeoneWithoutAStyleListsWhoCanBeWorn)
{
    // The whole argument is the id, unlike a copy's name in spread: "lucas reis" is refused
    // although its first word would match.
    for (const std::string rest : {"marina", "", "lucas reis", "nobody"}) {
        auto g = playing();
        // Starting with a persona shows that a refusal keeps the current one and does not clear
        // it.
        g.persona = "tomas";
        const auto result = g.handle("impersonate", rest);
        EXPECT_EQ(result.events, (Events{line(LineStyle::err, "imp.unknown|lucas, tomas")})) << rest;
        EXPECT_FALSE(result.counted);
        EXPECT_EQ(g.persona, "tomas");
    }
}

// ---- memories ----

TEST(Intrusion, MemoriesWithoutAnyAnswersNone)
{
    auto g = playing();
    const auto result = g.handle("memories", "");
    EXPECT_EQ(result.events, (Events{line(LineStyle::sys, "mem.none")}));
    EXPECT_TRUE(result.counted);
}

TEST(Intrusion, MemoriesAreGroupedByNodeInIdOrderAndWatchedOnesFlagged)
{
    auto g = playing();
    g.memories = {
        {"10.0.0.2/chat.log", "Chat", relay, {}},
        {"10.0.0.1/readme.txt", "Home", home, {}},
        {"10.0.0.2/chat-marina", "chat with Marina", relay, {}},
        {"desk/mail/inbox", "Inbox", "desk", {}},
        {"10.0.0.1/.secret", ".secret", home, {}},
    };
    const auto result = g.handle("memories", "");
    EXPECT_EQ(result.events,
              (Events{line(LineStyle::plain, "mem.header"), line(LineStyle::ok, "  home: Home, .secret"),
                      line(LineStyle::err, "  relay: Chat, chat with Marina"), line(LineStyle::ok, "  desk: Inbox"),
                      line(LineStyle::sys, "mem.risk")}));
    EXPECT_TRUE(result.counted);

    g.memories.erase(g.memories.begin());
    // After the first erase the list starts with Home, so begin() + 1 is "chat with Marina". With
    // both relay memories gone, the mem.risk line disappears too.
    g.memories.erase(g.memories.begin() + 1);
    EXPECT_EQ(g.handle("memories", "").events.back(), line(LineStyle::ok, "  desk: Inbox"));
}

TEST(Intrusion, MemoriesShowTheSpaceBarAndTheEchoes)
{
    auto g = playing("archive");
    EXPECT_EQ(g.handle("memories", "").events,
              (Events{line(LineStyle::hl, "space.bar|□□□□|0|4"), line(LineStyle::sys, "mem.none")}));

    // Both pieces of the song read: it can be carried.
    g.pieces = {"10.2.0.1/piece-a.txt", "10.2.0.2/piece-b.txt"};
    // One memory fills one cell of four. The song is offered before the memories, with its title
    // first and then the id to type.
    g.memories = {{"10.2.0.1/report.pdf", "report.pdf", "10.2.0.1", {}}};
    EXPECT_EQ(g.handle("memories", "").events,
              (Events{line(LineStyle::hl, "space.bar|■□□□|1|4"), line(LineStyle::sys, "mem.carriable|A song|song"),
                      line(LineStyle::plain, "mem.header"), line(LineStyle::ok, "  entry: report.pdf")}));

    // Carried, it takes its size, or nothing while its free marks hold.
    g.echoes = {"song"};
    // Index 1 is the line right after the bar. The number in brackets is the echo's effective
    // size, 2 now and 0 once hum is "1".
    EXPECT_EQ(g.handle("memories", "").events[1], line(LineStyle::ok, "  ◈ A song (2)"));
    g.marks["hum"] = "1";
    EXPECT_EQ(g.handle("memories", "").events[1], line(LineStyle::ok, "  ◈ A song (0)"));
}

TEST(Intrusion, AnOverfullSpaceShowsAFullBar)
{
    auto story = fixtures::story("archive");
    // With three memories and a limit of 2, the bar stops at two full cells while the figures
    // still report 3 and 2.
    story.memoryLimit = 2;
    auto g = playing(story);
    g.memories = {{"a", "A", "10.2.0.1", {}}, {"b", "B", "10.2.0.1", {}}, {"c", "C", "10.2.0.1", {}}};
    EXPECT_EQ(g.handle("memories", "").events.front(), line(LineStyle::hl, "space.bar|■■|3|2"));
}
