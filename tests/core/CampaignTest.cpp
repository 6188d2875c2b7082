/*
 * Checks the saved campaign record and the chapter catalogue it is read against. catalog() and
 * headings() build a list of ChapterInfo from files, and the methods for unlocking, inherited
 * marks, lookup and listing take that list as an argument, so many tests build one by hand instead
 * of reading files. record() is how a won game feeds the campaign: it fills completed, endings and
 * legacy, which marks() then hands to the chapters that follow.
 */
#include "progress/Campaign.h"
#include "story/StoryLoader.h"

#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace halvane;

namespace {

// The parse result is dereferenced unchecked, so the text must be a full timestamp such as
// 2025-03-01T18:04:05Z; a bare date is refused by the decoder further down.
Timestamp at(const char* text)
{
    return *timestamp::parse(text);
}

std::filesystem::path chapters()
{
    return std::filesystem::path(HALVANE_FIXTURES_DIR) / "campaign";
}

// next stays empty, so the tests built on these entries also show that unlocking and inheriting
// don't need the links between chapters.
ChapterInfo entry(std::string id, std::int64_t number, bool extra = false)
{
    return ChapterInfo{id, number, "T " + id, std::nullopt, extra};
}

std::vector<std::string> ids(const std::vector<ChapterInfo>& list)
{
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.id);
    return out;
}

}  // namespace

TEST(Campaign, FreshCampaignEncodesItsDefaultsAndAnEmptyObjectReadsBackAsOne)
{
    // The exact text matters here: keys in sorted order, two-space indentation, and no "legacy"
    // key at all while the legacy is unset.
    EXPECT_EQ(Campaign{}.encoded(), R"({
  "achievements": {},
  "completed": {},
  "endings": [],
  "version": 1
})");
    // A missing key and a null one both read as the default, so the version comes back as 1 in
    // either case.
    EXPECT_EQ(Campaign::decode("{}"), Campaign{});
    EXPECT_EQ(Campaign::decode(R"({"version": null, "completed": null, "endings": null, "legacy": null,
                                   "achievements": null})"),
              Campaign{});
}

TEST(Campaign, RoundTripsEveryField)
{
    Campaign c;
    c.version = 3;
    c.completed["chapter1"] = ChapterResult{{{"final", "apagar"}, {"skill.scan", "2"}}, at("2025-03-01T18:04:05Z")};
    c.endings = {"expor", "apagar"};
    c.legacy = Marks{{"legado", "sim"}};
    c.achievements["first"] = at("2025-03-02T00:00:00Z");
    EXPECT_EQ(Campaign::decode(c.encoded()), c);
    // The round trip alone would still pass if both directions changed format together, so the
    // written form of the time is pinned separately.
    EXPECT_NE(c.encoded().find("\"finishedAt\": \"2025-03-01T18:04:05Z\""), std::string::npos);
}

TEST(Campaign, RefusesMalformedBodies)
{
    // Top-level keys may be missing, but a completed chapter needs both its marks and its
    // finishedAt, and mark values must be strings. "[]" is valid JSON of the wrong kind and "{" is
    // not JSON at all, yet both must come out as the same DecodeError, so a caller has one
    // exception to catch.
    for (const char* bad : {
             R"({"version": "1"})",
             R"({"completed": []})",
             R"({"completed": {"c1": {"marks": {}}}})",
             R"({"completed": {"c1": {"finishedAt": "2025-03-01T18:04:05Z"}}})",
             R"({"completed": {"c1": {"marks": {"a": 1}, "finishedAt": "2025-03-01T18:04:05Z"}}})",
             R"({"completed": {"c1": {"marks": {}, "finishedAt": "2025-03-01"}}})",
             R"({"endings": "expor"})",
             R"({"legacy": {"a": true}})",
             R"({"achievements": {"x": "yesterday"}})",
             "[]",
             "{",
         })
        EXPECT_THROW(Campaign::decode(bad), json::DecodeError) << bad;
}

