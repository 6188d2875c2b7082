#include "engine/Game.h"
#include "progress/Achievements.h"
#include "progress/Campaign.h"
#include "progress/SaveLanguage.h"
#include "support/ContentPlay.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace halvane;
using contentplay::expectNoRefusal;

namespace {

// One way through one chapter, written as tests/walkthroughs/paths/<chapter>.<name>.txt:
// header lines, then the commands in Portuguese.
//   # marks: key=value ...       the marks the chapter starts with (optional)
//   # ends: won | lost           the phase the chapter must end in
//   # hands: key=value ...       marks the ended chapter must hold (optional)
//   # achievements: id ...       achievements the path must earn (optional)
// Any other line starting with "#" is a comment.
struct Path {
    std::string file;  // the file's stem, "<chapter>.<name>"
    std::string chapter;
    Game::Marks marks;
    Phase ends = Phase::won;
    Game::Marks hands;
    std::vector<std::string> achievements;
    std::vector<std::string> commands;
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.file; }

std::filesystem::path folder()
{
    return std::filesystem::path(HALVANE_SOURCE_DIR) / "tests" / "walkthroughs" / "paths";
}

std::vector<std::string> words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

Game::Marks markList(const std::string& s)
{
    Game::Marks out;
    for (const auto& pair : words(s)) {
        const auto eq = pair.find('=');
        out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    }
    return out;
}

Path read(const std::filesystem::path& file)
{
    Path path;
    path.file = file.stem().string();
    path.chapter = path.file.substr(0, path.file.find('.'));
    for (const auto& line : contentplay::lines(file.string())) {
        if (!text::startsWith(line, "#")) {
            path.commands.push_back(line);
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto field = std::string(text::trim(line.substr(1, colon - 1)));
        const auto value = line.substr(colon + 1);
        if (field == "marks") path.marks = markList(value);
        else if (field == "hands") path.hands = markList(value);
        else if (field == "achievements") path.achievements = words(value);
        else if (field == "ends") path.ends = text::trim(value) == "lost" ? Phase::lost : Phase::won;
    }
    return path;
}

std::vector<Path> paths()
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder()))
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Path> out;
    for (const auto& file : files) out.push_back(read(file));
    return out;
}

std::string testName(const std::string& file)
{
    std::string out;
    for (const char c : file) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

class Paths : public ::testing::TestWithParam<Path> {};

}  // namespace

// Every listed way through a chapter plays in Portuguese and, carried line by line as a save is
// carried, in English: no line is refused, the two games stay in step, the chapter ends only
// after the last line and as the path says, with the marks and achievements the path promises,
// on a closing objective with the report printed last.
TEST_P(Paths, PlayToTheirEndInBothLanguages)
{
    const auto& path = GetParam();
    ASSERT_FALSE(path.commands.empty()) << path.file << " lists no command";
    const auto names = SaveTranslation::names(path.chapter, Language::ptBR, Language::en, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(names) << path.chapter;

    auto pt = Game::chapter(path.chapter, Language::ptBR, path.marks, HALVANE_CONTENT_DIR);
    auto en = Game::chapter(path.chapter, Language::en, path.marks, HALVANE_CONTENT_DIR);
    pt.intro();
    en.intro();
    const auto over = [](const Game& game) { return game.phase == Phase::won || game.phase == Phase::lost; };
    contentplay::EndWatch ptEnd, enEnd;
    for (const auto& command : path.commands) {
        ASSERT_FALSE(over(pt)) << "over before \"" << command << "\"";
        const auto carried = pt.translate(command, *names);
        expectNoRefusal(pt, command, ptEnd.execute(pt, command));
        expectNoRefusal(en, carried, enEnd.execute(en, carried));
        ASSERT_EQ(pt.languageFreeState(), en.languageFreeState()) << "out of step after \"" << command << "\"";
    }
    EXPECT_EQ(pt.phase, path.ends);
    EXPECT_EQ(en.phase, path.ends);
    {
        SCOPED_TRACE("pt-BR");
        ptEnd.expectClosed(pt);
    }
    {
        SCOPED_TRACE("en");
        enEnd.expectClosed(en);
    }

    const auto marks = pt.finalMarks();
    for (const auto& [key, value] : path.hands) {
        const auto it = marks.find(key);
        EXPECT_TRUE(it != marks.end() && it->second == value)
            << key << " should be handed on as " << value << ", is " << (it == marks.end() ? "unset" : it->second);
    }
    for (const auto* game : {&pt, &en}) {
        const auto earned = Achievements::earned(game, Campaign{});
        for (const auto& id : path.achievements) EXPECT_EQ(earned.count(id), 1u) << id << " not earned";
    }
}

INSTANTIATE_TEST_SUITE_P(Content, Paths, ::testing::ValuesIn(paths()),
                         [](const auto& info) { return testName(info.param.file); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Paths);
