/*
 * Samples the opacity from a clock rather than counting frames, so a pause in the timer does not
 * shift the rhythm. Switching and changes in the window's liveness both go through sync, which
 * alone starts or stops the timer.
 */
#include "views/Pulse.h"

#include "views/Background.h"

#include <QWidget>

#include <cmath>
#include <numbers>

namespace halvane {

Pulse::Pulse(QWidget* target)
    : QGraphicsOpacityEffect(target), target_(target), live_(*target, [this] { sync(); })
{
    setOpacity(1.0);
    setEnabled(false);
    frames_.setInterval(frameInterval);
    connect(&frames_, &QTimer::timeout, this, &Pulse::tick);
    target_->setGraphicsEffect(this);
}

double Pulse::opacityAt(double t)
{
    // Gives 1 at t = 0, 0.45 at 1.1 and 1 again at 2.2.
    return 0.725 + 0.275 * std::cos(std::numbers::pi * t / 1.1);
}

void Pulse::setOn(bool on)
{
    if (on == on_) return;
    on_ = on;
    setEnabled(on_);
    if (on_) tick();
    else setOpacity(1.0);
    sync();
}

void Pulse::tick()
{
    setOpacity(opacityAt(Background::now()));
}

void Pulse::sync()
{
    const bool run = on_ && live_.live();
    if (run && !frames_.isActive()) frames_.start();
    if (!run) frames_.stop();
}

}  // namespace halvane
