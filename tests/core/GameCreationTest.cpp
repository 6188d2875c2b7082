/*
 * Builds games from fixture chapters and checks their state before a command is run. Most go
 * through Game::chapter, which finds the chapter and its strings in a directory; others pass an
 * edited story straight to the constructor to try combinations that no fixture has. The first test
 * pins the initial value of the fields one by one, and the later ones cover what alters them: node
 * flags, inherited marks, the desktop module, absent data and odd documents.
 */
#include "engine/Game.h"

#include "story/Bundle.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace halvane;

namespace {

// Leaves the phase as creation set it, so a chapter with a prologue is still in it.
Game fixtureGame(const std::string& name, const Game::Marks& marks = {}, Language language = Language::en)
{
    return Game::chapter(name, language, marks, fixtures::dir());
}

}  // namespace

TEST(GameCreation, AFreshGameHasEveryFieldAtItsInitialValue)
{
    const auto g = fixtureGame("chapter1");
    EXPECT_EQ(g.story, fixtures::story("chapter1"));
    EXPECT_EQ(g.strings.language, Language::en);
    EXPECT_EQ(g.strings.t("none"), "(none)");
    EXPECT_EQ(g.chapterId, "chapter1");
    EXPECT_TRUE(g.marks.empty());
    EXPECT_TRUE(g.inherited.empty());
    EXPECT_EQ(g.people.size(), 3u);
    EXPECT_EQ(g.people.at("marina").grants, "access.vault");
    EXPECT_EQ(g.current, "10.0.0.1");
    EXPECT_EQ(g.clock, 1320);
    EXPECT_EQ(g.attention, 0);
    EXPECT_FALSE(g.sentinelAwake);
    EXPECT_FALSE(g.everAwake);
    EXPECT_EQ(g.purges, 0);
    EXPECT_TRUE(g.memories.empty());
    EXPECT_FALSE(g.lastTalk);
    EXPECT_FALSE(g.confirmingRestart);
    EXPECT_EQ(g.generic, 0);
    EXPECT_EQ(g.objective, "");
    EXPECT_FALSE(g.persona);
    EXPECT_EQ(g.phase, Phase::prologue);  // the chapter has a prologue
    EXPECT_EQ(g.prologueStep, 0);
    EXPECT_TRUE(g.readEver.empty() && g.spoken.empty() && g.hidden.empty() && g.suspicion.empty());
    EXPECT_FALSE(g.grantedBy);
    EXPECT_FALSE(g.seesHidden);
    EXPECT_TRUE(g.log.empty());
    EXPECT_TRUE(g.autoHints);
    EXPECT_EQ(g.idle, 0);
    EXPECT_EQ(g.hintLimit, 3);
    EXPECT_EQ(g.hintsUsed, 0);
    EXPECT_FALSE(g.checkpoint);
    EXPECT_FALSE(g.desk);  // no "desktop" module
    EXPECT_TRUE(g.retained.empty() && g.pieces.empty() && g.echoes.empty());
    EXPECT_FALSE(g.pendingAsk);
    EXPECT_FALSE(g.sweepStart);
    EXPECT_TRUE(g.swept.empty() && g.firedTimeline.empty());
    EXPECT_EQ(g.huntShift, 0);
    EXPECT_EQ(g.huntFired, 0);
    EXPECT_EQ(g.closed, (std::set<std::string>{"10.0.0.7"}));
    EXPECT_FALSE(g.forgiven);
    EXPECT_EQ(g.baits, 0);
    EXPECT_TRUE(g.faded.empty());
    EXPECT_TRUE(g.prologueInLog);

    EXPECT_EQ(g.chapterNumber(), 1);  // the document has no number
    EXPECT_EQ(g.chapterTitle(), "Fixture Lab");
    // No next chapter is given before a win, even though this chapter has one; the last test wins
    // it and gets chapter2.
    EXPECT_FALSE(g.nextChapter());
    EXPECT_EQ(g.language(), Language::en);
    EXPECT_EQ(g.deadline(), 1440);
    EXPECT_EQ(g.hintsLeft(), 3);
}

