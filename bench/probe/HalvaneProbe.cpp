// The game started as its entry starts it (settings, the saves and first game read while the fonts
// load, update service, view model, the one window opening as the entry opens it: on its backdrop,
// or with the title drawn at once for a player whose title comes at once), timed to its first
// painted frame and then to the first frame that holds the title and its menu. Modes:
// - `prepare [instant]`: only records the player as onboarded (with the instant text speed), so
//   later runs open on the title screen;
// - `title`: prints the two moments and quits (the second waits for the intro to end), after
//   printing "settled 1" when the title still stands where that frame showed it 300 ms later
//   ("settled 0": the frame was a step of the title's layout, not the title as it stays);
// - `play`: then plays the first chapter through from its walkthrough and prints its memory as
//   the last command leaves it (its transitions still running, "moving ..."), then once the
//   screen has come to rest;
// - `fresh`, `continue`: then starts the first chapter afresh, or continues its save, and prints
//   its memory once the game screen is drawn and still;
// - `animate W H`: the window at W × H continues the first chapter's save with every effect on,
//   prints "ready 1" once it has come to rest ("ready 0" when its window is not the active one),
//   "active 0" whenever the window stops being active, and stays until it is killed;
// - `intro`: prints the process's CPU time and the moment when the title's intro starts
//   ("intro-start") and when its menu is there ("intro-end"), or "intro-stuck" when the menu has
//   not come after HALVANE_PROBE_INTRO_LIMIT_MS (30 s by default);
// - `replay`: no window: reads the first chapter's save from the saves folder and replays it with
//   Game::restore on a thread of its own, seven times over, printing for each the thread's CPU time
//   in milliseconds and its page faults ("replay <ms> <faults> <commands>"): the first as the
//   title of a fresh game makes it, the others on a heap that has held such a game before.
// HALVANE_PROBE_THRESHOLDS=1 adds to the game's memory settings the fixed mmap and trim
// thresholds (128 KiB and 256 KiB) it once started with, to show what they cost.
// Memory is printed as "memory <peak RSS> <RSS> <PSS> <own anonymous>", in kilobytes, the last
// the smaps Anonymous of the whole process (its heap included).
//
// HALVANE_PROBE_SHOT=<file> and HALVANE_PROBE_SHOT_LATER=<file> keep what the display shows of
// the window at the title's first full frame and once it has settled, to compare them.
// HALVANE_PROBE_STEPS prints each start-up step's end (the page faults so far, the moment);
// HALVANE_PROBE_EXIT_AT_FRAME leaves right after the first frame, for profiling the start-up
// alone; HALVANE_PROBE_TRACE prints the peak memory after each command played;
// HALVANE_PROBE_SMAPS=<file> keeps the process's memory map at the end, to see what the resident
// memory is made of. HALVANE_PROBE_LINGER leaves the window up at the end of a mode, until the
// probe is killed.

#include "FirstFrame.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "model/SaveStore.h"
#include "platform/Allocator.h"
#include "platform/Announcer.h"
#include "platform/AppWindow.h"
#include "platform/KeyRouter.h"
#include "platform/Launch.h"
#include "platform/Scheduler.h"
#include "platform/Updater.h"
#include "platform/WindowStyle.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "story/Bundle.h"
#include "title/MenuButton.h"
#include "title/SplashView.h"
#include "title/TitleWord.h"
#include "views/GameView.h"
#include "views/RootView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPaintEvent>
#include <QSet>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace halvane;