TEST(Campaign, CatalogueFollowsNextUntilACycleOrAMissingFile)
{
    // chapter1 → a → b → a: each listed once; numbers from the position unless the file has one.
    const auto cycle = Campaign::catalog(Language::en, "chapter1", {}, chapters());
    ASSERT_EQ(ids(cycle), (std::vector<std::string>{"chapter1", "a", "b"}));
    EXPECT_EQ(cycle[0], (ChapterInfo{"chapter1", 1, "The Lab", "a", false}));
    EXPECT_EQ(cycle[1].number, 2);
    // b is third in the chain, but its own number, 7, wins over the position.
    EXPECT_EQ(cycle[2].number, 7);
    // The walk stops at the cycle, but the link that closed it is kept in the entry.
    EXPECT_EQ(cycle[2].next, "a");

    // m1 → m2 → a file that doesn't exist; a chain starting at a broken file lists nothing.
    EXPECT_EQ(ids(Campaign::catalog(Language::en, "m1", {}, chapters())), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_TRUE(Campaign::catalog(Language::en, "broken", {}, chapters()).empty());
    // The English fixtures are not used as a fallback for another language.
    EXPECT_TRUE(Campaign::catalog(Language::ptBR, "chapter1", {}, chapters()).empty());
}

TEST(Campaign, CatalogueCanKeepTheChaptersItRead)
{
    // The same list; the chain's chapters kept whole by the ids that named them, the extras not.
    std::map<std::string, StoryData> read;
    const auto list = Campaign::catalog(Language::en, "m1", {"side"}, chapters(), read);
    EXPECT_EQ(list, Campaign::catalog(Language::en, "m1", {"side"}, chapters()));
    // m1 and m2 make two; "side" is in the list but not in the map.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at("m1").title, list[0].title);
    EXPECT_EQ(read.at("m2").next, list[1].next);
    EXPECT_EQ(read.at("m2").title, StoryLoader::load("m2", Language::en, chapters()).title);
}

// The headings give the list the whole files give, save that a chapter whose heading reads but
// whose body doesn't ("hollow") is listed by its heading and not by its whole file.
TEST(Campaign, HeadingsListWhatTheWholeFilesList)
{
    // The extras mix the awkward cases: a file that is missing, one already in the m1 chain, one
    // that is broken, and one asked for twice.
    const std::vector<std::string> extras{"side", "gone", "m2", "broken", "solo", "side"};
    for (const char* first : {"chapter1", "m1", "broken", "gone"}) {
        EXPECT_EQ(Campaign::headings(Language::en, first, {}, chapters()), Campaign::catalog(Language::en, first, {}, chapters()))
            << first;
        EXPECT_EQ(Campaign::headings(Language::en, first, extras, chapters()),
                  Campaign::catalog(Language::en, first, extras, chapters()))
            << first;
    }
    for (Language language : {Language::en, Language::ptBR})
        EXPECT_EQ(Campaign::headings(language, "chapter1", {}, HALVANE_CONTENT_DIR),
                  Campaign::catalog(language, "chapter1", {}, HALVANE_CONTENT_DIR));

    // The heading also supplies the link to the next chapter, so the walk goes on to m2, while
    // catalog() stops at the first file that fails to load and lists nothing.
    EXPECT_EQ(ids(Campaign::headings(Language::en, "hollow", {}, chapters())), (std::vector<std::string>{"hollow", "m2"}));
    EXPECT_TRUE(Campaign::catalog(Language::en, "hollow", {}, chapters()).empty());
}

TEST(Campaign, CatalogueAppendsExtrasThatLoadAndAreNotListed)
{
    const auto list = Campaign::catalog(Language::en, "m1", {"side", "gone", "m2", "broken", "solo", "side"}, chapters());
    // An extra is skipped when the name asked for is already listed, as m2 is. "side" loads a
    // chapter whose own id is "side-story", so the name never matches and asking twice lists it
    // twice.
    ASSERT_EQ(ids(list), (std::vector<std::string>{"m1", "m2", "side-story", "solo", "side-story"}));
    // Extras don't take a number from their position: this one stands third and has 0, while solo
    // has 4.
    EXPECT_EQ(list[2], (ChapterInfo{"side-story", 0, "Side Story", std::nullopt, true}));
    EXPECT_EQ(list[3].number, 4);
    EXPECT_TRUE(list[3].extra);

    // Read on its own, a chapter has no position to be numbered from, so m2 gets 0 here although
    // it is second in its chain.
    EXPECT_EQ(Campaign::info("m2", Language::en, chapters()), (ChapterInfo{"m2", 0, "Second", "gone", false}));
    EXPECT_FALSE(Campaign::info("gone", Language::en, chapters()));
    EXPECT_FALSE(Campaign::info("broken", Language::en, chapters()));
}

TEST(Campaign, OnlyTheChapterJustBeforeUnlocks)
{
    const std::vector<ChapterInfo> catalogue{entry("c1", 1), entry("c2", 2), entry("c3", 3), entry("x", 0, true)};
    Campaign c;
    c.completed["c1"] = {};
    // c1 has no chapter before it and is open from the start; c2 opens because c1 is completed,
    // and c3 stays shut because c2 is not.
    EXPECT_TRUE(c.isUnlocked("c1", catalogue));
    EXPECT_TRUE(c.isUnlocked("c2", catalogue));
    EXPECT_FALSE(c.isUnlocked("c3", catalogue));
    EXPECT_TRUE(c.isUnlocked("x", catalogue));
    // An id the catalogue doesn't know counts as unlocked, and so does any id against an empty
    // catalogue. Locking needs a known chapter before this one.
    EXPECT_TRUE(c.isUnlocked("elsewhere", catalogue));
    EXPECT_TRUE(c.isUnlocked("c3", {}));
    EXPECT_EQ(ids(c.unlocked(catalogue)), (std::vector<std::string>{"c1", "c2", "x"}));

    // c3 depends only on c2; c2 itself still waits for c1.
    Campaign later;
    later.completed["c2"] = {};
    // Completing a chapter doesn't unlock that chapter itself: c2 is done here and still left out
    // of the list.
    EXPECT_EQ(ids(later.unlocked(catalogue)), (std::vector<std::string>{"c1", "c3", "x"}));
    EXPECT_TRUE(later.isCompleted("c2"));
    EXPECT_FALSE(later.isCompleted("c1"));
}

TEST(Campaign, ChaptersInheritThePreviousWinOrTheLegacy)
{
    const std::vector<ChapterInfo> catalogue{entry("c1", 1), entry("c2", 2), entry("c3", 3), entry("x", 0, true)};
    Campaign c;
    EXPECT_TRUE(c.marks("c1", catalogue).empty());
    c.legacy = Marks{{"legado", "sim"}};
    c.completed["c1"] = ChapterResult{{{"lucas", "confia"}, {"skill.scan", "2"}}, {}};
    c.completed["c3"] = ChapterResult{{{"z", "1"}}, {}};
    // The first chapter starts from the legacy, even though c1 already has a win of its own with
    // other marks.
    EXPECT_EQ(c.marks("c1", catalogue), (Marks{{"legado", "sim"}}));
    // c2 gets exactly c1's winning marks; the legacy is not merged into them.
    EXPECT_EQ(c.marks("c2", catalogue), (Marks{{"lucas", "confia"}, {"skill.scan", "2"}}));
    // c3's own win is no source for its start: it looks to c2, which has no result, and so begins
    // with nothing.
    EXPECT_TRUE(c.marks("c3", catalogue).empty());
    EXPECT_TRUE(c.marks("x", catalogue).empty());
    EXPECT_TRUE(c.marks("elsewhere", catalogue).empty());
}

TEST(Campaign, ResolvesNumbersToMainChaptersAndTextToIds)
{
    const std::vector<ChapterInfo> catalogue{entry("chapter1", 1), entry("chapter2", 2), entry("9", 0, true),
                                             entry("side", 2, true)};
    // Spaces and tabs around the text are dropped but a newline is not, and letter case is
    // ignored. Text that reads as a number is matched against main chapters alone: "2" finds
    // chapter2 and not side, which also has number 2, and "9" finds nothing although an extra has
    // that id. A number too large for 64 bits finds nothing instead of wrapping round.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {" 2 ", "chapter2"}, {"\t+2", "chapter2"}, {"02", "chapter2"}, {"CHAPTER1", "chapter1"},
        {" Side\t", "side"}, {"9", std::nullopt}, {"", std::nullopt},  {"   ", std::nullopt},
        {"-1", std::nullopt}, {"chapter1\n", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        const auto found = Campaign::resolve(typed, catalogue);
        EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, expected) << "\"" << typed << "\"";
    }
}

