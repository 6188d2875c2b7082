// The game in a real X window, where every frame also goes through the display server: the
// benchmark's own Xvfb, whatever DISPLAY says (without Xvfb every goal here is not measured, and
// missed).
// The game runs in a process of its own (the probe), and the CPU time of that process and of the
// server is read from the kernel, so the figure is the work a frame costs whatever else the
// machine runs.
//
// The awakened network at rest (packets, halos, the drifting backdrop, the glass), every effect
// on, at 1280×800 and 1920×1080: the game and the server together at most 5 % of one core; a
// window that is not active (which stills the map and the backdrop) is a miss. The title's intro,
// from its start to its menu: at most 15 % of one core over its length, and the menu there within
// the length bound; an intro that never reaches its menu is a miss.

#include "model/SaveStore.h"
#include "progress/SaveSlots.h"
#include "support/BenchApp.h"
#include "support/Goals.h"
#include "support/Processes.h"
#include "support/Scenes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

using namespace halvane;

namespace {

// The intro as written runs a little under 11 seconds from its start to its menu; a tenth more is
// the most a frame late here and there may add.
constexpr double introSecondsBound = 12;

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

// A goal of this file: its name, bound and unit, to report it measured or not.
struct Goal {
    std::string name;
    double bound;
    std::string unit;
};

// Reports every goal in `goals` as not measured, for `why`.
void notMeasured(benchmark::State& state, const std::vector<Goal>& goals, const std::string& why)
{
    state.SkipWithError(why.c_str());
    for (const Goal& goal : goals) bench::reportNotMeasured(goal.name, goal.bound, goal.unit, why);
}

const bench::DisplayServer* serverOrMiss(benchmark::State& state, const std::vector<Goal>& goals)
{
    std::string why;
    const bench::DisplayServer* server = bench::DisplayServer::shared(why);
    if (!server) notMeasured(state, goals, why);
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
    now.server = bench::cpuMsOf(server.pid()).value_or(0);
    return now;
}

void AwakeMapOnX(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const std::string scene = "stage 3 at " + std::to_string(size.width()) + "x" + std::to_string(size.height());
    const Goal goal{"Animating in an X window: " + scene + ", game + server", 5, "% core"};
    bench::application();
    const bench::DisplayServer* server = serverOrMiss(state, {goal});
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
        if (!ready) return notMeasured(state, {goal}, "the game did not come to rest");
        // An inactive window stills the map and the backdrop: it would read next to nothing.
        if (*ready != "1") return notMeasured(state, {goal}, "the window was not active");
        for (int i = 0; i < windows; ++i) {
            const Cpu before = cpuNow(probe.pid(), *server);
            const long long start = bench::monotonicNs();
            std::this_thread::sleep_for(std::chrono::milliseconds(windowMs));
            const Cpu after = cpuNow(probe.pid(), *server);
            const double wallMs = double(bench::monotonicNs() - start) / 1e6;
            game.push_back((after.game - before.game) / wallMs * 100);
            display.push_back((after.server - before.server) / wallMs * 100);
            total.push_back(game.back() + display.back());
            // The probe says when its window stops being active.
            while (const auto line = probe.readLine(0))
                if (*line == "active 0") return notMeasured(state, {goal}, "the window stopped being active");
        }
        state.SetIterationTime(double(windows * windowMs) / 1000);
    }
    state.counters["game %core"] = median(game);
    state.counters["server %core"] = median(display);
    bench::reportGoal(goal.name, median(total), goal.bound, goal.unit);
    bench::reportFigure("  " + scene + ": game alone", median(game), "% core");
    bench::reportFigure("  " + scene + ": X server alone", median(display), "% core");
}

void IntroOnX(benchmark::State& state)
{
    const Goal cpuGoal{"Title intro in an X window, over its length: game + server", 15, "% core"};
    const Goal lengthGoal{"Title intro in an X window: its start to its menu", introSecondsBound, "s"};
    bench::application();
    const bench::DisplayServer* server = serverOrMiss(state, {cpuGoal, lengthGoal});
    if (!server) return;
    QTemporaryDir home(bench::home() + "/display-XXXXXX");
    prepare(home.path(), false);
    std::vector<double> total, game, display, seconds;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            bench::Child probe(HALVANE_PROBE, {"intro"}, environment(home.path(), server->display()));
            const auto started = probe.waitFor("intro-start ", 60000);
            if (!started) return notMeasured(state, {cpuGoal, lengthGoal}, "the intro did not start");
            const Cpu serverBefore = cpuNow(probe.pid(), *server);
            // "intro-end" once the menu is there; "intro-stuck" when the probe gave up on it.
            std::optional<std::string> ended;
            bool stuck = false;
            while (!ended) {
                const auto line = probe.readLine(120000);
                if (!line) break;
                if (line->rfind("intro-end ", 0) == 0) ended = line->substr(10);
                if (line->rfind("intro-stuck ", 0) == 0) {
                    ended = line->substr(12);
                    stuck = true;
                }
            }
            const Cpu serverAfter = cpuNow(probe.pid(), *server);
            if (!ended) return notMeasured(state, {cpuGoal, lengthGoal}, "the probe ended before the intro did");
            double cpu0 = 0, cpu1 = 0;
            long long at0 = 0, at1 = 0;
            std::istringstream(*started) >> cpu0 >> at0;
            std::istringstream(*ended) >> cpu1 >> at1;
            const double wallMs = double(at1 - at0) / 1e6;
            // Its idle seconds would only dilute the CPU figure: both goals miss.
            if (stuck) {
                char why[96];
                std::snprintf(why, sizeof why, "the intro had not reached its menu after %.1f s", wallMs / 1000);
                return notMeasured(state, {cpuGoal, lengthGoal}, why);
            }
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
    bench::reportGoal(cpuGoal.name, median(total), cpuGoal.bound, cpuGoal.unit);
    bench::reportFigure("  intro: game alone", median(game), "% core");
    bench::reportFigure("  intro: X server alone", median(display), "% core");
    bench::reportGoal(lengthGoal.name, median(seconds), lengthGoal.bound, lengthGoal.unit);
}

}  // namespace

BENCHMARK(AwakeMapOnX)->Args({1280, 800})->Args({1920, 1080})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(IntroOnX)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
