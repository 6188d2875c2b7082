#include "support/BenchApp.h"

#include "platform/Allocator.h"
#include "platform/GameFont.h"
#include "story/Bundle.h"
#include "support/Goals.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace halvane::bench {

namespace {

struct Process {
    Process()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        allocator::tuneAfterStart();
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        setBundleDirectory(HALVANE_CONTENT_DIR);
        GameFont::registerFonts(HALVANE_FONT_DIR);
    }

    ~Process()
    {
        while (!fixtures.empty()) fixtures.pop_back();
    }

    static inline int argc = 1;
    static inline char name[] = "halvane_app_bench";
    static inline char* argv[] = {name, nullptr};
    QTemporaryDir folder;
    std::unique_ptr<QApplication> app;
    std::vector<std::shared_ptr<void>> fixtures;
};

// Lives from the first benchmark that asks for it to the end of main: a QApplication left to
// static destruction outlives Qt's own statics and crashes on the way out.
std::unique_ptr<Process> running;

Process& process()
{
    if (!running) running = std::make_unique<Process>();
    return *running;
}

}  // namespace

QApplication& application()
{
    return *process().app;
}

QString home()
{
    return process().folder.path();
}

void keepUntilShutdown(std::shared_ptr<void> fixture)
{
    process().fixtures.push_back(std::move(fixture));
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace halvane::bench

int main(int argc, char** argv)
{
    // The memory settings the game itself starts with, so every figure is the player's.
    halvane::allocator::tune();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    halvane::bench::running.reset();
    return halvane::bench::printGoals() ? 0 : 1;
}