namespace {

void settle(GameViewModel& vm)
{
    do {
        vm.fastForward();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (vm.busy());
}

void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The value of `field` in a /proc file of lines "Field: value kB", in kilobytes.
long kbOf(const char* file, const char* field)
{
    std::ifstream in(file);
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return 0;
}

void printMemory(const char* key = "memory")
{
    std::printf("%s %ld %ld %ld %ld\n", key, probe::peakRssKb(), kbOf("/proc/self/status", "VmRSS"),
                kbOf("/proc/self/smaps_rollup", "Pss"), kbOf("/proc/self/smaps_rollup", "Anonymous"));
}

// The peak so far and what is resident now (anonymous, file-backed) after `what`, in kilobytes.
void trace(const std::string& what)
{
    std::printf("after %s: hwm %ld anon %ld file %ld\n", what.c_str(), probe::peakRssKb(),
                kbOf("/proc/self/status", "RssAnon"), kbOf("/proc/self/status", "RssFile"));
}

void playChapter(GameViewModel& vm)
{
    if (std::getenv("HALVANE_PROBE_TRACE")) trace("title");
    vm.enter("chapter1", true, std::nullopt);
    settle(vm);
    if (std::getenv("HALVANE_PROBE_TRACE")) trace("enter");
    std::ifstream walk(HALVANE_FIXTURES_DIR "/../walkthroughs/chapter1.txt");
    for (std::string line; std::getline(walk, line);) {
        vm.submit(line);
        settle(vm);
        if (std::getenv("HALVANE_PROBE_TRACE")) trace(line);
    }
    // The chapter's last commands change its stage, and the cross-fade holds a picture of the
    // whole screen until it ends. The memory as the last command leaves it, then once the longest
    // transition the game screen runs is over and what it let go is gone.
    printMemory("moving");
    spin(int(std::max(GameView::stageSeconds, GameView::fadeSeconds) * 1000) + 500);
}

// With HALVANE_PROBE_STEPS set, each step of the start-up prints its page faults so far and the
// moment it ends.
void step(const char* name)
{
    if (qEnvironmentVariableIsSet("HALVANE_PROBE_STEPS")) {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        std::printf("step %s %ld %lld\n", name, use.ru_minflt, probe::monotonicNs());
    }
}

// The title screen on display, when it is.
SplashView* splashOf(AppWindow& window)
{
    if (window.root().screen() != RootView::Screen::title) return nullptr;
    return qobject_cast<SplashView*>(window.root().screenWidget());
}

// The parts of the title screen its first full frame holds: the name, every row of the menu and
// of the bottom row, and the key hint.
std::vector<QWidget*> titleParts(SplashView& splash)
{
    std::vector<QWidget*> parts{&splash.word(), &splash.keyHint()};
    for (const char* id : {"main", "achievements", "settings", "quit"}) parts.push_back(splash.button(id));
    return parts;
}

// Where each part of the title stands in the window (an empty rectangle for a part not there).
std::vector<QRect> placesOf(SplashView& splash)
{
    std::vector<QRect> places;
    for (QWidget* part : titleParts(splash))
        places.push_back(part && part->isVisible() ? QRect(part->mapTo(part->window(), QPoint()), part->size()) : QRect());
    return places;
}

// Notes every paint of the title's parts once the intro is over, and where the parts stood when
// the frame that first held them all went out.
class TitlePaints final : public QObject {
public:
    explicit TitlePaints(AppWindow& window) : window_(window) { qApp->installEventFilter(this); }
    ~TitlePaints() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) return false;
        SplashView* splash = splashOf(window_);
        if (qEnvironmentVariableIsSet("HALVANE_PROBE_DEBUG"))
            std::fprintf(stderr, "%lld paint %s splash %p done %d menu %.2f\n", probe::monotonicNs() / 1000,
                         watched->metaObject()->className(), (void*)splash, splash ? splash->done() : -1,
                         splash ? splash->menuOpacity() : -1.0);
        if (!splash || !splash->done() || splash->menuOpacity() < 1) return false;
        if (auto* widget = qobject_cast<QWidget*>(watched)) painted_.insert(widget);
        return false;
    }

    // The last frame out held the whole title: its name, its menu, its bottom row and its key
    // hint, each painted since the intro ended. Notes where they stood.
    bool shown()
    {
        SplashView* splash = splashOf(window_);
        if (!splash) return false;
        for (QWidget* part : titleParts(*splash))
            if (!part || !part->isVisible() || !painted_.contains(part)) return false;
        places_ = placesOf(*splash);
        return true;
    }

