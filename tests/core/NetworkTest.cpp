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

// Joins the parts in the order given, which matters because event lists are compared element by
// element.
Events concat(std::initializer_list<Events> parts)
{
    Events out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The joke comes in two halves because the listing is printed between them: the crash and restart
// first, then the two lines in lsJokeEnd.
const Events lsJoke{line(LineStyle::err, "bug.ls.crash1"), line(LineStyle::err, "bug.ls.crash2"),
                    Event::haptic(Haptic::warning),        Event::glitch(0.9),
                    Event::pause(0.6),                     line(LineStyle::sys, "bug.ls.restart")};
const Events lsJokeEnd{line(LineStyle::ravi, "› bug.ls.ravi1"), line(LineStyle::ravi, "› bug.ls.ravi2")};

// All rows travel in a single event, joined by newlines, and the legend follows as a second one.
Events listing(const std::string& lines)
{
    return {line(LineStyle::plain, lines), line(LineStyle::sys, "ls.legend")};
}

}  // namespace

// ---- ls ----

TEST(Network, LsOptionsShowHiddenFilesOrAnswerForTheFirstBadLetter)
{
    struct Case {
        std::string rest;
        bool all;
        std::string badOption;  // empty when the options are fine
    };
    // Only a and A ask for hidden files; l, h and 1 are accepted without effect. Words without a
    // dash are skipped, and so is a lone dash. "--all" is matched whole and in lower case, so
    // other long options are read letter by letter and fail at their second dash. A bad "é" is
    // reported as a whole character, not as its first byte.
    const std::vector<Case> cases{
        {"", false, ""},       {"-a", true, ""},      {"-A", true, ""},        {"--all", true, ""},
        {"-la", true, ""},     {"-1a", true, ""},     {"-lh1", false, ""},     {"stuff -a", true, ""},
        {"-l -A", true, ""},   {"-", false, ""},      {"-x", false, "x"},      {"--help", false, "-"},
        {"-ax", false, "x"},   {"-a -lz", false, "z"}, {"-é", false, "é"},      {"--ALL", false, "-"},
    };
    for (const auto& c : cases) {
        // A new game for each case, since the first successful "-a" sets seesHidden and would
        // silence the joke in later rows.
        auto g = playing();
        const auto result = g.handle("ls", c.rest);
        if (!c.badOption.empty()) {
            EXPECT_EQ(result.events, (Events{line(LineStyle::err, "bug.ls.option|" + c.badOption)})) << c.rest;
            EXPECT_FALSE(result.counted) << c.rest;
            EXPECT_TRUE(g.readEver.empty()) << c.rest;
            // "-ax" has already met a valid "a" when it fails at "x", so the options must all be
            // checked before any of them takes effect.
            EXPECT_FALSE(g.seesHidden) << c.rest;
            continue;
        }
        const auto expected = c.all ? concat({lsJoke, listing("  · readme.txt\n  · .secret"), lsJokeEnd})
                                    : listing("  · readme.txt");
        EXPECT_EQ(result.events, expected) << c.rest;
        EXPECT_TRUE(result.counted) << c.rest;
        // The listing is remembered per node, under "ls:" and the node's address.
        EXPECT_EQ(g.readEver, (std::set<std::string>{"ls:" + home})) << c.rest;
        EXPECT_EQ(g.seesHidden, c.all) << c.rest;
    }
}

TEST(Network, TheHiddenFileJokePlaysOnceAndNeverForAPlayerWhoAlreadySeesHidden)
{
    auto g = playing();
    EXPECT_EQ(g.handle("ls", "-a").events, concat({lsJoke, listing("  · readme.txt\n  · .secret"), lsJokeEnd}));
    // seesHidden only silences the joke. Hidden files still have to be asked for every time, as
    // the plain ls after this shows.
    EXPECT_EQ(g.handle("ls", "-a").events, listing("  · readme.txt\n  · .secret"));
    EXPECT_EQ(g.handle("ls", "").events, listing("  · readme.txt"));

    // The hidden skill carried in from an earlier chapter.
    Game skilled(fixtures::story("chapter1"), fixtures::taggedStrings(), "chapter1", {{"skill.hidden", "1"}});
    skilled.phase = Phase::playing;
    // The mark passed to the constructor already sets the skill, so even the first "--all" lists
    // without the joke.
    EXPECT_EQ(skilled.handle("ls", "--all").events, listing("  · readme.txt\n  · .secret"));
}

