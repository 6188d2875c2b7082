#pragma once
// Wall-clock time as playback spends it: typing ticks, pauses, progress steps, feed delays and
// glitch pulses all wait on one scheduler. The program's scheduler runs on Qt's precise timers
// (TimerScheduler); tests drive a virtual one whose time moves only when the test says so.
//
// A coroutine waits with `co_await scheduler.sleep(16ms, this)`. The wait resumes it on the main
// thread, and only while both the scheduler and the context object are still alive: a playback
// whose owner is gone is simply never resumed (its small coroutine frame is not reclaimed).

#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <functional>

namespace halvane {

class Scheduler {
public:
    using Duration = std::chrono::milliseconds;

    // The awaitable of one wait. A delay of zero or less does not suspend at all, unless the wait
    // was asked to defer (afterSeconds).
    class Sleep {
    public:
        bool await_ready() const noexcept { return !defer_ && delay_ <= Duration::zero(); }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}

    private:
        friend class Scheduler;
        Sleep(Scheduler& scheduler, Duration delay, const QObject* context, bool defer = false)
            : scheduler_(&scheduler), delay_(delay), context_(context), guarded_(context != nullptr), defer_(defer)
        {
        }

        Scheduler* scheduler_;
        Duration delay_;
        QPointer<const QObject> context_;
        bool guarded_;
        // Waits for the next turn even with no delay.
        bool defer_;
    };

    virtual ~Scheduler() = default;

    // Time on this scheduler's monotonic clock, from an arbitrary start.
    virtual Duration now() const = 0;

    // Runs `wake` once on the main thread `delay` from now (at once on the next turn for a delay
    // of zero or less). A wake still waiting when the scheduler is destroyed never runs.
    virtual void after(Duration delay, std::function<void()> wake) = 0;

    // Wakes scheduled and not yet run: zero when nothing is waiting.
    virtual int pending() const = 0;

    // Awaitable wait of `delay`. With a `context`, the coroutine resumes only if that object is
    // still alive when the time comes.
    [[nodiscard]] Sleep sleep(Duration delay, const QObject* context = nullptr)
    {
        return Sleep(*this, delay, context);
    }
    [[nodiscard]] Sleep sleepSeconds(double seconds, const QObject* context = nullptr)
    {
        return Sleep(*this, fromSeconds(seconds), context);
    }
    // Like sleepSeconds, but a wait of no time still lets the work under way (the caller's
    // caller) finish first: the coroutine goes on at the next turn.
    [[nodiscard]] Sleep afterSeconds(double seconds, const QObject* context = nullptr)
    {
        return Sleep(*this, fromSeconds(seconds), context, true);
    }

    // Seconds as a whole number of milliseconds, rounded to the nearest. Negative, infinite or
    // undefined spans give zero; spans beyond a timer's reach (24 days) are cut to it.
    static Duration fromSeconds(double seconds);
};

}  // namespace halvane