    // The title still stands where it stood in that frame: the frame was the title as it stays,
    // not a step of its layout.
    bool stayed()
    {
        SplashView* splash = splashOf(window_);
        if (!splash) return false;
        const std::vector<QRect> now = placesOf(*splash);
        if (qEnvironmentVariableIsSet("HALVANE_PROBE_DEBUG"))
            for (std::size_t i = 0; i < now.size() && i < places_.size(); ++i)
                std::fprintf(stderr, "part %zu at %d,%d %dx%d then %d,%d %dx%d\n", i, places_[i].x(), places_[i].y(),
                             places_[i].width(), places_[i].height(), now[i].x(), now[i].y(), now[i].width(), now[i].height());
        return now == places_;
    }

private:
    AppWindow& window_;
    QSet<QWidget*> painted_;
    std::vector<QRect> places_;
};

// With HALVANE_PROBE_PAINTS set, adds up the paints each kind of widget gets and their area, and
// prints them when the probe ends: to see what a screen redraws.
class PaintTally final : public QObject {
public:
    PaintTally()
    {
        if (qEnvironmentVariableIsSet("HALVANE_PROBE_PAINTS")) qApp->installEventFilter(this);
    }
    ~PaintTally() override
    {
        for (const auto& [name, tally] : tallies)
            std::fprintf(stderr, "%-40s %6ld paints %10.1f Mpx\n", name.c_str(), tally.first, tally.second / 1e6);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            double area = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) area += double(r.width()) * r.height();
            auto& tally = tallies[watched->metaObject()->className()];
            ++tally.first;
            tally.second += area;
        }
        return false;
    }
    std::map<std::string, std::pair<long, double>> tallies;
};

