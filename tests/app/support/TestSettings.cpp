/*
 * Keeps one JSON file in a temporary folder that goes away with the store, and builds each
 * preferences or settings object on that same path. Raw writes and reads go straight to the file,
 * past any handle that is open.
 */
#include "support/TestSettings.h"

#include "story/Bundle.h"

#include <QFile>
#include <QJsonDocument>

namespace halvane::testing {

TestStore::TestStore()
{
    Q_ASSERT(dir_.isValid());
}

QString TestStore::file() const
{
    return dir_.filePath("settings.json");
}

std::shared_ptr<Preferences> TestStore::open() const
{
    return std::make_shared<Preferences>(file());
}

std::unique_ptr<AppSettings> TestStore::settings(DesktopAnswers answers) const
{
    return std::make_unique<AppSettings>(open(), desktop(std::move(answers)));
}

void TestStore::writeRaw(const QByteArray& json) const
{
    QFile out(file());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the test store");
    out.write(json);
}

QJsonObject TestStore::onDisk() const
{
    QFile in(file());
    // A file that is missing, malformed or not an object at its root reads as an empty object.
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(in.readAll()).object();
}

SystemOptions desktop(DesktopAnswers answers)
{
    SystemOptions options;
    // Each answer is copied into its callback, which outlives `answers`.
    options.preferredLanguages = [languages = answers.languages] { return languages; };
    options.increaseContrast = [contrast = answers.increaseContrast] { return contrast; };
    options.reduceMotion = [motion = answers.reduceMotion] { return motion; };
    return options;
}

void useFixtureStrings()
{
    setBundleDirectory(HALVANE_FIXTURES_DIR "/settings");
}

}  // namespace halvane::testing
