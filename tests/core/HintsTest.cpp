/*
 * Checks how a Game chooses the hint to offer, which conditions hold, and what taking a hint
 * costs. Chapters loaded from the fixture folder are put straight into play with short hint texts,
 * so the expected events can be written out whole. currentHint() picks by the state of the moment,
 * hintEvents() turns the pick into lines, and useHint(), or the verb through execute(), also
 * raises hintsUsed and moves the clock. The tests write that state directly between calls, and
 * each builds its own games.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/Shipped.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

Game fixtureGame(const std::string& name)
{
    Game g = Game::chapter(name, Language::en, {}, fixtures::dir());
    // Hints are answered with "hint.none" outside Phase::playing, so the phase is set by hand
    // before a test asks for one.
    g.phase = Phase::playing;
    // The placeholders take the hints used, the limit and the minutes, as in "hint 3/3 +10".
    // "hint.none" is not added here, and the tests expect the bare key as its text.
    g.strings.table.insert({{"hint.try", "try: {0}"},
                            {"hint.used", "hint {0}/{1} +{2}"},
                            {"hint.usedFree", "hint +{0}"},
                            {"hint.out", "\u203A none left"}});
    return g;
}

HintCondition condition(const char* text)
{
    // parse() throws on malformed JSON, so a typing slip in a case fails the test instead of
    // passing as an empty condition.
    const auto j = nlohmann::json::parse(text);
    HintCondition c;
    decode(json::Value(j, ""), c);
    return c;
}

Event line(LineStyle style, std::string text)
{
    return Event::line(style, std::move(text));
}

}  // namespace

TEST(Hints, TheFirstMatchingHintInFileOrderIsCurrent)
{
    auto g = fixtureGame("chapter1");
    // ASSERT, not EXPECT: with no current hint the next line would dereference null.
    ASSERT_TRUE(g.currentHint());
    EXPECT_EQ(g.currentHint()->ravi, "Read what is here.");  // the catch-all third hint holds too

    // Knowing the map rules out the first hint, so the search stops at the second. Asking twice
    // gives the same answer, since looking at the hint uses nothing up.
    g.retained.insert("lab.map");
    EXPECT_EQ(g.currentHint()->ravi, "The vault needs a friend.");
    EXPECT_EQ(g.currentHint()->ravi, "The vault needs a friend.");

    // Owning this node rules out the second hint as well, which leaves the catch-all.
    g.nodes.at("10.0.0.3").owned = true;
    EXPECT_EQ(g.currentHint()->ravi, "Keep going.");

    g.story.hints.reset();
    EXPECT_EQ(g.currentHint(), nullptr);
}

TEST(Hints, EachPartOfAConditionTestsItsOwnPieceOfState)
{
    // At home (owned), relay known, vault unknown; lab.map known; VORAVEVI awake at 40; route quiet.
    auto g = fixtureGame("chapter1");
    g.retained.insert("lab.map");
    g.sentinelAwake = true;
    g.attention = 40;
    g.marks["route"] = "quiet";

    struct Case {
        const char* json;
        bool holds;
    };
    const std::vector<Case> cases{
        {R"({})", true},
        {R"({"has": ["lab.map"]})", true},
        {R"({"has": ["lab.map", "ledger"]})", false},
        {R"({"lacks": ["ledger"]})", true},
        {R"({"lacks": ["lab.map"]})", false},
        {R"({"owns": ["10.0.0.1"]})", true},
        {R"({"owns": ["10.0.0.2"]})", false},
        {R"({"owns": ["10.9.9.9"]})", false},
        {R"({"notOwns": ["10.9.9.9", "10.0.0.2"]})", true},
        {R"({"notOwns": ["10.0.0.1"]})", false},
        {R"({"discovered": ["10.0.0.2"]})", true},
        {R"({"discovered": ["10.0.0.3"]})", false},
        {R"({"discovered": ["10.9.9.9"]})", false},
        {R"({"notDiscovered": ["10.0.0.3", "10.9.9.9"]})", true},
        {R"({"notDiscovered": ["10.0.0.2"]})", false},
        {R"({"at": "10.0.0.1"})", true},
        {R"({"at": "10.0.0.1 "})", false},
        {R"({"notAt": "10.0.0.1"})", false},
        {R"({"notAt": "10.0.0.2"})", true},
        {R"({"awake": true})", true},
        {R"({"awake": false})", false},
        {R"({"minAttention": 40})", true},
        {R"({"minAttention": 41})", false},
        {R"({"marks": {"route": "quiet"}})", true},
        {R"({"marks": {"route": "Quiet"}})", false},
        {R"({"vision": 0})", true},
        {R"({"vision": 1})", false},
        {R"({"ownerHere": false})", false},
        {R"({"ownerHere": true})", false},
        {R"({"has": ["lab.map"], "at": "10.0.0.2"})", false},
    };
    for (const auto& c : cases) EXPECT_EQ(g.matches(condition(c.json)), c.holds) << c.json;

    // The bound is inclusive: 40 met it in the table, and one point less does not.
    g.attention = 39;
    EXPECT_FALSE(g.matches(condition(R"({"minAttention": 40})")));
}

TEST(Hints, VisionAndTheOwnerAreReadFromTheDesk)
{
    auto g = fixtureGame("desk");
    ASSERT_TRUE(g.desk);
    EXPECT_TRUE(g.matches(condition(R"({"vision": 0, "ownerHere": true})")));
    EXPECT_FALSE(g.matches(condition(R"({"ownerHere": false})")));
    // Both values are written on the desk itself, and the next calls must see them: nothing is
    // remembered from the earlier match.
    g.desk->vision = 2;
    g.desk->ownerHere = false;
    EXPECT_TRUE(g.matches(condition(R"({"vision": 2, "ownerHere": false})")));
    EXPECT_FALSE(g.matches(condition(R"({"vision": 0})")));
    EXPECT_EQ(g.currentHint()->ravi, "She is away.");
}

TEST(Hints, TakingAHintChargesTheBudgetAndTenMinutes)
{
    auto g = fixtureGame("chapter1");
    g.hintsUsed = 2;
    const auto clock = g.clock;
    // The count includes the hint being given: 2 used before the call reads as 3/3. The hint comes
    // first, then the commands to try, then the price.
    EXPECT_EQ(g.useHint(), (std::vector<Event>{line(LineStyle::ravi, "\u203A Read what is here."),
                                               line(LineStyle::sys, "try: ls, read readme.txt"),
                                               line(LineStyle::sys, "hint 3/3 +10")}));
    EXPECT_EQ(g.hintsUsed, 3);
    EXPECT_EQ(g.clock, clock + 10);

    // Used up: RAVI says so, as the table writes it, and nothing moves.
    EXPECT_EQ(g.useHint(), (std::vector<Event>{line(LineStyle::ravi, "\u203A none left")}));
    EXPECT_EQ(g.hintsUsed, 3);
    EXPECT_EQ(g.clock, clock + 10);

    // A bonus from the story gives hints back.
    g.hintsUsed = -1;
    g.useHint();
    EXPECT_EQ(g.hintsUsed, 0);
}

TEST(Hints, WithoutALimitHintsNeverRunOut)
{
    auto g = fixtureGame("chapter1");
    // Without a limit there is no total to show, so the "hint.usedFree" text is used, with the
    // minutes alone. The count still rises, from 50 to 51.
    g.hintLimit.reset();
    g.hintsUsed = 50;
    const auto events = g.useHint();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.back(), line(LineStyle::sys, "hint +10"));
    EXPECT_EQ(g.hintsUsed, 51);
}

TEST(Hints, NoHintAnswersNoneWithoutCharging)
{
    const std::vector<Event> none{line(LineStyle::sys, "hint.none")};

    // A chapter without hints, and a spent budget with no hint matching: "none", not "out".
    auto bare = fixtureGame("chapter1");
    bare.story.hints.reset();
    bare.hintsUsed = 3;
    // Also serves the loop below: its games load the same chapter, so they start at the same
    // minute.
    const auto clock = bare.clock;
    EXPECT_EQ(bare.useHint(), none);
    EXPECT_EQ(bare.hintEvents(), none);
    EXPECT_EQ(bare.clock, clock);
    EXPECT_EQ(bare.hintsUsed, 3);

    // Outside play, even with a hint that holds.
    for (const auto phase : {Phase::prologue, Phase::awaitingReply, Phase::won, Phase::lost}) {
        auto g = fixtureGame("chapter1");
        g.phase = phase;
        EXPECT_EQ(g.useHint(), none);
        EXPECT_EQ(g.hintEvents(), none);
        EXPECT_EQ(g.hintsUsed, 0);
        EXPECT_EQ(g.clock, clock);
    }
}

TEST(Hints, OnlyTheVoiceSentinelSpeaksAsVoravevi)
{
    auto g = fixtureGame("chapter1");
    g.retained.insert("lab.map");
    EXPECT_EQ(g.hintEvents(), (std::vector<Event>{line(LineStyle::sentinel, "[VORAVEVI] The vault needs a friend.")}));

    (*g.story.hints)[1].voice = "Sentinel";
    EXPECT_EQ(g.hintEvents(), (std::vector<Event>{line(LineStyle::ravi, "\u203A The vault needs a friend.")}));
}

TEST(Hints, TheHintVerbTakesAHintThroughTheCommandCycle)
{
    auto g = fixtureGame("chapter1");
    // The fixture starts in play, so the phase is put back for skipPrologue() to begin the chapter
    // by the game's own route.
    g.phase = Phase::prologue;
    g.skipPrologue();
    // Set above zero so that the reset by the command shows.
    g.idle = 4;
    const auto clock = g.clock;
    // Another name for the hint verb, accepted with a capital; the log keeps it as typed.
    const auto events = g.execute("Dica");
    // The command cycle may add events after the hint, so only the first three are compared.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<Event>(events.begin(), events.begin() + 3),
              (std::vector<Event>{line(LineStyle::ravi, "\u203A Read what is here."),
                                  line(LineStyle::sys, "try: ls, read readme.txt"), line(LineStyle::sys, "hint 1/3 +10")}));
    EXPECT_EQ(g.clock, clock + 10);
    EXPECT_EQ(g.hintsUsed, 1);
    EXPECT_EQ(g.idle, 0);
    EXPECT_EQ(g.log.back(), "Dica");
}

// Every hint given is paid for: asked for twice, the same hint is shown twice and costs twice,
// whatever comes between; with the budget spent it is refused like any other.
TEST(Hints, AHintAskedForAgainIsShownAndChargedAgain)
{
    auto g = fixtureGame("chapter1");
    g.phase = Phase::prologue;
    g.skipPrologue();
    const auto told = [](const char* used) {
        return std::vector<Event>{line(LineStyle::ravi, "\u203A Read what is here."),
                                  line(LineStyle::sys, "try: ls, read readme.txt"), line(LineStyle::sys, used)};
    };
    const auto start = g.clock;
    EXPECT_EQ(g.execute("hint"), told("hint 1/3 +10"));
    EXPECT_EQ(g.execute("hint"), told("hint 2/3 +10"));
    // "help" moves no clock: the total below is three hints and nothing more.
    g.execute("help");
    EXPECT_EQ(g.execute("hint"), told("hint 3/3 +10"));
    EXPECT_EQ(g.hintsUsed, 3);
    EXPECT_EQ(g.clock, start + 3 * Game::hintCost);
    EXPECT_EQ(g.execute("hint"), std::vector<Event>{line(LineStyle::ravi, "\u203A none left")});
    EXPECT_EQ(g.clock, start + 3 * Game::hintCost);

    // The shipped chapters, in both languages: the first hint, asked for again after a listing.
    for (const auto language : {Language::ptBR, Language::en}) {
        auto shippedGame = shipped::chapter("chapter1", language, {}, 3);
        ASSERT_EQ(shippedGame.phase, Phase::playing);
        const auto clock = shippedGame.clock;
        const auto first = shipped::texts(shippedGame.execute("hint"));
        shippedGame.execute("help");
        // Compared with the line this same game gave before, so the check works in either
        // language.
        EXPECT_EQ(shipped::texts(shippedGame.execute("hint")).front(), first.front());
        EXPECT_EQ(shippedGame.hintsUsed, 2);
        EXPECT_EQ(shippedGame.clock, clock + 2 * Game::hintCost);
        // A missing key comes back as itself, so equality shows that the table has no such text.
        EXPECT_EQ(shippedGame.strings.t("hint.known"), "hint.known") << "no free repeat is announced";
    }
}

TEST(Hints, AHintThatRunsPastTheDeadlineLosesTheChapter)
{
    auto g = fixtureGame("chapter1");
    // The hint costs 10 minutes and only 5 remain. Its three events are still given in full, so
    // the loss starts at index 3.
    g.clock = g.deadline() - 5;
    const auto events = g.execute("hint");
    EXPECT_EQ(g.phase, Phase::lost);
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[3], line(LineStyle::err, "Midnight."));
    EXPECT_EQ(events[4], Event::pause(0.8));
    EXPECT_EQ(events.back(), line(LineStyle::sys, "end.again.lost"));
}