TEST(Campaign, ListingShowsNumbersTitlesLocksAndTags)
{
    Strings strings;
    strings.table = {{"chapters.title", "CHAPTERS"}, {"chapters.locked", "[locked]"}, {"chapters.done", "done"},
                     {"chapters.saved", "saved"}, {"chapters.howTo", "type: chapter <n>"}};
    const std::vector<ChapterInfo> catalogue{
        {"chapter1", 1, "Capítulo 1: o começo", "chapter2", false},
        {"chapter2", 2, "Room 12", "chapter3", false},
        {"chapter3", 3, "Three", std::nullopt, false},
        {"side", 0, "Extra 3", std::nullopt, true},
    };
    Campaign c;
    c.completed["chapter1"] = {};
    const auto lines = c.listLines(catalogue, {"chapter2", "side"}, std::string("chapter2"), strings);
    // A title that already holds its chapter's number is shown without it, as with "Capítulo 1".
    // In "Room 12" the digits read 12, not 2, so "2 ·" goes in front. The arrow marks the chapter
    // passed as current. A locked chapter hides its title, and an extra is headed by its id.
    const std::vector<Line> expected{
        {LineStyle::sys, "CHAPTERS"},
        {LineStyle::plain, "   Capítulo 1: o começo  · done"},
        {LineStyle::plain, " › 2 · Room 12  · saved"},
        {LineStyle::sys, "   3 · [locked]"},
        {LineStyle::plain, "   side · Extra 3  · saved"},
        {LineStyle::sys, "type: chapter <n>"},
    };
    EXPECT_EQ(lines, expected);

    // Completed and saved together; a title's digits only count as a whole run; other scripts' digits too.
    c.completed["chapter2"] = {};
    const std::vector<ChapterInfo> more{{"chapter1", 1, "Chapter 10", std::nullopt, false},
                                        {"chapter2", 2, "Parte ٢", std::nullopt, false},
                                        {"chapter3", 3, "3rd", std::nullopt, false}};
    const auto other = c.listLines(more, {"chapter2"}, std::nullopt, strings);
    // Here the run is 10 and the number is 1, so the number is added. ٢ is not the same text as 2,
    // so chapter2 gets its number too, while "3rd" holds a run of exactly 3 and stands alone.
    EXPECT_EQ(other[1].text, "   1 · Chapter 10  · done");
    EXPECT_EQ(other[2].text, "   2 · Parte ٢  · done · saved");
    EXPECT_EQ(other[3].text, "   3rd");
}

