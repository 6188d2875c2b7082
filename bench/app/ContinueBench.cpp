// Continuing a game in the real window: the title screen is up, the player continues a chapter
// whose save holds n commands, and the clock stops at the first painted frame of the game screen
// with its whole transcript.
//
// While the title is up, the game replays the save its continue offers on a worker thread, so
// how long the title has been up matters. Chosen at once (ContinueToFirstFrame: the window shown
// and a few turns of its event loop), the replay is still running or not begun: this is the cold
// path, and restoring must grow linearly (8,000 commands at most 4× 2,000, and under 0.5 s) and a
// 2,000-command game must still be on screen within 100 ms. A player reads the title for a moment
// before choosing: ContinueAfterTitle lets the title idle 300 ms (its event loop running, as on
// screen) before continuing, or before a fresh start for the baseline, the two taken in turns;
// there a 2,000-command game must be on screen within 100 ms and at most twice a fresh start's
// time. Scrolling the whole
// restored transcript up reports its worst frame.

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

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

using namespace halvane;

namespace {

class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
    bool painted = false;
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
    explicit Title(const SaveGame* save)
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
        ready = vm->readied() && vm->readied()->done();
        FirstPaint paint;
        QElapsedTimer clock;
        clock.start();
        vm->enter("chapter1", fresh, std::nullopt);
        entered = double(clock.nsecsElapsed()) / 1e6;
        Transcript* transcript = nullptr;
        while (!paint.painted) {
            if (!transcript && window->root().gameView()) {
                transcript = &window->root().gameView()->terminal()->transcript();
                transcript->installEventFilter(&paint);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        transcript->removeEventFilter(&paint);
        return ms;
    }

    double entered = 0;  // ms the model took to enter, before the screen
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

std::map<std::size_t, double>& restored()
{
    static std::map<std::size_t, double> ms;
    return ms;
}

// Enters chapter 1 from a title just shown: a fresh start when `commands` is 0, else a continued
// game of that many commands. Returns the median milliseconds to the first frame.
double enterFromTitle(benchmark::State& state, std::size_t commands)
{
    bench::application();
    const SaveGame* save = commands ? &saveOf(commands) : nullptr;
    std::vector<double> times;
    std::vector<double> enterMs;
    std::size_t lines = 0;
    int ready = 0;
    for (auto _ : state) {
        Title title(save);
        const double ms = title.enter(commands == 0);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        enterMs.push_back(title.entered);
        lines = title.vm->lines().size();
        ready += title.ready;
    }
    state.counters["lines"] = double(lines);
    state.counters["enter ms"] = median(enterMs);
    // How many times the replay made on the title was done when continue was chosen.
    state.counters["ready"] = ready;
    return median(times);
}

// Case 0: a fresh start of chapter 1; otherwise a continued game of that many commands, chosen as
// soon as the title is up.
void ContinueToFirstFrame(benchmark::State& state)
{
    const auto commands = std::size_t(state.range(0));
    const double ms = enterFromTitle(state, commands);
    restored()[commands] = ms;
    if (commands == 0) bench::reportFigure("Fresh start of chapter 1, to first frame", ms, "ms");
    if (commands == 2000) {
        bench::reportGoal("Continue 2,000 commands at once, to first frame", ms, 100, "ms");
        if (restored().count(0)) bench::reportFigure("Continue 2,000 at once / fresh start", ms / restored()[0], "x");
    }
    if (commands == 8000) {
        bench::reportGoal("Restore 8,000 commands, to first frame", ms, 500, "ms");
        if (restored().count(2000))
            bench::reportGoal("Restore 8,000 / 2,000 commands", ms / restored()[2000], 4, "x");
    }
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
    bench::reportGoal("Continue 2,000 after 300 ms on the title / fresh start", ms / median(fresh), 2, "x");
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

BENCHMARK(ContinueToFirstFrame)->Arg(0)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->UseManualTime()
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ContinueAfterTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollWholeTranscript)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
