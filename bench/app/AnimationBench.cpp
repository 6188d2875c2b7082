// What the game screen costs while nothing happens: the real window with the awakened network on
// the map (packets, halos, the ring around RAVI's node), the drifting backdrop and the CRT glass,
// nothing typed. Measured as CPU time per wall second over 10 s, in alternating windows with
// every effect on and with effects off, at 1280×800 and 1920×1080; and chapter 2's remote screen
// with its static. Goal: at most 5 % of one core with every effect on.
//
// HALVANE_BENCH_WHO=1 lists, for the windows with effects on, the paints each kind of widget got,
// their area and roughly the time they took, and HALVANE_BENCH_WHO=2 also prints every paint (its
// moment, widget, rectangles and their bounds); HALVANE_BENCH_PICTURES=<folder> keeps a picture of
// each screen measured; HALVANE_BENCH_QUICK=1 shortens the windows for a rough look.

#include "engine/Game.h"
#include "model/GameViewModel.h"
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
#include "support/Scenes.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

using namespace halvane;

namespace {

// Adds up every paint the application's widgets receive.
class PaintMeter final : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            double a = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) a += double(r.width()) * r.height();
            area += a;
            ++paints;
            if (recording && qEnvironmentVariableIntValue("HALVANE_BENCH_WHO") == 2) {
                const QRegion& g = static_cast<QPaintEvent*>(event)->region();
                const QRect b = g.boundingRect();
                std::fprintf(stderr, "TRACE %lld %s:%s n=%d a=%.0f b=%d,%d %dx%d\n", (long long)(sinceStart.nsecsElapsed() / 1000000),
                             o->metaObject()->className(), o->objectName().toUtf8().constData(), int(g.rectCount()), a, b.x(), b.y(), b.width(), b.height());
            }
            if (recording && qEnvironmentVariableIsSet("HALVANE_BENCH_WHO")) {
                const std::string name = o->metaObject()->className() + std::string(":") + o->objectName().toStdString();
                auto& w = who[name];
                w.first++;
                w.second += a;
                const qint64 now = sinceStart.nsecsElapsed();
                if (!last.empty() && now - lastAt < 30000000) spent[last] += double(now - lastAt) / 1e6;
                last = name;
                lastAt = now;
            }
        }
        return false;
    }
    std::map<std::string, std::pair<long, double>> who;
    std::map<std::string, double> spent;
    bool recording = false;
    std::string last;
    qint64 lastAt = 0;
    QElapsedTimer sinceStart = [] { QElapsedTimer t; t.start(); return t; }();
    double area = 0;
    long paints = 0;
};

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Seconds each measured window lasts; HALVANE_BENCH_QUICK shortens them for a rough look.
int windowMs()
{
    return qEnvironmentVariableIsSet("HALVANE_BENCH_QUICK") ? 500 : 2000;
}

struct Share {
    double cpuPerSecond = 0;  // ms of CPU per wall second
    double mainPerSecond = 0;  // of which on the main thread
    double paintsPerSecond = 0;
    double areaPerSecond = 0;  // painted pixels per wall second
};

