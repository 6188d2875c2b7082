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
    // Watches `window`; `then` runs once its first frame is on screen, or with `holds`, its first
    // frame after which `holds` is true (a frame that shows what is waited for). The moment is
    // printed after `label`. The first frame comes with the window's expose; the frames after it
    // with update requests sent to its top-level widget, which may be the one watched instead.
    FirstFrame(QObject* window, std::function<void()> then, std::function<bool()> holds = {},
               const char* label = "frame")
        : then_(std::move(then)), holds_(std::move(holds)), label_(label)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_ || (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)) return false;
        watched->event(event);
        if (holds_ && !holds_()) return true;
        done_ = true;
        watched->removeEventFilter(this);
        std::printf("%s %lld\n", label_, monotonicNs());
        std::fflush(stdout);
        then_();
        return true;
    }

private:
    std::function<void()> then_;
    std::function<bool()> holds_;
    const char* label_;
    bool done_ = false;
};

}  // namespace halvane::probe
