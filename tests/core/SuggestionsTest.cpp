/*
 * Puts games into a chosen state, mostly by writing their fields directly, and compares two chip
 * lists with the exact chips expected, order included. suggestions() gives commands ready to run,
 * while basicSuggestions() gives a simpler list in which verbs such as "link " wait for their
 * argument. The first tests cover states that replace the usual chips: the end of a game, a
 * restart confirmation, the final choice, the prologue and a pending question. The later ones stay
 * in play and vary nodes, memories, persona and chapter mechanics; the last and the one before it
 * reach their states through execute().
 */
#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/Shipped.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

using Chips = std::vector<std::string>;

// Sets the phase by hand so that a test starts in play, whatever phase the chapter opens in. Tests
// of other phases overwrite it afterwards.
Game fixtureGame(const std::string& name)
{
    Game g = Game::chapter(name, Language::en, {}, fixtures::dir());
    g.phase = Phase::playing;
    return g;
}

// The chapter's relay, owned, with the player on it: a chat node, monitored, off the start.
Game atRelay()
{
    auto g = fixtureGame("chapter1");
    g.current = "10.0.0.2";
    g.nodes.at("10.0.0.2").owned = true;
    return g;
}

// Neither choice carries anything in its second field, so both are offered without further setup.
AskData question()
{
    return AskData{"door", {AskChoice{"open", {}}, AskChoice{"wait", {}}}};
}

}  // namespace

TEST(Suggestions, FixedChipsOutsidePlay)
{
    struct Case {
        Phase phase;
        bool checkpoint;
        bool next;
        Chips chips;
    };
    // Each outcome looks at one flag only: a win ignores the checkpoint and a loss ignores the
    // next chapter. The second and third rows set the flag that must have no effect.
    const std::vector<Case> cases{
        {Phase::won, false, true, {"next", "restart"}},
        {Phase::won, true, false, {"restart"}},
        {Phase::lost, true, true, {"retry", "restart"}},
        {Phase::lost, false, true, {"restart"}},
    };
    for (const auto& c : cases) {
        auto g = fixtureGame("chapter1");
        g.phase = c.phase;
        if (c.checkpoint) g.checkpoint = Game::Checkpoint{"start", 0};
        // The fixture chapter comes with a next chapter, so the cases without one have to remove
        // it.
        if (!c.next) g.story.next.reset();
        EXPECT_EQ(g.suggestions(), c.chips);
        EXPECT_EQ(g.basicSuggestions(), c.chips);
    }
}

// The confirmation outranks the phase: the answers of the final choice or the prologue, and the
// node chips in play, all give way to y and n in both lists.
TEST(Suggestions, AConfirmationOfRestartOffersYesAndNoInAnyPhase)
{
    for (const auto phase : {Phase::playing, Phase::won, Phase::awaitingReply, Phase::prologue}) {
        auto g = fixtureGame("chapter1");
        g.phase = phase;
        g.confirmingRestart = true;
        EXPECT_EQ(g.suggestions(), (Chips{"y", "n"}));
        EXPECT_EQ(g.basicSuggestions(), (Chips{"y", "n"}));
    }
}

TEST(Suggestions, TheFinalChoiceOffersTheAvailableChoices)
{
    auto g = fixtureGame("chapter1");
    g.phase = Phase::awaitingReply;
    g.marks["route"] = "quiet";
    EXPECT_EQ(g.suggestions(), (Chips{"reply stay", "reply leave"}));
    EXPECT_EQ(g.basicSuggestions(), g.suggestions());

    // An ending without choices must give an empty list, not fall back to the chips of play.
    g.story.ending.choices.clear();
    EXPECT_TRUE(g.suggestions().empty());
}

TEST(Suggestions, ThePrologueOffersTheAnswersOfTheQuestionAsked)
{
    auto g = fixtureGame("chapter1");
    g.phase = Phase::prologue;
    EXPECT_EQ(g.suggestions(), (Chips{"The quiet way", "The loud way"}));
    // The step is a zero-based index into the questions. This chapter asks two, so step 2 is past
    // the end and offers nothing.
    g.prologueStep = 1;
    EXPECT_EQ(g.suggestions(), (Chips{"Marina", "Nobody"}));
    EXPECT_EQ(g.basicSuggestions(), g.suggestions());
    g.prologueStep = 2;
    EXPECT_TRUE(g.suggestions().empty());
}