TEST(Campaign, ListingOfAnEmptyCatalogueHasOnlyItsFrameAndShowsMissingKeys)
{
    const auto lines = Campaign{}.listLines({}, {}, std::nullopt, Strings{});
    EXPECT_EQ(lines, (std::vector<Line>{{LineStyle::sys, "chapters.title"}, {LineStyle::sys, "chapters.howTo"}}));
}

namespace {

// Sets the marks and the phase directly instead of playing to a win, so record() sees precisely
// the marks given. The chapter must be one of the fixture chapters, since the game is still loaded
// from file.
Game wonGame(Game::Marks marks, const std::string& chapter = "chapter1")
{
    auto game = Game::chapter(chapter, Language::en, {}, fixtures::dir());
    game.marks = std::move(marks);
    game.phase = Phase::won;
    return game;
}

}  // namespace

TEST(Campaign, OnlyAWonGameIsRecorded)
{
    Campaign c;
    // The marks name an ending, so the phase is the only thing that can stop the recording. One
    // campaign is used for all four phases and compared whole after each.
    for (const Phase phase : {Phase::prologue, Phase::playing, Phase::awaitingReply, Phase::lost}) {
        auto game = wonGame({{"final", "apagar"}});
        game.phase = phase;
        EXPECT_FALSE(c.record(game, at("2025-03-01T18:04:05Z")));
        EXPECT_EQ(c, Campaign{});
    }
}

