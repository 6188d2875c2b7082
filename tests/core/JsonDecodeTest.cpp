/*
 * Checks what the JSON layer accepts and how it fails: typed reads, the path in an error, the
 * written form and the nesting limit. The hostile cases go through the decode functions of
 * StoryLoader, SaveGame and Campaign, which must report bad input as json::DecodeError. Their
 * chapter texts are spliced together as strings, because a number like 1e400 could not pass
 * through the JSON library first.
 */
#include "json/Decode.h"
#include "json/Limits.h"
#include "json/Write.h"
#include "progress/Campaign.h"
#include "progress/SaveGame.h"
#include "story/StoryLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace halvane;

namespace {

json::Value root(const nlohmann::json& j) { return json::Value(j, ""); }

}  // namespace

TEST(JsonDecode, IntegersAreStrict)
{
    // 2.0 is accepted because it has no fraction. 1e300 is whole too, but lies far outside the
    // 64-bit range, so it must throw rather than be cast.
    const auto j = nlohmann::json::parse(R"({"a": 3, "b": 2.0, "c": 2.5, "d": "3", "e": true, "f": 1e300})");
    const auto v = root(j);
    EXPECT_EQ(v.req<std::int64_t>("a"), 3);
    EXPECT_EQ(v.req<std::int64_t>("b"), 2);
    EXPECT_THROW(v.req<std::int64_t>("c"), json::DecodeError);
    EXPECT_THROW(v.req<std::int64_t>("d"), json::DecodeError);
    EXPECT_THROW(v.req<std::int64_t>("e"), json::DecodeError);
    EXPECT_THROW(v.req<std::int64_t>("f"), json::DecodeError);
    // An integer may be read as a double, but a number is never taken for a bool.
    EXPECT_DOUBLE_EQ(v.req<double>("a"), 3.0);
    EXPECT_THROW(v.req<bool>("a"), json::DecodeError);
}

TEST(JsonDecode, RequiredAndOptionalKeys)
{
    const auto j = nlohmann::json::parse(R"({"s": "x", "n": null, "w": 5})");
    const auto v = root(j);
    EXPECT_THROW(v.req<std::string>("missing"), json::DecodeError);
    EXPECT_THROW(v.req<std::string>("n"), json::DecodeError);
    // For opt, null means the same as a missing key; for req, both are errors.
    EXPECT_FALSE(v.opt<std::string>("n"));
    EXPECT_FALSE(v.opt<std::string>("missing"));
    EXPECT_THROW(v.opt<std::string>("w"), json::DecodeError);  // present, wrong type
}

TEST(JsonDecode, ErrorsCarryTheCodingPath)
{
    const auto j = nlohmann::json::parse(R"({"nodes": [{"files": []}, {"files": [{"name": 1}]}]})");
    try {
        // The faulty name sits in the second node, so the path must show real indexes, not just
        // keys.
        const auto v = root(j).member("nodes")->at(1).member("files")->at(0);
        v.req<std::string>("name");
        // Reached only if nothing was thrown; without it the test would pass with no error at all.
        FAIL();
    } catch (const json::DecodeError& e) {
        EXPECT_EQ(e.path(), "nodes[1].files[0].name");
    }
}

TEST(JsonWrite, SortedAndPretty)
{
    // b is set first, so the expected output follows key order and not insertion order.
    nlohmann::json j;
    j["b"] = 1;
    j["a"] = "x";
    EXPECT_EQ(json::writePretty(j), "{\n  \"a\": \"x\",\n  \"b\": 1\n}");
}

namespace {

// A chapter document from the fixture bundle with its opening beats replaced by `intro`.
std::string chapterWithIntro(const std::string& intro)
{
    std::ifstream in(std::filesystem::path(HALVANE_FIXTURES_DIR) / "chapter1.en.json", std::ios::binary);
    auto doc = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    doc["intro"] = "@intro@";
    auto text = doc.dump();
    // The 9 is the length of the placeholder with its two quotes, so the quotes go as well and
    // intro lands as raw JSON.
    text.replace(text.find("\"@intro@\""), 9, intro);
    return text;
}

// Beats nesting a question whose choice plays beats that ask again, `levels` deep.
std::string nestedAsks(int levels)
{
    std::string text;
    // Each level opens five brackets and the closing loop shuts the same five, so 8 levels plus
    // the innermost array are 41 deep and 4000 levels are 20001.
    for (int i = 0; i < levels; ++i) text += R"([{"ask": {"id": "q", "choices": [{"id": "c", "beats": )";
    text += "[]";
    for (int i = 0; i < levels; ++i) text += "}]}}]";
    return text;
}

}  // namespace

// Whatever the bytes, a decoder answers with its own error: callers catch that one alone.
TEST(JsonDecode, HostileDocumentsFailAsDecodeErrors)
{
    // Shows that the generated shape is a valid chapter, so the failure at 4000 levels comes from
    // depth alone.
    EXPECT_NO_THROW(StoryLoader::decode(chapterWithIntro(nestedAsks(8))));
    const std::vector<std::string> chapters = {
        "9e999", "[-1e999]", chapterWithIntro(R"([{"pause": 1e400}])"), chapterWithIntro(nestedAsks(4000)),
        std::string(100000, '[') + std::string(100000, ']')};
    // Some texts are 200000 characters long, so only the first 40 go into the failure message.
    for (const auto& text : chapters) EXPECT_THROW(StoryLoader::decode(text), json::DecodeError) << text.substr(0, 40);

    const std::vector<std::string> records = {"9e999", R"({"version": 1e400})", "[-1e999]",
                                              R"({"version": 1, "completed": {"c": {"marks": {}, "finishedAt": 1e999}}})",
                                              std::string(100000, '[') + std::string(100000, ']')};
    for (const auto& text : records) {
        EXPECT_THROW(SaveGame::decode(text), json::DecodeError) << text.substr(0, 40);
        EXPECT_THROW(Campaign::decode(text), json::DecodeError) << text.substr(0, 40);
    }
}

TEST(JsonDecode, NestingIsBoundedFarAboveAnyStory)
{
    // The limit is inclusive: exactly maxDepth is still accepted.
    EXPECT_NO_THROW(json::parse(std::string(json::maxDepth, '[') + std::string(json::maxDepth, ']')));
    EXPECT_THROW(json::parse(std::string(json::maxDepth + 1, '{') + std::string(json::maxDepth + 1, '}')),
                 json::DecodeError);
    // Brackets inside strings are text, not nesting.
    const std::string quoted = "[\"" + std::string(5000, '[') + "\\\"" + std::string(5000, '{') + "\"]";
    EXPECT_NO_THROW(json::parse(quoted));
}
