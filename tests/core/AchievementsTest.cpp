/*
 * Checks how achievements are derived, stored and listed. One function works out the earned ids
 * from a game in play, which may be null, and a campaign; the campaign then dates the new ones and
 * turns the catalogue into lines. Most cases set up game or campaign fields by hand to isolate one
 * rule, and the last plays a real chapter through the whole path. Comparing complete sets also
 * catches ids that should not have been earned.
 */
#include "progress/Achievements.h"

#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace halvane;

namespace {

// `text` must be a valid time, since the parsed result is dereferenced without a check.
Timestamp at(const char* text)
{
    return *timestamp::parse(text);
}

// A campaign with one won chapter carrying `marks`.
Campaign wonWith(Marks marks)
{
    Campaign c;
    c.completed["chapter1"] = ChapterResult{std::move(marks), at("2025-03-01T18:04:05Z")};
    return c;
}

// The story is the chapter1 fixture whatever `id` says, so a test can change the chapter's id
// while the nodes and files stay the same.
Game fixtureGame(const std::string& id = "chapter1")
{
    return Game(fixtures::story("chapter1"), fixtures::strings(), id, {});
}

bool has(const std::set<std::string>& ids, const std::string& id)
{
    return ids.count(id) != 0;
}

}  // namespace

TEST(Achievements, CatalogueHasTwentyTwoDistinctIdsInThreeGroupsWithTextsInBothLanguages)
{
    const auto& all = Achievements::all;
    ASSERT_EQ(all.size(), 22u);
    // The positions pin the order as well as the content. Together with the sort check below they
    // put story at 0 to 8, start choice at 9 and have secret running by 17 up to the end at 21.
    EXPECT_EQ(all.front(), (Achievement{"c1", AchievementGroup::story}));
    EXPECT_EQ(all[8], (Achievement{"fins", AchievementGroup::story}));
    EXPECT_EQ(all[9], (Achievement{"persona.venn", AchievementGroup::choice}));
    EXPECT_EQ(all[17], (Achievement{"ls-a", AchievementGroup::secret}));
    EXPECT_EQ(all.back(), (Achievement{"sonho", AchievementGroup::secret}));
    // Groups come in one run each, in declaration order.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const Achievement& a, const Achievement& b) { return a.group < b.group; }));
    std::set<std::string> ids;
    for (const auto& a : all) ids.insert(a.id);
    EXPECT_EQ(ids.size(), 22u);

    // Name, description and hint are required for each id in each language, even where the listing
    // would not show all three.
    for (const auto language : language::allCases) {
        const auto strings = Strings::load(language, HALVANE_CONTENT_DIR);
        EXPECT_TRUE(strings.has("ach.title"));
        for (const auto& a : all)
            for (const char* part : {".name", ".desc", ".hint"})
                EXPECT_TRUE(strings.has("ach." + a.id + part)) << language::rawValue(language) << " ach." << a.id << part;
    }
}

TEST(Achievements, NothingIsEarnedWithoutProgress)
{
    // A null game means that none is in play; only the campaign is consulted then.
    EXPECT_TRUE(Achievements::earned(nullptr, Campaign{}).empty());
    const auto game = fixtureGame();
    EXPECT_TRUE(Achievements::earned(&game, Campaign{}).empty());
}

TEST(Achievements, MarksRecordedForAWonChapterEarnTheChoiceAchievements)
{
    struct Case {
        Marks marks;
        std::set<std::string> earned;
    };
    // Values match exactly, so "Venn" earns nothing. Echoes count the non-empty parts between
    // commas: "a,,b,c" has three and earns, "a,b,," has two and doesn't. The wait must be a whole
    // number of at most 1004: -3 passes, while "soon" and " 900" with its leading space don't
    // count as numbers.
    const std::vector<Case> cases{
        {{{"persona", "venn"}}, {"persona.venn"}},
        {{{"persona", "Venn"}}, {}},
        {{{"furtiva", "sim"}}, {"furtiva"}},
        {{{"furtiva", "nao"}}, {}},
        {{{"sentinel", "junto"}}, {"sentinel.junto"}},
        {{{"sentinel", "virou"}}, {"virou"}},
        {{{"marina", "aliada"}}, {"marina.aliada"}},
        {{{"lucas", "aliado"}}, {"lucas.aliado"}},
        {{{"destino", "imprensa"}}, {"imprensa"}},
        {{{"ecos", "a,b"}}, {}},
        {{{"ecos", "a,b,c"}}, {"ecos.tres"}},
        {{{"ecos", "a,,b,c"}}, {"ecos.tres"}},
        {{{"ecos", "a,b,,"}}, {}},
        {{{"ecos", ",,,"}}, {}},
        {{{"c5.wait", "1004"}}, {"sonho"}},
        {{{"c5.wait", "1005"}}, {}},
        {{{"c5.wait", "-3"}}, {"sonho"}},
        {{{"c5.wait", "soon"}}, {}},
        {{{"c5.wait", " 900"}}, {}},
        {{{"lucas", "aliado"}, {"marina", "aliada"}}, {"lucas.aliado", "marina.aliada"}},
    };
    for (const auto& c : cases) {
        auto expected = c.earned;
        // `wonWith` records chapter1 as completed, so c1 comes with every case.
        expected.insert("c1");
        // The failure message reads the first mark, so a case needs at least one.
        EXPECT_EQ(Achievements::earned(nullptr, wonWith(c.marks)), expected) << c.marks.begin()->first << "="
                                                                            << c.marks.begin()->second;
    }
}

