#pragma once
// The process every app benchmark runs in: one widget application on the offscreen screen (unless
// a platform was chosen), the shipped content and the game's font, and a scratch home folder so
// saves and settings never touch the player's own. The benchmarks' own main runs them, then
// destroys what they kept and the application while Qt is still whole.

#include "model/Sound.h"
#include "platform/Announcer.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace halvane::bench {

QApplication& application();
// The scratch home folder (XDG data home) of this run.
QString home();

// Keeps a fixture shared by several benchmarks until they have all run; fixtures go in the
// reverse order they came, before the application.
void keepUntilShutdown(std::shared_ptr<void> fixture);

template <class T>
T& keep(std::unique_ptr<T> fixture)
{
    T& kept = *fixture;
    keepUntilShutdown(std::shared_ptr<T>(std::move(fixture)));
    return kept;
}

// A screen reader that never listens: the benchmarks measure the game, not speech.
class SilentAnnouncer final : public Announcer {
public:
    bool screenReaderRunning() const override { return false; }
    void announce(const QString&) override {}
};

// Sound that plays nothing: the benchmarks measure the screen.
class MuteSound final : public Sound {
public:
    void play(Sfx, std::optional<int>, double) override {}
    void setSilenced(bool) override {}
    void setAmbient(std::int64_t, double) override {}
    void apply(const AudioVolumes&) override {}
};

// CPU time the whole process has used, in milliseconds.
double processCpuMs();

}  // namespace halvane::bench
