/*
 * Each save comes from feeding a chapter's commands to a fresh game until the scene's condition
 * holds.
 */
#include "support/Scenes.h"

#include "engine/Game.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace halvane::bench {

std::vector<std::string> walkthrough(const std::string& chapter)
{
    // A file that cannot be opened gives an empty list, not an error.
    std::ifstream walk(HALVANE_FIXTURES_DIR "/../walkthroughs/" + chapter + ".txt");
    std::vector<std::string> commands;
    for (std::string line; std::getline(walk, line);) commands.push_back(line);
    return commands;
}

SaveGame sceneSave(const std::string& chapter, const std::function<bool(const Game&)>& reached)
{
    Game game = Game::chapter(chapter, Language::en, {});
    game.intro();
    for (const std::string& command : walkthrough(chapter)) {
        // Tested before each command, so the one that brings the scene about is the last executed.
        if (reached(game)) break;
        game.execute(command);
    }
    auto save = game.saveGame();
    // The loop never tests after the final command, so this does; having no save aborts too.
    if (!reached(game) || !save) {
        std::fprintf(stderr, "%s's walkthrough never reached the scene\n", chapter.c_str());
        std::abort();
    }
    return *save;
}

SaveGame awakeSave()
{
    return sceneSave("chapter1", [](const Game& game) { return game.stage() >= 3; });
}

SaveGame staticSave()
{
    return sceneSave("chapter2", [](const Game& game) {
        const auto desk = game.desktopView();
        return desk && desk->here && desk->vision == 0;
    });
}

}  // namespace halvane::bench
