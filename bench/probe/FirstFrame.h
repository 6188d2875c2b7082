#pragma once
// The moment a program's window first reaches the screen: the window's first expose is handled
// on the spot (painted and flushed), then the clock is read. Shared by the game's probe and the
// bare Qt window it is compared with, so both are measured the same way.

#include <QEvent>
#include <QObject>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>

namespace halvane::probe {

// Nanoseconds on the machine's monotonic clock, comparable between processes.
inline long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The process's peak resident memory, in kilobytes.
inline long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class FirstFrame final : public QObject {
public:
    // Watches `window`; `then` runs once its first frame is on screen.
    FirstFrame(QWindow* window, std::function<void()> then) : then_(std::move(then)) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_ || (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)) return false;
        done_ = true;
        watched->removeEventFilter(this);
        watched->event(event);
        std::printf("frame %lld\n", monotonicNs());
        std::fflush(stdout);
        then_();
        return true;
    }

private:
    std::function<void()> then_;
    bool done_ = false;
};

}  // namespace halvane::probe