TEST(Network, LsShowsWhatIsFoundAndMarksWhatIsRemembered)
{
    auto g = playing();
    // This mark alone opens memo.txt; notes.txt stays out of the list until its knowledge is held.
    g.marks["route"] = "quiet";
    EXPECT_EQ(g.handle("ls", "").events, listing("  · readme.txt\n  · memo.txt"));

    g.handle("read", "readme.txt");  // gives "lab.map", which opens notes.txt
    // The diamond marks a file held in memory. What readme.txt taught takes effect at once, so
    // notes.txt appears in the very next listing.
    EXPECT_EQ(g.handle("ls", "").events, listing("  ◆ readme.txt\n  · notes.txt\n  · memo.txt"));
    // A hidden file can be read by name without having been listed. Doing so does not set
    // seesHidden, which is why the joke still plays below.
    g.handle("read", ".secret");
    EXPECT_EQ(g.handle("ls", "-a").events,
              concat({lsJoke, listing("  ◆ readme.txt\n  ◆ .secret\n  · notes.txt\n  · memo.txt"), lsJokeEnd}));
}

TEST(Network, LsWithNothingFoundAnswersEmptyEvenWithHiddenFiles)
{
    auto story = fixtures::story("chapter1");
    auto& files = story.nodes.front().files;
    files.erase(files.begin());  // readme.txt; left: a hidden file and two gated ones
    // The hidden file is now first. Giving it a requirement that nothing meets shows that hidden
    // files are gated like any other.
    files.front().requires_ = std::vector<std::string>{"nothing.known"};
    auto g = playing(story);
    // Keeps the joke out of the way, so that the answer to "-a" is the empty line alone.
    g.seesHidden = true;
    for (const std::string rest : {"", "-a"}) {
        const auto result = g.handle("ls", rest);
        EXPECT_EQ(result.events, (Events{line(LineStyle::sys, "ls.empty")})) << rest;
        // An empty listing has no legend, yet it still counts as a command.
        EXPECT_TRUE(result.counted);
    }
}

TEST(Network, LsTagsBaitFilesOnlyWhileTheHuntersSenseIsKnown)
{
    auto g = playing("archive");
    g.current = "10.2.0.2";
    // Ownership is set by hand because ls refuses on a node the player does not own.
    g.nodes.at(g.current).owned = true;
    EXPECT_EQ(g.handle("ls", "").events, listing("  · piece-b.txt\n  · decoy.txt"));
    // The bait is listed with or without this knowledge; the sense only adds the tag at the end of
    // its row.
    g.retained.insert("warden.sense");
    EXPECT_EQ(g.handle("ls", "").events, listing("  · piece-b.txt\n  · decoy.txt  ls.bait"));
}

TEST(Network, ReadAndLsAndHideRefuseOnANodeNotOwned)
{
    // The three verbs share one refusal, and it leaves no trace: no turn, no listing remembered
    // and no memory taken.
    for (const std::string verb : {"ls", "read", "hide"}) {
        auto g = playing();
        g.current = relay;
        const auto result = g.handle(verb, "chat.log");
        EXPECT_EQ(result.events, (Events{line(LineStyle::err, "notOwned")})) << verb;
        EXPECT_FALSE(result.counted);
        EXPECT_TRUE(g.readEver.empty());
        EXPECT_TRUE(g.memories.empty());
    }
}

// ---- read ----

