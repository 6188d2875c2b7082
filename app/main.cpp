// The program's entry: a second launch only brings the running copy's window forward; otherwise
// the player's settings, the game's fonts and the update service, then the game itself, each made
// once for the whole run, and the one window that shows them: opening on the backdrop, or with the
// title drawn in its first frame when the title comes at once.

#include "BuildStamp.h"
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
#include "settings/AppSettings.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>

#include <cstdio>
#include <cstring>

using namespace halvane;

int main(int argc, char** argv)
{
    allocator::tune();
    // Answered without a screen, and while another copy runs.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Halvane %s (%s)\n", HALVANE_VERSION, HALVANE_BUILD);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: halvane [--help | --version]\n"
                        "\n"
                        "Halvane, a story played by typing commands into a terminal. Started without\n"
                        "options it opens the game's window; a second start brings that window forward.\n"
                        "\n"
                        "  -h, --help  show this help and leave\n"
                        "  --version   show the version and build number and leave\n");
            return 0;
        }
    }

    // The fonts and the chapters need no window system: their reading starts before it.
    Launch launch;
    AppSettings settings;
    launch.readCatalogue(settings);

    QApplication app(argc, argv);
    allocator::tuneAfterStart();
    QApplication::setApplicationName("Halvane");
    QApplication::setOrganizationName("Halvane");
    QApplication::setApplicationVersion(HALVANE_VERSION);
    app.setProperty("applicationBuild", QStringLiteral(HALVANE_BUILD));
    // Ties the window to the installed desktop entry (its icon and name in the launcher).
    QGuiApplication::setDesktopFileName(HALVANE_APP_ID);
    // The installed icon, where the icon theme finds it; none when running from the build.
    QApplication::setWindowIcon(QIcon::fromTheme(HALVANE_APP_ID));

    // Two copies on one saves folder would each overwrite the other's campaign: a second launch
    // raises the first and leaves before anything reads or writes a save. A copy that holds the
    // lock but doesn't answer keeps it out too, with a window saying so; a lock no live copy
    // holds never keeps the game shut.
    SingleInstance instance(SaveStore::folder());
    if (instance.start(settings.strings()) != SingleInstance::Start::alone) return 0;

    // This copy is the one: the fonts are registered (and a leaving copy never starts to).
    launch.applicationReady();
    WindowStyle::install();
    KeyRouter::shared();
    launch.read(settings);
    Updater::shared();
    GameViewModel vm(settings, GameViewModel::Platform::system(), launch.finish());

    AppWindow window(settings, vm, nullptr, AppWindow::openingFor(settings));
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.show();
    const int code = app.exec();
    // Closing the window saves; a quit from elsewhere (the title's quit) saves here.
    if (vm.started() && window.isVisible()) vm.persist();
    return code;
}