TEST(Campaign, AWinStoresItsMarksAndEndingAndTheLatestWinStands)
{
    Campaign c;
    c.legacy = Marks{{"legado", "sim"}};
    // Without a "final" mark the win is stored but adds no ending.
    EXPECT_TRUE(c.record(wonGame({{"lucas", "confia"}}), at("2025-03-01T18:04:05Z")));
    EXPECT_EQ(c.completed.at("chapter1"), (ChapterResult{{{"lucas", "confia"}}, at("2025-03-01T18:04:05Z")}));
    EXPECT_TRUE(c.endings.empty());

    EXPECT_TRUE(c.record(wonGame({{"final", "expor"}, {"x", "1"}}), at("2025-03-02T00:00:00Z")));
    EXPECT_EQ(c.completed.size(), 1u);
    // The second win replaces the first entirely: lucas is gone, not merged, and the time is the
    // later one.
    EXPECT_EQ(c.completed.at("chapter1"), (ChapterResult{{{"final", "expor"}, {"x", "1"}}, at("2025-03-02T00:00:00Z")}));
    EXPECT_EQ(c.endings, (std::set<std::string>{"expor"}));
    EXPECT_EQ(c.legacy, (Marks{{"legado", "sim"}})) << "only apagar rebuilds the legacy";
}

TEST(Campaign, TheApagarEndingRebuildsTheLegacyFromTheGamesOwnMarks)
{
    Campaign c;
    c.legacy = Marks{{"legado", "sim"}, {"legado.old", "1"}};
    EXPECT_TRUE(c.record(wonGame({{"final", "apagar"}, {"lucas", "confia"}, {"legado.antes", "x"}, {"legadoZ", "y"}}),
                         at("2025-03-01T18:04:05Z")));
    // The old legacy is dropped, legado.old included, and the game's marks are carried under
    // "legado.", so lucas becomes legado.lucas. final is left out, and so are marks that already
    // begin with "legado", with or without a dot, which keeps the prefix from piling up from run
    // to run.
    EXPECT_EQ(c.legacy, (Marks{{"legado", "sim"}, {"legado.lucas", "confia"}}));
    EXPECT_EQ(c.endings, (std::set<std::string>{"apagar"}));

    // The next run's first chapter starts with exactly that legacy.
    const std::vector<ChapterInfo> catalogue{{"chapter1", 1, "One", "chapter2", false}, {"chapter2", 2, "Two", {}, false}};
    EXPECT_EQ(c.marks("chapter1", catalogue), *c.legacy);
    // The second chapter gets the raw marks instead, with final and the unprefixed names still in
    // them.
    EXPECT_EQ(c.marks("chapter2", catalogue), c.completed.at("chapter1").marks);
}