TEST(Network, ReadingAFileTakesItsMemoryAndPlaysItsBeatsOnce)
{
    auto g = playing();
    const auto first = g.handle("read", "readme.txt");
    EXPECT_EQ(first.events, (Events{line(LineStyle::file, "This is home."), line(LineStyle::file, "The relay is next door."),
                                    line(LineStyle::ravi, "› A map!")}));
    EXPECT_TRUE(first.counted);
    // A memory's id is the node's address and the file name joined by a slash. After it come the
    // title, the node and the knowledge the file gives.
    EXPECT_EQ(g.memories, (std::vector<Memory>{{home + "/readme.txt", "Home", home, {"lab.map"}}}));
    EXPECT_TRUE(g.readEver.count(home + "/readme.txt"));
    EXPECT_TRUE(g.nodes.at(vault).discovered);  // the beat's reveal

    // Undone by hand, so that a beat playing a second time would show up as the vault being
    // discovered again.
    g.nodes.at(vault).discovered = false;
    const auto again = g.handle("read", "readme.txt");
    EXPECT_EQ(again.events, (Events{line(LineStyle::file, "This is home."), line(LineStyle::file, "The relay is next door.")}));
    EXPECT_TRUE(again.counted);
    EXPECT_EQ(g.memories.size(), 1u);
    EXPECT_FALSE(g.nodes.at(vault).discovered);
}

TEST(Network, AFileReadAgainAfterItsMemoryWasLostComesBackWithoutItsBeats)
{
    auto g = playing();
    g.handle("read", "readme.txt");
    // Only the memory goes. readEver still holds the file, and that is how the game tells a
    // forgotten file from a new one.
    g.memories.clear();  // forgotten
    g.nodes.at(vault).discovered = false;

    const auto result = g.handle("read", "readme.txt");
    // The remembering line stands where the beat's own line stood on the first read.
    EXPECT_EQ(result.events, (Events{line(LineStyle::file, "This is home."), line(LineStyle::file, "The relay is next door."),
                                     line(LineStyle::ravi, "read.remember")}));
    EXPECT_TRUE(result.counted);
    EXPECT_EQ(g.memories.size(), 1u);
    EXPECT_FALSE(g.nodes.at(vault).discovered);
}

TEST(Network, ReadFindsOnlyFilesThatShowByTheirExactName)
{
    struct Case {
        std::string rest;
        std::string shown;  // the not-found argument
    };
    // A file that exists but does not show gets the same answer as one that does not exist, so the
    // reply never gives it away. An empty name is reported as "none".
    const std::vector<Case> cases{
        {"README.TXT", "README.TXT"},  // names compare exactly
        {"readme", "readme"},
        {"notes.txt", "notes.txt"},  // needs "lab.map"
        {"memo.txt", "memo.txt"},    // needs the mark route=quiet
        {"chat.log", "chat.log"},    // on another node
        {"", "none"},
    };
    for (const auto& c : cases) {
        auto g = playing();
        const auto result = g.handle("read", c.rest);
        EXPECT_EQ(result.events, (Events{line(LineStyle::err, "read.notFound|" + c.shown)})) << c.rest;
        EXPECT_FALSE(result.counted);
        EXPECT_TRUE(g.memories.empty());
    }
}

TEST(Network, GatedAndHiddenFilesCanBeReadOnceTheyShow)
{
    auto g = playing();
    // Knowledge put straight into retained opens a gate just as knowledge held in a memory does.
    g.retained.insert("lab.map");
    g.marks["route"] = "quiet";
    for (const std::string name : {"notes.txt", "memo.txt", ".secret"}) {
        const auto result = g.handle("read", name);
        EXPECT_TRUE(result.counted) << name;
        EXPECT_EQ(result.events.front().kind(), Event::Kind::line);
        EXPECT_EQ(g.memories.back().id, home + "/" + name);
    }
    EXPECT_EQ(g.memories[0].title, "notes.txt");  // no memory title: the file's name
    // A file that teaches nothing still takes its place among the memories.
    EXPECT_TRUE(g.memories[1].knowledge.empty());
    EXPECT_FALSE(g.seesHidden);
}