TEST(GameCreation, NodesStartDiscoveredWhenOwnedOrKnownAndNotUnlisted)
{
    const auto g = fixtureGame("chapter1");
    struct Case {
        const char* ip;
        bool discovered;
        bool owned;
    };
    const std::vector<Case> cases{
        {"10.0.0.1", true, true},    // owned
        {"10.0.0.2", true, false},   // known
        {"10.0.0.3", false, false},  // neither
        {"10.0.0.6", false, false},  // known but unlisted
        {"10.0.0.7", false, true},   // owned but unlisted
    };
    ASSERT_EQ(g.nodes.size(), 7u);
    for (const auto& c : cases) {
        const auto& node = g.nodes.at(c.ip);
        EXPECT_EQ(node.discovered, c.discovered) << c.ip;
        EXPECT_EQ(node.owned, c.owned) << c.ip;
        EXPECT_EQ(node.data.ip, c.ip);
    }
}

TEST(GameCreation, InheritedMarksCarryEchoesAndSkills)
{
    // The value of ecos is split at commas, and each piece is retained with "echo." in front:
    // "song,,tide, spaced" gives three entries, the last with its blank. The skill is set to "0"
    // on purpose, to show that the value is not read.
    const Game::Marks marks{{"ecos", "song,,tide, spaced"}, {"skill.hidden", "0"}, {"provas", "2"}};
    const auto g = fixtureGame("chapter1", marks);
    EXPECT_EQ(g.marks, marks);
    EXPECT_EQ(g.inherited, marks);
    // Empty pieces add nothing; the others are kept as written, blanks included.
    EXPECT_EQ(g.retained, (std::set<std::string>{"echo.song", "echo.tide", "echo. spaced"}));
    // Presence counts, not the value.
    EXPECT_TRUE(g.seesHidden);

    EXPECT_TRUE(fixtureGame("chapter1", {{"ecos", ""}}).retained.empty());
}

TEST(GameCreation, DesktopChapterStartsItsDeskAndTakesCarriedVision)
{
    const auto g = fixtureGame("desk");
    EXPECT_EQ(g.chapterId, "desk-lab");  // the document's own id
    EXPECT_EQ(g.chapterNumber(), 3);
    EXPECT_EQ(g.phase, Phase::playing);
    ASSERT_TRUE(g.desk);
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "term"}));
    EXPECT_TRUE(g.desk->ownerHere);  // "present" absent
    EXPECT_EQ(g.desk->vision, 0);
    EXPECT_EQ(g.desk->perception, 0);

    struct Case {
        const char* vision;
        std::int64_t expected;
    };
    // Vision is read as a whole number with an optional plus sign. A leading blank or a letter
    // makes it 0 rather than an error, so a bad mark cannot stop the chapter from loading.
    for (const auto& c : std::vector<Case>{{"2", 2}, {"+3", 3}, {"x", 0}, {" 2", 0}, {"", 0}})
        EXPECT_EQ(fixtureGame("desk", {{"skill.vision", c.vision}}).desk->vision, c.expected) << c.vision;

    // Without the module, or without the desktop record, there is no desk.
    auto story = fixtures::story("desk");
    story.modules.reset();
    // The vision mark is passed here too, and it does not bring a desk into being by itself.
    EXPECT_FALSE(Game(story, Strings{}, "desk", {{"skill.vision", "2"}}).desk);
    story = fixtures::story("desk");
    story.desktop.reset();
    EXPECT_FALSE(Game(story, Strings{}, "desk", {}).desk);
    story = fixtures::story("desk");
    story.desktop->present = false;
    EXPECT_FALSE(Game(story, Strings{}, "desk", {}).desk->ownerHere);
}

