// The game started as its entry starts it (settings, the saves and first game read while the fonts
// load, update service, view model, the one window opening on its backdrop), timed to its first
// painted frame. `title`: prints the moment and quits. `play`: then plays the first chapter
// through from its walkthrough and prints the peak memory. `prepare`: only records the player as
// onboarded, so later runs open on the title screen. HALVANE_PROBE_STEPS prints each start-up
// step's end (the page faults so far, the moment); HALVANE_PROBE_EXIT_AT_FRAME leaves right after
// the first frame, for profiling the start-up alone; HALVANE_PROBE_TRACE prints the peak memory
// after each command played; HALVANE_PROBE_SMAPS=<file> keeps the process's memory map at the
// end, to see what the resident memory is made of.

#include "FirstFrame.h"

#include "model/GameViewModel.h"
#include "platform/Allocator.h"
#include "platform/Announcer.h"
#include "platform/AppWindow.h"
#include "platform/KeyRouter.h"
#include "platform/Launch.h"
#include "platform/Scheduler.h"
#include "platform/Updater.h"
#include "platform/WindowStyle.h"
#include "settings/AppSettings.h"
#include "story/Bundle.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using namespace halvane;

namespace {

void settle(GameViewModel& vm)
{
    do {
        vm.fastForward();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (vm.busy());
}

// The peak so far and what is resident now (anonymous, file-backed) after `what`, in kilobytes.
void trace(const std::string& what)
{
    long anon = 0, file = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            std::sscanf(line, "RssAnon: %ld kB", &anon);
            std::sscanf(line, "RssFile: %ld kB", &file);
        }
        std::fclose(status);
    }
    std::printf("after %s: hwm %ld anon %ld file %ld\n", what.c_str(), probe::peakRssKb(), anon, file);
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
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "title";
    allocator::tune();
    setBundleDirectory(HALVANE_APP_CONTENT_DIR);

    step("main");
    if (mode == "prepare") {
        QApplication app(argc, argv);
        AppSettings settings;
        settings.setLanguage(Language::en);
        settings.setOnboarded(true);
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
    AppWindow window(settings, vm, nullptr, RootView::Opening::backdropFirst);
    window.winId();
    step("window");
    probe::FirstFrame first(window.windowHandle(), [&] {
        step("painted");
        if (qEnvironmentVariableIsSet("HALVANE_PROBE_EXIT_AT_FRAME")) _exit(0);
        QTimer::singleShot(0, qApp, [&] {
            if (mode == "play") playChapter(vm);
            std::printf("rss %ld\nlines %zu\n", probe::peakRssKb(), vm.lines().size());
            if (const char* to = std::getenv("HALVANE_PROBE_SMAPS")) {
                std::ifstream from("/proc/self/smaps");
                std::ofstream(to) << from.rdbuf();
            }
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    window.show();
    return app.exec();
}
