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
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace halvane;

namespace {

constexpr const char* usage =
    "Usage: halvane [--help | --version]\n"
    "\n"
    "Halvane, a story played by typing commands into a terminal. Started without\n"
    "options it opens the game's window; a second start brings that window forward.\n"
    "\n"
    "  -h, --help  show this help and leave\n"
    "  --version   show the version and build number and leave\n";

// Leaves the program for want of a window system, in one line.
[[noreturn]] void noDisplay(const std::string& why)
{
    std::fprintf(stderr, "no display: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// What Qt says while it reaches for the window system: held back, so that a window system that
// cannot be reached costs the player one plain line rather than Qt's report and an abort. Once
// the window system answers, what was held is said as it would have been.
class DisplayWatch {
public:
    DisplayWatch() { previous_ = qInstallMessageHandler(&DisplayWatch::hold); }
    ~DisplayWatch()
    {
        qInstallMessageHandler(previous_);
        for (const Held& said : held_) {
            const QMessageLogContext context(nullptr, 0, nullptr, said.category.c_str());
            if (previous_) previous_(said.type, context, said.text);
            else qt_message_output(said.type, context, said.text);
        }
        held_.clear();
    }

private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtFatalMsg) {
            held_.push_back({type, context.category ? context.category : "", text});
            return;
        }
        // Qt gives up on its window system: name what it could not reach, or that no display was
        // named at all.
        for (const Held& said : held_)
            if (said.text.contains(QLatin1String("could not connect to display"))) {
                const QString text = said.text.trimmed();
                noDisplay(text.toStdString() + (text.endsWith(QLatin1String("display")) ? " (DISPLAY is empty or not set)" : ""));
            }
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        noDisplay("the window system could not be reached" +
                  (platform.isEmpty() ? std::string() : " (platform \"" + platform.toStdString() + "\")"));
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<Held> held_;
};

}  // namespace

int main(int argc, char** argv)
{
    allocator::tune();
    // Answered without a screen, and while another copy runs. An option the program doesn't know
    // is reported whatever stands beside it; otherwise the first of help and version answers.
    const auto isVersion = [](const char* option) { return std::strcmp(option, "--version") == 0; };
    const auto isHelp = [](const char* option) { return std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0; };
    for (int i = 1; i < argc; ++i)
        if (!isVersion(argv[i]) && !isHelp(argv[i])) {
            // An argument that shows nothing (empty, or with blanks) is named in quotes.
            const bool quoted = argv[i][0] == '\0' || std::strpbrk(argv[i], " \t\n\v\f\r") != nullptr;
            std::fprintf(stderr, "halvane: unknown option %s%s%s\n\n%s", quoted ? "\"" : "", argv[i], quoted ? "\"" : "",
                         usage);
            return 2;
        }
    if (argc > 1) {
        if (isVersion(argv[1])) std::printf("Halvane %s (%s)\n", HALVANE_VERSION, HALVANE_BUILD);
        else std::fputs(usage, stdout);
        return 0;
    }
    // Without a window system there is no game to show: said before anything starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set; start the game from a desktop session");

    // The fonts and the chapters need no window system: their reading starts before it.
    Launch launch;
    AppSettings settings;
    launch.readCatalogue(settings);

    std::optional<DisplayWatch> watch(std::in_place);
    QApplication app(argc, argv);
    watch.reset();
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
    // raises the first and leaves before anything reads or writes a save. A copy of this user
    // that holds the lock but doesn't answer keeps it out too, with a window naming it; a lock no
    // live copy holds, or anything another user holds, never keeps the game shut.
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
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, &AppWindow::comeToFront);
    window.show();
    const int code = app.exec();
    // Closing the window saves; a quit from elsewhere (the title's quit) saves here.
    if (vm.started() && window.isVisible()) vm.persist();
    return code;
}