TEST(GameCreation, LoadingFailuresAndMissingTables)
{
    EXPECT_THROW(fixtureGame("nowhere"), ChapterNotFound);
    // The desk chapter has no Portuguese file, and it is refused rather than replaced by the
    // English one.
    EXPECT_THROW(fixtureGame("desk", {}, Language::ptBR), ChapterNotFound);

    // A bundle with the chapter but no string table still makes a game; texts show their keys.
    const char* tmp = std::getenv("HALVANE_TEST_TMP");
    const auto dir = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
                     "halvane-game-creation-test";
    std::filesystem::create_directories(dir);
    // Overwriting matters when an earlier run stopped before its cleanup: copy_file would
    // otherwise report an error for the existing file.
    std::filesystem::copy_file(fixtures::dir() / "chapter1.pt-BR.json", dir / "chapter1.pt-BR.json",
                               std::filesystem::copy_options::overwrite_existing);
    const auto g = Game::chapter("chapter1", Language::ptBR, {}, dir);
    EXPECT_EQ(g.chapterTitle(), "Laboratório de Teste");
    EXPECT_EQ(g.language(), Language::ptBR);
    EXPECT_TRUE(g.strings.table.empty());
    std::filesystem::remove_all(dir);
}

TEST(GameCreation, FirstChapterComesFromTheBundle)
{
    setBundleDirectory(fixtures::dir());
    const auto g = Game::chapter1(Language::ptBR);
    // The directory is a setting shared by the whole process, so it is put back as soon as the
    // game is loaded and before the checks. The game already holds its story and strings by then.
    setBundleDirectory({});
    EXPECT_EQ(g.chapterId, "chapter1");
    EXPECT_EQ(g.chapterTitle(), "Laboratório de Teste");
    EXPECT_EQ(g.strings.t("none"), "(nenhum)");
    EXPECT_TRUE(g.marks.empty());
}

TEST(GameCreation, OddDocumentsStillMakeAGame)
{
    auto story = fixtures::story("chapter1");
    // The start address is taken over unchecked, so current can name a node that is not in the
    // map.
    story.start = "10.9.9.9";  // no such node
    auto duplicate = story.nodes[2];
    duplicate.name = "vault-2";
    duplicate.owned = true;
    // The copy has the address of the third node, 10.0.0.3. Nodes are keyed by address, so eight
    // entries give seven nodes, and the last one wins with its name and its owned flag.
    story.nodes.push_back(duplicate);
    const Game g(story, Strings{}, "x", {});
    EXPECT_EQ(g.current, "10.9.9.9");
    EXPECT_EQ(g.nodes.size(), 7u);
    EXPECT_EQ(g.nodes.at("10.0.0.3").data.name, "vault-2");  // the later node replaces the earlier
    EXPECT_TRUE(g.nodes.at("10.0.0.3").owned);
}

TEST(GameCreation, HintsLeftAndNextChapter)
{
    auto g = fixtureGame("chapter1");
    struct Case {
        std::optional<std::int64_t> limit;
        std::int64_t used;
        std::optional<std::int64_t> left;
    };
    // The rest is the limit minus the hints used, never below 0: 3 and 5 give 0, while 3 and -1
    // give 4, with no cap at the limit. Without a limit there is no number to return, however many
    // were used.
    for (const auto& c : std::vector<Case>{{3, 5, 0}, {3, -1, 4}, {3, 2, 1}, {std::nullopt, 9, std::nullopt}}) {
        g.hintLimit = c.limit;
        g.hintsUsed = c.used;
        EXPECT_EQ(g.hintsLeft(), c.left);
    }
    g.phase = Phase::won;
    EXPECT_EQ(g.nextChapter(), "chapter2");
    // The same game that had a next chapter a moment ago loses it, so the answer follows the phase
    // and is not stored.
    g.phase = Phase::lost;
    EXPECT_FALSE(g.nextChapter());
}
