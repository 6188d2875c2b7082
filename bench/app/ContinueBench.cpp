// Continuing a game in the real window: the title screen is up, the player continues a chapter
// whose save holds n commands, and the clock stops at the first painted frame of the game screen
// with its whole transcript.
//
// While the title is up, the game replays the save its continue offers on a worker thread.
// ContinueAtKey continues the moment the title takes a key (the instant text speed: the menu is
// there at once), with Return, against a fresh start chosen the same way, the two taken in turns:
// a 2,000-command game must be on screen within 100 ms of the key, on a quiet machine and on one
// whose every core is kept busy, and within twice a fresh start's time while the machine's load is
// below its core count (with every core busy that ratio stands beside). ContinueAtKeyOnX
// takes the same two the player's way, with the same bounds: the game's own program started in the
// benchmark's X server, Return pressed with xdotool when the screen shows the title, and the first
// frame that draws the game told by a watcher reading the screen. ContinueAfterTitle lets the
// title idle 300 ms (its event loop running, as on screen) before continuing: on screen within
// 100 ms as well, its ratio to a fresh start shown beside. Restoring must grow linearly with the
// save: the engine's replay, over 1,000 to 16,000 commands in processes of its own (beside it the
// same with the fixed mmap and trim thresholds the game once set), and the screen's restore (the
// replay already made, the game screen built and drawn), over 1,000 to 8,000, are each at most
// 2.2× per doubling. Scrolling the whole restored transcript up reports its worst frame.

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "model/ReadyContinue.h"
#include "model/SaveStore.h"
#include "platform/AppWindow.h"
#include "platform/KeyRouter.h"
#include "platform/Preferences.h"
#include "platform/SystemOptions.h"
#include "platform/TimerScheduler.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "support/BenchApp.h"
#include "support/Goals.h"
#include "support/LongSave.h"
#include "views/GameView.h"
#include "views/RootView.h"
#include "views/TerminalView.h"
#include "views/Transcript.h"

#include "support/Processes.h"
#include "title/SplashView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <thread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <memory>
#include <string>

using namespace halvane;

namespace {

// CPU time of the calling thread, in milliseconds: the work done, whatever the machine's load.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Watches the whole application for the first frame that draws the game screen's transcript,
// wherever it is drawn: a key delivered through the window may have the frame drawn before the
// key's delivery returns. The time is taken when that frame is done (painted and flushed), or at
// the transcript's paint when it is painted outside a frame of the window.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstPaint() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (painted()) return false;
        if (event->type() == QEvent::Paint && qobject_cast<Transcript*>(watched)) {
            if (frames_ == 0) ms = now();
            drawn_ = true;
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::UpdateRequest || !widget || !widget->isWindow()) return false;
        // The window's frame is painted and flushed here, so that its end can be seen.
        ++frames_;
        static_cast<QObject*>(widget)->event(event);
        --frames_;
        if (drawn_) ms = now();
        return true;
    }
    bool painted() const { return ms >= 0; }

    double ms = -1;  // milliseconds on the clock when the first frame with the transcript was done

private:
    double now() const { return double(clock_.nsecsElapsed()) / 1e6; }

    const QElapsedTimer& clock_;
    int frames_ = 0;
    bool drawn_ = false;
};

const SaveGame& saveOf(std::size_t commands)
{
    static std::map<std::size_t, SaveGame> made;
    auto it = made.find(commands);
    if (it == made.end()) it = made.emplace(commands, bench::longSave(commands)).first;
    return it->second;
}

// The program's objects in a data home of their own, the title screen on display.
struct Title {
    explicit Title(const SaveGame* save, bool instant = false)
    {
        bench::application();
        KeyRouter::shared();
        sharedHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        if (save) SaveSlots(SaveStore::folder()).write(*save);
        settings = std::make_unique<AppSettings>(std::make_shared<Preferences>(home.path() + "/settings.json"),
                                                 SystemOptions::current());
        settings->setLanguage(Language::en);
        settings->setOnboarded(true);
        if (instant) settings->setTextSpeed(TextSpeed::instant);
        GameViewModel::Platform platform;
        platform.scheduler = std::make_unique<TimerScheduler>();
        platform.announcer = std::make_unique<bench::SilentAnnouncer>();
        platform.sound = std::make_unique<bench::MuteSound>();
        vm = std::make_unique<GameViewModel>(*settings, std::move(platform));
        window = std::make_unique<AppWindow>(*settings, *vm);
        window->resize(1280, 800);
        window->show();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }

