#include "platform/GameFont.h"

#include "story/Bundle.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>

namespace halvane {

void GameFont::registerFonts()
{
    const auto folder = bundleDirectory() / "fonts";
    registerFonts(QString::fromStdString(folder.string()));
}

QStringList GameFont::registerFonts(const QString& folder)
{
    QStringList loaded;
    // A missing folder lists nothing: no fonts at all is not an error.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String("HalvaneMono")) || !name.endsWith(QLatin1String(".ttf")))
            continue;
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