TEST(Suggestions, APendingQuestionTakesOverTheChips)
{
    auto g = fixtureGame("chapter1");
    g.pendingAsk = question();
    EXPECT_EQ(g.suggestions(), (Chips{"reply open", "reply wait"}));
    // The beginner's list does not show the replies, but it drops the node chips too: ls, read,
    // scan and link are gone while the question is open.
    EXPECT_EQ(g.basicSuggestions(), (Chips{"hint"}));

    g.sentinelAwake = true;  // talk opens with VORAVEVI awake in this chapter
    EXPECT_EQ(g.basicSuggestions(), (Chips{"talk", "hint"}));

    // A question without choices still takes over, so the full list is empty. The beginner's list
    // keeps trace, because this chapter has a hunt.
    auto hunted = fixtureGame("archive");
    hunted.pendingAsk = AskData{"empty", {}};
    EXPECT_TRUE(hunted.suggestions().empty());
    EXPECT_EQ(hunted.basicSuggestions(), (Chips{"trace", "hint"}));
}

TEST(Suggestions, AtTheStartNodeOnlyWhatCanBeDone)
{
    // readme.txt is the only file that shows: .secret is hidden, notes.txt needs the map and
    // memo.txt a mark. The kiosk and dead nodes are unlisted; the vault is not known yet.
    auto g = fixtureGame("chapter1");
    EXPECT_EQ(g.suggestions(), (Chips{"ls", "read readme.txt", "scan", "link 10.0.0.2"}));

    // A listing is remembered per node as "ls:" plus its address, and that entry is what removes
    // the ls chip here.
    g.readEver.insert("ls:10.0.0.1");
    g.seesHidden = true;
    g.retained.insert("lab.map");
    g.marks["route"] = "quiet";
    g.nodes.at("10.0.0.3").discovered = true;
    // The list shows three read chips at most. The mark already opens memo.txt, but readme.txt,
    // .secret and notes.txt fill the places, so it has to wait.
    EXPECT_EQ(g.suggestions(), (Chips{"read readme.txt", "read .secret", "read notes.txt", "scan", "link 10.0.0.2",
                                      "link 10.0.0.3"}));

    // A memory's id is the node's address, a slash and the file name. Holding readme.txt this way
    // removes its chip, which frees the third place for memo.txt, and adds the memories chip at
    // the end.
    g.memories.push_back({"10.0.0.1/readme.txt", "Home", "10.0.0.1", {"lab.map"}});
    EXPECT_EQ(g.suggestions(), (Chips{"read .secret", "read notes.txt", "read memo.txt", "scan", "link 10.0.0.2",
                                      "link 10.0.0.3", "memories"}));
}

TEST(Suggestions, ANodeNotOwnedOffersInspectAndSpreadWhenItsDefenceGives)
{
    auto g = fixtureGame("chapter1");
    // The player stands on the vault without owning it, so ls, read and scan are missing and
    // inspect leads the list.
    g.current = "10.0.0.3";  // the vault: its firewall wants access.vault
    EXPECT_EQ(g.suggestions(), (Chips{"inspect", "link 10.0.0.1", "link 10.0.0.2", "back"}));
    g.retained.insert("access.vault");
    EXPECT_EQ(g.suggestions(), (Chips{"inspect", "spread", "link 10.0.0.1", "link 10.0.0.2", "back"}));
    // Spread is possible at this point, yet the beginner's list leaves it out and gives one open
    // link chip for the two links.
    EXPECT_EQ(g.basicSuggestions(), (Chips{"inspect", "link ", "back", "hint"}));
}

TEST(Suggestions, TheChatOffersPersonasThenTheFirstTarget)
{
    auto g = atRelay();
    g.readEver.insert("ls:10.0.0.2");
    // Holding chat.log takes its read chip away. It is not what offers tomas: the ten-chip test
    // below gets the same two personas with no memory held.
    g.memories.push_back({"10.0.0.2/chat.log", "Chat", "10.0.0.2", {"style.tomas"}});
    EXPECT_EQ(g.suggestions(),
              (Chips{"scan", "impersonate lucas", "impersonate tomas", "link 10.0.0.1", "back", "memories"}));

    // Once a persona is worn, the impersonate chips give way to a single ask chip for the first
    // person who still has something to give.
    g.persona = "lucas";
    EXPECT_EQ(g.suggestions(), (Chips{"scan", "ask marina", "link 10.0.0.1", "back", "memories"}));

    g.retained.insert("access.vault");  // Marina has nothing more to give
    EXPECT_EQ(g.suggestions(), (Chips{"scan", "link 10.0.0.1", "back", "memories"}));
}