    ~Title()
    {
        window.reset();
        vm.reset();
        qputenv("XDG_DATA_HOME", sharedHome);
    }

    // The title on screen for `ms` milliseconds, its event loop running.
    void idle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Enters the chapter and waits for the game screen's first frame; returns milliseconds.
    double enter(bool fresh)
    {
        return timed([&] { vm->enter("chapter1", fresh, std::nullopt); });
    }

    // Waits until the title takes keys with its menu up (at once with the instant text speed).
    void waitForKeys()
    {
        for (;;) {
            auto* splash = qobject_cast<SplashView*>(window->root().screenWidget());
            if (splash && splash->keysInstalled() && splash->done()) return;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }

    // Return pressed on the title's main item (continue, or start when there is no save); returns
    // the milliseconds from the key to the game screen's first frame.
    double pressReturn()
    {
        return timed([&] { QTest::keyClick(window->windowHandle(), Qt::Key_Return); });
    }

    // Runs `action` and waits for the game screen's first frame; returns milliseconds from the
    // start of the action.
    double timed(const std::function<void()>& action)
    {
        ready = vm->readied() && vm->readied()->done();
        QElapsedTimer clock;
        FirstPaint paint(clock);
        clock.start();
        const double cpuAtStart = threadCpuMs();
        action();
        entered = double(clock.nsecsElapsed()) / 1e6;
        while (!paint.painted()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        cpu = threadCpuMs() - cpuAtStart;
        return paint.ms;
    }

    double entered = 0;  // ms the model took to enter, before the screen
    double cpu = 0;      // ms of the main thread's CPU time from the entry to the first frame
    bool ready = false;  // the continue was made ready before it was chosen
    QTemporaryDir home{bench::home() + "/continue-XXXXXX"};
    QByteArray sharedHome;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<GameViewModel> vm;
    std::unique_ptr<AppWindow> window;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Commands in the saves the screen's restore is timed over: each twice the one before.
const std::vector<std::size_t> lengths{1000, 2000, 4000, 8000};
// And the engine's replay, which is cheaper.
const std::vector<std::size_t> replayLengths{1000, 2000, 4000, 8000, 16000};

// Reports the times `ms` (by save length, over `sizes`) as figures and each doubling's ratio, as a
// goal when `goal` (else as a figure beside). The times are CPU time of the thread doing the work,
// the least of several runs: the work itself is the same each time, and on a shared machine
// anything more is the neighbours' doing. The doublings' ratios are the ones given in `ratios`
// (by the longer save) where it has them, else the times' own.
void reportLinearity(const std::string& what, const std::vector<std::size_t>& sizes,
                     const std::map<std::size_t, double>& ms, bool goal = true,
                     const std::map<std::size_t, double>& ratios = {})
{
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::size_t n = sizes[i];
        bench::reportFigure(what + ", " + std::to_string(n) + " commands (CPU)", ms.at(n), "ms");
        if (i == 0) continue;
        const std::size_t half = sizes[i - 1];
        const std::string name = what + ": " + std::to_string(n / 1000) + "k / " + std::to_string(half / 1000) + "k";
        const double ratio = ratios.count(n) ? ratios.at(n) : ms.at(n) / ms.at(half);
        if (goal)
            bench::reportGoal(name, ratio, 2.2, "x");
        else
            bench::reportFigure(name, ratio, "x");
    }
}

// The engine's part of a restore: the save's log replayed into a fresh game on a worker thread, in
// a process of its own (the probe) that replays it seven times: the least of those runs (a heap
// that has held such a game before) is its figure, its first run (as the title of a player's game
// makes it) stands beside. On this machine one core may do the same work half again as slowly as
// another, and for a while, so the saves are timed in rounds: each round replays every length in
// turn on one core, each doubling's ratio is taken within its round, and the goal is the median
// of the rounds' ratios (each length's figure the median of its rounds). With the memory settings
// the game starts with, and beside them with the fixed mmap and trim thresholds it once set, whose
// page faults grew the replay faster than the log.
void EngineReplay(benchmark::State& state)
{
    bench::application();
    constexpr int rounds = 5;
    std::map<std::size_t, std::unique_ptr<QTemporaryDir>> homes;
    for (const std::size_t n : replayLengths) {
        auto home = std::make_unique<QTemporaryDir>(bench::home() + "/replay-XXXXXX");
        const QByteArray sharedHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home->path().toUtf8());
        SaveSlots(SaveStore::folder()).write(saveOf(n));
        qputenv("XDG_DATA_HOME", sharedHome);
        homes[n] = std::move(home);
    }
    const std::vector<int> cores = bench::allowedCores();
    // By way (0: as shipped, 1: with the old thresholds), then by length: each round's least run
    // and first run, the page faults of the least, and each doubling's ratio (by the longer save).
    std::map<std::size_t, std::vector<double>> least[2], first[2], faults[2], ratio[2], firstRatio[2];
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round)
            for (const int way : {0, 1}) {
                const bench::OnOneCore core(cores.empty() ? 0 : cores[std::size_t(round) % cores.size()]);
                for (std::size_t i = 0; i < replayLengths.size(); ++i) {
                    const std::size_t n = replayLengths[i];
                    bench::Child probe(HALVANE_PROBE, {"replay"},
                                       {{"XDG_DATA_HOME", homes[n]->path().toStdString()},
                                        {"QT_QPA_PLATFORM", "offscreen"},
                                        {"HALVANE_PROBE_THRESHOLDS", way ? "1" : "0"}});
                    double fastest = 0, faulted = 0, firstRun = 0;
                    int replays = 0;
                    while (const auto line = probe.waitFor("replay ", 60000)) {
                        double took = 0, pageFaults = 0;
                        std::size_t commands = 0;
                        std::istringstream(*line) >> took >> pageFaults >> commands;
                        if (commands != n) break;
                        if (replays == 0) firstRun = took;
                        if (replays++ == 0 || took < fastest) {
                            fastest = took;
                            faulted = pageFaults;
                        }
                    }
                    probe.wait();
                    if (replays != 7) {
                        state.SkipWithError("the probe did not replay the save");
                        for (std::size_t j = 1; j < replayLengths.size(); ++j)
                            bench::reportNotMeasured("Restore, engine replay: " +
                                                         std::to_string(replayLengths[j] / 1000) + "k / " +
                                                         std::to_string(replayLengths[j - 1] / 1000) + "k",
                                                     2.2, "x", "the probe did not replay the save");
                        return;
                    }
                    least[way][n].push_back(fastest);
                    first[way][n].push_back(firstRun);
                    faults[way][n].push_back(faulted);
                    if (i == 0) continue;
                    const std::size_t half = replayLengths[i - 1];
                    ratio[way][n].push_back(fastest / least[way][half].back());
                    firstRatio[way][n].push_back(firstRun / first[way][half].back());
                }
            }
        state.SetIterationTime(median(least[0][8000]) / 1000);
    }
    const auto medians = [](const std::map<std::size_t, std::vector<double>>& byLength) {
        std::map<std::size_t, double> out;
        for (const auto& [n, values] : byLength) out[n] = median(values);
        return out;
    };
    reportLinearity("Restore, engine replay", replayLengths, medians(least[0]), true, medians(ratio[0]));
    reportLinearity("  old mmap/trim thresholds: engine replay", replayLengths, medians(least[1]), false,
                    medians(ratio[1]));
    reportLinearity("  first replay of a process: engine replay", replayLengths, medians(first[0]), false,
                    medians(firstRatio[0]));
    reportLinearity("  old mmap/trim thresholds, first replay of a process", replayLengths, medians(first[1]), false,
                    medians(firstRatio[1]));
    for (const int way : {0, 1})
        bench::reportFigure(std::string(way ? "  old thresholds: " : "Restore, engine replay: ") +
                                "page faults of the least replay of 8,000 commands",
                            median(faults[way][8000]), "faults");
}

