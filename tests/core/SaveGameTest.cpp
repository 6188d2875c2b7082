#include "progress/SaveGame.h"

#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

Timestamp at(const char* text)
{
    return *timestamp::parse(text);
}

SaveGame sample()
{
    SaveGame s("chapter2", Language::en, {"ls", "cat notas.txt", "scan 10.0.0.4"}, 95,
               std::map<std::string, std::string>{{"z", "1"}, {"a", "2"}}, at("2025-03-01T18:04:05Z"));
    s.hints = "3";
    return s;
}

}  // namespace

TEST(Timestamp, WritesAndReadsOnlyWholeSecondsInUtc)
{
    EXPECT_EQ(timestamp::format(at("2025-03-01T18:04:05Z")), "2025-03-01T18:04:05Z");
    EXPECT_EQ(timestamp::format(Timestamp{}), "1970-01-01T00:00:00Z");
    EXPECT_EQ(timestamp::format(at("2024-02-29T23:59:59Z")), "2024-02-29T23:59:59Z");
    EXPECT_EQ(at("1970-01-02T00:00:01Z").time_since_epoch().count(), 86401);
    for (const char* bad : {"2025-03-01T18:04:05.250Z", "2025-03-01T18:04:05+00:00", "2025-03-01T18:04:05z",
                            "2025-03-01 18:04:05Z", "2025-02-29T10:00:00Z", "2025-13-01T10:00:00Z",
                            "2025-03-01T24:00:00Z", "2025-03-01T18:60:00Z", "2025-03-01T18:04:60Z", "2025-3-01T18:04:05Z",
                            "+025-03-01T18:04:05Z", "", "2025-03-01"})
        EXPECT_FALSE(timestamp::parse(bad)) << bad;
}

TEST(SaveGame, NewRecordHasVersionTwoAndNoHints)
{
    const SaveGame s("chapter1", Language::ptBR, {"ls"}, 0, std::nullopt, Timestamp{});
    EXPECT_EQ(s.version, 2);
    EXPECT_FALSE(s.hints);
}

TEST(SaveGame, EncodesSortedPrettyJsonWithoutAbsentOptionals)
{
    SaveGame s("chapter1", Language::ptBR, {"1", "ls"}, 30, std::nullopt, at("2025-03-01T18:04:05Z"));
    EXPECT_EQ(s.encoded(), R"({
  "chapter": "chapter1",
  "clock": 30,
  "commands": [
    "1",
    "ls"
  ],
  "language": "pt-BR",
  "savedAt": "2025-03-01T18:04:05Z",
  "version": 2
})");
    const std::string full = sample().encoded();
    EXPECT_LT(full.find("\"hints\": \"3\""), full.find("\"language\""));
    EXPECT_LT(full.find("\"a\": \"2\""), full.find("\"z\": \"1\""));
}

TEST(SaveGame, RoundTripsEveryField)
{
    EXPECT_EQ(SaveGame::decode(sample().encoded()), sample());
    SaveGame bare("x", Language::ptBR, {}, -4, std::nullopt, Timestamp{});
    bare.version = 1;
    EXPECT_EQ(SaveGame::decode(bare.encoded()), bare);
}

TEST(SaveGame, ReadsOptionalsAsAbsentWhenNullOrMissingAndIgnoresUnknownKeys)
{
    const auto s = SaveGame::decode(R"({"version": 1, "chapter": "c", "language": "en", "commands": [],
        "clock": 0, "savedAt": "2025-01-01T00:00:00Z", "marks": null, "hints": null, "extra": [1, 2]})");
    EXPECT_FALSE(s.marks);
    EXPECT_FALSE(s.hints);
    EXPECT_EQ(s.version, 1);
}

