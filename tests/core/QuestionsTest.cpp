// Showing remembered files and the questions beats put to the player: how a shown file is found,
// which reaction plays, and how a pending question is answered.

#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

const std::string home = "10.0.0.1";
const std::string vault = "10.0.0.3";

Game playing()
{
    auto strings = fixtures::strings();
    // A template with its argument, so the error shows what the game took as the typed name.
    strings.table["show.unknown"] = "no memory of {0}";
    Game game(fixtures::story("chapter1"), std::move(strings), "chapter1", {});
    game.phase = Phase::playing;
    return game;
}

// The answer for a file that is remembered but that no reaction fits. It differs from
// "show.unknown", which means that no such file is remembered.
const Event nobody = Event::line(LineStyle::sys, "show.nobody");

// Each choice gets one beat that sets the mark "answered" to its id and prints "chose" with that
// id, so a test can see which choice was taken and that its beats really played.
AskData question(std::vector<std::string> ids)
{
    AskData ask{"q", {}};
    for (const auto& id : ids) {
        AskChoice choice{id, {Beat{}}};
        choice.beats.front().setMarks = std::map<std::string, std::string>{{"answered", id}};
        choice.beats.front().ok = "chose " + id;
        ask.choices.push_back(choice);
    }
    return ask;
}

TEST(QuestionsTest, AShownFileIsFoundByItsNameOrTitleInAnyCaseAndAccent)
{
    auto game = playing();
    game.memories = {Memory{vault + "/ledger.csv", "Vault ledger", vault, {}}};
    const Event reaction = Event::line(LineStyle::dm, "DM › Marina: where did you get this?");
    for (const std::string typed : {"ledger.csv", "  LÉDGER.CSV ", "vault ledger", "Vault Lédger"}) {
        const auto shown = game.show(typed);
        EXPECT_EQ(shown.events, std::vector<Event>{reaction}) << typed;
        EXPECT_TRUE(shown.counted);
    }
}

TEST(QuestionsTest, TheReactionFollowsWhetherVoraveviIsAwakeAndTheMarks)
{
    auto game = playing();
    game.memories = {Memory{vault + "/ledger.csv", "Ledger", vault, {}}};
    // The first reaction in the list is meant for an awake sentinel and wins over the second,
    // which also fits.
    game.sentinelAwake = true;
    EXPECT_EQ(game.show("ledger.csv").events,
              (std::vector<Event>{Event::line(LineStyle::sentinel, "[VORAVEVI] Put that away.")}));

    // The mark "seen" was never set, so the first reaction no longer fits and the search goes on
    // down the list. The second plays whether the sentinel is awake or not.
    game.story.shows->front().ifMarks = std::map<std::string, std::string>{{"seen", "yes"}};
    EXPECT_EQ(game.show("ledger.csv").events[0].as<Line>()->style, LineStyle::dm) << "its marks fail: the next one plays";

    // The typed text still finds the memory, but the file named by the reaction has to equal the
    // remembered name exactly, and "Ledger.csv" is not "ledger.csv".
    game.story.shows->back().file = "Ledger.csv";
    const auto none = game.show("ledger.csv");
    EXPECT_EQ(none.events, std::vector<Event>{nobody}) << "file names compare exactly";
    EXPECT_FALSE(none.counted);
}

TEST(QuestionsTest, OnlyRememberedFilesCanBeShown)
{
    auto game = playing();
    // The first memory is of a chat and is not accepted as a file, even by its exact title. The
    // second is a file that has no reaction.
    game.memories = {Memory{"10.0.0.2/chat-marina", "chat with Marina", "10.0.0.2", {}},
                     Memory{home + "/readme.txt", "Readme", home, {}}};

    struct Case {
        std::string typed;
        Event answer;
    };
    // An empty name is shown as "(none)" so that the message still reads well. The last case
    // passes the memory check and fails later, for want of a reaction.
    const std::vector<Case> cases{
        {"chat with Marina", Event::line(LineStyle::err, "no memory of chat with Marina")},
        {"notes.txt", Event::line(LineStyle::err, "no memory of notes.txt")},
        {"", Event::line(LineStyle::err, "no memory of (none)")},
        {"readme.txt", nobody},
    };
    for (const auto& c : cases) {
        const auto shown = game.show(c.typed);
        EXPECT_EQ(shown.events, std::vector<Event>{c.answer}) << c.typed;
        EXPECT_FALSE(shown.counted);
    }

    // A story with no list of reactions behaves like one where none fits.
    game.story.shows.reset();
    game.memories.push_back(Memory{vault + "/ledger.csv", "Ledger", vault, {}});
    EXPECT_EQ(game.show("ledger.csv").events, std::vector<Event>{nobody});
}