TEST(Network, ABaitCountsWhenFirstReadEvenWithoutRoom)
{
    auto story = fixtures::story("archive");
    // With a limit of zero there is never room, not even for the first memory.
    story.memoryLimit = 0;
    auto g = playing(story);
    g.current = "10.2.0.2";
    g.nodes.at(g.current).owned = true;

    const auto result = g.handle("read", "decoy.txt");
    // Must stop the test here if the list is empty, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(result.events.empty());
    EXPECT_EQ(result.events.front(), line(LineStyle::file, "nothing here"));
    EXPECT_TRUE(result.counted);
    // The bait is charged for the reading and not for the keeping. The second read below adds
    // nothing, although no memory exists to show that the file was seen before.
    EXPECT_EQ(g.baits, 1);
    EXPECT_TRUE(g.memories.empty());

    g.handle("read", "decoy.txt");
    EXPECT_EQ(g.baits, 1);
}

TEST(Network, WithoutRoomTheFileIsShownAndNotKept)
{
    auto story = fixtures::story("chapter1");
    story.memoryLimit = 0;
    auto g = playing(story);
    // The twin makes the expected events, so g is touched only by the command under test.
    auto twin = playing(story);
    // Refers into the twin's own story, so it stays valid for as long as the twin does.
    const auto& file = twin.story.nodes.front().files.front();

    const auto result = g.handle("read", "readme.txt");
    // The file's text comes first, then whatever readWithoutRoom answers. This fixes the order
    // without repeating that method's wording.
    const auto expected = concat({{line(LineStyle::file, "This is home."), line(LineStyle::file, "The relay is next door.")},
                                  twin.readWithoutRoom(file, home + "/readme.txt")});
    EXPECT_EQ(result.events, expected);
    EXPECT_TRUE(result.counted);
    EXPECT_TRUE(g.memories.empty());
}

TEST(Network, FragmentsAreKeptAsPiecesAndCountedTowardsTheirEcho)
{
    auto g = playing("archive");
    const auto first = g.handle("read", "piece-a.txt");
    // The arguments are the echo's name, the pieces held and the pieces it needs: one of two here.
    EXPECT_EQ(first.events, (Events{line(LineStyle::file, "half of a song"), line(LineStyle::sys, "fragment.piece|song|1|2")}));
    EXPECT_TRUE(first.counted);
    EXPECT_TRUE(g.memories.empty());
    // Pieces are kept in a set of their own under the same kind of id, and they take no room among
    // the memories.
    EXPECT_EQ(g.pieces, (std::set<std::string>{"10.2.0.1/piece-a.txt"}));
    EXPECT_TRUE(g.readEver.count("10.2.0.1/piece-a.txt"));

    const auto again = g.handle("read", "piece-a.txt");
    // Reading a held piece again shows only its text, with no progress line, because the count has
    // not moved.
    EXPECT_EQ(again.events, (Events{line(LineStyle::file, "half of a song")}));
    EXPECT_TRUE(again.counted);

    g.current = "10.2.0.2";
    g.nodes.at(g.current).owned = true;
    g.story.nodes[1].files[0].knowledge = std::vector<std::string>{"song.half"};
    // The running node keeps its own copy of the story's data, so the edit above has to be copied
    // over before read can see it.
    g.nodes.at(g.current).data = g.story.nodes[1];
    EXPECT_EQ(g.handle("read", "piece-b.txt").events,
              (Events{line(LineStyle::file, "the other half"), line(LineStyle::sys, "fragment.complete|song")}));
    // A fragment makes no memory, so the knowledge it gives goes straight into retained.
    EXPECT_TRUE(g.retained.count("song.half"));
    EXPECT_TRUE(g.memories.empty());
}

