#pragma once
// A slow breath for one widget: its opacity rises and falls between 0.45 and 1 every 2.2 seconds
// while switched on, and holds still while the window is inactive. Switched off, the widget is
// drawn untouched and no timer exists.

#include "platform/LiveWatch.h"

#include <QGraphicsOpacityEffect>
#include <QTimer>

namespace halvane {

class Pulse final : public QGraphicsOpacityEffect {
    Q_OBJECT

public:
    // At most 15 frames a second.
    static constexpr int frameInterval = 67;  // ms

    // Becomes `target`'s graphics effect, switched off.
    explicit Pulse(QWidget* target);

    void setOn(bool on);
    bool on() const { return on_; }
    // The frame timer runs.
    bool beating() const { return frames_.isActive(); }

    // The opacity at time `t`, seconds since the first of January 2001.
    static double opacityAt(double t);

private:
    void sync();
    void tick();

    QWidget* target_;
    bool on_ = false;
    QTimer frames_;
    LiveWatch live_;
};

}  // namespace halvane
