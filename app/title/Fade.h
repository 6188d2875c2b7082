#pragma once
// One eased quantity of the title screen (an opacity, the title's arrival, the tail's glow): told
// where to go, it glides there along a transition's curve, a frame at a time on the model's
// clock, so the intro's fades run on virtual time in tests. Idle, it waits on nothing.

#include "model/Transition.h"
#include "platform/Scheduler.h"

#include <QCoroTask>
#include <QObject>

namespace halvane {

class Fade final : public QObject {
    Q_OBJECT

public:
    // A frame of the glide: about sixty a second.
    static constexpr Scheduler::Duration frame{16};

    Fade(Scheduler& clock, double value, QObject* parent = nullptr);

    double value() const { return value_; }
    // Where the value is going (its value once it stands still).
    double target() const { return target_; }
    bool running() const { return running_; }

    // Heads for `target`: at once without a duration, else along the transition's curve. A new
    // target takes over from wherever the value stands; the same target again changes nothing.
    void to(double target, Transition transition = Transition::none());

    // The share of the way an eased glide has come after `progress` (0…1) of its time.
    static double eased(Transition::Curve curve, double progress);

signals:
    void changed();

private:
    QCoro::Task<> glide(int run);

    Scheduler& clock_;
    double value_;
    double from_;
    double target_;
    Transition transition_;
    Scheduler::Duration start_{};
    int run_ = 0;
    bool running_ = false;
};

}  // namespace halvane
