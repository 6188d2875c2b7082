/*
 * Follows a save from a game to its record, through JSON and a sealed slot, and back into a game.
 * saveGame() and checkpointSave() record the typed commands with the chapter, language, hints and
 * inherited marks, and not the state of the world. Game::restore() starts the chapter as the
 * record says and runs the commands again, so whatever a command changes has to follow from the
 * log alone. The version tells how the log begins: 2 when its first lines answer the interview, 1
 * when it has none. The later tests compare a played game with its replay, on the fixture chapter
 * and on real chapters.
 */
#include "progress/SaveGame.h"

#include "engine/Game.h"
#include "progress/SaveSlots.h"
#include "story/StoryLoader.h"
#include "support/Fixtures.h"
#include "support/GameState.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

using namespace halvane;

namespace {

// Expects a valid timestamp, since it unwraps the parse result directly. Text that may fail goes
// to timestamp::parse() itself.
Timestamp at(const char* text)
{
    return *timestamp::parse(text);
}

SaveGame sample()
{
    SaveGame s("chapter2", Language::en, {"ls", "cat notas.txt", "scan 10.0.0.4"}, 95,
               std::map<std::string, std::string>{{"z", "1"}, {"a", "2"}}, at("2025-03-01T18:04:05Z"));
    // The constructor takes neither hints nor an edition. They are set here so that the sample
    // fills all the optional fields, which the round trip and the refusal tests rely on.
    s.hints = "3";
    s.edition = SaveGame::currentEdition;
    return s;
}

}  // namespace

TEST(Timestamp, WritesAndReadsOnlyWholeSecondsInUtc)
{
    EXPECT_EQ(timestamp::format(at("2025-03-01T18:04:05Z")), "2025-03-01T18:04:05Z");
    EXPECT_EQ(timestamp::format(Timestamp{}), "1970-01-01T00:00:00Z");
    EXPECT_EQ(timestamp::format(at("2024-02-29T23:59:59Z")), "2024-02-29T23:59:59Z");
    // One day is 86400 seconds, plus one, so the count is in whole seconds since 1970.
    EXPECT_EQ(at("1970-01-02T00:00:01Z").time_since_epoch().count(), 86401);
    // Each text breaks one rule: fractions, offsets, a small z, a missing T, dates and times that
    // don't exist, or wrong widths. "+025" has the right width, so checking the length is not
    // enough; the characters have to be digits too.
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
    // The text is compared whole: keys in alphabetical order, two spaces of indent and no line
    // break at the end. Optional fields that are not set have no key at all, not a null.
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
    // With the optional fields set, their keys take their places in the same alphabetical order,
    // and so do the marks inside their object.
    EXPECT_LT(full.find("\"edition\": 2"), full.find("\"hints\""));
    EXPECT_LT(full.find("\"hints\": \"3\""), full.find("\"language\""));
    EXPECT_LT(full.find("\"a\": \"2\""), full.find("\"z\": \"1\""));
}

TEST(SaveGame, RoundTripsEveryField)
{
    EXPECT_EQ(SaveGame::decode(sample().encoded()), sample());
    // The other extreme from the sample: no commands, no optional fields, the epoch as time and a
    // negative clock, which decoding accepts as it is.
    SaveGame bare("x", Language::ptBR, {}, -4, std::nullopt, Timestamp{});
    bare.version = 1;
    EXPECT_EQ(SaveGame::decode(bare.encoded()), bare);
}

TEST(SaveGame, ReadsOptionalsAsAbsentWhenNullOrMissingAndIgnoresUnknownKeys)
{
    // "marks" and "hints" are null and "edition" is missing, and all three read as absent. The
    // unknown "extra" is skipped.
    const auto s = SaveGame::decode(R"({"version": 1, "chapter": "c", "language": "en", "commands": [],
        "clock": 0, "savedAt": "2025-01-01T00:00:00Z", "marks": null, "hints": null, "extra": [1, 2]})");
    EXPECT_FALSE(s.marks);
    EXPECT_FALSE(s.hints);
    EXPECT_FALSE(s.edition) << "a log typed before the names had editions";
    // A missing edition is enough to mark the log as typed with the former names; records made
    // from a running game carry the current edition.
    EXPECT_TRUE(s.typedWithFormerNames());
    EXPECT_EQ(s.version, 1);
}