TEST(Achievements, ChaptersAndEndingsComeFromTheCampaign)
{
    Campaign c;
    // "side" has no achievement of its own, so it must leave no trace in the set below.
    for (const char* id : {"chapter2", "chapter4", "chapter5", "side"})
        c.completed[id] = ChapterResult{{}, at("2025-03-01T18:04:05Z")};
    c.endings = {"fugir", "expor", "outro"};
    // Ending ids are built from the recorded names without a look at the catalogue, hence
    // "fim.outro"; `unlock` is what drops such an id.
    EXPECT_EQ(Achievements::earned(nullptr, c),
              (std::set<std::string>{"c2", "c4", "fim.fugir", "fim.expor", "fim.outro"}));

    // Four endings are now recorded, but "outro" is one of them. The number alone is not enough:
    // "fins" needs the four particular ones, the last of which is "apagar".
    c.endings.insert("sentinel");
    EXPECT_FALSE(has(Achievements::earned(nullptr, c), "fins"));
    c.endings.insert("apagar");
    EXPECT_TRUE(has(Achievements::earned(nullptr, c), "fins"));
}

TEST(Achievements, AWinCountsBeforeTheCampaignRecordsIt)
{
    auto game = fixtureGame();
    game.phase = Phase::won;
    // The campaign is empty, so both ids come from the game alone: its chapter by its id, and
    // "sem.dicas" because the hint count is zero.
    EXPECT_EQ(Achievements::earned(&game, Campaign{}), (std::set<std::string>{"c1", "sem.dicas"}));

    game.hintsUsed = 1;
    EXPECT_EQ(Achievements::earned(&game, Campaign{}), (std::set<std::string>{"c1"}));
    game.hintsUsed = -1;  // a beat's bonus took the count below zero
    EXPECT_TRUE(has(Achievements::earned(&game, Campaign{}), "sem.dicas"));

    // The ending of the win in play, with the other three already recorded.
    game.marks["final"] = "apagar";
    Campaign c;
    EXPECT_TRUE(has(Achievements::earned(&game, c), "fim.apagar"));
    EXPECT_FALSE(has(Achievements::earned(&game, c), "fins"));
    // Three recorded endings and the one in play are joined to make four.
    c.endings = {"fugir", "sentinel", "expor"};
    EXPECT_TRUE(has(Achievements::earned(&game, c), "fins"));

    // Until the game is won, neither its chapter, its ending nor its hint count counts; its
    // marks do, in any phase.
    for (const auto phase : {Phase::prologue, Phase::playing, Phase::awaitingReply, Phase::lost}) {
        // "final" still holds "apagar" from above and the hint count is back at zero, so a missing
        // phase check would add ids to the set.
        game.phase = phase;
        game.hintsUsed = 0;
        game.marks["lucas"] = "aliado";
        EXPECT_EQ(Achievements::earned(&game, Campaign{}), (std::set<std::string>{"lucas.aliado"}));
    }
}

