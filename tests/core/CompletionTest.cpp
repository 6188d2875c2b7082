#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/Shipped.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

using Words = std::vector<std::string>;

Game fixtureGame(const std::string& name)
{
    Game g = Game::chapter(name, Language::en, {}, fixtures::dir());
    g.phase = Phase::playing;
    return g;
}

}  // namespace

TEST(Completion, FilesOfferedAreThoseTheListingWouldShowOnAnOwnedNode)
{
    auto g = fixtureGame("chapter1");
    for (const char* verb : {"read", "cat", "CAT", "Ler", "inspect", "probe"})
        EXPECT_EQ(g.completions(verb), (Words{"readme.txt"})) << verb;

    g.seesHidden = true;
    g.marks["route"] = "quiet";
    EXPECT_EQ(g.completions("read"), (Words{"readme.txt", ".secret", "memo.txt"}));
    g.retained.insert("lab.map");
    EXPECT_EQ(g.completions("read"), (Words{"readme.txt", ".secret", "notes.txt", "memo.txt"}));

    g.current = "10.0.0.3";  // the vault has a file, but it is not owned
    EXPECT_TRUE(g.completions("read").empty());
    EXPECT_TRUE(g.completions("inspect").empty());
}

TEST(Completion, LinkOffersEveryDiscoveredNodeButTheCurrentOne)
{
    auto g = fixtureGame("chapter1");
    EXPECT_EQ(g.completions("link"), (Words{"10.0.0.2"}));
    g.nodes.at("10.0.0.5").discovered = true;  // no link from home to the gate is needed
    EXPECT_EQ(g.completions("ssh"), (Words{"10.0.0.2", "10.0.0.5"}));
    g.current = "10.0.0.2";
    EXPECT_EQ(g.completions("cd"), (Words{"10.0.0.1", "10.0.0.5"}));
}

TEST(Completion, PeopleForPersonasAndForAskingThroughAChat)
{
    auto g = fixtureGame("chapter1");
    EXPECT_EQ(g.completions("impersonate"), (Words{"lucas", "tomas"}));
    EXPECT_EQ(g.completions("speak"), (Words{"lucas", "tomas"}));
    EXPECT_TRUE(g.completions("ask").empty());  // home has no chat
    g.current = "10.0.0.2";
    EXPECT_EQ(g.completions("ask"), (Words{"marina"}));
}

TEST(Completion, MemoriesAndEchoesByFileName)
{
    auto g = fixtureGame("archive");
    EXPECT_TRUE(g.completions("forget").empty());
    EXPECT_TRUE(g.completions("show").empty());

    g.memories.push_back({"10.2.0.1/report.pdf", "the proof", "10.2.0.1", {}});
    g.memories.push_back({"10.2.0.2/chat-vera", "A chat", "10.2.0.2", {}});         // no such file
    g.memories.push_back({"10.2.0.2/report.pdf", "elsewhere", "10.2.0.2", {}});     // not on that node
    g.memories.push_back({"10.2.0.2/piece-b.txt", "the other half", "10.2.0.2", {}});
    g.echoes = {"song", "hum"};
    EXPECT_EQ(g.memoryFiles(), (Words{"report.pdf", "piece-b.txt"}));
    EXPECT_EQ(g.completions("show"), (Words{"report.pdf", "piece-b.txt"}));
    EXPECT_EQ(g.completions("drop"), (Words{"song", "hum", "report.pdf", "piece-b.txt"}));
}

TEST(Completion, CarryOffersWhatCanBeCarried)
{
    auto g = fixtureGame("archive");
    EXPECT_TRUE(g.completions("carry").empty());
    g.pieces = {"10.2.0.1/piece-a.txt", "10.2.0.2/piece-b.txt"};
    EXPECT_EQ(g.completions("levar"), (Words{"song"}));
}

TEST(Completion, SendOffersItsTargetsOnlyAtTheSendingNode)
{
    auto g = fixtureGame("archive");
    EXPECT_TRUE(g.completions("send").empty());
    g.current = "10.2.0.3";
    EXPECT_EQ(g.completions("enviar"), (Words{"imprensa"}));
}

TEST(Completion, TalkOffersOneNumberPerOpenPrompt)
{
    auto g = fixtureGame("chapter1");
    EXPECT_TRUE(g.completions("talk").empty());  // VORAVEVI is asleep: talk is closed
    g.sentinelAwake = true;
    EXPECT_EQ(g.completions("talk"), (Words{"1", "2"}));
    g.story.sentinel.talk->topics.push_back(g.story.sentinel.talk->topics.front());
    EXPECT_EQ(g.completions("say"), (Words{"1", "2", "3"}));
}

// Reply offers nothing while playing, even with a question open; at the final choice it offers
// the question's answers while the question is open (a reply answers it first), then the choices.
TEST(Completion, ReplyOffersTheFinalChoicesOnlyWhileTheyAreAwaited)
{
    auto g = fixtureGame("chapter1");
    g.marks["route"] = "quiet";
    g.pendingAsk = AskData{"door", {AskChoice{"open", {}}}};
    EXPECT_TRUE(g.completions("reply").empty());
    g.phase = Phase::awaitingReply;
    EXPECT_EQ(g.completions("responder"), (Words{"open"}));
    g.pendingAsk.reset();
    EXPECT_EQ(g.completions("responder"), (Words{"stay", "leave"}));
}

