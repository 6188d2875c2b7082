#pragma once
// Settings for tests: a preferences store in a temporary folder (never the player's own), a
// desktop with chosen answers, and the small string tables of tests/fixtures/settings.

#include "settings/AppSettings.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace halvane::testing {

struct DesktopAnswers {
    std::vector<std::string> languages{"en-US"};
    bool increaseContrast = false;
    bool reduceMotion = false;
};

class TestStore {
public:
    TestStore();

    QString file() const;
    // A fresh handle on the same file, as a new run of the game would open it.
    std::shared_ptr<Preferences> open() const;
    // Settings read from this store with the given desktop.
    std::unique_ptr<AppSettings> settings(DesktopAnswers desktop = {}) const;
    // Replaces the file's text, as a hand edit or an older version might leave it.
    void writeRaw(const QByteArray& json) const;
    // The file's JSON object as it is on disk now.
    QJsonObject onDisk() const;

private:
    QTemporaryDir dir_;
};

SystemOptions desktop(DesktopAnswers answers);

// Points the string tables at tests/fixtures/settings.
void useFixtureStrings();

}  // namespace halvane::testing
