#include "platform/KeyRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace halvane {

KeyRouter::KeyRouter(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

KeyRouter::~KeyRouter() = default;

KeyRouter& KeyRouter::shared()
{
    static QPointer<KeyRouter> router;
    if (!router) router = new KeyRouter(QCoreApplication::instance());
    return *router;
}

KeyRouter::Handle KeyRouter::push(Handler handler, const QWidget* owner)
{
    const std::uint64_t id = nextId_++;
    entries_.push_back({id, std::make_shared<Handler>(std::move(handler)), owner != nullptr, owner});
    return Handle{id};
}

bool KeyRouter::hears(const Entry& entry, const QWidget* target)
{
    // The menu bar holding the keys (after Alt or F10, or a menu closed) keeps every one of them.
    if (qobject_cast<const QMenuBar*>(target)) return false;
    if (!entry.owned) return true;
    if (!entry.owner) return false;
    if (!target) return true;
    // A menu or popup is a window of its own, and so is a dialog: keys aimed there stay there.
    return target->window() == entry.owner->window();
}

void KeyRouter::remove(Handle handle)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.id == handle.id; });
    if (it != entries_.end()) entries_.erase(it);
}

bool KeyRouter::contains(Handle handle) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.id; });
}

bool KeyRouter::dispatch(const QKeyEvent& key, QWidget* target)
{
    // A snapshot, so handlers may push and remove while the key is offered. Each handler is
    // held by its own reference while it runs, even if it removes itself.
    const std::vector<Entry> snapshot = entries_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!contains(Handle{it->id}) || !hears(*it, target)) continue;
        const std::shared_ptr<Handler> handler = it->handler;
        if (*handler && (*handler)(key, target)) return true;
    }
    return false;
}

bool KeyRouter::alreadyOffered(QObject* watched, const QEvent* event) const
{
    if (event != lastEvent_ || !lastReceiver_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // From the window to the widget it forwards the key to.
    if (lastReceiver_->isWindowType()) return true;
    // From a widget that ignored the key to one of its parents, and from an open menu to the
    // menu bar it drops from (a menu hands Left and Right on to its bar).
    auto* last = qobject_cast<QWidget*>(lastReceiver_.data());
    if (!last || widget == last) return false;
    if (widget->isAncestorOf(last)) return true;
    if (last->windowType() != Qt::Popup) return false;
    for (QWidget* up = last->parentWidget(); up; up = up->parentWidget())
        if (up == widget) return true;
    return false;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;

    if (alreadyOffered(watched, event)) {
        lastReceiver_ = watched;
        return false;
    }

    QWidget* target = nullptr;
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        // The window passes the key on the way Qt does: to a widget grabbing the keyboard, else
        // to an open popup (a menu), else to its own focus.
        target = QWidget::keyboardGrabber();
        if (!target)
            if (QWidget* popup = QApplication::activePopupWidget())
                target = popup->focusWidget() ? popup->focusWidget() : popup;
        if (!target) target = qobject_cast<QWidget*>(window->focusObject());
    } else {
        target = static_cast<QWidget*>(watched);
    }

    const auto* key = static_cast<const QKeyEvent*>(event);
    bool kept = false;
    if (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier)) {
        // Most platforms already turn Shift+Tab into Backtab; the others are made to agree.
        const QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, key->modifiers(), key->text(),
                                key->isAutoRepeat(), key->count());
        kept = dispatch(backtab, target);
    } else {
        kept = dispatch(*key, target);
    }
    // Recorded after the handlers ran: keys they sent meanwhile are finished by now.
    lastEvent_ = kept ? nullptr : event;
    lastReceiver_ = kept ? nullptr : watched;
    return kept;
}

}  // namespace halvane
