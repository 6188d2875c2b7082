// The campaign's chapters played along their walkthroughs and listed paths, checked at every
// step for what a player meets on any way through: a hint whose step is done gives way to another,
// and a save made half-way in either language resumes in the other.

#include "engine/Game.h"
#include "progress/SaveGame.h"
#include "progress/SaveLanguage.h"
#include "support/ContentPlay.h"
#include "support/GameState.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace halvane;

namespace {

// A list of commands to play through one chapter, with the marks it starts with.
struct Play {
    std::string name;
    Game::Marks marks;
    std::vector<std::string> commands;
};

std::string source(const std::string& rest)
{
    return std::string(HALVANE_SOURCE_DIR) + "/tests/walkthroughs/" + rest;
}

Game::Marks pathMarks(const std::vector<std::string>& lines)
{
    Game::Marks out;
    for (const auto& line : lines) {
        if (!text::startsWith(line, "# marks:")) continue;
        std::istringstream in(line.substr(8));
        for (std::string pair; in >> pair;) {
            const auto eq = pair.find('=');
            out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        }
    }
    return out;
}

// The chapter's walkthrough (starting from what the walkthroughs before it hand on) and every
// path listed for it.
std::vector<Play> plays(const std::string& chapter)
{
    std::vector<Play> out;
    Game::Marks marks;
    for (const auto& id : contentplay::campaign) {
        const auto commands = contentplay::lines(source(id + ".txt"));
        if (id == chapter) {
            out.push_back({"walkthrough", marks, commands});
            break;
        }
        auto game = Game::chapter(id, Language::ptBR, marks, HALVANE_CONTENT_DIR);
        game.intro();
        for (const auto& command : commands) game.execute(command);
        marks = game.finalMarks();
    }
    std::vector<std::filesystem::path> files;
    const auto folder = std::filesystem::path(source("paths"));
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".txt" && text::startsWith(entry.path().filename().string(), chapter + "."))
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const auto lines = contentplay::lines(file.string());
        Play play{file.stem().string(), pathMarks(lines), {}};
        for (const auto& line : lines)
            if (!text::startsWith(line, "#")) play.commands.push_back(line);
        out.push_back(play);
    }
    return out;
}

class EveryChapter : public ::testing::TestWithParam<std::string> {};

// The commands a hint tells the player to try, in order, as typed: its "try" text cut at each
// " · ", each without the note in brackets that follows it; a command with a placeholder
// ("forget <name>") is left out, and from an "or ..." on the rest are alternatives. A command to
// repeat until an hour ("scan (until 22:00)") is no step that ends: the hint has none.
std::vector<std::string> hintSteps(const HintData& hint)
{
    std::vector<std::string> steps;
    if (!hint.tryCommands) return steps;
    std::string rest = *hint.tryCommands;
    const std::string dot = " \u00B7 ";
    while (!rest.empty()) {
        const auto cut = rest.find(dot);
        auto piece = text::trim(rest.substr(0, cut));
        rest = cut == std::string::npos ? "" : rest.substr(cut + dot.size());
        if (text::startsWith(piece, "or ") || text::startsWith(piece, "ou ")) break;
        if (const auto note = piece.find(" ("); note != std::string::npos) {
            const auto said = piece.substr(note + 2);
            if (text::startsWith(said, "until ") || text::startsWith(said, "até ")) return {};
            piece = piece.substr(0, note);
        }
        if (piece.find('<') == std::string::npos && !piece.empty()) steps.push_back(piece);
    }
    return steps;
}

// Every way through the chapter, in both languages: a game just past its intro and the commands
// of that way, as the chapters before it hand them on.
template <typename Each>
void everyWay(const std::string& chapter, Each each)
{
    for (const auto& play : plays(chapter))
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(chapter + " " + play.name + (language == Language::ptBR ? " pt-BR" : " en"));
            auto game = Game::chapter(chapter, language, play.marks, HALVANE_CONTENT_DIR);
            game.intro();
            each(game, contentplay::carried(chapter, play.marks, play.commands, language));
        }
}

}  // namespace

