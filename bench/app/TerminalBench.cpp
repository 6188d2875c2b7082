// What the terminal costs on screen. Typing over a 2,000-line transcript in a 1280×800 window:
// one 16 ms tick of the typing clock should repaint only the line being typed and take under
// 4 ms, painting included. From the program's start to the window's first painted frame: under
// 400 ms. Idle, with nothing animating, the process should not wake.

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "model/SaveStore.h"
#include "model/Sound.h"
#include "platform/KeyRouter.h"
#include "platform/Preferences.h"
#include "platform/SystemOptions.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "support/BenchApp.h"
#include "support/LongSave.h"
#include "support/VirtualScheduler.h"
#include "views/TerminalView.h"
#include "views/Transcript.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// Adds up the area of every paint the transcript receives.
class PaintMeter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) area += double(r.width()) * r.height();
            ++paints;
        }
        return false;
    }
    double area = 0;
    int paints = 0;
};

std::unique_ptr<AppSettings> freshSettings(const QString& name)
{
    auto settings = std::make_unique<AppSettings>(std::make_shared<Preferences>(bench::home() + "/" + name),
                                                  SystemOptions::current());
    settings->setLanguage(Language::en);
    return settings;
}

// A sentence of about `length` characters that wraps like the story's own lines.
std::string sentence(std::size_t n, std::size_t length)
{
    static const std::vector<std::string> words{"the", "archive", "node", "signal", "memory", "VORAVEVI",
                                                "listens", "under", "a", "cold", "lab", "light", "RAVI"};
    std::string text;
    for (std::size_t i = n; text.size() < length; i += 7) text += words[i % words.size()] + " ";
    text.pop_back();
    return text;
}

std::vector<Event> lines(std::size_t count, std::size_t from = 0)
{
    static const std::vector<LineStyle> styles{LineStyle::plain, LineStyle::sys, LineStyle::ravi,
                                               LineStyle::cmd,   LineStyle::file, LineStyle::sentinel};
    std::vector<Event> events;
    for (std::size_t i = from; i < from + count; ++i)
        events.push_back(Event::line(styles[i % styles.size()], sentence(i, 40 + (i * 37) % 120)));
    return events;
}

// The game window with a long session on screen, typing on the test clock.
struct Screen {
    Screen()
    {
        settings = freshSettings("terminal.json");
        GameViewModel::Platform platform;
        auto virtualClock = std::make_unique<VirtualScheduler>();
        clock = virtualClock.get();
        platform.scheduler = std::move(virtualClock);
        platform.announcer = std::make_unique<bench::SilentAnnouncer>();
        platform.sound = std::make_unique<bench::MuteSound>();
        vm = std::make_unique<GameViewModel>(*settings, std::move(platform));
        vm->game().story.stageFloor = 2;  // the story awake: every line glows
        vm->render(lines(2000));
        terminal = new TerminalView(*vm);
        window.setCentralWidget(terminal);
        window.resize(1280, 800);
        window.show();
        terminal->transcript().installEventFilter(&meter);
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // One tick of the typing clock: the model types on, the screen repaints what changed.
    void tick()
    {
        if (!vm->busy()) typing = vm->run(lines(400, next += 400));
        clock->advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
    }

    QApplication& app = bench::application();
    std::unique_ptr<AppSettings> settings;
    VirtualScheduler* clock = nullptr;
    std::unique_ptr<GameViewModel> vm;
    QMainWindow window;
    TerminalView* terminal = nullptr;
    PaintMeter meter;
    QCoro::Task<> typing;
    std::size_t next = 2000;
};

Screen& screen()
{
    static Screen& s = bench::keep(std::make_unique<Screen>());
    return s;
}

void TypingTick(benchmark::State& state)
{
    Screen& s = screen();
    s.tick();
    s.meter.area = 0;
    s.meter.paints = 0;
    std::vector<double> times;  // milliseconds per tick
    for (auto _ : state) {
        QElapsedTimer tick;
        tick.start();
        s.tick();
        times.push_back(double(tick.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p99 ms"] = times[times.size() * 99 / 100];
        state.counters["worst ms"] = times.back();
    }
    const QWidget* viewport = s.terminal->transcript().parentWidget();
    const double visible = double(viewport->width()) * viewport->height();
    state.counters["lines"] = double(s.vm->lines().size());
    state.counters["paints/tick"] = double(s.meter.paints) / double(state.iterations());
    state.counters["repainted"] = s.meter.area / double(state.iterations()) / visible;
}

// The whole visible transcript redrawn, as when a new line scrolls it up.
void ScrolledRepaint(benchmark::State& state)
{
    Screen& s = screen();
    Transcript& transcript = s.terminal->transcript();
    for (auto _ : state) transcript.repaint(transcript.visibleRegion());
}

// One second of the event loop with the game on screen and nothing playing.
void IdleSecond(benchmark::State& state)
{
    Screen& s = screen();
    s.vm->fastForward();
    s.clock->advanceUntilIdle();
    s.settle();
    for (auto _ : state) {
        const double before = bench::processCpuMs();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(1.0);
        state.counters["cpu ms/s"] = bench::processCpuMs() - before;
    }
    state.counters["waits"] = double(s.clock->pending());
}

// From nothing to the game window's first painted frame, as the program starts: the view model
// with the real clock, sound and saves, the default chapter entered, the window shown. Case 0 is
// a first start with no save; case 1 continues a 2,000-command game, its whole transcript
// restored. Each case has a data home of its own, whatever the other benchmarks saved.
void FirstFrame(benchmark::State& state)
{
    bench::application();
    KeyRouter::shared();
    const QByteArray sharedHome = qgetenv("XDG_DATA_HOME");
    const QTemporaryDir ownHome(bench::home() + "/first-frame-XXXXXX");
    qputenv("XDG_DATA_HOME", ownHome.path().toUtf8());
    if (state.range(0) == 1) SaveSlots(SaveStore::folder()).write(bench::longSave(bench::longSaveLength));
    std::size_t lines = 0;
    for (auto _ : state) {
        auto settings = freshSettings("first-frame.json");
        QElapsedTimer clock;
        clock.start();
        GameViewModel::Platform platform = GameViewModel::Platform::system();
        platform.announcer = std::make_unique<bench::SilentAnnouncer>();
        auto vm = std::make_unique<GameViewModel>(*settings, std::move(platform));
        vm->enter(vm->game().chapterId, false, std::nullopt);
        auto window = std::make_unique<QMainWindow>();
        auto* terminal = new TerminalView(*vm);
        window->setCentralWidget(terminal);
        window->resize(1280, 800);
        PaintMeter meter;
        terminal->transcript().installEventFilter(&meter);
        window->show();
        while (meter.paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        lines = vm->lines().size();
        terminal->transcript().removeEventFilter(&meter);
        window.reset();
        vm.reset();
    }
    state.counters["lines"] = double(lines);
    qputenv("XDG_DATA_HOME", sharedHome);
}

}  // namespace

BENCHMARK(TypingTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ScrolledRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleSecond)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(FirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