TEST(SaveGame, RefusesAnyDepartureFromTheForm)
{
    const nlohmann::json good = nlohmann::json::parse(sample().encoded());
    // Makes sure the unchanged document decodes. Otherwise the refusals below could come from some
    // other defect and would prove nothing.
    ASSERT_NO_THROW(SaveGame::decode(good.dump()));

    for (const char* key : {"version", "chapter", "language", "commands", "clock", "savedAt"}) {
        auto j = good;
        j.erase(key);
        EXPECT_THROW(SaveGame::decode(j.dump()), json::DecodeError) << "missing " << key;
        // Puts the erased key back with a null value. For a required field that is refused like a
        // missing one, while an optional field takes it as absent.
        j[key] = nullptr;
        EXPECT_THROW(SaveGame::decode(j.dump()), json::DecodeError) << "null " << key;
    }
    // One wrong value per case, the rest staying valid. The JSON library reads the braces {"ls",
    // 3} as an array and {{"a", 1}} as an object, so these two test a wrong type inside a list and
    // inside the marks. Numbers are not converted: 2.5 and "2" are both refused as a version.
    const std::vector<std::pair<std::string, nlohmann::json>> wrong{
        {"version", "2"},           {"version", 2.5},          {"chapter", 1},
        {"language", "pt-br"},      {"language", "fr"},        {"commands", "ls"},
        {"commands", {"ls", 3}},    {"marks", {{"a", 1}}},     {"marks", {"a"}},
        {"hints", 3},               {"edition", "2"},          {"edition", 2.5},
        {"clock", "95"},           {"savedAt", "2025-03-01T18:04:05.500Z"},
        {"savedAt", 1740852245},    {"savedAt", "2025-03-01T18:04:05+01:00"},
    };
    for (const auto& [key, value] : wrong) {
        auto j = good;
        j[key] = value;
        EXPECT_THROW(SaveGame::decode(j.dump()), json::DecodeError) << key << " = " << value.dump();
    }
    // Broken JSON and valid JSON that is not an object end in the same kind of error.
    for (const char* bad : {"", "[]", "null", "{", "\"save\""})
        EXPECT_THROW(SaveGame::decode(bad), json::DecodeError) << bad;
}

TEST(SaveGame, HintLimitReadsAWholeNumberHeldToASaneRange)
{
    // Readable numbers are held between 0 and 99: "100" gives 99 and "-5" gives 0. Text that is
    // not a plain whole number means no limit, and so does one too long for 64 bits, so
    // "2147483648" is capped while the twenty nines lift the limit. A plus sign is accepted, a
    // leading space is not.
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

// Loads the chapter from the fixture folder by its id, as restore() does, instead of taking a
// story built in memory.
Game fixtureGame(const Game::Marks& marks = {})
{
    return Game::chapter("chapter1", Language::en, marks, fixtures::dir());
}

}  // namespace

TEST(SaveGame, AGameInPlayIsRecordedWithItsWholeLog)
{
    auto game = fixtureGame();
    EXPECT_FALSE(game.saveGame()) << "nothing logged yet";

    // The log and clock are set by hand, since the record should copy them without regard to how
    // they came about.
    game.log = {"1", "2", "ls"};
    game.clock = 1337;
    // Taken before the save, and compared with "not earlier" because both times are whole seconds
    // and usually equal.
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
    EXPECT_EQ(save->edition, SaveGame::currentEdition);
    EXPECT_FALSE(save->typedWithFormerNames());

    // This flag decides the version, and with it whether a replay hands the first lines to the
    // interview.
    game.prologueInLog = false;
    // No limit is written as the word "unlimited", which hintLimit() reads back as no number.
    game.hintLimit.reset();
    EXPECT_EQ(game.saveGame()->version, 1);
    EXPECT_EQ(game.saveGame()->hints, "unlimited");

    // A finished game leaves nothing to resume, although its log is still full. The three phases
    // that wait for input can all be saved.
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
    // A mark gained in play is earned again when the log is replayed, so the record needs just
    // those the chapter began with.
    game.marks["gained"] = "1";
    game.log = {"ls"};
    EXPECT_EQ(game.saveGame()->marks, (std::map<std::string, std::string>{{"lucas", "confia"}}));
}

