#include "platform/GameFont.h"

#include "story/Bundle.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace halvane {

namespace {

QString bundleFonts()
{
    return QString::fromStdString((bundleDirectory() / "fonts").string());
}

// The game's font files in `folder`, in name order. A missing folder lists nothing: no fonts at all
// is not an error.
QStringList fontFiles(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (name.startsWith(QLatin1String("HalvaneMono")) && name.endsWith(QLatin1String(".ttf"))) files << name;
    return files;
}

}  // namespace

void GameFont::registerFonts()
{
    registerFonts(bundleFonts());
}

bool GameFont::addToFontConfig()
{
    const QString folder = bundleFonts();
    const QStringList files = fontFiles(folder);
    bool all = !files.isEmpty();
    for (const QString& name : files) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        all = FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.constData())) && all;
    }
    return all;
}

bool GameFont::known()
{
    return QFontDatabase::hasFamily(QString::fromLatin1(family));
}

QStringList GameFont::registerFonts(const QString& folder)
{
    QStringList loaded;
    for (const QString& name : fontFiles(folder)) {
        if (QFontDatabase::addApplicationFont(QDir(folder).filePath(name)) < 0) {
            qWarning().noquote() << QStringLiteral("Halvane: fonte não registrada: ") + name;
            continue;
        }
        loaded << name;
    }
    // Each new file empties Qt's font list, which is filled again when next read: read it here, so
    // that happens on the caller's thread rather than when the first widget is sized.
    if (!loaded.isEmpty()) (void)QFontDatabase::families();
    return loaded;
}

}  // namespace halvane