// ---- scan ----

TEST(Network, ScanListsTheNeighboursMakesThemKnownAndExplainsItselfOnce)
{
    auto g = playing();
    // Hidden first, so that finding it discovered afterwards can only be the work of the scan.
    g.nodes.at(kiosk).discovered = false;
    const auto first = g.handle("scan", "");
    // All neighbours share one event. Each row has the address and the name in fixed columns, then
    // the defence, then the VORAVEVI mark where the node has one.
    EXPECT_EQ(first.events, (Events{Event::progress("scan", 1.1),
                                    line(LineStyle::ok, "  10.0.0.2     relay        scan.noDefense  · VORAVEVI\n"
                                                        "  10.0.0.6     kiosk        scan.defense|Welcome banner"),
                                    line(LineStyle::ravi, "scan.first.ravi"), line(LineStyle::sys, "scan.first.hint")}));
    EXPECT_TRUE(first.counted);
    EXPECT_TRUE(g.nodes.at(kiosk).discovered);
    // This entry is what keeps the two explaining lines out of the next scan.
    EXPECT_TRUE(g.readEver.count("scan"));

    // From an unowned node; home shows as the player's own.
    g.current = relay;
    const auto second = g.handle("scan", "");
    EXPECT_EQ(second.events, (Events{Event::progress("scan", 1.1),
                                     line(LineStyle::ok, "  10.0.0.1     home         scan.here\n"
                                                         "  10.0.0.3     vault        scan.defense|Firewall  · VORAVEVI\n"
                                                         "  10.0.0.4     archive      scan.defense|Cipher lock\n"
                                                         "  10.0.0.5     gate         scan.defense|Login")}));
    EXPECT_TRUE(second.counted);
    for (const auto& id : {vault, archive, gate}) EXPECT_TRUE(g.nodes.at(id).discovered) << id;
    // A scan makes known only the nodes it lists, and this one is in neither listing.
    EXPECT_FALSE(g.nodes.at(dead).discovered);
}

TEST(Network, ScanColumnsAreTwelveUtf16UnitsPaddedOrCut)
{
    struct Case {
        std::string ip;
        std::string name;
        std::string row;
    };
    // Both columns follow the same rule, so the 13-character address loses its last digit. "𝔸𝔹ℂ"
    // takes 2 + 2 + 1 = 5 units and gets 7 spaces of padding. In the last row 11 letters leave one
    // unit free, too little for a character of two, so it is dropped whole and a space fills the
    // gap.
    const std::vector<Case> cases{
        {"10.100.200.30", "short", "  10.100.200.3 short        "},
        {"x", "exactly12chr", "  x            exactly12chr "},
        {"y", "a much longer name", "  y            a much longe "},
        {"z", "névoa-açaí", "  z            névoa-açaí   "},       // accents count one each
        {"w", "𝔸𝔹ℂ", "  w            𝔸𝔹ℂ        "},               // two units, two units, one
        {"v", "abcdefghijk𝔸", "  v            abcdefghijk  "},  // a character never split in half
    };
    for (const auto& c : cases) {
        auto story = fixtures::story("chapter1");
        story.nodes.front().links = {c.ip, "10.9.9.9"};  // an id without a node is skipped
        // Left without a defence, which is why every expected row ends in "scan.noDefense".
        NodeData node;
        node.ip = c.ip;
        node.name = c.name;
        story.nodes.push_back(node);
        auto g = playing(story);
        const auto events = g.handle("scan", "").events;
        // The progress event comes first and the rows second, so the index below needs at least
        // two events.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[1], line(LineStyle::ok, c.row + "scan.noDefense")) << c.name;
    }
}

TEST(Network, ScanWithoutNeighboursShowsAnEmptyLine)
{
    auto g = playing();
    g.current = dead;
    // Marks the first scan as done, which keeps its explanation out of the expected events.
    g.readEver.insert("scan");
    const auto result = g.handle("scan", "");
    EXPECT_EQ(result.events, (Events{Event::progress("scan", 1.1), line(LineStyle::ok, "")}));
    EXPECT_TRUE(result.counted);
}