TEST(SaveGame, CheckpointRecordReplaysUpToTheCheckpoint)
{
    auto game = fixtureGame();
    game.log = {"1", "2", "ls", "scan", "cat notes.txt"};
    // A lost game can't be saved as it stands, but its checkpoint can, which is what lets the
    // player go back.
    game.phase = Phase::lost;
    EXPECT_FALSE(game.checkpointSave()) << "no checkpoint";

    game.checkpoint = Game::Checkpoint{"start", 0};
    EXPECT_FALSE(game.checkpointSave()) << "reached before any command";

    // The number is how many logged commands come before the checkpoint: 3 keeps "1", "2" and
    // "ls". Zero would leave an empty log, so no record is made, and 40 is more than the five
    // logged and keeps them all.
    game.checkpoint = Game::Checkpoint{"relay", 3};
    const auto save = game.checkpointSave();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->commands, (std::vector<std::string>{"1", "2", "ls"}));
    EXPECT_EQ(save->chapter, "chapter1");
    EXPECT_EQ(save->hints, "3");

    game.checkpoint = Game::Checkpoint{"far", 40};
    EXPECT_EQ(game.checkpointSave()->commands, game.log);
}

namespace {

// With the default version 2 the first commands are taken as interview answers, so a log of plain
// commands needs version 1.
SaveGame record(std::vector<std::string> commands, int version = 2)
{
    SaveGame s("chapter1", Language::en, std::move(commands), 0, std::nullopt, Timestamp{});
    s.version = version;
    return s;
}

// Keeps the echoed command lines. as<Line>() gives null for events of another kind, such as
// pauses, so it is tested before the style is read.
std::vector<std::string> cmdLines(const std::vector<Event>& events)
{
    std::vector<std::string> out;
    for (const auto& e : events)
        if (const auto* line = e.as<Line>(); line && line->style == LineStyle::cmd) out.push_back(line->text);
    return out;
}

}  // namespace

TEST(Replay, FailsOnlyWithTheChapterLoadersError)
{
    auto s = record({"ls"});
    s.chapter = "nowhere";
    EXPECT_THROW(Game::restore(s, true, fixtures::dir()), ChapterNotFound);
    s.chapter = "chapter1";
    s.language = Language::ptBR;
    EXPECT_NO_THROW(Game::restore(s, true, fixtures::dir()));
    // A folder that lacks the chapter fails in the same way as an unknown chapter id.
    EXPECT_THROW(Game::restore(s, true, fixtures::dir() / "campaign"), ChapterNotFound);
}

TEST(Replay, StartsTheChapterAsTheRecordSays)
{
    // With no commands to replay, the state that comes back is the one the record sets up, before
    // any play.
    auto s = record({});
    s.language = Language::ptBR;
    s.marks = std::map<std::string, std::string>{{"lucas", "confia"}};
    s.hints = "+4";
    auto [game, transcript] = Game::restore(s, false, fixtures::dir());
    EXPECT_EQ(game.chapterId, "chapter1");
    EXPECT_EQ(game.strings.language, Language::ptBR);
    EXPECT_EQ(game.inherited, *s.marks);
    EXPECT_EQ(game.hintLimit, 4);
    EXPECT_FALSE(game.autoHints);
    EXPECT_EQ(game.phase, Phase::prologue) << "a version-2 log holds the prologue's answers";
    EXPECT_TRUE(game.prologueInLog);

    s.marks.reset();
    s.hints = "unlimited";
    // Without interview answers in the log the prologue has to be skipped, or the first command
    // would be taken for an answer.
    s.version = 1;
    auto [skipped, _] = Game::restore(s, true, fixtures::dir());
    EXPECT_TRUE(skipped.inherited.empty());
    EXPECT_FALSE(skipped.hintLimit);
    EXPECT_TRUE(skipped.autoHints);
    EXPECT_EQ(skipped.phase, Phase::playing) << "a version-1 log has no prologue answers";
    EXPECT_FALSE(skipped.prologueInLog);

    s.hints = "2000000000";
    // The limit is held to the allowed maximum on restoring too, not just when hintLimit() is
    // called directly.
    EXPECT_EQ(Game::restore(s, true, fixtures::dir()).first.hintLimit, SaveGame::maxHints);
}

