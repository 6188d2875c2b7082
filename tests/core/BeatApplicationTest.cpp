/*
 * Feeds small lists of story beats, written as JSON, to Game::apply and checks both the events
 * returned and the state left behind. A list is worked through in order: each beat is gated on
 * marks and knowledge as they stand at that moment, then changes the game, so an earlier beat can
 * open or close a later one. The remaining tests cover the queries those gates rest on, knowledge,
 * marksMatch and found, along with a few lookups shared by other code. Clock and phase are outside
 * what apply may touch.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace halvane;
using ::testing::ElementsAre;

namespace {

// Goes through the JSON decoder instead of filling Beat fields by hand, so the tests also depend
// on the key names that story content uses. Malformed JSON throws and fails the test.
std::vector<Beat> beats(const char* text)
{
    const auto j = nlohmann::json::parse(text);
    std::vector<Beat> out;
    decode(json::Value(j, ""), out);
    return out;
}

// The network chapter in play, its prologue left behind.
Game playing(const Game::Marks& marks = {})
{
    // The marks given here are those inherited from earlier chapters, so they are in place before
    // any beat runs.
    auto g = Game::chapter("chapter1", Language::en, marks, fixtures::dir());
    g.skipPrologue();
    return g;
}

Event sys(const std::string& text)
{
    return Event::line(LineStyle::sys, text);
}

// Lines in this style are shown with a leading U+203A and a space, which the beat's own text does
// not contain.
Event ravi(const std::string& text)
{
    return Event::line(LineStyle::ravi, "\u203A " + text);
}

}  // namespace

// A missing list and an empty one are different inputs, and both must be accepted without any
// event.
TEST(BeatApplication, NothingOrAnEmptyListPlaysNothing)
{
    auto g = playing();
    EXPECT_TRUE(g.apply(std::optional<std::vector<Beat>>{}).empty());
    EXPECT_TRUE(g.apply(std::vector<Beat>{}).empty());
}

// Values are compared as text, so "01" does not match "1" although the numbers are equal. Marks
// the gate does not name are ignored.
TEST(BeatApplication, MarkGateNeedsTheExactValue)
{
    struct Case {
        Game::Marks marks;
        bool plays;
    };
    for (const auto& c : std::vector<Case>{{{{"door", "1"}}, true},
                                           {{{"door", "01"}}, false},
                                           {{}, false},
                                           {{{"door", "1"}, {"other", "x"}}, true}}) {
        auto g = playing(c.marks);
        const auto events = g.apply(beats(R"([{"ifMarks": {"door": "1"}, "sys": "open", "setMarks": {"seen": "y"}}])"));
        EXPECT_EQ(events.size(), c.plays ? 1u : 0u);
        // The gate covers the whole beat: when it fails, setMarks is skipped along with the line.
        EXPECT_EQ(g.marks.count("seen"), c.plays ? 1u : 0u) << "a skipped beat changes nothing";
    }
    auto g = playing();
    EXPECT_THAT(g.apply(beats(R"([{"sys": "always"}])")), ElementsAre(sys("always")));
}

// The first beat teaches "key", so the second plays and the third, which needs it absent, does
// not. The fourth lists two items and one is missing, so it stays silent: every listed item is
// required.
TEST(BeatApplication, KnowledgeGatesSeeWhatEarlierBeatsOfTheListTaught)
{
    auto g = playing();
    const auto events = g.apply(beats(R"([
        {"learn": ["key"]},
        {"ifKnows": ["key"], "sys": "known"},
        {"ifLacks": ["key"], "sys": "lacking"},
        {"ifKnows": ["key", "other"], "sys": "both"}
    ])"));
    EXPECT_THAT(events, ElementsAre(sys("known")));
}

TEST(BeatApplication, KnowledgeGatesReadHeldMemoriesAndEchoesCarriedFromEarlierChapters)
{
    // Echoes carried out of earlier chapters are retained as "echo." + id.
    auto g = playing({{"ecos", "mirror"}});
    // Nothing is retained for lab.map; holding this memory is enough to know it, and losing the
    // memory would lose the knowledge.
    g.memories.push_back(Memory{"10.0.0.1/readme.txt", "Home", "10.0.0.1", {"lab.map"}});
    const auto events = g.apply(beats(R"([
        {"ifKnows": ["lab.map"], "sys": "map"},
        {"ifLacks": ["echo.mirror"], "sys": "no mirror"},
        {"ifKnows": ["echo.mirror"], "sys": "mirror"}
    ])"));
    EXPECT_THAT(events, ElementsAre(sys("map"), sys("mirror")));
}

// hintBonus is taken off hintsUsed, which may go below zero: 1 - 2 = -1, and that leaves 4 hints.
// huntShift is added to the current value, 5 - 3 = 2, while setMarks overwrites what is there.
TEST(BeatApplication, StateChanges)
{
    auto g = playing({{"route", "loud"}});
    g.attention = 73;
    g.hintsUsed = 1;
    g.huntShift = 5;
    // None of these changes announces itself, so a beat made of them alone returns no event.
    EXPECT_TRUE(g.apply(beats(R"([{
        "setMarks": {"route": "quiet", "new": "1"},
        "hintBonus": 2,
        "huntShift": -3,
        "reveal": ["10.0.0.3", "10.9.9.9"],
        "learn": ["a", "b"],
        "objective": "Find the vault."
    }])")).empty());
    EXPECT_EQ(g.marks, (Game::Marks{{"route", "quiet"}, {"new", "1"}}));
    EXPECT_EQ(g.hintsUsed, -1);
    EXPECT_EQ(g.hintsLeft(), 4);
    EXPECT_EQ(g.huntShift, 2);
    EXPECT_TRUE(g.nodes.at("10.0.0.3").discovered);
    EXPECT_EQ(g.nodes.count("10.9.9.9"), 0u) << "an unknown id is skipped, not added";
    EXPECT_TRUE(g.retained.count("a") && g.retained.count("b"));
    EXPECT_EQ(g.objective, "Find the vault.");
}

// Two flags are kept: sentinelAwake follows the latest beat, while everAwake is set on the first
// waking and stays. Calming also clears attention, even when she was never awake.
TEST(BeatApplication, WakingAndCalmingVoravevi)
{
    auto g = playing();
    g.apply(beats(R"([{"sentinelAwake": true}])"));
    EXPECT_TRUE(g.sentinelAwake);
    EXPECT_TRUE(g.everAwake);

    g.attention = 73;
    g.apply(beats(R"([{"sentinelAwake": false}])"));
    EXPECT_FALSE(g.sentinelAwake);
    EXPECT_EQ(g.attention, 0);
    EXPECT_TRUE(g.everAwake) << "having been awake is not forgotten";

    auto fresh = playing();
    fresh.attention = 40;
    fresh.apply(beats(R"([{"sentinelAwake": false}])"));
    EXPECT_FALSE(fresh.everAwake);
    EXPECT_EQ(fresh.attention, 0);
}

TEST(BeatApplication, CheckpointIsRecordedAtTheLogLengthAndAnnouncedOncePerName)
{
    auto g = playing();
    g.log = {"ls", "read readme.txt"};
    EXPECT_THAT(g.apply(beats(R"([{"checkpoint": "door"}])")), ElementsAre(sys("checkpoint: door")));
    // The fields are the name, the number of commands logged so far and the clock. Two lines are
    // in the log, so the position is 2.
    EXPECT_EQ(g.checkpoint, (Game::Checkpoint{"door", 2, g.clock}));

    // The log is now three long, yet the position stays 2: repeating the current name neither
    // announces nor moves the checkpoint.
    g.log.push_back("scan");
    EXPECT_TRUE(g.apply(beats(R"([{"checkpoint": "door"}])")).empty()) << "the same name again is silent";
    EXPECT_EQ(g.checkpoint->at, 2);

    EXPECT_THAT(g.apply(beats(R"([{"checkpoint": "hall"}, {"checkpoint": "roof"}])")),
                ElementsAre(sys("checkpoint: hall"), sys("checkpoint: roof")));
    // Both names in the list are announced, but only the last is kept, now at log length 3.
    EXPECT_EQ(g.checkpoint, (Game::Checkpoint{"roof", 3, g.clock}));
}

// Only the checkpoint part is dropped outside play; the rest of the beat still runs.
TEST(BeatApplication, CheckpointOutsidePlayIsNeitherRecordedNorAnnounced)
{
    for (const auto phase : {Phase::prologue, Phase::awaitingReply}) {
        auto g = playing();
        g.phase = phase;
        EXPECT_THAT(g.apply(beats(R"([{"checkpoint": "x", "sys": "still shown"}])")), ElementsAre(sys("still shown")));
        EXPECT_FALSE(g.checkpoint);
    }
}

// The order within a beat is fixed and does not follow the JSON, where "ravi" is written before
// "pause" but the pause is played first. The ask comes last so that its question is the final
// thing shown.
TEST(BeatApplication, CheckpointLineComesBeforeTheBeatsOwnEventsAndTheAskAfter)
{
    auto g = playing();
    const auto events = g.apply(beats(R"([{
        "checkpoint": "c", "ravi": "hm", "pause": 0.2,
        "ask": {"id": "q", "choices": [{"id": "yes", "beats": []}]}
    }])"));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], sys("checkpoint: c"));
    EXPECT_EQ(events[1], Event::pause(0.2));
    EXPECT_EQ(events[2], ravi("hm"));
    // Fatal, because the next check follows this pointer, which is null when the event is not a
    // line.
    ASSERT_NE(events[3].as<Line>(), nullptr);
    EXPECT_EQ(events[3].as<Line>()->style, LineStyle::sys);
    ASSERT_TRUE(g.pendingAsk);
    EXPECT_EQ(g.pendingAsk->id, "q");
}

TEST(BeatApplication, ApplyNeitherMovesTheClockNorThePhase)
{
    auto g = playing();
    const auto clock = g.clock;
    g.apply(beats(R"([{"sentinelAwake": true, "checkpoint": "a", "learn": ["x"], "glitch": 0.1}])"));
    EXPECT_EQ(g.clock, clock);
    EXPECT_EQ(g.phase, Phase::playing);
}

// Items held twice count once: {x, y}, {y, z} and {r, x} together give r, x, y and z.
TEST(BeatApplication, KnowledgeIsTheUnionOfMemoriesAndRetainedItems)
{
    auto g = playing();
    EXPECT_TRUE(g.knowledge().empty());
    g.memories.push_back(Memory{"a", "A", "n", {"x", "y"}});
    g.memories.push_back(Memory{"b", "B", "n", {"y", "z"}});
    g.retained = {"r", "x"};
    EXPECT_EQ(g.knowledge(), (std::set<std::string>{"r", "x", "y", "z"}));
}

// No condition and an empty condition both match. Otherwise each named mark must exist with
// exactly that value.
TEST(BeatApplication, MarksMatchIsExactAndCaseSensitive)
{
    const auto g = playing({{"a", "1"}, {"b", "Yes"}});
    EXPECT_TRUE(g.marksMatch(std::optional<Game::Marks>{}));
    EXPECT_TRUE(g.marksMatch(Game::Marks{}));
    EXPECT_TRUE(g.marksMatch(Game::Marks{{"a", "1"}, {"b", "Yes"}}));
    EXPECT_FALSE(g.marksMatch(Game::Marks{{"b", "yes"}}));
    EXPECT_FALSE(g.marksMatch(Game::Marks{{"a", "1"}, {"c", ""}})) << "an absent mark never matches, not even empty";
}

TEST(BeatApplication, FoundNeedsEveryRequiredItemAndTheMarks)
{
    auto g = playing();
    // A reference into the story, which stays valid because the test changes only knowledge and
    // marks.
    const auto& home = g.story.nodes[0].files;  // readme.txt, .secret, notes.txt (requires lab.map), memo.txt (route=quiet)
    EXPECT_TRUE(g.found(home[0]));
    EXPECT_TRUE(g.found(home[1])) << "hidden files are found; hiding is the listing's business";
    EXPECT_FALSE(g.found(home[2]));
    EXPECT_FALSE(g.found(home[3]));
    // One change opens each of the two closed files: the item for notes.txt and the mark for
    // memo.txt.
    g.retained.insert("lab.map");
    g.marks["route"] = "quiet";
    EXPECT_TRUE(g.found(home[2]));
    EXPECT_TRUE(g.found(home[3]));
}

TEST(BeatApplication, SharedQueries)
{
    auto g = playing();
    const auto targets = g.targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->id, "marina");

    // This chapter answers with the network module, while the desk chapter answers with the list
    // in its own story.
    EXPECT_EQ(g.modules(), std::vector<std::string>{"network"});
    auto desk = Game::chapter("desk", Language::en, {}, fixtures::dir());
    EXPECT_EQ(desk.modules(), *desk.story.modules);

    EXPECT_EQ(g.currentName(), "home");
    // An id the chapter does not have yields a placeholder name instead of failing.
    g.current = "10.9.9.9";
    EXPECT_EQ(g.currentName(), "?");

    for (const auto& [name, first] : std::vector<std::pair<std::string, std::string>>{
             {"Marina Costa Alves", "Marina"}, {"Lucas", "Lucas"}, {"", ""}, {" Lucas Reis", ""}}) {
        PersonData person;
        person.name = name;
        // The first name is whatever stands before the first space, so a name that starts with a
        // space gives an empty one.
        EXPECT_EQ(Game::firstName(person), first) << name;
    }

    EXPECT_EQ(g.L("checkpoint.saved", {"x"}), "checkpoint: x");
    // A key with no entry comes back unchanged and its arguments are ignored.
    EXPECT_EQ(g.L("no.such.key", {"x"}), "no.such.key");
    EXPECT_EQ(g.orNone("text"), "text");
    EXPECT_EQ(g.orNone(""), "(none)");
    // An empty string table has no word for "none", so orNone falls back to a built-in one,
    // without the brackets of the fixture's text.
    Game bare(fixtures::story("chapter1"), Strings{}, "chapter1", {});
    EXPECT_EQ(bare.orNone(""), "none");
}
