#pragma once
// The software-update service. On Linux the game is updated by the system's package manager, so
// the program carries no update feed or signing key: the updater reports itself unconfigured, its
// automatic check stays off, and the typed update words answer "ui.update.unavailable".

#include <QString>

namespace halvane {

class Updater {
public:
    // The one updater of the process, created on first use.
    static Updater& shared();

    // Whether a feed address and a signing key make a usable update source: the feed must begin
    // "https://" and the key must be neither empty nor a "REPLACE…" placeholder.
    static bool usable(const QString& feedUrl, const QString& publicKey);

    // True only when an update feed and its signing key are set up.
    bool isConfigured() const { return configured_; }

    bool automaticallyChecksForUpdates() const { return configured_ && automatic_; }
    // Has an effect only on a configured updater.
    void setAutomaticallyChecksForUpdates(bool on);

    // Starts a check the player can see; nothing happens unless the updater is configured. Callers
    // test isConfigured() first: the typed update words print "ui.update.checking" after asking
    // for a check, and "ui.update.unavailable" without one.
    void checkForUpdates();

private:
    Updater();

    bool configured_ = false;
    bool automatic_ = false;
};

}  // namespace halvane