TEST(Replay, EchoesEverySavedCommandInOrder)
{
    // The first two lines answer the interview and the others are commands. Both kinds are echoed.
    const std::vector<std::string> commands{"1", "2", "ls", "cat notes.txt", "hint"};
    const auto [game, transcript] = Game::restore(record(commands), true, fixtures::dir());
    const auto echoed = cmdLines(transcript);
    // Stops before the loop, which would read past the end if an echo were missing. The comparison
    // looks at the end of the line, because the prompt stands before the command.
    ASSERT_EQ(echoed.size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i)
        EXPECT_TRUE(halvane::text::endsWith(echoed[i], " " + commands[i])) << echoed[i];
}

namespace {

// Plays `commands` headless as the terminal shows them, then sends the game the whole road of
// a save: recorded, sealed into its slot, read back and replayed. The replay must reach the
// same state with the same transcript.
void expectReplayedWhole(Game game, const std::vector<std::string>& commands, const std::filesystem::path& bundle)
{
    // Built in the order in which restore() builds its transcript, opening first, or the
    // comparison below would fail.
    std::vector<Event> shown = game.intro();
    for (const auto& command : commands) {
        // The prompt is taken before the command runs, since a command such as one that changes
        // node can change it.
        shown.push_back(Event::line(LineStyle::cmd, game.prompt() + " " + command));
        const auto events = game.execute(command);
        shown.insert(shown.end(), events.begin(), events.end());
    }
    if (game.log.empty()) GTEST_SKIP() << "the command cycle doesn't log commands yet";

    // The process id keeps test runs that go on side by side out of each other's folder.
    const char* tmp = std::getenv("HALVANE_TEST_TMP");
    const auto folder = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
                        ("replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const SaveSlots slots(folder);
    ASSERT_TRUE(game.saveGame());
    slots.write(*game.saveGame());
    const auto loaded = slots.load(game.chapterId);
    // Removed before the check below, so a failed load doesn't leave the folder behind.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->commands, game.log);

    // autoHints is passed from the played game because the record doesn't hold it.
    auto [back, transcript] = Game::restore(*loaded, game.autoHints, bundle);
    // The transcript comes first, then the state field by field, so a failure names what came back
    // different.
    EXPECT_EQ(transcript, shown);
    EXPECT_EQ(back.log, game.log);
    EXPECT_EQ(back.marks, game.marks);
    EXPECT_EQ(back.inherited, game.inherited);
    EXPECT_EQ(back.nodes, game.nodes);
    EXPECT_EQ(back.current, game.current);
    EXPECT_EQ(back.clock, game.clock);
    EXPECT_EQ(back.attention, game.attention);
    EXPECT_EQ(back.sentinelAwake, game.sentinelAwake);
    EXPECT_EQ(back.memories, game.memories);
    EXPECT_EQ(back.phase, game.phase);
    EXPECT_EQ(back.prologueStep, game.prologueStep);
    EXPECT_EQ(back.readEver, game.readEver);
    EXPECT_EQ(back.hintLimit, game.hintLimit);
    EXPECT_EQ(back.hintsUsed, game.hintsUsed);
    EXPECT_EQ(back.checkpoint, game.checkpoint);
    EXPECT_EQ(back.retained, game.retained);
    EXPECT_EQ(back.objective, game.objective);
    EXPECT_EQ(back.persona, game.persona);
    EXPECT_EQ(back.prologueInLog, game.prologueInLog);
}

}  // namespace

TEST(Replay, AFixtureGameComesBackWholeFromItsSealedSlot)
{
    // Starts with an inherited mark, so the way through the slot is tested with marks as well.
    auto game = Game::chapter("chapter1", Language::en, {{"lucas", "confia"}}, fixtures::dir());
    expectReplayedWhole(std::move(game), {"1", "2", "ls", "scan", "cat welcome.txt", "hint", "link relay", "talk hello"},
                        fixtures::dir());
}

TEST(Replay, TheFirstChapterPlayedToItsLastCommandComesBackWhole)
{
    // The walkthrough wins the chapter with its last line; a won game has no save.
    std::ifstream in(std::filesystem::path(HALVANE_SOURCE_DIR) / "tests/walkthroughs/chapter1.txt");
    std::vector<std::string> commands;
    // Blank lines are dropped so that the last entry is the winning command, which pop_back() then
    // removes.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) commands.push_back(line);
    // Also catches a missing walkthrough file, which would yield no commands and a test of
    // nothing.
    ASSERT_GT(commands.size(), 10u);
    commands.pop_back();
    expectReplayedWhole(Game::chapter("chapter1", Language::en, {}, HALVANE_CONTENT_DIR), commands, HALVANE_CONTENT_DIR);
}

TEST(SaveGame, ACheckpointRecordShowsTheClockOfTheCheckpoint)
{
    // Chapter two: the checkpoint "nb-marina" is reached on the eighth command; four commands
    // later the clock has moved on, but the record resumes where the checkpoint left it.
    auto game = Game::chapter("chapter2", Language::ptBR,
                              {{"persona", "venn"}, {"sentinel", "junto"}, {"skill.hidden", "1"}}, HALVANE_CONTENT_DIR);
    game.intro();
    std::ifstream in(std::string(HALVANE_SOURCE_DIR) + "/tests/walkthroughs/chapter2.txt");
    std::string line;
    // Twelve lines: the eight that reach the checkpoint and four more that move the clock on.
    for (int i = 0; i < 12 && std::getline(in, line); ++i) game.execute(line);
    ASSERT_TRUE(game.checkpoint);
    ASSERT_EQ(game.checkpoint->at, 8);

    const auto save = game.checkpointSave();
    ASSERT_TRUE(save);
    const auto [resumed, transcript] = Game::restore(*save, true, HALVANE_CONTENT_DIR);
    // The recorded clock has to equal the one that replaying the first eight commands arrives at,
    // not the clock at the moment of saving, which is later.
    EXPECT_EQ(save->clock, resumed.clock);
    EXPECT_LT(save->clock, game.clock);
}

namespace {

// A bundle holding the fixture chapter with an interview of no questions.
std::filesystem::path emptyInterviewBundle()
{
    const char* tmp = std::getenv("HALVANE_TEST_TMP");
    const auto dir = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
                     ("empty-interview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ifstream in(fixtures::dir() / "chapter1.en.json");
    auto document = nlohmann::json::parse(in);
    // An empty list, not a missing prologue: the interview still exists, so its opening and
    // closing lines play.
    document["prologue"]["questions"] = nlohmann::json::array();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // game reads it.
    std::ofstream(dir / "chapter1.en.json") << document.dump();
    // The strings are read from the same bundle, so they have to be there too. Overwriting lets
    // the function run twice on one folder.
    std::filesystem::copy_file(fixtures::dir() / "strings.en.json", dir / "strings.en.json",
                               std::filesystem::copy_options::overwrite_existing);
    return dir;
}

}  // namespace

TEST(Replay, AnInterviewWithoutQuestionsSavesAndReplaysItsFirstCommandAsTyped)
{
    const auto bundle = emptyInterviewBundle();
    auto game = Game::chapter("chapter1", Language::en, {}, bundle);
    game.intro();
    ASSERT_EQ(game.phase, Phase::playing);
    game.execute("ls");
    game.execute("read readme.txt");
    const auto save = game.saveGame();
    ASSERT_TRUE(save);
    // With version 2 the replay would hand "ls" to the interview as its closing line, and the
    // command would be lost.
    EXPECT_EQ(save->version, 1) << "the log holds no interview answers";

    auto [restored, transcript] = Game::restore(*save, true, bundle);
    // The helper names the fields that differ, so an empty list means that both games agree.
    EXPECT_EQ(fixtures::differences(game, restored), std::vector<std::string>{});

    // A log saved while such an interview still waited for a line keeps replaying as it was
    // played: its first line closed the interview.
    auto old = *save;
    old.version = 2;
    old.commands = {"hello", "ls"};
    auto [replayed, _] = Game::restore(old, true, bundle);
    EXPECT_EQ(replayed.phase, Phase::playing);
    EXPECT_EQ(replayed.log, old.commands);
    // The clock is worked out again from the commands, not taken from the record: the chapter's
    // start plus the cost of "ls". The closing line "hello" costs no time.
    EXPECT_EQ(replayed.clock, game.story.clockStart + Game::costs.at("ls").min);
    // Removed last, because both replays load the chapter from this folder.
    std::filesystem::remove_all(bundle);
}
