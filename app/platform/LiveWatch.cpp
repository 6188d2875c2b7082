/*
 * Compares a widget's live state with the one last told at show, hide and activation events.
 */
#include "platform/LiveWatch.h"

#include <QEvent>
#include <QWidget>

namespace halvane {

// live() reads widget_, so told_ must stay declared after it; the starting state is not called
// back.
LiveWatch::LiveWatch(QWidget& widget, std::function<void()> onChange)
    : widget_(widget), onChange_(std::move(onChange)), told_(live())
{
    widget_.installEventFilter(this);
}

bool LiveWatch::live() const
{
    return widget_.isVisible() && widget_.isActiveWindow();
}

bool LiveWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &widget_) {
        // Every widget of a window hears it (de)activate; the window itself also gets ActivationChange.
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
            if (live() != told_) {
                // Updated before the call, so an event raised inside onChange_ compares against
                // the new state.
                told_ = !told_;
                if (onChange_) onChange_();
            }
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace halvane