TEST(Suggestions, HideIsOfferedOnAWatchedNodeWhileVoraveviIsAwake)
{
    auto g = atRelay();
    // Wearing a persona and already holding what Marina gives removes both the impersonate and the
    // ask chips, so hide is the only difference between the lists below.
    g.persona = "lucas";
    g.retained.insert("access.vault");
    const Chips calm{"ls", "read chat.log", "scan", "link 10.0.0.1", "back"};
    EXPECT_EQ(g.suggestions(), calm);
    g.sentinelAwake = true;
    EXPECT_EQ(g.suggestions(), (Chips{"ls", "read chat.log", "scan", "hide", "link 10.0.0.1", "back"}));
    // Hiding is recorded per node address. With the relay in the set the list returns to calm,
    // although the sentinel is still awake.
    g.hidden.insert("10.0.0.2");
    EXPECT_EQ(g.suggestions(), calm);
}

TEST(Suggestions, TheListStopsAtTenChips)
{
    // ls, read, scan, two personas, hide, three links, back: ten; a held memory adds an eleventh.
    auto g = atRelay();
    g.sentinelAwake = true;
    for (const auto* ip : {"10.0.0.3", "10.0.0.4", "10.0.0.5"}) g.nodes.at(ip).discovered = true;
    const Chips ten{"ls",          "read chat.log", "scan",          "impersonate lucas", "impersonate tomas",
                    "hide",        "link 10.0.0.1", "link 10.0.0.3", "link 10.0.0.4",     "back"};
    EXPECT_EQ(g.suggestions(), ten);
    // The memory belongs to another node, so it leaves "read chat.log" in place. Its own chip
    // would come after back, and the limit cuts the list from the end.
    g.memories.push_back({"10.0.0.1/readme.txt", "Home", "10.0.0.1", {"lab.map"}});
    EXPECT_EQ(g.suggestions(), ten);

    // The beginner's list keeps one chip per verb that needs an argument.
    EXPECT_EQ(g.basicSuggestions(), (Chips{"ls", "read ", "scan", "link ", "back", "talk", "hint"}));
}

TEST(Suggestions, TheHintChipFollowsTheBudget)
{
    auto g = fixtureGame("chapter1");
    // The chapter allows three hints: with two used the chip is still there, and with the third
    // used it goes.
    g.hintsUsed = 2;
    EXPECT_EQ(g.basicSuggestions().back(), "hint");
    g.hintsUsed = 3;
    EXPECT_EQ(g.basicSuggestions(), (Chips{"ls", "read ", "scan", "link "}));
    // No limit means unlimited hints, not zero, so even 99 used keep the chip.
    g.hintLimit.reset();
    g.hintsUsed = 99;
    EXPECT_EQ(g.basicSuggestions().back(), "hint");
}

TEST(Suggestions, ArchiveMechanicsAddMemoriesCarryAndSend)
{
    auto g = fixtureGame("archive");
    g.readEver.insert("ls:10.2.0.1");
    // A memory space is offered before the first memory; a hunt adds the trace chip.
    EXPECT_EQ(g.suggestions(),
              (Chips{"read piece-a.txt", "read report.pdf", "scan", "link 10.2.0.2", "memories"}));
    EXPECT_EQ(g.basicSuggestions(), (Chips{"read ", "scan", "link ", "memories", "trace", "hint"}));

    // With both pieces held the song can be carried. The full list names it, while the beginner's
    // list leaves the argument open.
    g.pieces = {"10.2.0.1/piece-a.txt", "10.2.0.2/piece-b.txt"};
    EXPECT_EQ(g.suggestions().back(), "carry song");
    EXPECT_EQ(g.basicSuggestions(), (Chips{"read ", "scan", "link ", "memories", "carry ", "trace", "hint"}));

    // Sending works only from the owned sending node.
    g.current = "10.2.0.3";
    EXPECT_EQ(g.suggestions(), (Chips{"inspect", "spread", "link 10.2.0.1", "link 10.2.0.2", "back", "memories",
                                      "carry song"}));
    // Owning the node swaps inspect and spread for scan and brings in the send chip, which was
    // absent a moment ago on the same node with the same pieces.
    g.nodes.at("10.2.0.3").owned = true;
    g.readEver.insert("ls:10.2.0.3");
    EXPECT_EQ(g.suggestions(), (Chips{"scan", "link 10.2.0.1", "link 10.2.0.2", "back", "memories", "carry song",
                                      "send imprensa"}));
}

