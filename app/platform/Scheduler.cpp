/*
 * Turns a co_await on a scheduler into a wake that resumes the coroutine, and seconds into delays.
 */
#include "platform/Scheduler.h"

#include <climits>
#include <cmath>

namespace halvane {

void Scheduler::Sleep::await_suspend(std::coroutine_handle<> waiting)
{
    scheduler_->after(delay_, [waiting, context = context_, guarded = guarded_] {
        if (guarded && !context) return;
        waiting.resume();
    });
}

Scheduler::Duration Scheduler::fromSeconds(double seconds)
{
    // Negated so that NaN, which fails every ordered comparison, also gives zero.
    if (!(seconds > 0)) return Duration::zero();
    const double ms = std::round(seconds * 1000.0);
    if (!(ms < double(INT_MAX))) return Duration(INT_MAX);
    return Duration(static_cast<Duration::rep>(ms));
}

}  // namespace halvane