TEST(Achievements, ReadingSecretsCountsOnlyWhileTheMemoryIsHeld)
{
    // The fixture hides ".secret" on 10.0.0.1; "old.txt" on 10.0.0.4 is listed.
    auto game = fixtureGame();
    // A listed file on the same machine, to show that the file's hidden flag decides and not its
    // address.
    game.memories.push_back(Memory{"10.0.0.1/notes.txt", "notes", "10.0.0.1", {}});
    EXPECT_FALSE(game.readHidden());
    game.memories.push_back(Memory{"10.0.0.1/.secret", "secret", "10.0.0.1", {}});
    EXPECT_TRUE(game.readHidden());
    EXPECT_EQ(Achievements::earned(&game, Campaign{}), (std::set<std::string>{"ls-a"}));
    // The answer is worked out from the memories held at that moment, so nothing remembers that
    // the secret was once read.
    game.memories.pop_back();  // forgotten
    EXPECT_FALSE(game.readHidden());

    EXPECT_FALSE(game.readOpen("10.0.0.4"));
    game.memories.push_back(Memory{"10.0.0.4/old.txt", "old", "10.0.0.4", {}});
    EXPECT_TRUE(game.readOpen("10.0.0.4"));
    // No memory comes from this address, so a file read elsewhere doesn't count for it.
    EXPECT_FALSE(game.readOpen("10.0.0.9"));
    EXPECT_EQ(Achievements::earned(&game, Campaign{}), (std::set<std::string>{"impressora"}));

    // Only outside chapter1's printer's listed files.
    auto elsewhere = fixtureGame("chapter2");
    // The same memories under another chapter id: the file still counts as read, but "impressora"
    // is tied to chapter1.
    elsewhere.memories = game.memories;
    EXPECT_TRUE(elsewhere.readOpen("10.0.0.4"));
    EXPECT_TRUE(Achievements::earned(&elsewhere, Campaign{}).empty());

    // Hiding the file after it was read swaps one achievement for the other. The flag is looked up
    // in the story at each call and not kept in the memory.
    for (auto& node : game.story.nodes)
        for (auto& file : node.files)
            if (file.name == "old.txt") file.hidden = true;
    EXPECT_FALSE(game.readOpen("10.0.0.4"));
    EXPECT_EQ(Achievements::earned(&game, Campaign{}), (std::set<std::string>{"ls-a"}));
}

TEST(Achievements, TheNoteIsEarnedByKnowingIt)
{
    auto game = fixtureGame();
    // The string "lore:v7" carried by the memory is what earns the note, so it works even with no
    // node left in the story.
    game.memories.push_back(Memory{"10.0.0.4/old.txt", "old", "10.0.0.4", {"lore:v7"}});
    game.story.nodes.clear();  // keep the printer out of it
    EXPECT_EQ(Achievements::earned(&game, Campaign{}), (std::set<std::string>{"bilhete"}));
    // Once the memory is gone its knowledge goes too, and with it the achievement.
    game.memories.clear();
    EXPECT_TRUE(Achievements::earned(&game, Campaign{}).empty());
}

TEST(Achievements, UnlockingKeepsTheFirstDateAndIgnoresUnknownIds)
{
    Campaign c;
    const auto first = at("2025-03-01T18:04:05Z");
    const std::set<std::string> earned{"sonho", "fim.outro", "c1", "ls-a", "c3"};
    // Five ids go in and four come out, as "fim.outro" is not in the catalogue. The return value
    // holds just the ids that were new.
    EXPECT_EQ(c.unlock(earned, first), (std::vector<std::string>{"c1", "c3", "ls-a", "sonho"}));
    // A later date for the same ids must neither report them again nor replace the first date.
    EXPECT_TRUE(c.unlock(earned, at("2025-04-01T00:00:00Z")).empty());
    EXPECT_EQ(c.achievements.size(), 4u);
    for (const auto& [id, date] : c.achievements) EXPECT_EQ(date, first) << id;
    // In a mixed set only the newcomer is returned; "c1" keeps its date, as the next line checks.
    EXPECT_EQ(c.unlock({"c1", "fins"}, at("2025-05-01T00:00:00Z")), (std::vector<std::string>{"fins"}));
    EXPECT_EQ(c.achievements.at("c1"), first);
    EXPECT_TRUE(c.unlock({}, first).empty());
}

