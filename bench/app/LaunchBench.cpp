// The game started as a player starts it, in a process of its own, against a bare Qt Widgets
// window (a label and a line edit) started the same way in the same run.
//
// Start-up: exec to the first frame that holds the title whole (its name, menu, bottom row and key
// hint, where they stay), for a player whose title comes at once (the instant text speed), at most
// 1.3× the bare window's exec to first frame. Beside it, the first frame of a player whose title
// plays its intro: the window opens on its backdrop alone. Measured on the offscreen platform, and
// in a real X window too when there is a display server (the benchmark's own Xvfb when no DISPLAY
// is given); the goal holds the X window, a player's, to its bound. The runs alternate and the
// medians are compared.
//
// Memory: what the game holds of its own (the anonymous memory of its whole address space, its
// heap included) after playing the first chapter through at 1280×800 and letting its screen come
// to rest, at most 16 MiB (beside it, the same as the last command leaves it, while the stage's
// cross-fade still holds its picture of the screen); and what
// continuing an 8,000-command game adds to the peak resident memory of a fresh start of the same
// chapter, at most 12 MiB. Resident and proportional (PSS) memory are shown beside them: the
// resident figure counts in full the shared libraries every Qt program maps.

#include "model/SaveStore.h"
#include "progress/SaveSlots.h"
#include "support/BenchApp.h"
#include "support/Goals.h"
#include "support/LongSave.h"
#include "support/Processes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

using namespace halvane;

namespace {

struct Run {
    double frameMs = 0;  // exec to first frame
    double menuMs = 0;   // exec to the first frame holding the title and its menu
    bool settled = false;  // the title stayed as that frame showed it
    // Kilobytes: peak resident, resident, proportional, own anonymous.
    double peakKb = 0, rssKb = 0, pssKb = 0, anonKb = 0;
    double movingAnonKb = 0;  // own anonymous as the last command leaves it, before the screen rests
    std::size_t lines = 0;  // on the terminal at the end
};

// Runs `program` in `home` on `display` (offscreen when empty) until it ends.
Run launch(const std::string& program, const std::vector<std::string>& arguments, const QString& home,
           const std::string& display = {}, std::map<std::string, std::string> env = {})
{
    env.insert({{"XDG_DATA_HOME", (home + "/data").toStdString()},
                                           {"XDG_CONFIG_HOME", (home + "/config").toStdString()},
                                           {"QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb"}});
    if (!display.empty()) env["DISPLAY"] = display;
    const long long start = bench::monotonicNs();
    bench::Child child(program, arguments, env);
    Run run;
    while (const auto line = child.readLine(120000)) {
        std::istringstream in(*line);
        std::string key;
        in >> key;
        long long ns = 0;
        if (key == "frame" && in >> ns) run.frameMs = double(ns - start) / 1e6;
        if (key == "menu" && in >> ns) run.menuMs = double(ns - start) / 1e6;
        if (key == "settled") in >> run.settled;
        if (key == "memory") in >> run.peakKb >> run.rssKb >> run.pssKb >> run.anonKb;
        if (key == "moving") {
            double skip = 0;
            in >> skip >> skip >> skip >> run.movingAnonKb;
        }
        if (key == "lines") in >> run.lines;
    }
    child.wait();
    if (run.frameMs <= 0 && (arguments.empty() || arguments[0] != "prepare"))
        std::fprintf(stderr, "%s reported no frame\n", program.c_str());
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The start-up against the bare window on `display` (offscreen when empty), `where` naming it.
void startUp(benchmark::State& state, const std::string& display, const std::string& where)
{
    const bool onX = !display.empty();
    // A start-up is a few dozen milliseconds on a shared machine: enough runs that the medians
    // stand still when a neighbour's load comes and goes.
    constexpr int runs = 15;
    bench::application();
    // A player whose title comes at once, and one whose title plays its intro.
    QTemporaryDir game(bench::home() + "/launch-XXXXXX");
    QTemporaryDir intro(bench::home() + "/launch-XXXXXX");
    QTemporaryDir bare(bench::home() + "/launch-XXXXXX");
    launch(HALVANE_PROBE, {"prepare", "instant"}, game.path());
    launch(HALVANE_PROBE, {"prepare"}, intro.path());
    std::vector<double> gameMs, menuMs, bareMs;
    int unsettled = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            bareMs.push_back(launch(HALVANE_BARE_WINDOW, {}, bare.path(), display).frameMs);
            const Run run = launch(HALVANE_PROBE, {"title"}, game.path(), display);
            menuMs.push_back(run.menuMs);
            if (!run.settled) ++unsettled;
            gameMs.push_back(
                launch(HALVANE_PROBE, {"title"}, intro.path(), display, {{"HALVANE_PROBE_EXIT_AT_FRAME", "1"}}).frameMs);
        }
        state.SetIterationTime(median(menuMs) / 1000);
    }

