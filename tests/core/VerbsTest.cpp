/*
 * Checks what each typed verb answers, whether it counts and what state it leaves behind. The
 * tests call Game::handle() on a game set up in play, except the last, which goes through
 * Game::execute(), where a counted verb is charged time and attention. Where an answer belongs to
 * another method, a twin game prepared the same way runs that method directly and the two are
 * compared. The fixture texts show as their key, followed by "|" and the argument where one is
 * expected, so an expected line names the text that was chosen and what it was given.
 */
#include "engine/Game.h"

#include "support/GameState.h"
#include "support/Fixtures.h"
#include "support/TaggedGames.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace halvane;

namespace {

using Events = std::vector<Event>;

using fixtures::line;
using fixtures::playing;

}  // namespace

TEST(Verbs, SmallVerbsAnswerWithTheirLinesAndNeverCount)
{
    struct Case {
        std::string verb;
        std::string rest;
        Events events;
    };
    // The rest of the line changes nothing for these verbs: "help me please" is plain help, and
    // the answer to "dance slowly" names only the verb. While VORAVEVI sleeps, sudo closes with
    // the player's own line.
    const std::vector<Case> cases{
        {"help", "", {line(LineStyle::sys, "help")}},
        {"help", "me please", {line(LineStyle::sys, "help")}},
        {"clear", "", {}},
        {"sudo", "rm -rf /", {line(LineStyle::plain, "bug.sudo.prompt"), line(LineStyle::err, "bug.sudo.denied"),
                              line(LineStyle::ravi, "› bug.sudo.ravi")}},
        {"wait", "", {line(LineStyle::ravi, "› wait.never")}},
        {"dance", "slowly", {line(LineStyle::err, "unknown|dance")}},
        // The desktop verbs are unknown in a chapter without a desktop.
        {"windows", "", {line(LineStyle::err, "unknown|windows")}},
        {"watch", "", {line(LineStyle::err, "unknown|watch")}},
        // Navigation verbs belong to the command cycle; here they are unknown.
        {"restart", "", {line(LineStyle::err, "unknown|restart")}},
    };
    for (const auto& c : cases) {
        // Each row gets its own game, so no answer can depend on the verbs tried before it.
        auto g = playing();
        const auto clock = g.clock;
        const auto result = g.handle(c.verb, c.rest);
        EXPECT_EQ(result.events, c.events) << c.verb << " " << c.rest;
        EXPECT_FALSE(result.counted) << c.verb;
        EXPECT_EQ(g.clock, clock) << c.verb;
    }
}

TEST(Verbs, SudoWhileVoraveviIsAwakeEndsWithItsLine)
{
    auto g = playing();
    // Being awake changes only the closing line of sudo: VORAVEVI speaks in place of the player,
    // and the prompt and the denial stay as they were.
    g.sentinelAwake = true;
    const auto result = g.handle("sudo", "");
    EXPECT_EQ(result.events, (Events{line(LineStyle::plain, "bug.sudo.prompt"), line(LineStyle::err, "bug.sudo.denied"),
                                     line(LineStyle::sentinel, "[VORAVEVI] bug.sudo.sentinel")}));
    EXPECT_FALSE(result.counted);
}

TEST(Verbs, RmFindsItsTargetAndPretendsOnlyWhenDestructive)
{
    struct Case {
        std::string verb;
        std::string rest;
        std::string target;
        bool destructive;
    };
    // The target is the last word that is not an option, or "/" when there is none, so "a b -i"
    // names b and "-f" alone names "/". A target of "/" or "*" is destructive by itself; any other
    // needs a forcing option.
    const std::vector<Case> cases{
        {"rm", "-rf notes", "notes", true},
        {"rm", "-f", "/", true},
        {"rm", "", "/", true},
        {"rmdir", "*", "*", true},
        {"rm", "a b -i", "b", false},
        {"rm", "-x notes", "notes", false},
        {"rm", "-R x", "x", false},  // only lower-case r and f force
        {"rm", "--force x", "x", true},
        {"rmdir", "--verbose /", "/", true},
        {"rm", "-- old", "old", false},
    };
    for (const auto& c : cases) {
        auto g = playing();
        const auto before = g.readEver;
        const auto result = g.handle(c.verb, c.rest);
        // The destructive form plays a progress bar before it fails as read-only and the player
        // remarks on it; the other form is refused in a single line.
        const Events expected = c.destructive
                                    ? Events{Event::progress("rm", 1.4), line(LineStyle::err, "bug.rm.readonly|" + c.target),
                                             line(LineStyle::ravi, "› bug.rm.ravi")}
                                    : Events{line(LineStyle::err, "bug.rm.denied|" + c.target)};
        EXPECT_EQ(result.events, expected) << c.verb << " " << c.rest;
        EXPECT_FALSE(result.counted);
        // Nothing is deleted in either case, so the record of what has been read must stay as it
        // was.
        EXPECT_EQ(g.readEver, before);
    }
}

