// The key monkey on its own: plays the first steps of one seed into the game's window, writing
// each step to the log before taking it, so that the log of a run that crashed ends with the
// steps that led there. Running it again with the same seed and step count replays them.
//
//   halvane_monkey --seed N [--steps COUNT] [--log FILE]

#include "Monkey.h"

#include "platform/GameFont.h"
#include "platform/KeyRouter.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace halvane;

int main(int argc, char** argv)
{
    std::uint64_t seed = 1;
    int count = 400;
    const char* logPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--seed") == 0 && more) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--steps") == 0 && more) count = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--log") == 0 && more) logPath = argv[++i];
        else {
            std::fprintf(stderr, "usage: halvane_monkey --seed N [--steps COUNT] [--log FILE]\n");
            return 2;
        }
    }
    std::FILE* log = logPath ? std::fopen(logPath, "w") : stdout;
    if (!log) {
        std::perror(logPath);
        return 2;
    }

    QApplication app(argc, argv);
    GameFont::registerFonts(HALVANE_FONT_DIR);
    KeyRouter::shared();

    const std::vector<monkey::Step> steps = monkey::steps(seed, count);
    monkey::Player player;
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::fprintf(log, "%zu\t%s\n", i + 1, steps[i].describe().toUtf8().constData());
        std::fflush(log);
        player.take(steps[i]);
    }
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("seed %llu: %zu steps in %.1f s, %.1f steps/s\n", static_cast<unsigned long long>(seed), steps.size(),
                seconds, seconds > 0 ? steps.size() / seconds : 0.0);
    if (log != stdout) std::fclose(log);
    return 0;
}
