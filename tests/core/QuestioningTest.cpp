// Questioning people over a node's chat: refusals, anonymous and wrong-persona questions that
// raise suspicion, speaking as oneself, catches, and a granted secret with its memory and marks.

#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

const std::string relay = "10.0.0.2";  // monitored, with a chat

// Chapter 1 with the player on the relay, which they own; texts show their arguments.
Game onRelay()
{
    auto strings = fixtures::strings();
    strings.table["ask.anon"] = "anon to {0}";
    strings.table["ask.as"] = "to {0} as {1}";
    strings.table["ask.noTarget"] = "ask one of: {0}";
    strings.table["mem.chat"] = "chat with {0}";
    strings.table["progress.wait"] = "waiting";
    Game game(fixtures::story("chapter1"), std::move(strings), "chapter1", {});
    // Setting the phase by hand passes over the interview and the opening. Ownership is needed as
    // well, since ask() refuses on a node the player doesn't own.
    game.phase = Phase::playing;
    game.current = relay;
    game.nodes[relay].owned = true;
    // Lucas is the player's own persona in the fixture; here he is someone Marina trusts.
    game.people["lucas"].own = false;
    return game;
}

Event hl(const std::string& text)
{
    return Event::line(LineStyle::hl, text);
}

TEST(QuestioningTest, RefusalsCostNothingAndChangeNothing)
{
    auto game = onRelay();
    // A copy, so clearing the flag leaves the game's own node owned. ask() judges the node it is
    // handed, not the one the player is on.
    auto unowned = game.nodes[relay];
    unowned.owned = false;
    EXPECT_EQ(game.ask("marina", unowned).events, (std::vector<Event>{Event::line(LineStyle::err, "ask.noChat")}));
    EXPECT_EQ(game.ask("marina", game.nodes["10.0.0.1"]).events,
              (std::vector<Event>{Event::line(LineStyle::err, "ask.noChat")}))
        << "the owned home node has no chat";

    // Tomas is a person of the chapter but not one to ask on this node, and "Marina" fails because
    // ids compare exactly, capitals included. The refusal lists the ids that would work.
    for (const std::string name : {"tomas", "nobody", "Marina"}) {
        const auto refused = game.ask(name, game.nodes[relay]);
        EXPECT_EQ(refused.events, (std::vector<Event>{Event::line(LineStyle::err, "ask one of: marina")})) << name;
        // An uncounted question leaves the clock alone, as the last test shows through execute().
        EXPECT_FALSE(refused.counted);
    }
    EXPECT_TRUE(game.suspicion.empty());
    EXPECT_TRUE(game.memories.empty());
}

TEST(QuestioningTest, AnAnonymousQuestionWarnsThenGetsThePlayerReported)
{
    auto game = onRelay();
    // No persona is set, so the question is anonymous: a shorter wait of 1.4 instead of 1.6, a
    // wary reply and a warning. It also leaves suspicion behind, which the second question builds
    // on.
    const auto first = game.ask("marina", game.nodes[relay]);
    EXPECT_TRUE(first.counted);
    EXPECT_EQ(first.events, (std::vector<Event>{hl("anon to mcosta"), Event::progress("waiting", 1.4),
                                                hl("mcosta: who is this?"), Event::haptic(Haptic::warning)}));

    // A persona that names nobody in the chapter is no persona at all.
    game.persona = "ghost";
    const auto second = game.ask("marina", game.nodes[relay]);
    EXPECT_TRUE(second.counted);
    // Guards the index below.
    ASSERT_GE(second.events.size(), 4u);
    // The report stands where the first question had its warning haptic. It also wakes the
    // sentinel and brings attention to 40, so a second anonymous question costs far more than the
    // first.
    EXPECT_EQ(second.events[3], Event::feed("mcosta:", "reporting this chat", FeedStyle::normal, 0.5));
    EXPECT_TRUE(game.sentinelAwake);
    EXPECT_EQ(game.attention, 40);
}

