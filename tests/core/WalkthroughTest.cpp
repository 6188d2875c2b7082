#include "engine/Game.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace halvane;

namespace {

std::vector<std::string> walkthrough(const std::string& name)
{
    std::ifstream in(std::string(HALVANE_SOURCE_DIR) + "/tests/walkthroughs/" + name + ".txt");
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);)
        if (!text::trim(line).empty()) commands.push_back(line);
    return commands;
}

// The engine's refusals: a walkthrough that meets one of them has typed something the chapter
// doesn't take. Matched by the literal text before a refusal's first placeholder.
const std::vector<std::string> refusals{
    "unknown", "notOwned", "read.notFound", "link.unknown", "link.already", "link.off", "back.already",
    "hide.nobody", "hide.already", "imp.unknown", "imp.self", "spread.badName", "spread.blocked",
    "show.unknown", "show.nobody", "reply.none", "ask.noChat", "ask.noTarget", "talk.usage", "talk.range",
    "end.restart"};

bool isRefusal(const Game& game, const std::string& text)
{
    for (const auto& key : refusals) {
        const auto model = game.L(key);
        const auto prefix = model.substr(0, model.find('{'));
        if (prefix.size() >= 4 && text::startsWith(text, prefix)) return true;
    }
    return false;
}

class Walkthrough : public ::testing::TestWithParam<Language> {};

}  // namespace

// The shipped first chapter can be played from its prologue to a win by the listed commands,
// in either language, without the engine ever refusing a command.
TEST_P(Walkthrough, ChapterOnePlaysToAWin)
{
    const auto commands = walkthrough("chapter1");
    ASSERT_FALSE(commands.empty());
    auto game = Game::chapter("chapter1", GetParam(), {}, HALVANE_CONTENT_DIR);
    game.intro();
    for (const auto& command : commands) {
        ASSERT_NE(game.phase, Phase::won) << "won before \"" << command << "\"";
        ASSERT_NE(game.phase, Phase::lost) << "lost before \"" << command << "\"";
        for (const auto& event : game.execute(command)) {
            const auto* line = event.as<Line>();
            if (!line) continue;
            EXPECT_FALSE(isRefusal(game, line->text)) << "\"" << command << "\" answered: " << line->text;
        }
    }
    EXPECT_EQ(game.phase, Phase::won);
}

INSTANTIATE_TEST_SUITE_P(Content, Walkthrough, ::testing::Values(Language::ptBR, Language::en),
                         [](const auto& info) { return info.param == Language::ptBR ? "ptBR" : "en"; });
