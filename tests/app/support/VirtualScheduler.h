#pragma once
// A scheduler for tests: its time stands still until the test moves it, and then every wait that
// falls due on the way runs in time order, each at its own moment. Playback that would take
// seconds on the real clock runs through in an instant and the same way every time.

#include "platform/Scheduler.h"

#include <cstdint>
#include <vector>

namespace halvane {

class VirtualScheduler final : public Scheduler {
public:
    Duration now() const override { return now_; }
    void after(Duration delay, std::function<void()> wake) override;
    int pending() const override { return static_cast<int>(wakes_.size()); }

    // Moves time forward by `span`, running every wake due by then, also those scheduled by the
    // wakes themselves. Wakes due at the same moment run in the order they were scheduled.
    void advance(Duration span);

    // Runs wakes in time order until none is left, but moves time no further than `limit` from
    // now. Returns true when nothing is left waiting.
    bool advanceUntilIdle(Duration limit = std::chrono::hours(1));

private:
    struct Wake {
        Duration due;
        std::uint64_t order;
        std::function<void()> run;
    };

    // Runs the earliest wake due by `until`; false when there is none.
    bool runNext(Duration until);

    Duration now_{0};
    std::uint64_t nextOrder_ = 0;
    std::vector<Wake> wakes_;
};

}  // namespace halvane