TEST(QuestioningTest, SpeakingAsOneselfPlaysThePersonsOwnBeats)
{
    auto game = onRelay();
    // Undoes the change made in onRelay(): an own persona takes a separate path that checks
    // neither style nor trust, plays the person's beats and leaves no suspicion and no memory.
    game.people["lucas"].own = true;
    game.persona = "lucas";
    const auto asked = game.ask("marina", game.nodes[relay]);
    EXPECT_TRUE(asked.counted);
    EXPECT_EQ(asked.events, (std::vector<Event>{hl("to mcosta as lreis"), Event::progress("waiting", 1.6),
                                                Event::line(LineStyle::dm, "DM › Marina: you again?")}));
    EXPECT_TRUE(game.suspicion.empty());
    EXPECT_TRUE(game.memories.empty());
}

TEST(QuestioningTest, ACatchAppliesOnlyOnceItsKnowledgeIsHeld)
{
    auto game = onRelay();
    game.persona = "tomas";
    // Tomas's style is not known yet, so the game speaks a stiff line for him. Marina doubts it,
    // and her suspicion goes from none to 1.
    const auto unknowing = game.ask("marina", game.nodes[relay]);
    EXPECT_EQ(unknowing.events, (std::vector<Event>{hl("to mcosta as tvidal"), hl("  tvidal: Hello. Vault, please."),
                                                    Event::progress("waiting", 1.6),
                                                    hl("mcosta: you don't sound like yourself"),
                                                    Event::haptic(Haptic::warning)}));

    // This knowledge arms the catch. The same question now goes out in Tomas's own manner,
    // although "style.tomas" is not held, and Marina's beats replace the doubting reply.
    game.retained.insert("tomas.away");
    const auto caught = game.ask("marina", game.nodes[relay]);
    EXPECT_TRUE(caught.counted);
    EXPECT_EQ(caught.events, (std::vector<Event>{hl("to mcosta as tvidal"), hl("  tvidal: need the vault, quick"),
                                                 Event::progress("waiting", 1.6), Event::haptic(Haptic::warning),
                                                 Event::line(LineStyle::dm, "DM › Marina: Tomás is on leave.")}));
    // The 1 is left from the first question. Had the catch counted too, it would be 2.
    EXPECT_EQ(game.suspicion.at("marina"), 1) << "a catch raises no suspicion";
}

TEST(QuestioningTest, InStyleButUntrustedStillRaisesSuspicion)
{
    auto game = onRelay();
    game.persona = "tomas";
    // Style and trust are separate conditions. Knowing the style changes the line spoken as Tomas,
    // but Marina doesn't trust him in the fixture, so she still doubts, her suspicion rises to 1
    // and no memory is made.
    game.retained.insert("style.tomas");
    const auto asked = game.ask("marina", game.nodes[relay]);
    EXPECT_EQ(asked.events[1], hl("  tvidal: need the vault, quick"));
    EXPECT_EQ(asked.events[3], hl("mcosta: you don't sound like yourself"));
    EXPECT_EQ(game.suspicion.at("marina"), 1);
    EXPECT_TRUE(game.memories.empty());
}

TEST(QuestioningTest, ATrustedPersonaInStyleIsGrantedTheSecret)
{
    auto game = onRelay();
    game.persona = "lucas";
    // Both conditions for a grant now hold: Marina trusts Lucas, and his style is known.
    game.retained.insert("style.lucas");
    const auto granted = game.ask("marina", game.nodes[relay]);
    EXPECT_TRUE(granted.counted);
    EXPECT_EQ(granted.events, (std::vector<Event>{hl("to mcosta as lreis"), hl("  lreis: hey, it's me, open up"),
                                                  Event::progress("waiting", 1.6),
                                                  hl("mcosta: fine, here's the vault key"),
                                                  Event::haptic(Haptic::success), Event::line(LineStyle::ok, "ask.ok")}));
    EXPECT_EQ(game.memories, (std::vector<Memory>{Memory{relay + "/chat-marina", "chat with Marina", relay, {"access.vault"}}}));
    EXPECT_EQ(game.grantedBy, "lucas");
    EXPECT_EQ(game.marks.at("persona"), "lucas");
    // The memory lists just "access.vault", so this piece of knowledge has to come from elsewhere.
    EXPECT_TRUE(game.knowledge().count("marina.helped")) << "the grant's beats played";
    EXPECT_FALSE(game.sentinelAwake);

    // Asked again, whatever the persona, the person says it already gave it away.
    game.persona.reset();
    // With no persona this would normally be an anonymous question that raises suspicion. The
    // earlier grant is checked first, so one line comes back, with no wait and no warning, yet the
    // question still counts.
    const auto again = game.ask("marina", game.nodes[relay]);
    EXPECT_TRUE(again.counted);
    EXPECT_EQ(again.events, (std::vector<Event>{hl("mcosta: you already have it")}));
}

