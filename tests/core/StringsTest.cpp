/*
 * Exercises key lookup, placeholder filling, the singular form and loading, mostly on tables built
 * in memory. A key the table lacks comes back as its own text. The loading test rewrites one file
 * in the temporary folder for each case and removes the folder at the end.
 */
#include "text/Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace halvane;

namespace {

Strings table(std::map<std::string, std::string> entries)
{
    Strings s;
    s.table = std::move(entries);
    return s;
}

}  // namespace

TEST(Strings, FillsPlaceholdersInOrderOverTheGrowingText)
{
    EXPECT_EQ(Strings{}.t("any.key"), "any.key");
    EXPECT_EQ(table({{"k", "{0} e {0}"}}).t("k", {"x"}), "x e x");
    // Arguments go in one at a time, {0} first: "{0}/{1}" becomes "{1}/{1}", and the next pass
    // turns both into b.
    EXPECT_EQ(table({{"k", "{0}/{1}"}}).t("k", {"{1}", "b"}), "b/b");
    EXPECT_EQ(table({{"k", "{0} {1} {2}"}}).t("k", {"a", "b"}), "a b {2}");
    EXPECT_EQ(table({{"k", "{x} {0}"}}).t("k", {"a"}), "{x} a");
}

TEST(Strings, SingularOnlyForOneAndOnlyWhenPresent)
{
    const auto s = table({{"n", "{0} items"}, {"n.one", "{0} item"}, {"m", "{0} m"}});
    EXPECT_EQ(s.tn("n", 1, {"1"}), "1 item");
    for (long long c : {0LL, 2LL, -1LL}) EXPECT_EQ(s.tn("n", c, {std::to_string(c)}), std::to_string(c) + " items");
    EXPECT_EQ(s.tn("m", 1, {"1"}), "1 m");
}

TEST(Strings, LoadGivesEmptyTableForAnythingButAFlatObjectOfStrings)
{
    const auto dir = std::filesystem::temp_directory_path() / "halvane-strings-test";
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& body) { std::ofstream(dir / "strings.en.json") << body; };

    write(R"({"a": "A", "b": "B"})");
    EXPECT_EQ(Strings::load(Language::en, dir).t("a"), "A");
    // One bad value empties the whole table: in the first case "a" is lost along with "b".
    for (const char* bad : {R"({"a": "A", "b": 1})", "[]", "{", R"({"a": {"b": "c"}})"}) {
        write(bad);
        EXPECT_TRUE(Strings::load(Language::en, dir).table.empty()) << bad;
    }
    EXPECT_TRUE(Strings::load(Language::ptBR, dir).table.empty());  // missing file
    std::filesystem::remove_all(dir);
}

TEST(Language, RawValuesAndSystemDefault)
{
    EXPECT_EQ(language::fromRaw("pt-BR"), Language::ptBR);
    EXPECT_EQ(language::fromRaw("en"), Language::en);
    EXPECT_FALSE(language::fromRaw("PT-BR"));
    EXPECT_EQ(language::system({}), Language::en);
    // Matching is looser than in fromRaw, since PT-PT and pt_BR both give ptBR, but only the first
    // entry decides.
    EXPECT_EQ(language::system({"PT-PT"}), Language::ptBR);
    EXPECT_EQ(language::system({"pt_BR", "en"}), Language::ptBR);
    EXPECT_EQ(language::system({"fr", "pt-BR"}), Language::en);
}
