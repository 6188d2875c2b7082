/*
 * An event filter on the widget turns Show and Hide into one router entry, pushed and removed,
 * with handle_ naming the current one.
 */
#include "platform/KeyHold.h"

#include <QEvent>
#include <QWidget>

namespace halvane {

KeyHold::KeyHold(QWidget& widget, KeyRouter::Handler handler) : widget_(widget), handler_(std::move(handler))
{
    widget_.installEventFilter(this);
    if (widget_.isVisible()) take();
}

KeyHold::~KeyHold()
{
    release();
}

bool KeyHold::held() const
{
    return handle_ && KeyRouter::shared().contains(handle_);
}

void KeyHold::take()
{
    // Dropping the old entry first keeps a repeated Show from stacking the handler twice.
    release();
    handle_ = KeyRouter::shared().push(handler_, &widget_);
}

void KeyHold::release()
{
    if (handle_) KeyRouter::shared().remove(handle_);
    handle_ = {};
}

bool KeyHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &widget_) {
        if (event->type() == QEvent::Show) take();
        else if (event->type() == QEvent::Hide) release();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace halvane