// The fixed thresholds the game's memory settings once held: every block from 128 KiB up mapped
// on its own, and the top of the heap handed back past 256 KiB.
void oldThresholds()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The first chapter's save replayed on a thread of its own, as the title readies its continue.
int replay()
{
    const auto save = SaveSlots(SaveStore::folder()).load("chapter1");
    if (!save) {
        std::fprintf(stderr, "no save of chapter1 in %s\n", SaveStore::folder().c_str());
        return 1;
    }
    std::thread worker([&] {
        for (int i = 0; i < 7; ++i) {
            rusage before{};
            getrusage(RUSAGE_THREAD, &before);
            const double start = threadCpuMs();
            auto restored = Game::restore(*save, true);
            const double ms = threadCpuMs() - start;
            rusage after{};
            getrusage(RUSAGE_THREAD, &after);
            std::printf("replay %.3f %ld %zu\n", ms, after.ru_minflt - before.ru_minflt, restored.first.log.size());
        }
    });
    worker.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "title";
    allocator::tune();
    if (qEnvironmentVariableIntValue("HALVANE_PROBE_THRESHOLDS") == 1) oldThresholds();
    setBundleDirectory(HALVANE_APP_CONTENT_DIR);
    if (mode == "replay") return replay();

    step("main");
    if (mode == "prepare") {
        QApplication app(argc, argv);
        AppSettings settings;
        settings.setLanguage(Language::en);
        settings.setOnboarded(true);
        if (argc > 2 && std::strcmp(argv[2], "instant") == 0) settings.setTextSpeed(TextSpeed::instant);
        return 0;
    }
    Launch launch;
    AppSettings settings;
    launch.readCatalogue(settings);
    step("settings");
    QApplication app(argc, argv);
    allocator::tuneAfterStart();
    launch.applicationReady();
    QApplication::setApplicationName("Halvane");
    QApplication::setOrganizationName("Halvane");
    step("application");
    WindowStyle::install();
    KeyRouter::shared();
    launch.read(settings);
    Updater::shared();
    step("launched");
    GameViewModel vm(settings, GameViewModel::Platform::system(), launch.finish());
    step("model");
    AppWindow window(settings, vm, nullptr, AppWindow::openingFor(settings));
    if (mode == "animate" && argc > 3) window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    window.winId();
    step("window");

    TitlePaints titlePaints(window);
    // After the first frame: what the mode does.
    const auto then = [&] {
        if (mode == "play") playChapter(vm);
        if (mode == "fresh" || mode == "continue") {
            vm.enter("chapter1", mode == "fresh", std::nullopt);
            settle(vm);
            spin(500);
        }
        if (mode == "animate") {
            settings.setReduceEffects(false);
            window.activateWindow();
            vm.enter("chapter1", false, std::nullopt);
            settle(vm);
            spin(2500);  // transitions and fades come to rest
            std::printf("ready %d\n", window.isActiveWindow() ? 1 : 0);
            std::fflush(stdout);
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [&window] {
                if (window.isActiveWindow()) return;
                std::printf("active 0\n");
                std::fflush(stdout);
            });
            return;  // runs until killed
        }
        if (mode == "title") {
            // Once the title has had time to settle, it must stand where the frame showed it.
            spin(300);
            std::printf("settled %d\n", titlePaints.stayed() ? 1 : 0);
            if (const char* to = std::getenv("HALVANE_PROBE_SHOT_LATER"))
                window.screen()->grabWindow(window.winId()).save(QString::fromLocal8Bit(to));
        }
        if (mode == "intro") {
            std::printf("intro-start %.3f %lld\n", cpuMs(), probe::monotonicNs());
            std::fflush(stdout);
            // Looked at twenty times a second, with the event loop waiting in between: the probe
            // adds next to nothing to what it measures.
            const int limitMs = qEnvironmentVariableIsSet("HALVANE_PROBE_INTRO_LIMIT_MS")
                                    ? qEnvironmentVariableIntValue("HALVANE_PROBE_INTRO_LIMIT_MS")
                                    : 30000;
            QElapsedTimer clock;
            clock.start();
            QEventLoop loop;
            QTimer look;
            bool ended = false;
            QObject::connect(&look, &QTimer::timeout, &loop, [&] {
                SplashView* splash = splashOf(window);
                ended = splash && splash->done() && splash->menuOpacity() >= 1;
                if (ended || clock.elapsed() > limitMs) loop.quit();
            });
            look.start(50);
            loop.exec();
            std::printf("%s %.3f %lld\n", ended ? "intro-end" : "intro-stuck", cpuMs(), probe::monotonicNs());
        }
        std::printf("rss %ld\nlines %zu\n", probe::peakRssKb(), vm.lines().size());
        printMemory();
        if (const char* to = std::getenv("HALVANE_PROBE_SMAPS")) {
            std::ifstream from("/proc/self/smaps");
            std::ofstream(to) << from.rdbuf();
        }
        std::fflush(stdout);
        // HALVANE_PROBE_LINGER keeps the window up, for a picture of it, until it is killed.
        if (!qEnvironmentVariableIsSet("HALVANE_PROBE_LINGER")) QCoreApplication::quit();
    };

    PaintTally tally;
    std::unique_ptr<probe::FirstFrame> titled;
    probe::FirstFrame first(window.windowHandle(), [&] {
        step("painted");
        if (qEnvironmentVariableIsSet("HALVANE_PROBE_EXIT_AT_FRAME")) _exit(0);
        if (mode != "title") {
            QTimer::singleShot(0, qApp, then);
            return;
        }
        // The title and its menu drawn in full: in this frame already, or in a later one.
        const auto shown = [&] { return titlePaints.shown(); };
        const auto done = [&] {
            if (const char* to = std::getenv("HALVANE_PROBE_SHOT"))
                window.screen()->grabWindow(window.winId()).save(QString::fromLocal8Bit(to));
            QTimer::singleShot(0, qApp, then);
        };
        if (shown()) {
            std::printf("menu %lld\n", probe::monotonicNs());
            done();
        } else {
            titled = std::make_unique<probe::FirstFrame>(&window, done, shown, "menu");
        }
    });
    window.show();
    return app.exec();
}
