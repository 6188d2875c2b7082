#include "progress/Campaign.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

Timestamp at(const char* text)
{
    return *timestamp::parse(text);
}

// Chapter heads by id, as the catalogue reads them from chapter files.
ChapterReader files(std::map<std::string, ChapterHead> heads)
{
    return [heads = std::move(heads)](const std::string& id) -> std::optional<ChapterHead> {
        const auto it = heads.find(id);
        if (it == heads.end()) return std::nullopt;
        return it->second;
    };
}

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
    EXPECT_EQ(Campaign{}.encoded(), R"({
  "achievements": {},
  "completed": {},
  "endings": [],
  "version": 1
})");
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
    EXPECT_NE(c.encoded().find("\"finishedAt\": \"2025-03-01T18:04:05Z\""), std::string::npos);
}

TEST(Campaign, RefusesMalformedBodies)
{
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
    const auto cycle = Campaign::catalog(files({{"chapter1", {std::nullopt, std::nullopt, "One", "a"}},
                                                {"a", {std::nullopt, std::nullopt, "A", "b"}},
                                                {"b", {std::nullopt, 7, "B", "a"}}}),
                                         "chapter1", {});
    ASSERT_EQ(ids(cycle), (std::vector<std::string>{"chapter1", "a", "b"}));
    EXPECT_EQ(cycle[0].number, 1);
    EXPECT_EQ(cycle[1].number, 2);
    EXPECT_EQ(cycle[2].number, 7);
    EXPECT_EQ(cycle[2].next, "a");

    const auto cut = Campaign::catalog(files({{"chapter1", {std::nullopt, std::nullopt, "One", "a"}},
                                              {"a", {std::nullopt, std::nullopt, "A", "gone"}}}),
                                       "chapter1", {});
    EXPECT_EQ(ids(cut), (std::vector<std::string>{"chapter1", "a"}));

    EXPECT_TRUE(Campaign::catalog(files({}), "chapter1", {}).empty());
}

TEST(Campaign, CatalogueUsesTheFilesOwnIdAndAppendsExtras)
{
    const auto list = Campaign::catalog(files({{"chapter1", {"prologo", 1, "One", std::nullopt}},
                                               {"side", {std::nullopt, std::nullopt, "Side", std::nullopt}},
                                               {"other", {"renamed", 4, "Other", std::nullopt}}}),
                                        "chapter1", {"side", "missing", "prologo", "other", "side"});
    ASSERT_EQ(ids(list), (std::vector<std::string>{"prologo", "side", "renamed"}));
    EXPECT_FALSE(list[0].extra);
    EXPECT_TRUE(list[1].extra);
    EXPECT_EQ(list[1].number, 0);
    EXPECT_EQ(list[2].number, 4);
}

TEST(Campaign, OnlyTheChapterJustBeforeUnlocks)
{
    const std::vector<ChapterInfo> catalogue{entry("c1", 1), entry("c2", 2), entry("c3", 3), entry("x", 0, true)};
    Campaign c;
    c.completed["c1"] = {};
    EXPECT_TRUE(c.isUnlocked("c1", catalogue));
    EXPECT_TRUE(c.isUnlocked("c2", catalogue));
    EXPECT_FALSE(c.isUnlocked("c3", catalogue));
    EXPECT_TRUE(c.isUnlocked("x", catalogue));
    EXPECT_TRUE(c.isUnlocked("elsewhere", catalogue));
    EXPECT_TRUE(c.isUnlocked("c3", {}));
    EXPECT_EQ(ids(c.unlocked(catalogue)), (std::vector<std::string>{"c1", "c2", "x"}));

    // c3 depends only on c2; c2 itself still waits for c1.
    Campaign later;
    later.completed["c2"] = {};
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
    EXPECT_EQ(c.marks("c1", catalogue), (Marks{{"legado", "sim"}}));
    EXPECT_EQ(c.marks("c2", catalogue), (Marks{{"lucas", "confia"}, {"skill.scan", "2"}}));
    EXPECT_TRUE(c.marks("c3", catalogue).empty());
    EXPECT_TRUE(c.marks("x", catalogue).empty());
    EXPECT_TRUE(c.marks("elsewhere", catalogue).empty());
}

TEST(Campaign, ResolvesNumbersToMainChaptersAndTextToIds)
{
    const std::vector<ChapterInfo> catalogue{entry("chapter1", 1), entry("chapter2", 2), entry("9", 0, true),
                                             entry("side", 2, true)};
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
