#pragma once
// The software-update service. On Linux the game is updated by the system's package manager, so
// no update feed is configured here: the updater reports itself unconfigured and its automatic
// check stays off, and the settings that name it say so.

namespace halvane {

class Updater {
public:
    static Updater& shared();

    // True only when an update feed and its signing key are set up.
    bool isConfigured() const { return false; }

    bool automaticallyChecksForUpdates() const { return false; }
    // Has an effect only on a configured updater.
    void setAutomaticallyChecksForUpdates(bool) {}
};

}  // namespace halvane
