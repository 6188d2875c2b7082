#include "support/BenchApp.h"

#include "platform/GameFont.h"
#include "story/Bundle.h"

#include <QTemporaryDir>

#include <memory>

namespace halvane::bench {

namespace {

struct Process {
    Process()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        setBundleDirectory(HALVANE_CONTENT_DIR);
        GameFont::registerFonts(HALVANE_FONT_DIR);
    }

    static inline int argc = 1;
    static inline char name[] = "halvane_app_bench";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    QTemporaryDir folder;
};

Process& process()
{
    static Process p;
    return p;
}

}  // namespace

QApplication& application()
{
    return *process().app;
}

QString home()
{
    return process().folder.path();
}

}  // namespace halvane::bench
