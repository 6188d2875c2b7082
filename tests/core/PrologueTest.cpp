/*
 * Plays the opening interview of the fixture chapter and compares the returned events with exact
 * lists. A test builds its game with interview(), sometimes from an edited story, calls intro() to
 * pose the first question and sends typed lines to answer(). An answer returns whatever its beats
 * play, followed by the next question or, after the last one, by the opening of play. Expected
 * lists come from small event builders that concat() joins, so a change to the fixture chapter's
 * opening is mirrored in opening(). Besides events, the tests read the game's public state: phase,
 * step, marks and whether the log holds the interview.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace halvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The default argument is evaluated anew at each call, and the story is taken by value and moved
// on, so a test can edit its own copy without touching another test's game.
Game interview(StoryData story = fixtures::story("chapter1"))
{
    return Game(std::move(story), fixtures::strings(), "chapter1", {});
}

Event sys(const std::string& text)
{
    return Event::line(LineStyle::sys, text);
}

// The angle quote and space are part of the event's text, so callers pass just the spoken words.
Event ravi(const std::string& text)
{
    return Event::line(LineStyle::ravi, "\u203A " + text);
}

// The first question with its three numbered answers.
StoryData threeAnswers()
{
    auto story = fixtures::story("chapter1");
    // This answer has an accented mark before it and a question mark after it, which lets a test
    // type the bare words and still expect a match.
    story.prologue->questions[0].answers.push_back(AnswerData{"back", "¿Back, the way I came?", {}});
    return story;
}

std::vector<Event> secondQuestion()
{
    // The pause belongs to moving on from an answered question; the first question, posed by
    // intro(), has none before it.
    return {Event::pause(0.6), ravi("Whom do you trust?"), sys("  1 \u00B7 Marina"), sys("  2 \u00B7 Nobody")};
}

// What the fixture chapter opens play with, once the prologue is over.
std::vector<Event> opening()
{
    // Order matters, since whole lists are compared. Without epigraph, prologue and intro beats,
    // what remains is the chapter start, the big title between two blank lines and the 1.4 pause,
    // as the test of the bare opening shows.
    return {Event::chapterStart(),
            Event::line(LineStyle::file, "Every network remembers."),
            Event::line(LineStyle::file, "Some forget on purpose."),
            sys("\u2014 Fixture notes"),
            Event::pause(1.6),
            Event::line(LineStyle::plain, ""),
            Event::line(LineStyle::big, "FIXTURE LAB"),
            Event::line(LineStyle::plain, ""),
            Event::pause(1.4),
            Event::line(LineStyle::huge, "FIXTURE LAB"),
            Event::pause(0.5),
            ravi("Where am I?"),
            sys("checkpoint: start")};
}

// The fold over the comma operator appends the lists from left to right, so the result keeps the
// order of the arguments. The first list is a copy that grows and is returned.
template <class... More> std::vector<Event> concat(std::vector<Event> first, const More&... more)
{
    (first.insert(first.end(), more.begin(), more.end()), ...);
    return first;
}

}  // namespace

TEST(Prologue, IntroOpensTheInterviewAndPosesTheFirstQuestion)
{
    auto g = interview(threeAnswers());
    EXPECT_THAT(g.intro(), ElementsAre(sys("INTERVIEW STARTED"), ravi("Which way do you go?"),
                                       sys("  1 \u00B7 The quiet way"), sys("  2 \u00B7 The loud way"),
                                       sys("  3 \u00B7 ¿Back, the way I came?")));
    EXPECT_EQ(g.phase, Phase::prologue);
    EXPECT_EQ(g.prologueStep, 0);
}

TEST(Prologue, AskOutsideTheQuestionsPosesNothing)
{
    auto g = interview();
    // The fixture has two questions, numbered 0 and 1, so 2 is the first index past the end.
    EXPECT_THAT(g.ask(2), IsEmpty());
    auto story = fixtures::story("chapter1");
    story.prologue.reset();
    auto plain = interview(story);
    EXPECT_THAT(plain.ask(0), IsEmpty());
}

TEST(Prologue, AnAnswerIsPickedByNumberTextOrId)
{
    struct Case {
        const char* typed;
        const char* mark;
    };
    // Numbers count from 1, so "3" is the added answer. Case, outer spaces and outer punctuation
    // are ignored, and an id works as well as the text. "4" lies past the three answers and "the
    // loud" is just part of a text, so both count as unmatched and set "outro".
    for (const auto& c : std::vector<Case>{{"2", "loud"},
                                           {"  THE LOUD WAY!  ", "loud"},
                                           {"...the quiet way", "quiet"},
                                           {"loud", "loud"},
                                           {"back, the way I came", "back"},
                                           {"3", "back"},
                                           {"LOUD", "loud"},
                                           {"4", "outro"},
                                           {"the loud", "outro"}}) {
        // A new game per case, because an answer moves the interview to its next step.
        auto g = interview(threeAnswers());
        g.intro();
        const auto events = g.answer(c.typed);
        EXPECT_EQ(g.marks.at("route"), c.mark) << c.typed;
        EXPECT_EQ(g.prologueStep, 1);
        EXPECT_EQ(g.phase, Phase::prologue);
        // Guards the end() - 4 below, which is undefined for a shorter list. Just the tail is
        // compared, since an unmatched answer plays its own beats first.
        ASSERT_GE(events.size(), 4u);
        EXPECT_EQ(std::vector<Event>(events.end() - 4, events.end()), secondQuestion()) << c.typed;
    }
}

TEST(Prologue, AnUnmatchedAnswerPlaysTheOtherBeats)
{
    auto g = interview();
    g.intro();
    // An unmatched answer is not asked again: it gets its own beats and mark, and the interview
    // moves on.
    EXPECT_EQ(g.answer("sideways"), concat({ravi("That is not a way.")}, secondQuestion()));
    EXPECT_EQ(g.marks.at("route"), "outro");
}

TEST(Prologue, TheLastAnswerEndsTheInterviewAndOpensPlay)
{
    auto g = interview();
    g.intro();
    g.answer("1");
    EXPECT_EQ(g.answer("nobody"), concat({sys("INTERVIEW ENDED")}, opening()));
    // Two questions leave three marks here: "alone" comes on top of the answers stored under
    // "route" and "trust".
    EXPECT_EQ(g.marks, (Game::Marks{{"route", "quiet"}, {"trust", "nobody"}, {"alone", "1"}}));
    EXPECT_EQ(g.phase, Phase::playing);
    // The step now equals the number of questions, which is one past the last valid index.
    EXPECT_EQ(g.prologueStep, 2);
    EXPECT_TRUE(g.prologueInLog);
    EXPECT_EQ(g.objective, "Find out where you are.");
    ASSERT_TRUE(g.checkpoint);
    EXPECT_EQ(g.checkpoint->name, "start");
}

TEST(Prologue, SkipWordsEndItAtOnceInAnyCase)
{
    // A Portuguese and an English word work under the same strings, in capitals or with spaces
    // around them.
    for (const auto* word : {"PULAR", " skip "}) {
        auto g = interview();
        g.intro();
        EXPECT_EQ(g.answer(word), concat({sys("prologue.skipped")}, opening()));
        EXPECT_EQ(g.phase, Phase::playing);
        EXPECT_TRUE(g.marks.empty()) << "the unanswered questions set no marks";
        EXPECT_TRUE(g.prologueInLog) << "the skip word itself is in the log";
    }
}

TEST(Prologue, HelpWordsAnswerWithoutMoving)
{
    for (const auto* word : {"dica", "HELP", "ajuda", "hint"}) {
        auto g = interview();
        g.intro();
        // Help words have to be recognised before answers are matched; otherwise "hint" would
        // count as unmatched, set "outro" and move to the second question.
        EXPECT_THAT(g.answer(word), ElementsAre(sys("prologue.help")));
        EXPECT_EQ(g.prologueStep, 0);
        EXPECT_TRUE(g.marks.empty());
    }
}

TEST(Prologue, SkipPrologueLeavesWithoutEventsOrAnswers)
{
    auto g = interview();
    // Unlike a typed skip word, this call leaves no line in the log. The flag has to turn false,
    // or a replay would take the first real command for an interview answer.
    g.skipPrologue();
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_FALSE(g.prologueInLog);

    auto won = interview();
    won.phase = Phase::won;
    won.skipPrologue();
    EXPECT_EQ(won.phase, Phase::won);
    EXPECT_TRUE(won.prologueInLog) << "only the prologue can be skipped";
}

TEST(Prologue, OpeningWithoutEpigraphOrPrologue)
{
    auto story = fixtures::story("chapter1");
    story.epigraph.reset();
    story.prologue.reset();
    story.intro.clear();
    auto g = interview(story);
    // Without a prologue the constructor starts the game in play, so intro() goes straight to the
    // opening.
    EXPECT_EQ(g.phase, Phase::playing);
    const std::vector<Event> bare{Event::chapterStart(), Event::line(LineStyle::plain, ""),
                                  Event::line(LineStyle::big, "FIXTURE LAB"), Event::line(LineStyle::plain, ""),
                                  Event::pause(1.4)};
    EXPECT_EQ(g.intro(), bare);

    // Puts the game in a phase its story has no data for, to show that answer() copes with a
    // missing prologue.
    g.phase = Phase::prologue;
    EXPECT_EQ(g.answer("anything"), bare) << "without a prologue an answer simply opens play";
    EXPECT_EQ(g.phase, Phase::playing);
}

TEST(Prologue, AnInterviewWithoutQuestionsClosesOnEntryAndTheFirstLineIsACommand)
{
    auto story = fixtures::story("chapter1");
    story.prologue->questions.clear();
    auto g = interview(story);
    EXPECT_EQ(g.intro(), concat({sys("INTERVIEW STARTED"), sys("INTERVIEW ENDED")}, opening()));
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_FALSE(g.prologueInLog) << "saved as a game whose log holds no answers";
    EXPECT_TRUE(g.marks.empty());

    // Read after intro(), so the difference below is the cost of this one command.
    const auto clock = g.clock;
    g.execute("ls");
    EXPECT_EQ(g.clock, clock + Game::costs.at("ls").min) << "the first line runs as typed";

    // Only a log saved before the interview closed on entry still hands it a closing line.
    auto old = interview(story);
    // intro() is not called here, so the game still waits in the prologue. The line is used up as
    // the closing line, whatever it says, and is not run as a command.
    EXPECT_EQ(old.answer("hello"), concat({sys("INTERVIEW ENDED")}, opening()));
    EXPECT_EQ(old.phase, Phase::playing);
}
