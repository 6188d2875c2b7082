/*
 * Hides decorative widgets from screen readers and input: `decorate` lets the pointer and focus
 * pass, then registers `create`, the factory through which Qt gets an interface reporting the
 * widget invisible and nameless.
 */
#include "views/DecorationAccessible.h"

#include "views/Background.h"
#include "views/CRTOverlay.h"

namespace halvane {

namespace {

QAccessibleInterface* create(const QString&, QObject* object)
{
    if (auto* backdrop = qobject_cast<Background*>(object)) return new DecorationAccessible(backdrop);
    if (auto* glass = qobject_cast<CRTOverlay*>(object)) return new DecorationAccessible(glass);
    // Null leaves any other object to Qt's remaining factories.
    return nullptr;
}

}  // namespace

DecorationAccessible::DecorationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

QAccessible::State DecorationAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    state.focusable = false;
    return state;
}

QString DecorationAccessible::text(QAccessible::Text) const
{
    return {};
}

void DecorationAccessible::install()
{
    // The static's initialiser runs once, so repeated calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    (void)installed;
}

void DecorationAccessible::decorate(QWidget& widget)
{
    widget.setAttribute(Qt::WA_TransparentForMouseEvents);
    widget.setFocusPolicy(Qt::NoFocus);
    install();
}

}  // namespace halvane
