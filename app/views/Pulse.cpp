#include "views/Pulse.h"

#include "views/Background.h"

#include <QEvent>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace halvane {

Pulse::Pulse(QWidget* target) : QGraphicsOpacityEffect(target), target_(target)
{
    setOpacity(1.0);
    setEnabled(false);
    frames_.setInterval(frameInterval);
    connect(&frames_, &QTimer::timeout, this, &Pulse::tick);
    target_->setGraphicsEffect(this);
    target_->installEventFilter(this);
}

double Pulse::opacityAt(double t)
{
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
    const bool run = on_ && target_->isVisible() && target_->isActiveWindow();
    if (run && !frames_.isActive()) frames_.start();
    if (!run) frames_.stop();
}

bool Pulse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::ActivationChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Show:
        case QEvent::Hide: sync(); break;
        default: break;
        }
    }
    return QGraphicsOpacityEffect::eventFilter(watched, event);
}

}  // namespace halvane