TEST(Achievements, ListingShowsUnlockedWithTheirDateAndLockedAsTheirGroupAllows)
{
    // The table is incomplete on purpose: a missing key comes back as the key itself, so the lines
    // below show which text was asked for.
    Strings strings{Language::en, {{"ach.title", "Achievements: {0} of {1}"},
                                   {"ach.c1.name", "Awake"},
                                   {"ach.c1.desc", "Finish chapter 1"},
                                   {"ach.c2.name", "Deeper"},
                                   {"ach.c2.desc", "Finish chapter 2"},
                                   {"ach.furtiva.hint", "Leave no trace"},
                                   {"ach.furtiva.name", "Ghost"},
                                   {"ach.furtiva.desc", "No alarm"},
                                   {"ach.ls-a.name", "Look closer"},
                                   {"ach.ls-a.desc", "Read a hidden file"}}};
    Campaign c;
    // Noon UTC keeps the local date the same in every zone from UTC-11 to UTC+11.
    c.achievements["c1"] = at("2025-03-05T12:00:00Z");
    c.achievements["furtiva"] = at("2025-11-28T12:00:00Z");
    c.achievements["sonho"] = at("2025-01-01T12:00:00Z");

    const auto lines = c.achievementLines(strings);
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[0], (Line{LineStyle::sys, "Achievements: 3 of 22"}));
    EXPECT_EQ(lines[1], (Line{LineStyle::plain, "◆ Awake · Finish chapter 1 · 3/5/25"}));
    EXPECT_EQ(lines[2], (Line{LineStyle::sys, "◇ Deeper · Finish chapter 2"}));
    EXPECT_EQ(lines[3], (Line{LineStyle::sys, "◇ ach.c3.name · ach.c3.desc"}));
    EXPECT_EQ(lines[11], (Line{LineStyle::plain, "◆ Ghost · No alarm · 11/28/25"}));
    EXPECT_EQ(lines[12], (Line{LineStyle::sys, "◇ ??? · ach.sentinel.junto.hint"}));
    EXPECT_EQ(lines[18], (Line{LineStyle::sys, "◇ ???"})) << "a locked secret shows nothing";
    EXPECT_EQ(lines[22], (Line{LineStyle::plain, "◆ ach.sonho.name · ach.sonho.desc · 1/1/25"}));

    // Only the language changes, not the table, so the texts stay the same and just the date
    // format follows it.
    strings.language = Language::ptBR;
    const auto pt = c.achievementLines(strings);
    EXPECT_EQ(pt[1].text, "◆ Awake · Finish chapter 1 · 05/03/2025");
    EXPECT_EQ(pt[22].text, "◆ ach.sonho.name · ach.sonho.desc · 01/01/2025");

    // An id no longer in the catalogue is neither listed nor counted.
    c.achievements["retired"] = at("2024-01-01T12:00:00Z");
    // Four dates are stored now, but the count goes by the catalogue and stays at 3.
    EXPECT_EQ(c.achievementLines(strings)[0].text, "Achievements: 3 of 22");
    EXPECT_EQ(Campaign{}.achievementLines(strings)[0].text, "Achievements: 0 of 22");
}

TEST(Achievements, TheFirstChapterPlayedThroughEarnsItsAchievementsAsTheWinHappens)
{
    std::ifstream in(std::filesystem::path(HALVANE_SOURCE_DIR) / "tests/walkthroughs/chapter1.txt");
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) commands.push_back(line);
    // A missing walkthrough would leave the list empty, and `back()` below needs an element.
    ASSERT_GT(commands.size(), 10u);

    auto game = Game::chapter("chapter1", Language::en, {}, HALVANE_CONTENT_DIR);
    game.intro();
    // Stops one command short of the win, to look at the state just before it. Written as i + 1,
    // the test can't wrap below zero on an empty list.
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) game.execute(commands[i]);
    const auto playing = Achievements::earned(&game, Campaign{});
    EXPECT_FALSE(has(playing, "c1"));
    EXPECT_FALSE(has(playing, "sem.dicas"));
    EXPECT_TRUE(has(playing, "ls-a")) << "the walkthrough reads a hidden file";
    EXPECT_TRUE(has(playing, "impressora")) << "and the printer's job";

    game.execute(commands.back());
    // The checks that follow depend on a win without hints, so the test stops here if the
    // walkthrough no longer gives one.
    ASSERT_EQ(game.phase, Phase::won);
    ASSERT_EQ(game.hintsUsed, 0);
    const auto won = Achievements::earned(&game, Campaign{});
    EXPECT_TRUE(has(won, "c1"));
    EXPECT_TRUE(has(won, "sem.dicas"));

    Campaign campaign;
    // Unlocked before the win is recorded, so the ids found through the game in play are dated
    // while that game is still at hand.
    const auto fresh = campaign.unlock(won, at("2025-03-01T18:04:05Z"));
    EXPECT_EQ(fresh.front(), "c1");
    EXPECT_TRUE(campaign.record(game, at("2025-03-01T18:04:05Z")));
    // Recorded, the win still earns its chapter; what only the game in play knew does not.
    const auto later = Achievements::earned(nullptr, campaign);
    EXPECT_TRUE(has(later, "c1"));
    EXPECT_FALSE(has(later, "sem.dicas"));
    EXPECT_FALSE(has(later, "ls-a"));
    // What the campaign alone can prove was already unlocked with the win, so a later pass finds
    // nothing new.
    EXPECT_TRUE(campaign.unlock(later, at("2025-04-01T00:00:00Z")).empty());
}