TEST(Verbs, HelpAddsTheSectionsOfTheChaptersMechanics)
{
    // The archive chapter has a memory limit, a hunt and a stopping time, but no desktop.
    auto g = playing("archive");
    // The general help comes first and each mechanic adds one section behind it. The desktop
    // section is missing here and appears in the desktop chapter tested further down.
    const auto result = g.handle("help", "");
    EXPECT_EQ(result.events, (Events{line(LineStyle::sys, "help"), line(LineStyle::sys, "help.archive"),
                                     line(LineStyle::sys, "help.hunt"), line(LineStyle::sys, "help.end")}));
    EXPECT_FALSE(result.counted);
}

TEST(Verbs, WaitInAChapterThatStopsIsTheStopItselfAndNotCharged)
{
    auto g = playing("archive");
    auto twin = playing("archive");
    const auto result = g.handle("wait", "");
    // stop() changes the twin as well as returning events, so the clock, marks and phase below can
    // only be compared after this call. Equal clocks show that wait adds no charge of its own.
    EXPECT_EQ(result.events, twin.stop(true));
    EXPECT_FALSE(result.counted);
    EXPECT_EQ(g.clock, twin.clock);
    EXPECT_EQ(g.marks, twin.marks);
    EXPECT_EQ(g.phase, twin.phase);
}

TEST(Verbs, OnANodeThatDoesNotExistNothingAnswers)
{
    // The list mixes known verbs with the unknown "dance". Not even the "unknown" line may come
    // back, so the missing node has to be noticed before the verb is looked at.
    for (const std::string verb : {"help", "ls", "scan", "back", "sudo", "dance", "clear", "reply"}) {
        auto g = playing();
        g.current = "10.9.9.9";
        const auto result = g.handle(verb, "x");
        EXPECT_TRUE(result.events.empty()) << verb;
        EXPECT_FALSE(result.counted) << verb;
        EXPECT_EQ(g.current, "10.9.9.9");
    }
}

// Verbs owned by other parts of the game reach them with the rest of the line, and their
// answer comes back unchanged.
TEST(Verbs, ForwardedVerbsReturnTheirOwnersAnswerUnchanged)
{
    struct Case {
        std::string verb;
        std::string rest;
        // The direct call that the verb should amount to; it runs on the twin, never on the game
        // under test.
        std::function<Game::Outcome(Game&)> owner;
    };
    const std::vector<Case> cases{
        {"skills", "", [](Game& g) { return Game::Outcome{g.skillsEvents(), false}; }},
        {"ask", "marina", [](Game& g) { return g.ask("marina", g.nodes.at(g.current)); }},
        {"talk", "who are you", [](Game& g) { return g.talk("who are you"); }},
        {"talk", "", [](Game& g) { return g.talk(""); }},
        {"carry", "song", [](Game& g) { return g.carry("song"); }},
        {"forget", "Home", [](Game& g) { return g.forget("Home"); }},
        {"show", "readme.txt", [](Game& g) { return g.show("readme.txt"); }},
        {"send", "imprensa", [](Game& g) { return g.send("imprensa"); }},
        {"trace", "anything", [](Game& g) { return g.trace(); }},
        {"inspect", "readme.txt", [](Game& g) { return g.inspectFile("readme.txt", g.nodes.at(g.current)); }},
    };
    for (const auto& c : cases) {
        auto g = playing();
        auto twin = playing();
        // ask and inspect work on the node the player is at, so both games must stand on the same
        // one before either call.
        g.current = twin.current = "10.0.0.2";  // a node with a chat
        const auto result = g.handle(c.verb, c.rest);
        const auto expected = c.owner(twin);
        EXPECT_EQ(result.events, expected.events) << c.verb;
        EXPECT_EQ(result.counted, expected.counted) << c.verb;
        // Equal events could hide a message handled twice or not recorded, so the talk counter and
        // the last reply are compared too.
        EXPECT_EQ(g.generic, twin.generic) << c.verb;
        EXPECT_EQ(g.lastTalk, twin.lastTalk) << c.verb;
    }
}