TEST(QuestionsTest, APendingQuestionOffersItsChoicesInOrder)
{
    auto game = playing();
    // With nothing pending both calls give an empty optional, so a caller can tell that no
    // question took the line.
    EXPECT_FALSE(game.askPrompt());
    EXPECT_FALSE(game.answerAsk("a"));

    game.pendingAsk = question({"stay", "go"});
    EXPECT_EQ(game.askPrompt(), "answer with reply stay  \u00B7  reply go");
}

// An answer is only lower-cased: no trimming and no folding of accents, so a choice whose id is
// written with a capital can never be chosen.
TEST(QuestionsTest, AnAnswerIsOnlyLowerCased)
{
    auto game = playing();
    game.pendingAsk = question({"cafe", "Go"});

    // "GO" becomes "go", which is not the id "Go", so even the exact id fails. A wrong answer
    // repeats the prompt, costs nothing and leaves the question pending, which is why one game
    // serves for the whole list.
    for (const std::string typed : {"", "caf", "cafes", "café", "CAFÉ", " cafe", "cafe ", "go", "Go", "GO"}) {
        const auto answered = game.answerAsk(typed);
        ASSERT_TRUE(answered) << typed;
        EXPECT_EQ(answered->events, (std::vector<Event>{Event::line(LineStyle::sys, *game.askPrompt())})) << typed;
        EXPECT_FALSE(answered->counted);
        EXPECT_TRUE(game.pendingAsk);
    }

    for (const std::string typed : {"cafe", "CAFE", "Cafe"}) {
        // A right answer clears the pending question, so each spelling needs a new game.
        auto asked = playing();
        asked.pendingAsk = question({"cafe", "Go"});
        const auto answered = asked.answerAsk(typed);
        ASSERT_TRUE(answered);
        EXPECT_TRUE(answered->counted) << typed;
        EXPECT_EQ(answered->events, (std::vector<Event>{Event::line(LineStyle::ok, "chose cafe")}));
        EXPECT_EQ(asked.marks.at("answered"), "cafe");
        EXPECT_FALSE(asked.pendingAsk);
        EXPECT_FALSE(asked.answerAsk("cafe"));
    }
}

TEST(QuestionsTest, AnAnswerMayPutTheNextQuestion)
{
    auto game = playing();
    game.pendingAsk = question({"yes"});
    // The next question sits in a beat of the chosen answer. Clearing the answered question must
    // not wipe the one this beat puts in its place.
    game.pendingAsk->choices.front().beats.front().ask = question({"left", "right"});

    const auto answered = game.answerAsk("yes");
    ASSERT_TRUE(answered);
    // The new prompt comes last, after what the beats printed.
    EXPECT_EQ(answered->events.back(), Event::line(LineStyle::sys, "answer with reply left  \u00B7  reply right"));
    ASSERT_TRUE(game.pendingAsk);
    EXPECT_EQ(game.pendingAsk->choices.size(), 2u);
}

TEST(QuestionsTest, TheFinalPromptOffersOnlyTheChoicesAvailableNow)
{
    auto game = playing();
    // The prompt is worked out from the marks at each call: "stay" is offered from the start,
    // "leave" once "route" is "quiet".
    EXPECT_EQ(game.replyPrompt(), "answer with reply stay");
    game.marks["route"] = "quiet";
    EXPECT_EQ(game.replyPrompt(), "answer with reply stay  \u00B7  reply leave");
}

}  // namespace
}  // namespace halvane