// The screen's part: the replay made ahead on the title and done, the chapter entered, its game
// screen built with the whole transcript and drawn.
void ScreenRestore(benchmark::State& state)
{
    bench::application();
    std::map<std::size_t, double> ms;
    for (auto _ : state) {
        for (const std::size_t n : lengths) {
            std::vector<double> times;
            for (int i = 0; i < 7; ++i) {
                Title title(&saveOf(n));
                while (!title.vm->readied() || !title.vm->readied()->done())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                title.idle(50);
                title.enter(false);
                times.push_back(title.cpu);
            }
            ms[n] = *std::min_element(times.begin(), times.end());
        }
        state.SetIterationTime(ms[8000] / 1000);
    }
    reportLinearity("Restore, screen (replay made ahead)", lengths, ms);
}

// A continue's time against a fresh start's: within twice on a machine whose load is below its
// core count. With every core busy the ratio stands beside, and only the 100 ms decides: the
// continue draws a whole board and a screen of transcript where the fresh start draws the
// prologue's few lines, and on such a machine a few milliseconds either way swing the ratio past 2.
void reportRatioToFresh(const std::string& goal, double ratio, double load)
{
    bench::reportGoalBelowLoad(goal, ratio, 2, "x", load, bench::BusyLoad::cores());
}