TEST(Verbs, ReplyWithNothingPendingAndNoFinalChoiceAnswersReplyNone)
{
    auto g = playing();
    const auto result = g.handle("reply", "stay");
    // Two things can be answered by reply, an open question and the final choice. With neither
    // there is only this notice, and play goes on.
    EXPECT_EQ(result.events, (Events{line(LineStyle::sys, "reply.none")}));
    EXPECT_FALSE(result.counted);
    EXPECT_EQ(g.phase, Phase::playing);
}

namespace {

// Keeps the order of the parts, which matters because events are compared as a sequence.
Events concat(std::initializer_list<Events> parts)
{
    Events out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The reference points into the story held by the game passed in, so it is valid only as long as
// that game. An id the story lacks throws and fails the test instead of returning some other
// choice.
const Choice& choice(const Game& g, const std::string& id)
{
    for (const auto& c : g.story.ending.choices)
        if (c.id == id) return c;
    throw std::out_of_range(id);
}

}  // namespace

TEST(Verbs, AFinalChoiceWithoutEpilogueEndsWithThePersonWhoLetThePlayerIn)
{
    struct Case {
        std::optional<std::string> grantedBy;
        std::string after;  // the `after` entry expected to play, or none
    };
    // When nobody granted access the "marina" entry plays. "tomas" gets his own, and "lucas" gets
    // Marina's again, so the name in grantedBy is not always the entry used.
    const std::vector<Case> cases{{std::nullopt, "marina"}, {"tomas", "tomas"}, {"lucas", "marina"}};
    for (const auto& c : cases) {
        auto g = playing();
        auto twin = playing();
        g.phase = twin.phase = Phase::awaitingReply;
        g.grantedBy = twin.grantedBy = c.grantedBy;

        // Choice ids are compared without regard to case, so "STAY" takes "stay".
        const auto result = g.handle("reply", "STAY");

        // The twin goes through the ending by hand, and is set to won before any beat is applied,
        // so that both games end in the same phase.
        twin.phase = Phase::won;
        const auto expected =
            concat({twin.apply(choice(twin, "stay").beats), twin.apply(twin.story.ending.after.at(c.after)), twin.report()});
        EXPECT_EQ(result.events, expected) << c.after;
        EXPECT_FALSE(result.counted);
        EXPECT_EQ(g.phase, Phase::won);
        // Without an epilogue the choice leaves no mark; the next test shows the case that does.
        EXPECT_EQ(g.marks.count("final"), 0u);
    }
}

TEST(Verbs, AFinalChoiceWithAnEpilogueRecordsItAndPlaysBeforeChoiceEpilogue)
{
    auto story = fixtures::story("chapter1");
    // One beat with only its system text set yields one recognisable line, enough to see where
    // each part lands.
    story.ending.before = std::vector<Beat>(1);
    story.ending.before->front().sys = "before";
    story.ending.epilogue = std::vector<Beat>(1);
    story.ending.epilogue->front().sys = "epilogue";
    auto g = playing(story);
    g.phase = Phase::awaitingReply;

    const auto result = g.handle("reply", "stay");

    // The choice's own line stands between the two: first what comes before any choice, then the
    // choice, then the epilogue.
    const Events expected{line(LineStyle::sys, "before"), line(LineStyle::ravi, "› I stay."),
                          line(LineStyle::sys, "epilogue")};
    // More events may follow the epilogue, so only the first three are compared; the assertion
    // keeps begin() + 3 within the list.
    ASSERT_GE(result.events.size(), expected.size());
    EXPECT_EQ(Events(result.events.begin(), result.events.begin() + 3), expected);
    EXPECT_FALSE(result.counted);
    EXPECT_EQ(g.phase, Phase::won);
    EXPECT_EQ(g.marks.at("final"), "stay");
}

TEST(Verbs, AFinalChoiceNotOfferedAnswersWithThePromptAndWaits)
{
    // An unavailable id, an empty reply and a meaningless word are treated alike: the prompt is
    // repeated and the phase stays, so the player can try again.
    for (const std::string reply : {"burn", "", "nonsense"}) {
        auto g = playing();
        g.phase = Phase::awaitingReply;
        const auto result = g.handle("reply", reply);
        EXPECT_EQ(result.events, (Events{line(LineStyle::sys, g.replyPrompt())})) << reply;
        EXPECT_FALSE(result.counted);
        EXPECT_EQ(g.phase, Phase::awaitingReply);
    }
}

// At the final choice a question put earlier may still be open: reply answers it first. A choice
// id that only the final choices have gives the question's prompt again; once the question is
// answered, the final choice is asked again and taken.
TEST(Verbs, AtTheFinalChoiceAQuestionStillOpenIsAnsweredFirst)
{
    auto g = playing();
    g.phase = Phase::awaitingReply;
    g.marks["route"] = "quiet";  // "leave" is available
    // "yes" belongs to the question alone, "leave" to both the question and the final choices, and
    // "stay" to the final choices alone, which gives one answer for each way the two can overlap.
    g.pendingAsk = AskData{"q", {AskChoice{"yes", {}}, AskChoice{"leave", {}}}};
    // Taken while the question is open, because askPrompt() is dereferenced and has to hold a
    // value.
    const Events asked{line(LineStyle::sys, *g.askPrompt())};
    // Suggestions and completions follow the same precedence as reply and offer the question's
    // answers only, leaving out "stay" until it can be taken.
    EXPECT_EQ(g.suggestions(), (std::vector<std::string>{"reply yes", "reply leave"}));
    EXPECT_EQ(g.completions("reply"), (std::vector<std::string>{"yes", "leave"}));

    for (const std::string reply : {"nope", "stay"}) {
        const auto refused = g.handle("reply", reply);
        EXPECT_EQ(refused.events, asked) << reply;
        EXPECT_FALSE(refused.counted);
        EXPECT_EQ(g.phase, Phase::awaitingReply);
    }

    const auto answered = g.handle("reply", "YES");
    // Answering a question counts as a turn, while taking a final choice does not. That difference
    // is what tells the two apart in the case of "stay" below.
    EXPECT_TRUE(answered.counted);
    EXPECT_FALSE(g.pendingAsk);
    EXPECT_EQ(g.phase, Phase::awaitingReply);
    // The answer has no beats of its own, so the only event left is the prompt for the final
    // choice.
    EXPECT_EQ(answered.events, (Events{line(LineStyle::sys, "reply.prompt|reply stay  \u00B7  reply leave")}))
        << "the final choice is asked again";
    EXPECT_EQ(g.suggestions(), (std::vector<std::string>{"reply stay", "reply leave"}));
    g.handle("reply", "stay");
    EXPECT_EQ(g.phase, Phase::won);

    // A final choice that is also one of the question's answers answers the question.
    auto both = playing();
    both.phase = Phase::awaitingReply;
    both.pendingAsk = AskData{"q", {AskChoice{"stay", {}}}};
    // Being counted shows that "stay" went to the question. The game is still waiting afterwards,
    // so a second "stay" would be needed to end it.
    EXPECT_TRUE(both.handle("reply", "stay").counted);
    EXPECT_FALSE(both.pendingAsk);
    EXPECT_EQ(both.phase, Phase::awaitingReply);

    // While playing, the question alone is answered.
    auto playingOn = playing();
    playingOn.pendingAsk = AskData{"q", {AskChoice{"yes", {}}}};
    // "stay" is refused with the question's prompt, since the final choices are not open in this
    // phase.
    EXPECT_EQ(playingOn.handle("reply", "stay").events, (Events{line(LineStyle::sys, *playingOn.askPrompt())}));
    EXPECT_EQ(playingOn.phase, Phase::playing);
}

// Each verb that takes a name compares it by its own rule: file names after read and inspect,
// node ids after link and person ids after ask exactly as typed; echo ids after carry
// lower-cased but not trimmed; persons after impersonate, memories after forget and targets
// after send folded for case and accents and trimmed. A name its verb takes answers as the plain
// name does; one it does not is refused as an unknown name, costing nothing.
TEST(Verbs, EachVerbComparesNamesByItsOwnRule)
{
    struct Case {
        const char* game;
        const char* verb;
        const char* typed;
        const char* plain;
        const char* refusal;  // the refusal's key when the typed name is not taken, else null
    };
    // The accent decides the carry rows: "SONG" becomes "song" by lower-casing, but "sóng" keeps
    // its accent and " song" its blank, so both miss. The forget rows reach one memory by two
    // names, its file name "report.pdf" and its label "report".
    const Case cases[] = {
        {"chapter1", "read", "README.TXT", "readme.txt", "read.notFound"},
        {"chapter1", "read", "Readme.txt", "readme.txt", "read.notFound"},
        {"chapter1", "read", ".Secret", ".secret", "read.notFound"},
        {"chapter1", "inspect", "Readme.TXT", "readme.txt", "read.notFound"},
        {"chapter1", "ask", "Marina", "marina", "ask.noTarget"},
        {"chapter1", "ask", "marína", "marina", "ask.noTarget"},
        {"archive", "link", "10.2.0.2 ", "10.2.0.2", "link.unknown"},
        {"archive", "carry", "SONG", "song", nullptr},
        {"archive", "carry", "sóng", "song", "carry.unknown"},
        {"archive", "carry", " song", "song", "carry.unknown"},
        {"chapter1", "impersonate", " LÚCAS ", "lucas", nullptr},
        {"archive", "forget", "Report.PDF", "report.pdf", nullptr},
        {"archive", "forget", " RÉPORT ", "report", nullptr},
        {"archive", "send", "Imprénsa ", "imprensa", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " \"" + c.typed + "\"");
        // Builds the same starting state each time it is called, so any later difference between
        // two games comes from the verbs run on them.
        auto setUp = [&] {
            auto g = playing(c.game);
            if (std::string(c.game) == "archive") {
                g.pieces = {"10.2.0.1/piece-a.txt", "10.2.0.2/piece-b.txt"};
                // Supplies the memory that the forget rows name; its path ends in the file name
                // and its second field is the label.
                g.memories.push_back(Memory{"10.2.0.1/report.pdf", "report", "10.2.0.1", {}});
                if (std::string(c.verb) == "send") {
                    g.current = "10.2.0.3";
                    // The plain name must succeed for a row to mean anything, so send starts on an
                    // owned node, as ask does on the relay.
                    g.nodes.at(g.current).owned = true;
                }
            } else if (std::string(c.verb) == "ask") {
                g.current = fixtures::ip::relay;
                g.nodes.at(g.current).owned = true;
            }
            return g;
        };
        auto g = setUp();
        auto twin = setUp();
        // Never receives a command: it supplies the expected refusal and stands for the state a
        // refused verb must leave.
        const auto fresh = setUp();
        const auto typed = g.handle(c.verb, c.typed);
        const auto plain = twin.handle(c.verb, c.plain);
        // Without this a row could pass with both names refused for some other reason, such as a
        // wrong node.
        EXPECT_TRUE(plain.counted) << "the plain name is taken";
        if (c.refusal) {
            std::string named = c.typed;
            // The refusal of ask lists the ids of those who can be asked, joined by commas, where
            // the other refusals repeat the name as typed.
            if (std::string(c.verb) == "ask") {
                std::vector<std::string> ids;
                for (const auto* person : fresh.targets()) ids.push_back(person->id);
                named = text::join(ids, ", ");
            }
            EXPECT_FALSE(typed.counted);
            EXPECT_EQ(typed.events, (Events{line(LineStyle::err, fresh.L(c.refusal, {named}))}));
            // A refusal must leave no trace in the state at all, which is checked against the
            // untouched game.
            EXPECT_EQ(fixtures::differences(g, fresh), std::vector<std::string>{});
        } else {
            EXPECT_EQ(typed.events, plain.events);
            EXPECT_EQ(typed.counted, plain.counted);
            // Equal events are not enough: the typed name must also have changed the game in the
            // same way as the plain one.
            EXPECT_EQ(fixtures::differences(g, twin), std::vector<std::string>{});
        }
    }
}

TEST(Verbs, InADesktopChapterTheDesktopVerbsGoToTheDesktop)
{
    for (const std::string verb : {"windows", "look", "open", "focus", "click", "type", "close", "watch"}) {
        auto g = playing("desk");
        auto twin = playing("desk");
        // The same rest is passed to each verb whether or not it suits it, because only the
        // forwarding is tested and a refusal from the desktop is as good an answer as any.
        const auto result = g.handle(verb, "mail inbox");
        const auto expected = twin.handleDesktop(verb, "mail inbox");
        EXPECT_EQ(result.events, expected.events) << verb;
        EXPECT_EQ(result.counted, expected.counted) << verb;
        // The comparison with the twin would also hold if both said "unknown", so this rules that
        // answer out.
        EXPECT_NE(result.events, (Events{line(LineStyle::err, "unknown|" + verb)})) << verb;
    }

    auto g = playing("desk");
    EXPECT_EQ(g.handle("help", "").events, (Events{line(LineStyle::sys, "help"), line(LineStyle::sys, "help.desktop")}));
}

// Through the command cycle: a verb that counts costs its minutes and weighs on VORAVEVI's
// attention (off a watched node an attention-weighted verb cools it by 6); a refusal costs nothing.
TEST(Verbs, OnlyCountedVerbsCostTimeAndAttention)
{
    struct Case {
        std::string line;
        std::int64_t minutes;
        std::int64_t attention;
    };
    // Time and attention are separate: "impersonate lucas" costs 2 minutes and "memories" 1, yet
    // both leave attention at 50. "LS -a" is charged like "ls", while the refused "ls -x" and "cat
    // README" cost neither.
    const std::vector<Case> cases{
        {"ls", 2, 44},
        {"LS -a", 2, 44},
        {"ls -x", 0, 50},
        {"read readme.txt", 6, 44},
        {"cat README", 0, 50},
        {"scan", 10, 44},
        {"link 10.0.0.2", 3, 55},  // arrives on a watched node
        {"link 10.0.0.9", 0, 50},
        {"ssh 10.0.0.1", 0, 50},
        {"back", 0, 50},
        {"help", 0, 50},
        {"clear", 0, 50},
        {"sudo ls", 0, 50},
        {"rm -rf /", 0, 50},
        {"rmdir x", 0, 50},
        {"wait", 0, 50},
        {"dance", 0, 50},
        {"inspect", 4, 44},
        {"spread", 0, 50},
        {"hide", 0, 50},
        {"impersonate lucas", 2, 50},
        {"speak marina", 0, 50},
        {"memories", 1, 50},
        {"reply", 0, 50},
    };
    for (const auto& c : cases) {
        auto g = Game::chapter("chapter1", Language::en, {}, fixtures::dir());
        // The commands have to reach the verbs in play and not the prologue.
        g.skipPrologue();
        g.sentinelAwake = true;
        // Starting in the middle lets attention move either way: ls brings it to 50 - 6 = 44, and
        // the link to a watched node raises it to 55.
        g.attention = 50;
        // Read only after the set-up, so the difference holds the minutes of this one command.
        const auto clock = g.clock;
        // handle() only reports whether a verb counts; the charge itself is made in execute(), so
        // the test has to go through it.
        g.execute(c.line);
        EXPECT_EQ(g.clock - clock, c.minutes) << c.line;
        EXPECT_EQ(g.attention, c.attention) << c.line;
    }
}