// ---- link and back ----

TEST(Network, LinkRefusesUnknownCurrentAndClosedNodesForFree)
{
    struct Case {
        std::string rest;
        std::function<void(Game&)> setup;
        Event answer;
    };
    // The argument is taken as typed, so a trailing space makes the address unknown. "link.off"
    // names the node and its defence, which is blank when it has none. The kiosk is closed both in
    // its data and in the game's set and answers "link.off", so its data is looked at first; the
    // relay is closed only in the set and gets the other answer.
    const std::vector<Case> cases{
        {"10.0.0.9", {}, line(LineStyle::err, "link.unknown|10.0.0.9")},
        {"", {}, line(LineStyle::err, "link.unknown|none")},
        {vault, {}, line(LineStyle::err, "link.unknown|10.0.0.3")},  // exists, not yet discovered
        {kiosk, {}, line(LineStyle::err, "link.unknown|10.0.0.6")},  // known but unlisted
        {kiosk + " ", {}, line(LineStyle::err, "link.unknown|10.0.0.6 ")},
        {home, {}, line(LineStyle::sys, "link.already")},
        {dead, [](Game& g) { g.nodes.at(dead).discovered = true; }, line(LineStyle::err, "link.off|dead|")},
        {kiosk,
         [](Game& g) {
             g.nodes.at(kiosk).discovered = true;
             g.nodes.at(kiosk).data.closed = true;
             g.closed.insert(kiosk);
         },
         line(LineStyle::err, "link.off|kiosk|Welcome banner")},
        {relay, [](Game& g) { g.closed.insert(relay); }, line(LineStyle::err, "hunt.isClosed|relay")},
    };
    for (const auto& c : cases) {
        auto g = playing();
        // Most rows have no setup, and calling an empty std::function throws.
        if (c.setup) c.setup(g);
        const auto result = g.handle("link", c.rest);
        EXPECT_EQ(result.events, (Events{c.answer})) << c.rest;
        EXPECT_FALSE(result.counted) << c.rest;
        // A refusal must leave the player in place as well as cost nothing.
        EXPECT_EQ(g.current, home) << c.rest;
    }
}

TEST(Network, LinkMovesToAKnownNodeAndWarnsOfVoraveviOnlyWhileItIsAwake)
{
    for (const bool awake : {false, true}) {
        auto g = playing();
        g.sentinelAwake = awake;
        const auto result = g.handle("link", relay);
        auto expected = Events{Event::progress("link", 0.6), line(LineStyle::ok, "link.ok|relay|10.0.0.2"),
                               line(LineStyle::sys, "link.noFragment")};
        // The warning goes last, after the line about the missing fragment.
        if (awake) expected.push_back(line(LineStyle::err, "link.monitored"));
        EXPECT_EQ(result.events, expected) << awake;
        EXPECT_TRUE(result.counted);
        EXPECT_EQ(g.current, relay);
        // Arriving is not taking: the relay stays unowned, and ls or read would still be refused
        // there.
        EXPECT_FALSE(g.nodes.at(relay).owned);
    }
}

TEST(Network, LinkToAnOwnedNodeNeedsNoFragmentLine)
{
    auto g = playing();
    g.current = relay;
    // Home is owned from the start, so the arrival line ends the answer.
    const auto result = g.handle("link", home);
    EXPECT_EQ(result.events, (Events{Event::progress("link", 0.6), line(LineStyle::ok, "link.ok|home|10.0.0.1")}));
    EXPECT_TRUE(result.counted);
}

