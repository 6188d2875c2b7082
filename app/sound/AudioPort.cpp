#include "sound/AudioPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace halvane {

namespace {

// Where the module may be: beside the program (a build), under the installed prefix's library
// folder, and where this build made it (for the tests and benchmarks, which run from elsewhere).
QStringList places()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {QDir(program).filePath(QStringLiteral(HALVANE_AUDIO_MODULE_NAME)),
            QDir::cleanPath(QDir(program).filePath(QStringLiteral(HALVANE_AUDIO_MODULE_INSTALLED))),
            QStringLiteral(HALVANE_AUDIO_MODULE_BUILT)};
}

}  // namespace

std::unique_ptr<AudioPort> AudioPort::open(SampleSource& source, QString& why)
{
    QString tried;
    for (const QString& path : places()) {
        if (!QFileInfo(path).isFile()) continue;
        QLibrary module(path);
        // The module stays loaded for the life of the process.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        const auto openPort = reinterpret_cast<HalvaneOpenAudioPort>(module.resolve("halvane_open_audio_port"));
        if (openPort) return std::unique_ptr<AudioPort>(openPort(&source));
        tried = module.errorString();
    }
    why = tried.isEmpty() ? QStringLiteral("the audio module %1 was not found").arg(HALVANE_AUDIO_MODULE_NAME)
                          : QStringLiteral("the audio module did not load (%1)").arg(tried);
    return nullptr;
}

}  // namespace halvane