// The game window showing `save` at `size`; returns the shares with effects on and off.
std::pair<Share, Share> measure(const SaveGame& save, QSize size)
{
    bench::application();
    KeyRouter::shared();
    const QByteArray sharedHome = qgetenv("XDG_DATA_HOME");
    const QTemporaryDir ownHome(bench::home() + "/animation-XXXXXX");
    qputenv("XDG_DATA_HOME", ownHome.path().toUtf8());
    SaveSlots(SaveStore::folder()).write(save);

    AppSettings settings(std::make_shared<Preferences>(ownHome.path() + "/settings.json"), SystemOptions::current());
    settings.setLanguage(Language::en);
    settings.setOnboarded(true);
    settings.setReduceEffects(false);
    GameViewModel::Platform platform;
    platform.scheduler = std::make_unique<TimerScheduler>();
    platform.announcer = std::make_unique<bench::SilentAnnouncer>();
    platform.sound = std::make_unique<bench::MuteSound>();
    GameViewModel vm(settings, std::move(platform));
    vm.enter(save.chapter, false, std::nullopt);
    std::pair<Share, Share> shares;
    {
        AppWindow window(settings, vm);
        window.resize(size);
        window.show();
        window.activateWindow();
        while (vm.busy()) {
            vm.fastForward();
            spin(50);
        }
        spin(2500);  // transitions and fades come to rest
        // A picture of the screen measured, to look at.
        if (const QString shot = qEnvironmentVariable("HALVANE_BENCH_PICTURES"); !shot.isEmpty())
            window.grab().save(shot + "/" + QString::fromStdString(save.chapter) + "-" + QString::number(size.width()) + ".png");

        PaintMeter meter;
        QCoreApplication::instance()->installEventFilter(&meter);
        double cpu[2] = {0, 0};
        double mainCpu[2] = {0, 0};
        double wall[2] = {0, 0};
        double area[2] = {0, 0};
        long paints[2] = {0, 0};
        for (int round = 0; round < 5; ++round)
            for (int effects = 1; effects >= 0; --effects) {
                settings.setReduceEffects(effects == 0);
                spin(400);
                meter.area = 0;
                meter.paints = 0;
                meter.recording = effects == 1;
                const double before = bench::processCpuMs();
                timespec t0{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
                QElapsedTimer clock;
                clock.start();
                spin(windowMs());
                cpu[effects] += bench::processCpuMs() - before;
                meter.recording = false;
                timespec t1{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
                mainCpu[effects] += double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6;
                wall[effects] += double(clock.nsecsElapsed()) / 1e9;
                area[effects] += meter.area;
                paints[effects] += meter.paints;
            }
        QCoreApplication::instance()->removeEventFilter(&meter);
        for (const auto& [name, w] : meter.who) std::fprintf(stderr, "%-50s %8ld %12.0f %8.1f ms\n", name.c_str(), w.first, w.second, meter.spent[name]);
        if (!window.isActiveWindow()) std::fprintf(stderr, "the window was not active: nothing animated\n");
        for (int effects = 0; effects < 2; ++effects) {
            Share& share = effects ? shares.first : shares.second;
            share.cpuPerSecond = cpu[effects] / wall[effects];
            share.mainPerSecond = mainCpu[effects] / wall[effects];
            share.paintsPerSecond = double(paints[effects]) / wall[effects];
            share.areaPerSecond = area[effects] / wall[effects];
        }
    }
    qputenv("XDG_DATA_HOME", sharedHome);
    return shares;
}

void report(benchmark::State& state, const std::string& scene, const std::pair<Share, Share>& shares)
{
    const auto& [on, off] = shares;
    state.counters["on %core"] = on.cpuPerSecond / 10;
    state.counters["off %core"] = off.cpuPerSecond / 10;
    state.counters["on main %core"] = on.mainPerSecond / 10;
    state.counters["on paints/s"] = on.paintsPerSecond;
    state.counters["on Mpx/s"] = on.areaPerSecond / 1e6;
    bench::reportGoal("Animating: " + scene + ", effects on", on.cpuPerSecond / 10, 5, "% core");
    bench::reportFigure("  " + scene + ", effects off", off.cpuPerSecond / 10, "% core");
}

void AwakeMap(benchmark::State& state)
{
    bench::application();
    static const SaveGame save = bench::awakeSave();
    const QSize size(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const auto shares = measure(save, size);
        state.SetIterationTime(1);
        report(state, "stage 3 at " + std::to_string(size.width()) + "x" + std::to_string(size.height()), shares);
    }
}

void RemoteStatic(benchmark::State& state)
{
    bench::application();
    static const SaveGame save = bench::staticSave();
    for (auto _ : state) {
        const auto shares = measure(save, QSize(1280, 800));
        state.SetIterationTime(1);
        report(state, "remote-screen static at 1280x800", shares);
    }
}

}  // namespace

BENCHMARK(AwakeMap)->Args({1280, 800})->Args({1920, 1080})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(RemoteStatic)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