    state.counters["bare ms"] = median(bareMs);
    state.counters["backdrop ms"] = median(gameMs);
    state.counters["title ms"] = median(menuMs);
    bench::reportFigure("Start-up " + where + ": bare Qt window, exec to first frame", median(bareMs), "ms");
    bench::reportFigure("Start-up " + where + ": game with its intro, exec to first frame (backdrop)", median(gameMs), "ms");
    bench::reportFigure("Start-up " + where + ": game, exec to title and menu drawn", median(menuMs), "ms");
    bench::reportFigure("Start-up " + where + ": backdrop / bare Qt window", median(gameMs) / median(bareMs), "x");
    // The goal is the window a player sees, under X. Offscreen there is no display server for the
    // bare window to wait on, so the ratio is only the game's own work before its title: shown
    // beside the goal.
    const double ratio = median(menuMs) / median(bareMs);
    if (onX)
        bench::reportGoal("Start-up " + where + ": title and menu / bare Qt window", ratio, 1.3, "x");
    else
        bench::reportFigure("Start-up " + where + ": title and menu / bare Qt window", ratio, "x");
    // A frame the title then moved away from was a step of its layout, not the title drawn.
    bench::reportGoal("Start-up " + where + ": runs whose title moved after the frame timed", unsettled, 0, "runs");
}

void StartToTitle(benchmark::State& state)
{
    startUp(state, {}, "(offscreen)");
}

void StartToTitleOnX(benchmark::State& state)
{
    std::string why;
    const bench::DisplayServer* server = bench::DisplayServer::shared(why);
    if (!server) {
        state.SkipWithError(why.c_str());
        bench::reportSkipped("Start-up (X): title and menu / bare Qt window", why);
        return;
    }
    startUp(state, server->display(), "(X)");
}

void OwnMemory(benchmark::State& state)
{
    constexpr double mib = 1024;
    bench::application();
    // A fresh start deletes the chapter's save: the two cases have homes of their own.
    QTemporaryDir played(bench::home() + "/launch-XXXXXX");
    QTemporaryDir fresh(bench::home() + "/launch-XXXXXX");
    QTemporaryDir continued(bench::home() + "/launch-XXXXXX");
    for (const QTemporaryDir* home : {&played, &fresh, &continued}) launch(HALVANE_PROBE, {"prepare"}, home->path());
    {
        // The long game's save, where the probe's saves folder is.
        const QByteArray sharedHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (continued.path() + "/data").toUtf8());
        SaveSlots(SaveStore::folder()).write(bench::longSave(8000));
        qputenv("XDG_DATA_HOME", sharedHome);
    }
    std::vector<double> anon, moving, rss, pss, peak, freshPeak, goonPeak, freshAnon, goonAnon;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const Run play = launch(HALVANE_PROBE, {"play"}, played.path());
            anon.push_back(play.anonKb / mib);
            moving.push_back(play.movingAnonKb / mib);
            rss.push_back(play.rssKb / mib);
            pss.push_back(play.pssKb / mib);
            peak.push_back(play.peakKb / mib);
            const Run start = launch(HALVANE_PROBE, {"fresh"}, fresh.path());
            const Run goon = launch(HALVANE_PROBE, {"continue"}, continued.path());
            if (goon.lines < 8000) std::fprintf(stderr, "the continued game showed only %zu lines\n", goon.lines);
            freshPeak.push_back(start.peakKb / mib);
            goonPeak.push_back(goon.peakKb / mib);
            freshAnon.push_back(start.anonKb / mib);
            goonAnon.push_back(goon.anonKb / mib);
        }
        state.SetIterationTime(1);
    }
    state.counters["own MiB"] = median(anon);
    state.counters["RSS MiB"] = median(rss);
    state.counters["PSS MiB"] = median(pss);
    bench::reportGoal("Memory: own anonymous memory after chapter 1 (at rest), 1280x800", median(anon), 16, "MiB");
    bench::reportFigure("  own anonymous as its last command leaves it (stage cross-fade running)", median(moving),
                        "MiB");
    bench::reportFigure("  resident (RSS) after chapter 1", median(rss), "MiB");
    bench::reportFigure("  proportional (PSS) after chapter 1", median(pss), "MiB");
    bench::reportFigure("  peak resident during chapter 1", median(peak), "MiB");
    bench::reportFigure("Memory: fresh start of chapter 1, peak resident", median(freshPeak), "MiB");
    bench::reportFigure("Memory: continued 8,000-command game, peak resident", median(goonPeak), "MiB");
    bench::reportFigure("  own anonymous: fresh start", median(freshAnon), "MiB");
    bench::reportFigure("  own anonymous: continued 8,000 commands", median(goonAnon), "MiB");
    bench::reportGoal("Memory: growth, fresh start -> continued 8,000 commands (peak RSS)",
                      median(goonPeak) - median(freshPeak), 12, "MiB");
}

}  // namespace

BENCHMARK(StartToTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToTitleOnX)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
