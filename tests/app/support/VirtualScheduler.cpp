/*
 * Keeps waits in an unsorted list and picks the earliest for each step, moving time to its due
 * moment before running it. Negative delays and spans count as zero, so time never runs back.
 */
#include "support/VirtualScheduler.h"

#include <algorithm>

namespace halvane {

void VirtualScheduler::after(Duration delay, std::function<void()> wake)
{
    wakes_.push_back({now_ + std::max(delay, Duration::zero()), nextOrder_++, std::move(wake)});
}

bool VirtualScheduler::runNext(Duration until)
{
    const auto next = std::min_element(wakes_.begin(), wakes_.end(), [](const Wake& a, const Wake& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next == wakes_.end() || next->due > until) return false;
    // Taken out before it runs, because a wake may schedule another and so invalidate `next`.
    Wake wake = std::move(*next);
    wakes_.erase(next);
    now_ = std::max(now_, wake.due);
    wake.run();
    return true;
}

void VirtualScheduler::advance(Duration span)
{
    const Duration until = now_ + std::max(span, Duration::zero());
    while (runNext(until)) {
    }
    now_ = until;
}

bool VirtualScheduler::advanceUntilIdle(Duration limit)
{
    const Duration until = now_ + std::max(limit, Duration::zero());
    while (runNext(until)) {
    }
    return wakes_.empty();
}

}  // namespace halvane