TEST(QuestioningTest, ARiskyGrantWakesVoraveviAndRaisesAttention)
{
    auto game = onRelay();
    // A reference, so the edits reach the person the game will ask. Tomas becomes trusted but
    // loses his written reply, which forces the plain "ok".
    auto& marina = game.people["marina"];
    marina.trusts->push_back("tomas");
    marina.lines->success.erase("tomas");
    game.persona = "tomas";
    game.retained.insert("style.tomas");
    // A high start, to see the rise at the top of the scale: attention ends at 100.
    game.attention = 80;

    const auto granted = game.ask("marina", game.nodes[relay]);
    EXPECT_EQ(granted.events[3], hl("mcosta: ok")) << "no reply written for this persona";
    // The last four events are the risk's own: the remark on the persona, then the haptic, the
    // glitch and the waking line. They follow the normal reply, so the secret is given before the
    // sentinel reacts.
    const std::vector<Event> tail(granted.events.end() - 4, granted.events.end());
    EXPECT_EQ(tail, (std::vector<Event>{Event::line(LineStyle::sentinel, "[VORAVEVI] That persona is watched."),
                                        Event::haptic(Haptic::warning), Event::glitch(0.4),
                                        Event::line(LineStyle::sentinel, "[VORAVEVI] I see you.")}));
    EXPECT_TRUE(game.sentinelAwake);
    EXPECT_TRUE(game.everAwake);
    EXPECT_EQ(game.attention, 100);
}

TEST(QuestioningTest, InAHuntChapterTheFirstGrantedPersonaStaysOnRecord)
{
    for (const bool hunt : {false, true}) {
        auto game = onRelay();
        // An empty HuntData is enough, since having a hunt at all makes the difference, not what
        // it holds.
        if (hunt) game.story.hunt = HuntData{};
        // Stands for a persona recorded by an earlier grant. grantedBy follows the newest grant in
        // both cases, while the mark is overwritten just when there is no hunt.
        game.marks["persona"] = "tomas";
        game.persona = "lucas";
        game.retained.insert("style.lucas");
        game.ask("marina", game.nodes[relay]);
        EXPECT_EQ(game.grantedBy, "lucas");
        EXPECT_EQ(game.marks.at("persona"), hunt ? "tomas" : "lucas") << (hunt ? "with a hunt" : "without a hunt");
    }
}

TEST(QuestioningTest, OnlyAnsweredQuestionsCostTime)
{
    auto story = fixtures::story("chapter1");
    // Without a prologue the game starts in play. Otherwise execute() would take the first "ask"
    // for an interview answer.
    story.prologue.reset();
    Game game(std::move(story), fixtures::strings(), "chapter1", {});
    game.current = relay;
    game.nodes[relay].owned = true;
    const auto start = game.clock;

    game.execute("ask tomas");
    // A refused question is free, while an answered one costs 30 even when it is anonymous and
    // earns suspicion instead of the secret.
    EXPECT_EQ(game.clock, start);
    game.execute("ask marina");
    EXPECT_EQ(game.clock, start + 30);
    EXPECT_EQ(game.suspicion.at("marina"), 1);
}

}  // namespace
}  // namespace halvane