// Along every way through the chapter, in both languages: once the player has done the step a
// hint gave (every command of its "try", typed in order after the hint became current), the next
// hint is a different one, so nobody pays twice for a line that has been followed.
TEST_P(EveryChapter, AHintsStepDoneBringsADifferentHint)
{
    everyWay(GetParam(), [](Game& game, const std::vector<std::string>& commands) {
        struct Followed {
            std::string hint;
            std::vector<std::string> steps;
        };
        std::vector<Followed> following;
        const auto current = [&]() -> std::string {
            const auto* hint = game.phase == Phase::playing ? game.currentHint() : nullptr;
            return hint ? hint->ravi : std::string();
        };
        for (const auto& command : commands) {
            if (const auto* hint = game.phase == Phase::playing ? game.currentHint() : nullptr) {
                const bool known = std::any_of(following.begin(), following.end(),
                                               [&](const Followed& f) { return f.hint == hint->ravi; });
                const auto steps = hintSteps(*hint);
                if (!known && !steps.empty()) following.push_back({hint->ravi, steps});
            }
            game.execute(command);
            for (auto& followed : following)
                if (!followed.steps.empty() && followed.steps.front() == command)
                    followed.steps.erase(followed.steps.begin());
            const auto now = current();
            for (const auto& followed : following)
                EXPECT_FALSE(followed.steps.empty() && now == followed.hint)
                    << "after \"" << command << "\" the hint followed is still the hint: " << followed.hint;
            following.erase(std::remove_if(following.begin(), following.end(),
                                           [&](const Followed& f) { return f.steps.empty() || f.hint != now; }),
                            following.end());
        }
    });
}

// Every way through the chapter, in both languages: the report gives the time left once the
// command that ended the chapter is charged, as the status panel beside it does.
TEST_P(EveryChapter, TheReportShowsTheTimeLeftAfterTheCommandThatEndedTheChapter)
{
    everyWay(GetParam(), [](Game& game, const std::vector<std::string>& commands) {
        for (const auto& command : commands) {
            const auto events = game.execute(command);
            const auto report = std::find(events.begin(), events.end(),
                                          Event::line(LineStyle::sys, game.L("end.report")));
            if (report == events.end()) continue;
            ASSERT_NE(report + 1, events.end());
            const auto* stats = report[1].as<Line>();
            ASSERT_TRUE(stats);
            EXPECT_NE(stats->text.find(game.remainingText()), std::string::npos)
                << "after \"" << command << "\": " << stats->text << " beside " << game.remainingText();
        }
    });
}

// The line with the name written in capitals after a verb whose name is compared without regard
// to letter case: carry lower-cases it; impersonate, forget, show, send and the desktop verbs fold
// it. Verbs that compare exactly (read, inspect, link, ask) are left as they are.
static std::string shouted(const std::string& command)
{
    static const std::set<std::string> folding{"carry", "forget", "show", "send", "impersonate",
                                               "look", "open", "focus", "close", "click", "type"};
    const auto pieces = text::words(command);
    if (pieces.size() < 2 || !folding.count(text::lower(pieces.front()))) return command;
    return pieces.front() + " " + text::upper(command.substr(command.find(' ') + 1));
}

// Every way through the chapter, in both languages, plays the same with each name typed in
// capitals after a verb that does not mind letter case.
TEST_P(EveryChapter, NamesTypedInCapitalsPlayAsTypedPlainlyWhereTheVerbFoldsThem)
{
    const auto& chapter = GetParam();
    for (const auto& play : plays(chapter))
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(chapter + " " + play.name + (language == Language::ptBR ? " pt-BR" : " en"));
            auto plain = Game::chapter(chapter, language, play.marks, HALVANE_CONTENT_DIR);
            auto loud = Game::chapter(chapter, language, play.marks, HALVANE_CONTENT_DIR);
            plain.intro();
            loud.intro();
            for (const auto& command : contentplay::carried(chapter, play.marks, play.commands, language)) {
                plain.execute(command);
                loud.execute(shouted(command));
                loud.log.back() = command;
                const auto diff = fixtures::differences(plain, loud);
                ASSERT_TRUE(diff.empty()) << "\"" << shouted(command) << "\" differs in " << text::join(diff, ", ");
            }
        }
}