// Continue chosen with Return the moment the title takes keys, against a fresh start chosen the
// same way, the two in turns; under `load` busy processes when it is not 0.
void continueAtKey(int load)
{
    constexpr int runs = 9;
    bench::application();
    const SaveGame& save = saveOf(2000);
    std::unique_ptr<bench::BusyLoad> busy;
    if (load) {
        busy = std::make_unique<bench::BusyLoad>(load);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::vector<double> fresh, continued;
    for (int i = 0; i < runs; ++i) {
        {
            Title title(nullptr, true);
            title.waitForKeys();
            if (busy) busy->sample();
            fresh.push_back(title.pressReturn());
        }
        Title title(&save, true);
        title.waitForKeys();
        if (busy) busy->sample();
        continued.push_back(title.pressReturn());
        if (title.vm->lines().size() < 2000) std::abort();
    }
    const double at = busy ? busy->load() : bench::machineLoad();
    const std::string how = load ? " (every core busy)" : " (quiet)";
    const double ms = median(continued);
    bench::reportFigure("Fresh start at the title's first key" + how + ", key to first frame", median(fresh), "ms", at);
    bench::reportGoal("Continue 2,000 at the title's first key" + how + ", key to first frame", ms, 100, "ms", at);
    reportRatioToFresh("Continue 2,000 at the title's first key" + how + " / fresh start", ms / median(fresh), at);
}

void ContinueAtKey(benchmark::State& state)
{
    for (auto _ : state) {
        continueAtKey(0);
        state.SetIterationTime(1);
    }
}

void ContinueAtKeyLoaded(benchmark::State& state)
{
    for (auto _ : state) {
        continueAtKey(bench::BusyLoad::cores());
        state.SetIterationTime(1);
    }
}

// The player's way: the game's own program started in a window of the benchmark's X server, the
// player's Return sent with xdotool on the title's menu the moment the screen shows it whole, and
// the screen watcher telling the first frame that draws the game there. A fresh start is taken the
// same way, the two in turns; the same bounds as in the warm process above.
void ContinueAtKeyOnX(benchmark::State& state)
{
    constexpr int runs = 7;
    const std::string how = "player's way: game in X, xdotool";
    const std::string keyGoal = "Continue 2,000 at the first key (" + how + "), key to screen";
    const std::string ratioGoal = "Continue 2,000 at the first key (" + how + ") / fresh start";
    const auto notMeasured = [&](const std::string& why) {
        state.SkipWithError(why.c_str());
        bench::reportNotMeasured(keyGoal, 100, "ms", why);
        bench::reportNotMeasured(ratioGoal, 2, "x", why);
    };
    bench::application();
    std::string why;
    const bench::DisplayServer* server = bench::DisplayServer::shared(why);
    if (!server) return notMeasured(why);
    const std::string xdotool = bench::findProgram("xdotool");
    if (xdotool.empty()) return notMeasured("no xdotool to press the key (the package xdotool)");
    const std::string display = server->display();
    QTemporaryDir fresh(bench::home() + "/player-XXXXXX"), continued(bench::home() + "/player-XXXXXX"),
        pictures(bench::home() + "/pictures-XXXXXX");
    const auto environment = [&](const QTemporaryDir& home) {
        return std::map<std::string, std::string>{{"XDG_DATA_HOME", (home.path() + "/data").toStdString()},
                                                  {"XDG_CONFIG_HOME", (home.path() + "/config").toStdString()},
                                                  {"XDG_RUNTIME_DIR", home.path().toStdString()},
                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                  {"DISPLAY", display}};
    };
    // Onboarded, the title at once (the instant text speed), in English; the continued home holds
    // the 2,000-command save, the fresh one no save at all before each start.
    for (const QTemporaryDir* home : {&fresh, &continued}) {
        auto env = environment(*home);
        env["QT_QPA_PLATFORM"] = "offscreen";
        bench::Child(HALVANE_PROBE, {"prepare", "instant"}, env).wait();
    }
    {
        const QByteArray sharedHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (continued.path() + "/data").toUtf8());
        SaveSlots(SaveStore::folder()).write(saveOf(2000));
        qputenv("XDG_DATA_HOME", sharedHome);
    }
    const auto forget = [&] { QDir(fresh.path() + "/data").removeRecursively(); };
    const auto press = [&] {
        bench::Child key(xdotool, {"key", "Return"}, {{"DISPLAY", display}});
        key.wait();
        return bench::monotonicNs();
    };
    // The screen with nothing on it, then each home's title and game screen as they stand still.
    const std::string folder = pictures.path().toStdString();
    const std::string empty = bench::grabScreens(display, folder + "/empty", 2, 100);
    struct Scenes {
        std::string title, game;
    };
    const auto picture = [&](const QTemporaryDir& home, const std::string& stem) {
        forget();
        bench::Child game(HALVANE_GAME, {}, environment(home));
        QThread::msleep(4000);
        Scenes scenes;
        scenes.title = bench::grabScreens(display, stem + "-title", 3, 200);
        press();
        QThread::msleep(3000);
        scenes.game = bench::grabScreens(display, stem + "-game", 3, 200);
        return scenes;
    };
    const Scenes freshScenes = picture(fresh, folder + "/fresh");
    QThread::msleep(300);
    const Scenes continuedScenes = picture(continued, folder + "/continued");
    QThread::msleep(300);
    if (empty.empty() || freshScenes.title.empty() || freshScenes.game.empty() || continuedScenes.title.empty() ||
        continuedScenes.game.empty())
        return notMeasured("the screen watcher could not take its pictures");
    // One start: the watcher waits for the title whole, the key goes, then it waits for the first
    // frame that leaves the title for the game. Milliseconds from the key; none when a picture
    // never came.
    const auto start = [&](const QTemporaryDir& home, const Scenes& scenes) -> std::optional<double> {
        forget();
        bench::Child watcher(HALVANE_SCREEN_WATCHER,
                             {"watch", "60000", "match", "0.9", empty, scenes.title, "leave", "0.5", scenes.title,
                              scenes.game},
                             {{"DISPLAY", display}});
        if (!watcher.waitFor("ready", 30000)) return std::nullopt;
        bench::Child game(HALVANE_GAME, {}, environment(home));
        if (!watcher.waitFor("seen 0 ", 60000)) return std::nullopt;
        const long long key = press();
        const auto seen = watcher.waitFor("seen 1 ", 10000);
        if (!seen) return std::nullopt;
        return double(std::stoll(*seen) - key) / 1e6;
    };
    std::vector<double> freshMs, continuedMs, loads;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            const auto a = start(fresh, freshScenes);
            QThread::msleep(200);
            const auto b = start(continued, continuedScenes);
            QThread::msleep(200);
            if (!a || !b) return notMeasured("the screen never showed the title or the game after the key");
            freshMs.push_back(*a);
            continuedMs.push_back(*b);
            loads.push_back(bench::machineLoad());
        }
        state.SetIterationTime(median(continuedMs) / 1000);
    }
    const double load = median(loads);
    const double ms = median(continuedMs);
    state.counters["fresh ms"] = median(freshMs);
    state.counters["continue ms"] = ms;
    bench::reportFigure("Fresh start at the first key (" + how + "), key to screen", median(freshMs), "ms", load);
    bench::reportGoal(keyGoal, ms, 100, "ms", load);
    reportRatioToFresh(ratioGoal, ms / median(freshMs), load);
}