TEST(Suggestions, ADesktopAddsItsChipsAfterTheNodeChips)
{
    auto g = fixtureGame("desk");
    g.current = "10.1.0.2";
    g.nodes.at("10.1.0.2").owned = true;
    g.readEver.insert("ls:10.1.0.2");
    // Held as a memory, sticky.txt gets no read chip, which is why scan comes first here.
    g.memories.push_back({"10.1.0.2/sticky.txt", "Sticky", "10.1.0.2", {"desk.see"}});
    g.desk->vision = 2;
    EXPECT_EQ(g.suggestions(),
              (Chips{"scan", "windows", "watch", "look Terminal", "link 10.1.0.1", "back", "memories"}));
    // Windows and watch take no argument and stay as they are; look loses its window name, just as
    // link loses its address.
    EXPECT_EQ(g.basicSuggestions(), (Chips{"scan", "windows", "watch", "look ", "link ", "back", "memories", "hint"}));
}

TEST(Suggestions, ABrokenCurrentNodeOffersNothingWhilePlaying)
{
    // The address matches no node of the chapter. The lookup must cope with that and give an empty
    // list; hint remains because it does not depend on the node.
    auto g = fixtureGame("chapter1");
    g.current = "10.9.9.9";
    EXPECT_TRUE(g.suggestions().empty());
    EXPECT_EQ(g.basicSuggestions(), (Chips{"hint"}));
}

TEST(Suggestions, ChipsFollowWhatTheCommandsDid)
{
    auto g = fixtureGame("chapter1");
    // The real command must leave the same trace that the tests above write into readEver by hand,
    // or the ls chip would stay.
    g.execute("ls");
    EXPECT_EQ(g.suggestions(), (Chips{"read readme.txt", "scan", "link 10.0.0.2"}));
    g.execute("read readme.txt");  // its beats reveal the vault, and the map shows notes.txt
    EXPECT_EQ(g.suggestions(), (Chips{"read notes.txt", "scan", "link 10.0.0.2", "link 10.0.0.3", "memories"}));
}

TEST(Suggestions, ClosedNodesAreLeftOutAndFragmentsReadStay)
{
    // Chapter four once the hunter has closed hr and legal: only open nodes are offered.
    const Game::Marks fromChapterTwo{{"marina", "aliada"}, {"voravevi", "curioso"}};
    auto hunted = shipped::chapter("chapter4", Language::ptBR, fromChapterTwo, 14);
    // Each ls gives the hunter time to advance. The limit of 20 keeps the test from looping
    // forever: if the node never closes, the assertion below fails instead.
    for (int i = 0; i < 20 && !hunted.closed.count("10.3.0.20"); ++i) hunted.execute("ls");
    ASSERT_TRUE(hunted.closed.count("10.3.0.10") && hunted.closed.count("10.3.0.20"));
    Chips links;
    for (const auto& chip : hunted.suggestions())
        if (chip.rfind("link ", 0) == 0) links.push_back(chip);
    EXPECT_EQ(links, (Chips{"link 10.3.0.1", "link 10.3.0.40", "link 10.3.0.50"}));

    // Chapter three, on the first shelf: fragments read are no memories, so they are still
    // offered; only a file held as a memory leaves the chips.
    auto shelf = shipped::chapter("chapter3", Language::ptBR, fromChapterTwo, 4);
    shelf.execute("read sb03.log");
    shelf.execute("read leitura-1.txt");
    // The lambda refers to shelf itself, so each call sees the state left by the latest command.
    const auto reads = [&] {
        Chips out;
        for (const auto& chip : shelf.suggestions())
            if (chip.rfind("read ", 0) == 0) out.push_back(chip);
        return out;
    };
    EXPECT_EQ(reads(), (Chips{"read sb03.log", "read leitura-1.txt", "read ordem-0311.txt"}));
    shelf.execute("read ordem-0311.txt");
    ASSERT_EQ(shelf.memories.back().id, "10.2.0.11/ordem-0311.txt");
    // The order is now held as a memory, so its chip goes and etiqueta.txt moves into the third
    // place.
    EXPECT_EQ(reads(), (Chips{"read sb03.log", "read leitura-1.txt", "read etiqueta.txt"}));
}
