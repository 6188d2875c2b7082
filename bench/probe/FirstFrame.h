#pragma once
// The moment a program's window first reaches the screen: the window's first expose is handled
// on the spot (painted and flushed), then the clock is read. Shared by the game's probe and the
// bare Qt window it is compared with, so both are measured the same way.

#include <QEvent>
#include <QObject>
#include <QWindow>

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

// The process's peak resident memory, in kilobytes: the high-water mark of its own address space.
// (getrusage's figure is no good here: it keeps the peak of the process that forked us, across the
// exec, so a probe started by a large benchmark would report the benchmark's size.)
inline long peakRssKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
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