TEST(Completion, DesktopVerbsOfferAppNamesFolded)
{
    auto g = fixtureGame("desk");
    g.story.desktop->apps[1].name = " Anota\u00E7\u00F5es ";
    EXPECT_TRUE(g.completions("open").empty());  // away from the desktop
    EXPECT_TRUE(g.completions("close").empty());

    g.current = "10.1.0.2";
    EXPECT_TRUE(g.completions("open").empty());  // on the host, but not owning it
    g.nodes.at("10.1.0.2").owned = true;
    g.desk->vision = 3;
    EXPECT_EQ(g.completions("open"), (Words{"mail", "anotacoes", "terminal"}));
    for (const char* verb : {"look", "focus", "close", "click", "type"})
        EXPECT_EQ(g.completions(verb), (Words{"mail", "terminal"})) << verb;

    g.desk->open = {"term", "ghost", "notes"};
    EXPECT_EQ(g.completions("close"), (Words{"terminal", "anotacoes"}));
}

// A desktop verb offers only what it would take at the sight RAVI has now: nothing while it
// would answer that it can't see well enough, whose names the player could not read yet.
TEST(Completion, DesktopVerbsOfferNothingBelowTheSightTheyNeed)
{
    auto g = fixtureGame("desk");
    g.current = "10.1.0.2";
    g.nodes.at("10.1.0.2").owned = true;
    const auto offered = [&] {
        std::vector<std::string> verbs;
        for (const char* verb : {"look", "open", "focus", "close", "click", "type"})
            if (!g.completions(verb).empty()) verbs.push_back(verb);
        return verbs;
    };
    g.desk->vision = 0;
    EXPECT_TRUE(offered().empty());
    g.desk->vision = 1;
    EXPECT_TRUE(offered().empty());
    g.desk->vision = 2;
    EXPECT_EQ(offered(), (Words{"look"}));
    g.desk->vision = 3;
    EXPECT_EQ(offered(), (Words{"look", "open", "focus", "close", "click", "type"}));
}

TEST(Completion, NothingForOtherVerbsOrABrokenCurrentNode)
{
    auto g = fixtureGame("chapter1");
    for (const char* verb : {"ls", "scan", "hint", "open", "windows", "", "nonsense"})
        EXPECT_TRUE(g.completions(verb).empty()) << verb;

    g.current = "10.9.9.9";
    g.sentinelAwake = true;
    g.phase = Phase::awaitingReply;
    for (const char* verb : {"read", "link", "impersonate", "talk", "reply"})
        EXPECT_TRUE(g.completions(verb).empty()) << verb;
}

TEST(Completion, ClickAndTypeOfferTheOneWordThatNamesTheWindow)
{
    // Chapter two with the password vault open: whatever completion offers, the verb takes as
    // its window, and the completed line types only the password.
    const Game::Marks marks{{"persona", "venn"}, {"sentinel", "junto"}, {"skill.hidden", "1"}};
    for (const auto language : {Language::ptBR, Language::en}) {
        const auto g = shipped::chapter("chapter2", language, marks, 21);
        for (const char* verb : {"click", "type"})
            for (const auto& word : g.completions(verb)) {
                EXPECT_EQ(word.find(' '), std::string::npos) << verb << " " << word;
                EXPECT_NE(g.findApp(word, true), nullptr) << verb << " " << word;
            }
    }
    auto g = shipped::chapter("chapter2", Language::ptBR, marks, 21);
    const auto words = g.completions("type");
    const auto vault =
        std::find_if(words.begin(), words.end(), [&](const std::string& w) { return g.findApp(w, true)->id == "cofre"; });
    ASSERT_NE(vault, words.end());
    EXPECT_EQ(*vault, "cofre");
    g.execute("type " + *vault + " frida1987");
    ASSERT_TRUE(g.checkpoint);
    EXPECT_EQ(g.checkpoint->name, "chave do arquivo") << "the password went into the right field";

    // A window none of whose names is one word of its own is offered by its number.
    auto desk = fixtureGame("desk");
    desk.current = "10.1.0.2";
    desk.nodes.at("10.1.0.2").owned = true;
    desk.desk->vision = 3;
    auto& apps = desk.story.desktop->apps;
    apps[0].name = "Work Mail";
    const auto terminal = std::find_if(apps.begin(), apps.end(), [](const AppData& a) { return a.id == "term"; });
    ASSERT_NE(terminal, apps.end());
    terminal->name = "Work Terminal";
    terminal->id = "work term";
    terminal->process = "work shell";
    desk.desk->open = {"mail", "work term"};
    EXPECT_EQ(desk.completions("type"), (Words{"work", "1"}));
    EXPECT_EQ(desk.findApp("1", true), &*terminal);
}

TEST(Completion, LinkLeavesOutTheNodesTheHunterClosed)
{
    // Chapter four once the hunter has closed hr and legal.
    auto g = shipped::chapter("chapter4", Language::ptBR, {{"marina", "aliada"}, {"voravevi", "curioso"}}, 14);
    for (int i = 0; i < 20 && !g.closed.count("10.3.0.20"); ++i) g.execute("ls");
    ASSERT_TRUE(g.closed.count("10.3.0.10") && g.closed.count("10.3.0.20"));
    EXPECT_EQ(g.completions("link"), (Words{"10.3.0.1", "10.3.0.40", "10.3.0.50"}));
}
