// The key monkey on its own: plays the first steps of one seed from one start into the game's
// window, writing each step to the log before taking it and the screen it led to after, so that
// the log of a run that crashed ends with the steps that led there, and the log of a run stuck in
// one place shows it. Running it again with the same seed, start and step count replays them.
// At the end it prints how many steps ended on each screen.
//
//   halvane_monkey --seed N [--from START] [--steps COUNT] [--log FILE]
//   halvane_monkey --starts        (lists the starts)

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
    const monkey::Start* start = &monkey::starts().front();
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--seed") == 0 && more) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--steps") == 0 && more) count = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--log") == 0 && more) logPath = argv[++i];
        else if (std::strcmp(argv[i], "--from") == 0 && more && (start = monkey::startNamed(argv[++i]))) continue;
        else if (std::strcmp(argv[i], "--starts") == 0) {
            for (const monkey::Start& each : monkey::starts()) std::printf("%s\n", each.name.c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: halvane_monkey --seed N [--from START] [--steps COUNT] [--log FILE]\n"
                                 "       halvane_monkey --starts\n");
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

    const std::vector<monkey::Step> steps = monkey::steps(seed, count, *start);
    monkey::Player player(*start);
    monkey::Route route;
    std::fprintf(log, "0\tstart '%s'\t-> %s\n", start->name.c_str(), player.place().toUtf8().constData());
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::fprintf(log, "%zu\t%s", i + 1, steps[i].describe().toUtf8().constData());
        std::fflush(log);
        player.take(steps[i]);
        route.note(player);
        std::fprintf(log, "\t-> %s%s\n", player.place().toUtf8().constData(), player.panelOpen() ? " (a panel open)" : "");
        std::fflush(log);
    }
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("seed %llu from %s: %zu steps in %.1f s, %.1f steps/s\n  %s\n", static_cast<unsigned long long>(seed),
                start->name.c_str(), steps.size(), seconds, seconds > 0 ? steps.size() / seconds : 0.0,
                route.describe().toUtf8().constData());
    if (log != stdout) std::fclose(log);
    return 0;
}