// The same after the title has been up for 300 ms, as a player reads it before choosing: fresh
// starts and continued 2,000-command games taken in turns, so that a neighbour's load coming and
// going on a shared machine falls on both sides alike.
void ContinueAfterTitle(benchmark::State& state)
{
    constexpr int runs = 9;
    constexpr int idleMs = 300;
    bench::application();
    const SaveGame& save = saveOf(2000);
    std::vector<double> fresh, continued, enterMs;
    std::size_t lines = 0;
    int ready = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            {
                Title title(nullptr);
                title.idle(idleMs);
                fresh.push_back(title.enter(true));
            }
            Title title(&save);
            title.idle(idleMs);
            continued.push_back(title.enter(false));
            enterMs.push_back(title.entered);
            lines = title.vm->lines().size();
            ready += title.ready;
        }
        state.SetIterationTime(median(continued) / 1000);
    }
    state.counters["lines"] = double(lines);
    state.counters["fresh ms"] = median(fresh);
    state.counters["enter ms"] = median(enterMs);
    // How many times the replay made on the title was done when continue was chosen.
    state.counters["ready"] = ready;
    const double ms = median(continued);
    bench::reportFigure("Fresh start of chapter 1 after 300 ms on the title, to first frame", median(fresh), "ms");
    bench::reportGoal("Continue 2,000 commands after 300 ms on the title, to first frame", ms, 100, "ms");
    // The twice-a-fresh-start bound is the first key's; here the ratio stands beside.
    bench::reportFigure("Continue 2,000 after 300 ms on the title / fresh start", ms / median(fresh), "x");
}

