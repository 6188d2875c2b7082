// The game started as a player starts it, in a process of its own, against a bare Qt Widgets
// window (a label and a line edit) started the same way in the same run.
//
// Start-up: exec to the first frame that holds the title whole (its name, menu, bottom row and key
// hint, where they stay), for a player whose title comes at once (the instant text speed), at most
// 1.3× the bare window's exec to first frame. Beside it, the first frame of a player whose title
// plays its intro: the window opens on its backdrop alone. Measured on the offscreen platform, and
// in a real X window too, on the benchmark's own Xvfb; the goal holds the X window, a player's, to
// its bound, both programs timed to the first frame that reaches the server as they then stay (a
// watcher process reading the screen, as the player's eye), while the moments the programs flush
// their frames stand beside. The runs alternate, and each of the game's is held against the bare
// window's just before it: the goal is the median of those ratios, so that a stretch of the run
// where the machine is slower for both counts as it is (the ratio of the medians stands beside).
//
// Memory: what the game holds of its own (the anonymous memory of its whole address space, its
// heap included) after playing the first chapter through at 1280×800 and letting its screen come
// to rest, at most 16 MiB (beside it, the same as the last command leaves it, while the stage's
// cross-fade still holds its picture of the screen); and what
// continuing an 8,000-command game adds to the peak resident memory of a fresh start of the same
// chapter, at most 12 MiB. Resident and proportional (PSS) memory are shown beside them: the
// resident figure counts in full the shared libraries every Qt program maps; and so are the two
// goals' figures with the fixed mmap and trim thresholds the game once set.

#include "model/SaveStore.h"
#include "progress/SaveSlots.h"
#include "support/BenchApp.h"
#include "support/Goals.h"
#include "support/LongSave.h"
#include "support/Processes.h"

#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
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
    double seenMs = -1;  // exec to the frame the screen watcher waited for; -1 when none came
};

// Runs `program` in `home` on `display` (offscreen when empty) until it ends. With `watcher`, a
// screen watcher ready and waiting, the program's window stays up once it has printed a line
// starting with `lastLine`, until the watcher has seen its picture (or given up); then the
// program goes.
Run launch(const std::string& program, const std::vector<std::string>& arguments, const QString& home,
           const std::string& display = {}, std::map<std::string, std::string> env = {},
           bench::Child* watcher = nullptr, const std::string& lastLine = {})
{
    env.insert({{"XDG_DATA_HOME", (home + "/data").toStdString()},
                                           {"XDG_CONFIG_HOME", (home + "/config").toStdString()},
                                           {"QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb"}});
    if (!display.empty()) env["DISPLAY"] = display;
    if (watcher) env["HALVANE_PROBE_LINGER"] = "1";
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
        if (watcher && line->rfind(lastLine, 0) == 0) break;
    }
    if (watcher) {
        if (const auto seen = watcher->waitFor("seen 0 ", 10000))
            run.seenMs = double(std::stoll(*seen) - start) / 1e6;
        else
            std::fprintf(stderr, "the screen watcher did not see %s's window\n", program.c_str());
    } else {
        child.wait();
    }
    if (run.frameMs <= 0 && (arguments.empty() || arguments[0] != "prepare"))
        std::fprintf(stderr, "%s reported no frame\n", program.c_str());
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pictures of `program`'s window once it stands still (kept up past its mode's end), in files
// `stem`-N; empty when they could not be taken.
std::string picturesOf(const std::string& program, const std::vector<std::string>& arguments, const QString& home,
                       const std::string& display, const std::string& lastLine, const std::string& stem)
{
    bench::Child child(program, arguments,
                       {{"XDG_DATA_HOME", (home + "/data").toStdString()},
                        {"XDG_CONFIG_HOME", (home + "/config").toStdString()},
                        {"QT_QPA_PLATFORM", "xcb"},
                        {"DISPLAY", display},
                        {"HALVANE_PROBE_LINGER", "1"}});
    if (!child.waitFor(lastLine, 120000)) return {};
    QThread::msleep(400);
    return bench::grabScreens(display, stem, 3, 150);
}

