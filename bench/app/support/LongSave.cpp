/*
 * Plays a real game from its intro through at most twelve walkthrough lines, then pads it with
 * filler commands until the log reaches the requested length, and returns that game's save.
 */
#include "support/LongSave.h"

#include "engine/Game.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace halvane::bench {

SaveGame longSave(std::size_t count)
{
    // Help, refusals and waits: none of them moves the story on.
    static const std::vector<std::string> filler{"help", "skills", "wait", "read nothing.txt", "link 10.9.9.9",
                                                 "xyzzy", "ls -z"};
    Game game = Game::chapter("chapter1", Language::en, {});
    game.intro();
    std::ifstream walk(HALVANE_FIXTURES_DIR "/../walkthroughs/chapter1.txt");
    std::string line;
    for (int taken = 0; taken < 12 && std::getline(walk, line); ++taken) game.execute(line);
    for (std::size_t i = 0; game.log.size() < count; ++i) game.execute(filler[i % filler.size()]);
    auto save = game.saveGame();
    // A missing save or one of another length ends the program, since figures taken from it would
    // describe a different workload.
    if (!save || save->commands.size() != count) {
        std::fprintf(stderr, "the long save did not stay in play\n");
        std::abort();
    }
    return *save;
}

}  // namespace halvane::bench