TEST(SaveGame, RefusesAnyDepartureFromTheForm)
{
    const nlohmann::json good = nlohmann::json::parse(sample().encoded());
    ASSERT_NO_THROW(SaveGame::decode(good.dump()));

    for (const char* key : {"version", "chapter", "language", "commands", "clock", "savedAt"}) {
        auto j = good;
        j.erase(key);
        EXPECT_THROW(SaveGame::decode(j.dump()), json::DecodeError) << "missing " << key;
        j[key] = nullptr;
        EXPECT_THROW(SaveGame::decode(j.dump()), json::DecodeError) << "null " << key;
    }
    const std::vector<std::pair<std::string, nlohmann::json>> wrong{
        {"version", "2"},           {"version", 2.5},          {"chapter", 1},
        {"language", "pt-br"},      {"language", "fr"},        {"commands", "ls"},
        {"commands", {"ls", 3}},    {"marks", {{"a", 1}}},     {"marks", {"a"}},
        {"hints", 3},               {"clock", "95"},           {"savedAt", "2025-03-01T18:04:05.500Z"},
        {"savedAt", 1740852245},    {"savedAt", "2025-03-01T18:04:05+01:00"},
    };
    for (const auto& [key, value] : wrong) {
        auto j = good;
        j[key] = value;
        EXPECT_THROW(SaveGame::decode(j.dump()), json::DecodeError) << key << " = " << value.dump();
    }
    for (const char* bad : {"", "[]", "null", "{", "\"save\""})
        EXPECT_THROW(SaveGame::decode(bad), json::DecodeError) << bad;
}

TEST(SaveGame, HintLimitReadsAWholeNumberHeldToASaneRange)
{
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::int64_t>>> cases{
        {"3", 3},           {"+4", 4},          {"0", 0},
        {"99", 99},         {"100", 99},        {"2147483648", 99},
        {"-5", 0},          {"unlimited", std::nullopt}, {"", std::nullopt},
        {" 3", std::nullopt}, {"3.0", std::nullopt}, {"99999999999999999999", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [hints, limit] : cases) {
        SaveGame s;
        s.hints = hints;
        EXPECT_EQ(s.hintLimit(), limit) << hints.value_or("(absent)");
    }
}

namespace {

Game fixtureGame(const Game::Marks& marks = {})
{
    return Game::chapter("chapter1", Language::en, marks, fixtures::dir());
}

}  // namespace

TEST(SaveGame, AGameInPlayIsRecordedWithItsWholeLog)
{
    auto game = fixtureGame();
    EXPECT_FALSE(game.saveGame()) << "nothing logged yet";

    game.log = {"1", "2", "ls"};
    game.clock = 1337;
    const auto before = timestamp::now();
    const auto save = game.saveGame();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->version, 2);
    EXPECT_EQ(save->chapter, "chapter1");
    EXPECT_EQ(save->language, Language::en);
    EXPECT_EQ(save->commands, game.log);
    EXPECT_FALSE(save->marks) << "no inherited marks, no key";
    EXPECT_EQ(save->hints, "3");
    EXPECT_EQ(save->clock, 1337);
    EXPECT_GE(save->savedAt, before);
    EXPECT_EQ(save->encoded().find("\"marks\""), std::string::npos);

    game.prologueInLog = false;
    game.hintLimit.reset();
    EXPECT_EQ(game.saveGame()->version, 1);
    EXPECT_EQ(game.saveGame()->hints, "unlimited");

    for (const Phase over : {Phase::won, Phase::lost}) {
        game.phase = over;
        EXPECT_FALSE(game.saveGame());
    }
    for (const Phase open : {Phase::prologue, Phase::playing, Phase::awaitingReply}) {
        game.phase = open;
        EXPECT_TRUE(game.saveGame());
    }
}

TEST(SaveGame, RecordsKeepTheInheritedMarksNotThoseGainedInPlay)
{
    auto game = fixtureGame({{"lucas", "confia"}});
    game.marks["gained"] = "1";
    game.log = {"ls"};
    EXPECT_EQ(game.saveGame()->marks, (std::map<std::string, std::string>{{"lucas", "confia"}}));
}

TEST(SaveGame, CheckpointRecordReplaysUpToTheCheckpoint)
{
    auto game = fixtureGame();
    game.log = {"1", "2", "ls", "scan", "cat notes.txt"};
    game.phase = Phase::lost;
    EXPECT_FALSE(game.checkpointSave()) << "no checkpoint";

    game.checkpoint = Game::Checkpoint{"start", 0};
    EXPECT_FALSE(game.checkpointSave()) << "reached before any command";

    game.checkpoint = Game::Checkpoint{"relay", 3};
    const auto save = game.checkpointSave();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->commands, (std::vector<std::string>{"1", "2", "ls"}));
    EXPECT_EQ(save->chapter, "chapter1");
    EXPECT_EQ(save->hints, "3");

    game.checkpoint = Game::Checkpoint{"far", 40};
    EXPECT_EQ(game.checkpointSave()->commands, game.log);
}