// The restored 2,000-command transcript scrolled from its end to its top, a page at a time,
// each page painted: the worst page.
void ScrollWholeTranscript(benchmark::State& state)
{
    bench::application();
    const SaveGame& save = saveOf(2000);
    for (auto _ : state) {
        Title title(&save);
        title.enter(false);
        QScrollArea* area = nullptr;
        for (QWidget* w = &title.window->root().gameView()->terminal()->transcript(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea*>(w);
        QScrollBar* bar = area->verticalScrollBar();
        for (int i = 0; i < 30; ++i) QCoreApplication::processEvents();
        double worst = 0;
        int pages = 0;
        for (int at = bar->maximum(); at > 0; at -= bar->pageStep()) {
            QElapsedTimer clock;
            clock.start();
            bar->setValue(at);
            area->viewport()->repaint();
            worst = std::max(worst, double(clock.nsecsElapsed()) / 1e6);
            ++pages;
        }
        state.SetIterationTime(worst / 1000);
        state.counters["pages"] = pages;
        state.counters["worst ms"] = worst;
        bench::reportFigure("Scrolling a 2,000-command transcript, worst page", worst, "ms");
    }
}

}  // namespace

BENCHMARK(EngineReplay)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ScreenRestore)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ContinueAtKey)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ContinueAtKeyLoaded)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ContinueAtKeyOnX)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ContinueAfterTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollWholeTranscript)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
