// From exec to the first painted frame of the title screen, against a bare Qt Widgets window (a
// label and a line edit) started the same way in the same run: at most 1.3×. Then the peak
// memory after playing the whole first chapter, against the bare window's: at most 1.5×. Each
// program runs in a home of its own; the runs alternate and the medians are compared.

#include "support/BenchApp.h"
#include "support/Goals.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace halvane;

namespace {

struct Run {
    double ms = 0;  // exec to first frame
    double rssMb = 0;
};

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

Run launch(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    const long long start = monotonicNs();
    process.start(program, arguments);
    process.waitForFinished(120000);
    Run run;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("frame ")) run.ms = double(line.mid(6).toLongLong() - start) / 1e6;
        if (line.startsWith("rss ")) run.rssMb = line.mid(4).toDouble() / 1024;
    }
    if (run.ms <= 0 && !arguments.contains("prepare"))
        std::fprintf(stderr, "%s reported no frame\n", qPrintable(program));
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void StartToTitle(benchmark::State& state)
{
    // A start-up is a few dozen milliseconds on a shared machine: enough runs that the medians
    // stand still when a neighbour's load comes and goes.
    constexpr int runs = 15;
    bench::application();
    QTemporaryDir game(bench::home() + "/launch-XXXXXX");
    QTemporaryDir bare(bench::home() + "/launch-XXXXXX");
    launch(HALVANE_PROBE, {"prepare"}, game.path());
    std::vector<double> gameMs, bareMs;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            bareMs.push_back(launch(HALVANE_BARE_WINDOW, {}, bare.path()).ms);
            gameMs.push_back(launch(HALVANE_PROBE, {"title"}, game.path()).ms);
        }
        state.SetIterationTime(median(gameMs) / 1000);
    }
    state.counters["game ms"] = median(gameMs);
    state.counters["bare ms"] = median(bareMs);
    bench::reportFigure("Start-up: bare Qt window, exec to first frame", median(bareMs), "ms");
    bench::reportFigure("Start-up: title screen, exec to first frame", median(gameMs), "ms");
    bench::reportGoal("Start-up: title / bare Qt window", median(gameMs) / median(bareMs), 1.3, "x");
}

void PeakMemory(benchmark::State& state)
{
    bench::application();
    QTemporaryDir game(bench::home() + "/launch-XXXXXX");
    QTemporaryDir bare(bench::home() + "/launch-XXXXXX");
    launch(HALVANE_PROBE, {"prepare"}, game.path());
    std::vector<double> gameMb, bareMb, titleMb;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            bareMb.push_back(launch(HALVANE_BARE_WINDOW, {}, bare.path()).rssMb);
            titleMb.push_back(launch(HALVANE_PROBE, {"title"}, game.path()).rssMb);
            gameMb.push_back(launch(HALVANE_PROBE, {"play"}, game.path()).rssMb);
        }
        state.SetIterationTime(1);
    }
    state.counters["game MiB"] = median(gameMb);
    state.counters["bare MiB"] = median(bareMb);
    state.counters["title MiB"] = median(titleMb);
    bench::reportFigure("Memory: bare Qt window, peak", median(bareMb), "MiB");
    // What the title screen alone holds: the floor the chapter is played on.
    bench::reportFigure("Memory: title screen, peak", median(titleMb), "MiB");
    bench::reportFigure("Memory: chapter 1 played through, peak", median(gameMb), "MiB");
    bench::reportGoal("Memory: chapter played / bare Qt window", median(gameMb) / median(bareMb), 1.5, "x");
}

}  // namespace

BENCHMARK(StartToTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