// A save made half-way through any way through the chapter resumes in the other language, from
// Portuguese into English and from English into Portuguese, at the same place.
TEST_P(EveryChapter, AHalfWaySaveResumesInTheOtherLanguage)
{
    const auto& chapter = GetParam();
    const auto toEn = SaveTranslation::names(chapter, Language::ptBR, Language::en, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(toEn);
    for (const auto& play : plays(chapter)) {
        SCOPED_TRACE(chapter + " " + play.name);
        const auto half = play.commands.size() / 2;
        std::vector<std::string> pt(play.commands.begin(), play.commands.begin() + static_cast<std::ptrdiff_t>(half));
        std::vector<std::string> en;
        auto ptGame = Game::chapter(chapter, Language::ptBR, play.marks, HALVANE_CONTENT_DIR);
        ptGame.intro();
        for (const auto& command : pt) {
            en.push_back(ptGame.translate(command, *toEn));
            ptGame.execute(command);
        }
        const auto marks = play.marks.empty() ? std::nullopt : std::optional<Game::Marks>(play.marks);
        for (const auto& [made, in, target] :
             {std::tuple{Language::ptBR, pt, Language::en}, std::tuple{Language::en, en, Language::ptBR}}) {
            SCOPED_TRACE(made == Language::ptBR ? "made in pt-BR" : "made in en");
            const SaveGame save(chapter, made, in, ptGame.clock, marks, Timestamp{});
            const auto carried = save.translated(target, HALVANE_CONTENT_DIR);
            ASSERT_TRUE(carried) << "the save stays in its own language";
            EXPECT_EQ(carried->language, target);
            const auto restored = Game::restore(*carried, false, HALVANE_CONTENT_DIR).first;
            EXPECT_EQ(restored.languageFreeState(), ptGame.languageFreeState());
        }
    }
}

// VORAVEVI's own warning ("leave this node") is a hint only while RAVI stands on the node she
// watches: once it has left, the hints go back to the way on, and no objective is left asking
// RAVI to get off a node it is no longer on.
TEST(ContentHints, VoravevisWarningEndsWhenRaviLeavesHerNode)
{
    struct Case {
        std::string chapter;
        std::vector<std::string> commands;  // onto a watched node, waking her
    };
    const std::vector<Case> cases{
        {"chapter1", {"1", "1", "1", "read .marina", "scan", "link 10.0.0.12", "read id_rsa", "scan", "link 10.0.0.20",
                      "spread", "read voravevi.cfg", "read quarentena.log"}},
        {"chapter2", {"read marina.ovpn", "scan", "link 10.1.0.40", "spread", "read memo-vidod.txt", "read chamados.txt"}},
        {"chapter3", {"read catalogo.txt", "link 10.2.0.14", "spread", "read diretriz-1.txt", "read diretriz-2.txt"}},
    };
    for (const auto& c : cases)
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(c.chapter + (language == Language::ptBR ? " pt-BR" : " en"));
            const auto names = SaveTranslation::names(c.chapter, Language::ptBR, Language::en, HALVANE_CONTENT_DIR);
            ASSERT_TRUE(names);
            auto pt = Game::chapter(c.chapter, Language::ptBR, {}, HALVANE_CONTENT_DIR);
            auto game = Game::chapter(c.chapter, language, {}, HALVANE_CONTENT_DIR);
            pt.intro();
            game.intro();
            for (const auto& command : c.commands) {
                game.execute(language == Language::ptBR ? command : pt.translate(command, *names));
                pt.execute(command);
            }
            const auto objective = game.objective;
            for (int i = 0; i < 12 && game.attention < 70; ++i) game.execute("ls");
            ASSERT_GE(game.attention, 70);
            ASSERT_TRUE(game.currentHint());
            EXPECT_EQ(game.currentHint()->voice, std::optional<std::string>("sentinel"));
            game.execute("back");
            ASSERT_GE(game.attention, 70);
            ASSERT_TRUE(game.currentHint());
            EXPECT_NE(game.currentHint()->voice, std::optional<std::string>("sentinel"));
            EXPECT_EQ(game.objective, objective);
        }
}

INSTANTIATE_TEST_SUITE_P(Content, EveryChapter, ::testing::ValuesIn(contentplay::campaign),
                         [](const auto& info) { return info.param; });