TEST(Network, ALoginDefenceTakesTheNodeOnArrivalWithTheRightKnowledge)
{
    auto g = playing();
    g.current = relay;
    // link accepts only nodes already discovered, so the gate has to be made known by hand.
    g.nodes.at(gate).discovered = true;

    // Without the key it is an ordinary arrival.
    EXPECT_EQ(g.handle("link", gate).events, (Events{Event::progress("link", 0.6), line(LineStyle::ok, "link.ok|gate|10.0.0.5"),
                                                     line(LineStyle::sys, "link.noFragment")}));
    EXPECT_FALSE(g.nodes.at(gate).owned);

    // The first link moved the player to the gate; without going back, the second would only
    // answer "link.already".
    g.current = relay;
    g.retained.insert("ledger");
    const auto result = g.handle("link", gate);
    // The login line takes the place of the missing-fragment line, and the gate's own text follows
    // it.
    EXPECT_EQ(result.events, (Events{Event::progress("link", 0.6), line(LineStyle::ok, "link.ok|gate|10.0.0.5"),
                                     line(LineStyle::ok, "link.login|gate"), line(LineStyle::ok, "Through the gate.")}));
    EXPECT_TRUE(result.counted);
    EXPECT_TRUE(g.nodes.at(gate).owned);
    EXPECT_EQ(g.current, gate);
}

TEST(Network, OnlyALoginDefenceIsPassedByArriving)
{
    // Open or shut, any other defence lets the player arrive without taking the node.
    struct Case {
        std::string node;
        std::set<std::string> known;
    };
    // The vault and the archive are each tried without any knowledge and with one piece of it. The
    // answer must not differ, because arriving leaves these defences alone.
    const std::vector<Case> cases{
        {vault, {}}, {vault, {"access.vault"}}, {archive, {}}, {archive, {"secret.key"}}, {kiosk, {}},
    };
    for (const auto& c : cases) {
        auto g = playing();
        g.current = relay;
        g.nodes.at(c.node).discovered = true;
        // Replaces the whole set, so each row knows exactly what it lists.
        g.retained = c.known;
        const auto result = g.handle("link", c.node);
        const auto& name = g.nodes.at(c.node).data.name;
        EXPECT_EQ(result.events, (Events{Event::progress("link", 0.6), line(LineStyle::ok, "link.ok|" + name + "|" + c.node),
                                         line(LineStyle::sys, "link.noFragment")}))
            << c.node;
        EXPECT_TRUE(result.counted);
        EXPECT_EQ(g.current, c.node);
        EXPECT_FALSE(g.nodes.at(c.node).owned);
    }
}

TEST(Network, LinkToTheSweepsExitIsTheExitAttempt)
{
    auto g = playing("archive");
    auto twin = playing("archive");
    // Both games need the same starting point, or comparing their results would prove nothing.
    g.nodes.at("10.2.0.3").discovered = twin.nodes.at("10.2.0.3").discovered = true;
    const auto result = g.handle("link", "10.2.0.3");
    // Calls the exit attempt directly on the twin. The test fixes only that link hands over to it,
    // whatever the attempt then decides about events, cost and place.
    const auto expected = twin.tryExit(*twin.story.sweep);
    EXPECT_EQ(result.events, expected.events);
    EXPECT_EQ(result.counted, expected.counted);
    EXPECT_EQ(g.current, twin.current);
}

TEST(Network, BackReturnsToTheStartWhateverIsClosed)
{
    auto g = playing();
    EXPECT_EQ(g.handle("back", "").events, (Events{line(LineStyle::sys, "back.already")}));
    // Going back while already at the start is answered for free.
    EXPECT_FALSE(g.handle("back", "").counted);

    g.current = vault;
    // link refuses a node in this set, but back must not, or the player could be cut off from the
    // start.
    g.closed.insert(home);
    // The extra word is ignored, since back takes no argument. The vault also need not be a
    // neighbour of home.
    const auto result = g.handle("back", "now");
    EXPECT_EQ(result.events, (Events{line(LineStyle::ok, "back.ok|home")}));
    EXPECT_TRUE(result.counted);
    EXPECT_EQ(g.current, home);
}
