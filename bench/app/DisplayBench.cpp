// The game in a real X window, where every frame also goes through the display server: the
// benchmark's own Xvfb when no DISPLAY is given (skipped, with a message, when there is neither).
// The game runs in a process of its own (the probe), and the CPU time of that process and of the
// server is read from the kernel, so the figure is the work a frame costs whatever else the
// machine runs.
//
// The awakened network at rest (packets, halos, the drifting backdrop, the glass), every effect
// on, at 1280×800 and 1920×1080: the game and the server together at most 5 % of one core. The
// title's intro, from its start to its menu: at most 15 % of one core over its length.

#include "model/SaveStore.h"
#include "progress/SaveSlots.h"
#include "support/BenchApp.h"
#include "support/Goals.h"
#include "support/Processes.h"
#include "support/Scenes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

using namespace halvane;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::map<std::string, std::string> environment(const QString& home, const std::string& display)
{
    return {{"XDG_DATA_HOME", (home + "/data").toStdString()},
            {"XDG_CONFIG_HOME", (home + "/config").toStdString()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DISPLAY", display}};
}

void prepare(const QString& home, bool instant)
{
    std::vector<std::string> arguments{"prepare"};
    if (instant) arguments.push_back("instant");
    bench::Child child(HALVANE_PROBE, arguments,
                       {{"XDG_DATA_HOME", (home + "/data").toStdString()},
                        {"XDG_CONFIG_HOME", (home + "/config").toStdString()},
                        {"QT_QPA_PLATFORM", "offscreen"}});
    child.wait();
}

const bench::DisplayServer* serverOrSkip(benchmark::State& state, const std::string& goal)
{
    std::string why;
    const bench::DisplayServer* server = bench::DisplayServer::shared(why);
    if (!server) {
        state.SkipWithError(why.c_str());
        bench::reportSkipped(goal, why);
    }
    return server;
}

// CPU time of the game and of the server, in milliseconds.
struct Cpu {
    double game = 0;
    double server = 0;
};

Cpu cpuNow(pid_t game, const bench::DisplayServer& server)
{
    Cpu now;
    now.game = bench::cpuMsOf(game).value_or(0);
    if (server.pid()) now.server = bench::cpuMsOf(server.pid()).value_or(0);
    return now;
}

void AwakeMapOnX(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const std::string scene = "stage 3 at " + std::to_string(size.width()) + "x" + std::to_string(size.height());
    const std::string goal = "Animating in an X window: " + scene + ", game + server";
    bench::application();
    const bench::DisplayServer* server = serverOrSkip(state, goal);
    if (!server) return;
    static const SaveGame save = bench::awakeSave();
    QTemporaryDir home(bench::home() + "/display-XXXXXX");
    prepare(home.path(), false);
    {
        const QByteArray sharedHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        SaveSlots(SaveStore::folder()).write(save);
        qputenv("XDG_DATA_HOME", sharedHome);
    }
    constexpr int windows = 5;
    constexpr int windowMs = 3000;
    std::vector<double> total, game, display;
    for (auto _ : state) {
        bench::Child probe(HALVANE_PROBE, {"animate", std::to_string(size.width()), std::to_string(size.height())},
                           environment(home.path(), server->display()));
        const auto ready = probe.waitFor("ready ", 120000);
        if (!ready) {
            state.SkipWithError("the game did not come to rest");
            return;
        }
        if (*ready != "1") std::fprintf(stderr, "the window was not active: nothing animated\n");
        for (int i = 0; i < windows; ++i) {
            const Cpu before = cpuNow(probe.pid(), *server);
            const long long start = bench::monotonicNs();
            std::this_thread::sleep_for(std::chrono::milliseconds(windowMs));
            const Cpu after = cpuNow(probe.pid(), *server);
            const double wallMs = double(bench::monotonicNs() - start) / 1e6;
            game.push_back((after.game - before.game) / wallMs * 100);
            display.push_back((after.server - before.server) / wallMs * 100);
            total.push_back(game.back() + display.back());
        }
        state.SetIterationTime(double(windows * windowMs) / 1000);
    }
    state.counters["game %core"] = median(game);
    state.counters["server %core"] = median(display);
    bench::reportGoal(goal, median(total), 5, "% core");
    bench::reportFigure("  " + scene + ": game alone", median(game), "% core");
    bench::reportFigure("  " + scene + ": X server alone", median(display), "% core");
}

void IntroOnX(benchmark::State& state)
{
    const std::string goal = "Title intro in an X window, over its length: game + server";
    bench::application();
    const bench::DisplayServer* server = serverOrSkip(state, goal);
    if (!server) return;
    QTemporaryDir home(bench::home() + "/display-XXXXXX");
    prepare(home.path(), false);
    std::vector<double> total, game, display, seconds;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            bench::Child probe(HALVANE_PROBE, {"intro"}, environment(home.path(), server->display()));
            const auto started = probe.waitFor("intro-start ", 60000);
            const Cpu serverBefore = cpuNow(probe.pid(), *server);
            const auto ended = probe.waitFor("intro-end ", 60000);
            const Cpu serverAfter = cpuNow(probe.pid(), *server);
            if (!started || !ended) {
                state.SkipWithError("the intro did not play");
                return;
            }
            double cpu0 = 0, cpu1 = 0;
            long long at0 = 0, at1 = 0;
            std::istringstream(*started) >> cpu0 >> at0;
            std::istringstream(*ended) >> cpu1 >> at1;
            const double wallMs = double(at1 - at0) / 1e6;
            game.push_back((cpu1 - cpu0) / wallMs * 100);
            display.push_back((serverAfter.server - serverBefore.server) / wallMs * 100);
            total.push_back(game.back() + display.back());
            seconds.push_back(wallMs / 1000);
            probe.wait();
        }
        state.SetIterationTime(median(seconds));
    }
    state.counters["game %core"] = median(game);
    state.counters["server %core"] = median(display);
    state.counters["seconds"] = median(seconds);
    bench::reportGoal(goal, median(total), 15, "% core");
    bench::reportFigure("  intro: game alone", median(game), "% core");
    bench::reportFigure("  intro: X server alone", median(display), "% core");
    bench::reportFigure("  the intro's length", median(seconds), "s");
}

}  // namespace

BENCHMARK(AwakeMapOnX)->Args({1280, 800})->Args({1920, 1080})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(IntroOnX)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
