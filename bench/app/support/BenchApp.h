#pragma once
// The process every app benchmark runs in: one widget application on the offscreen screen (unless
// a platform was chosen), the shipped content and the game's font, and a scratch home folder so
// saves and settings never touch the player's own.

#include "platform/Announcer.h"

#include <QApplication>
#include <QString>

namespace halvane::bench {

QApplication& application();
// The scratch home folder (XDG data home) of this run.
QString home();

// A screen reader that never listens: the benchmarks measure the game, not speech.
class SilentAnnouncer final : public Announcer {
public:
    bool screenReaderRunning() const override { return false; }
    void announce(const QString&) override {}
};

}  // namespace halvane::bench
