#include "json/Decode.h"
#include "json/Write.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

json::Value root(const nlohmann::json& j) { return json::Value(j, ""); }

}  // namespace

TEST(JsonDecode, IntegersAreStrict)
{
    const auto j = nlohmann::json::parse(R"({"a": 3, "b": 2.0, "c": 2.5, "d": "3", "e": true, "f": 1e300})");
    const auto v = root(j);
    EXPECT_EQ(v.req<std::int64_t>("a"), 3);
    EXPECT_EQ(v.req<std::int64_t>("b"), 2);
    EXPECT_THROW(v.req<std::int64_t>("c"), json::DecodeError);
    EXPECT_THROW(v.req<std::int64_t>("d"), json::DecodeError);
    EXPECT_THROW(v.req<std::int64_t>("e"), json::DecodeError);
    EXPECT_THROW(v.req<std::int64_t>("f"), json::DecodeError);
    EXPECT_DOUBLE_EQ(v.req<double>("a"), 3.0);
    EXPECT_THROW(v.req<bool>("a"), json::DecodeError);
}

TEST(JsonDecode, RequiredAndOptionalKeys)
{
    const auto j = nlohmann::json::parse(R"({"s": "x", "n": null, "w": 5})");
    const auto v = root(j);
    EXPECT_THROW(v.req<std::string>("missing"), json::DecodeError);
    EXPECT_THROW(v.req<std::string>("n"), json::DecodeError);
    EXPECT_FALSE(v.opt<std::string>("n"));
    EXPECT_FALSE(v.opt<std::string>("missing"));
    EXPECT_THROW(v.opt<std::string>("w"), json::DecodeError);  // present, wrong type
}

TEST(JsonDecode, ErrorsCarryTheCodingPath)
{
    const auto j = nlohmann::json::parse(R"({"nodes": [{"files": []}, {"files": [{"name": 1}]}]})");
    try {
        const auto v = root(j).member("nodes")->at(1).member("files")->at(0);
        v.req<std::string>("name");
        FAIL();
    } catch (const json::DecodeError& e) {
        EXPECT_EQ(e.path(), "nodes[1].files[0].name");
    }
}

TEST(JsonWrite, SortedAndPretty)
{
    nlohmann::json j;
    j["b"] = 1;
    j["a"] = "x";
    EXPECT_EQ(json::writePretty(j), "{\n  \"a\": \"x\",\n  \"b\": 1\n}");
}