// The start-up against the bare window on `display` (offscreen when empty), `where` naming it.
// Under X the goal's figures are taken by the screen watcher: the first frame on the screen that
// shows the window as it then stays (the bare window's label and line edit; the game's title
// whole), from the moment of the exec.
void startUp(benchmark::State& state, const std::string& display, const std::string& where)
{
    const bool onX = !display.empty();
    const std::string goal = "Start-up " + where + ": title and menu / bare Qt window, on screen";
    // A start-up is a few dozen milliseconds on a shared machine: enough runs that the medians
    // stand still when a neighbour's load comes and goes.
    constexpr int runs = 15;
    bench::application();
    // A player whose title comes at once, and one whose title plays its intro.
    QTemporaryDir game(bench::home() + "/launch-XXXXXX");
    QTemporaryDir intro(bench::home() + "/launch-XXXXXX");
    QTemporaryDir bare(bench::home() + "/launch-XXXXXX");
    QTemporaryDir pictures(bench::home() + "/pictures-XXXXXX");
    launch(HALVANE_PROBE, {"prepare", "instant"}, game.path());
    launch(HALVANE_PROBE, {"prepare"}, intro.path());
    std::string empty, bareShown, titleShown;
    if (onX) {
        const std::string folder = pictures.path().toStdString();
        empty = bench::grabScreens(display, folder + "/empty", 2, 100);
        bareShown = picturesOf(HALVANE_BARE_WINDOW, {}, bare.path(), display, "rss ", folder + "/bare");
        QThread::msleep(200);
        titleShown = picturesOf(HALVANE_PROBE, {"title"}, game.path(), display, "memory ", folder + "/title");
        QThread::msleep(200);
        if (empty.empty() || bareShown.empty() || titleShown.empty()) {
            state.SkipWithError("no pictures of the windows");
            bench::reportNotMeasured(goal, 1.3, "x", "the screen watcher could not take its pictures");
            return;
        }
    }
    // A screen watcher waiting for `shown`, ready before the program starts; none offscreen.
    const auto watcherFor = [&](const std::string& shown) -> std::unique_ptr<bench::Child> {
        if (!onX) return nullptr;
        auto watcher = std::make_unique<bench::Child>(
            HALVANE_SCREEN_WATCHER, std::vector<std::string>{"watch", "30000", "match", "0.97", empty, shown},
            std::map<std::string, std::string>{{"DISPLAY", display}});
        watcher->waitFor("ready", 30000);
        return watcher;
    };
    std::vector<double> gameMs, menuMs, bareMs, bareSeen, menuSeen;
    int unsettled = 0, unseen = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            auto watcher = watcherFor(bareShown);
            const Run bareRun = launch(HALVANE_BARE_WINDOW, {}, bare.path(), display, {}, watcher.get(), "rss ");
            bareMs.push_back(bareRun.frameMs);
            // The window killed, the server takes it off the screen before the next one is watched.
            if (onX) QThread::msleep(150);
            watcher = watcherFor(titleShown);
            const Run run = launch(HALVANE_PROBE, {"title"}, game.path(), display, {}, watcher.get(), "memory ");
            if (onX) QThread::msleep(150);
            menuMs.push_back(run.menuMs);
            if (onX) {
                if (bareRun.seenMs < 0 || run.seenMs < 0) {
                    ++unseen;
                } else {
                    bareSeen.push_back(bareRun.seenMs);
                    menuSeen.push_back(run.seenMs);
                }
            }
            if (!run.settled) ++unsettled;
            watcher.reset();
            gameMs.push_back(
                launch(HALVANE_PROBE, {"title"}, intro.path(), display, {{"HALVANE_PROBE_EXIT_AT_FRAME", "1"}}).frameMs);
        }
        state.SetIterationTime(median(menuMs) / 1000);
    }

    state.counters["bare ms"] = median(bareMs);
    state.counters["backdrop ms"] = median(gameMs);
    state.counters["title ms"] = median(menuMs);
    const std::string flushed = onX ? " (client flush)" : "";
    bench::reportFigure("Start-up " + where + ": bare Qt window, exec to first frame" + flushed, median(bareMs), "ms");
    bench::reportFigure("Start-up " + where + ": game with its intro, exec to first frame (backdrop)" + flushed,
                        median(gameMs), "ms");
    bench::reportFigure("Start-up " + where + ": game, exec to title and menu drawn" + flushed, median(menuMs), "ms");
    bench::reportFigure("Start-up " + where + ": backdrop / bare Qt window" + flushed, median(gameMs) / median(bareMs),
                        "x");
    // A frame the title then moved away from was a step of its layout, not the title drawn.
    bench::reportGoal("Start-up " + where + ": runs whose title moved after the frame timed", unsettled, 0, "runs");
    // The goal is the window a player sees, under X, timed on the screen. Offscreen there is no
    // display server for the bare window to wait on, so the ratio is only the game's own work
    // before its title: shown beside the goal.
    if (!onX) {
        bench::reportFigure("Start-up " + where + ": title and menu / bare Qt window", median(menuMs) / median(bareMs),
                            "x");
        return;
    }
    bench::reportFigure("Start-up " + where + ": title and menu / bare Qt window" + flushed,
                        median(menuMs) / median(bareMs), "x");
    if (unseen) {
        bench::reportNotMeasured(goal, 1.3, "x",
                                 "the watcher missed a window in " + std::to_string(unseen) + " of " +
                                     std::to_string(runs) + " runs");
        return;
    }
    bench::reportFigure("Start-up " + where + ": bare Qt window, exec to first frame on screen", median(bareSeen), "ms");
    bench::reportFigure("Start-up " + where + ": game, exec to title and menu on screen", median(menuSeen), "ms");
    bench::reportFigure("Start-up " + where + ": title and menu on screen, median / bare window's median",
                        median(menuSeen) / median(bareSeen), "x");
    std::vector<double> pairs;
    for (std::size_t i = 0; i < menuSeen.size(); ++i) pairs.push_back(menuSeen[i] / bareSeen[i]);
    bench::reportGoal(goal, median(pairs), 1.3, "x");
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
        bench::reportNotMeasured("Start-up (X): title and menu / bare Qt window, on screen", 1.3, "x", why);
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
    // The same runs with the fixed mmap and trim thresholds the game once set, for comparison.
    const std::map<std::string, std::string> thresholds{{"HALVANE_PROBE_THRESHOLDS", "1"}};
    std::vector<double> anon, moving, rss, pss, peak, freshPeak, goonPeak, freshAnon, goonAnon;
    std::vector<double> oldAnon, oldFreshPeak, oldGoonPeak;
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
            oldAnon.push_back(launch(HALVANE_PROBE, {"play"}, played.path(), {}, thresholds).anonKb / mib);
            oldFreshPeak.push_back(launch(HALVANE_PROBE, {"fresh"}, fresh.path(), {}, thresholds).peakKb / mib);
            oldGoonPeak.push_back(launch(HALVANE_PROBE, {"continue"}, continued.path(), {}, thresholds).peakKb / mib);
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
    bench::reportFigure("  with the old mmap/trim thresholds: own anonymous after chapter 1", median(oldAnon), "MiB");
    bench::reportFigure("Memory: fresh start of chapter 1, peak resident", median(freshPeak), "MiB");
    bench::reportFigure("Memory: continued 8,000-command game, peak resident", median(goonPeak), "MiB");
    bench::reportFigure("  own anonymous: fresh start", median(freshAnon), "MiB");
    bench::reportFigure("  own anonymous: continued 8,000 commands", median(goonAnon), "MiB");
    bench::reportGoal("Memory: growth, fresh start -> continued 8,000 commands (peak RSS)",
                      median(goonPeak) - median(freshPeak), 12, "MiB");
    bench::reportFigure("  with the old mmap/trim thresholds: growth, fresh -> continued 8,000",
                        median(oldGoonPeak) - median(oldFreshPeak), "MiB");
}

}  // namespace

BENCHMARK(StartToTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToTitleOnX)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
