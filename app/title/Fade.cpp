/*
 * Glides a value to its target in a coroutine that sleeps a frame at a time and derives progress
 * from the clock, not from a count of frames. to() prepares the shared state and starts glide();
 * the run number retires an earlier coroutine once a new target arrives.
 */
#include "title/Fade.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>

namespace halvane {

namespace {

// The platform's standard curves as cubic Béziers from (0, 0) to (1, 1).
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

}  // namespace

Fade::Fade(Scheduler& clock, double value, QObject* parent)
    : QObject(parent), clock_(clock), value_(value), from_(value), target_(value)
{
}

double Fade::eased(Transition::Curve curve, double progress)
{
    static const QEasingCurve easeIn = bezier({0.42, 0}, {1, 1});
    static const QEasingCurve easeOut = bezier({0, 0}, {0.58, 1});
    static const QEasingCurve easeInOut = bezier({0.42, 0}, {0.58, 1});
    const double p = std::clamp(progress, 0.0, 1.0);
    // The ends are returned exactly, whatever the curve.
    if (p <= 0 || p >= 1) return p;
    switch (curve) {
    case Transition::Curve::none: return 1;
    case Transition::Curve::easeIn: return easeIn.valueForProgress(p);
    case Transition::Curve::easeOut: return easeOut.valueForProgress(p);
    case Transition::Curve::easeInOut: return easeInOut.valueForProgress(p);
    }
    return p;
}

void Fade::to(double target, Transition transition)
{
    if (target == target_) return;
    target_ = target;
    ++run_;
    // Written as a negation so that a NaN duration also jumps straight to the target.
    if (transition.curve == Transition::Curve::none || !(transition.seconds > 0)) {
        running_ = false;
        value_ = target;
        emit changed();
        return;
    }
    from_ = value_;
    transition_ = transition;
    start_ = clock_.now();
    running_ = true;
    glide(run_);
}

QCoro::Task<> Fade::glide(int run)
{
    const Scheduler::Duration span = Scheduler::fromSeconds(transition_.seconds);
    while (true) {
        // The last frame falls on the glide's end.
        const Scheduler::Duration left = span - (clock_.now() - start_);
        // With 100 left this sleeps 16, with 5 left it sleeps 5; the floor of 1 rules out a zero
        // or negative sleep.
        co_await clock_.sleep(std::clamp(left, Scheduler::Duration(1), frame), this);
        // A later to() came during the sleep, so the value is no longer this run's to change.
        if (run != run_) co_return;
        const double progress = span.count() > 0 ? double((clock_.now() - start_).count()) / double(span.count()) : 1;
        value_ = from_ + (target_ - from_) * eased(transition_.curve, progress);
        // Landing on target_ itself avoids rounding error, and running_ drops before changed() so
        // that listeners see the fade at rest.
        if (progress >= 1) {
            value_ = target_;
            running_ = false;
        }
        emit changed();
        if (!running_) co_return;
    }
}

}  // namespace halvane
