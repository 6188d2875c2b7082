#include "platform/ScreenReader.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMenuBar>
#include <QLabel>
#include <QWidget>

namespace halvane::screenReader {

namespace {

// Marks drawn for the eye: angle quotes used as arrows, shapes, stars, box drawing and blocks.
bool decoration(char32_t c)
{
    if (c == 0x2039 || c == 0x203A) return true;    // ‹ ›
    if (c >= 0x2500 && c <= 0x25FF) return true;    // box drawing, blocks, geometric shapes
    if (c >= 0x2605 && c <= 0x2606) return true;    // ★ ☆
    return false;
}

constexpr const char* headingProperty = "halvaneHeading";
constexpr const char* hiddenProperty = "halvaneReaderHidden";
constexpr const char* quietNameProperty = "halvaneQuietName";

// A label that names the part below it.
class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const auto* label = static_cast<const QLabel*>(widget());
        return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
    }
};

// A widget that only repeats for the eye what a reader hears elsewhere.
class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        state.focused = false;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    // Not there for a reader: nothing it does is announced.
    bool isValid() const override { return false; }
};

// A value that changes all the time: read when the reader comes to it, never announced.
class QuietAccessible final : public QAccessibleWidget {
public:
    explicit QuietAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        return widget()->property(quietNameProperty).toString();
    }
};

QAccessibleInterface* createQuiet(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(quietNameProperty).isValid()) return new QuietAccessible(widget);
    return nullptr;
}

QAccessibleInterface* createHeading(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(headingProperty).toBool()) return new HeadingAccessible(label);
    return nullptr;
}

QAccessibleInterface* createHidden(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(hiddenProperty).toBool()) return new HiddenAccessible(widget);
    return nullptr;
}

}  // namespace

QString spoken(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (char32_t c : text.toUcs4()) {
        if (decoration(c)) continue;
        if (QChar::isSpace(c)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank) out += QLatin1Char(' ');
        blank = false;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

void setName(QWidget& widget, const QString& name)
{
    if (widget.accessibleName() != name) widget.setAccessibleName(name);
}

void setDescription(QWidget& widget, const QString& description)
{
    if (widget.accessibleDescription() != description) widget.setAccessibleDescription(description);
}

void nameChanged(QObject* object)
{
    // Qt's bridge to the desktop's accessibility bus sends a name change with the object where
    // the new name belongs, and Orca, which speaks what the event carries, says nothing. While
    // the bridge is on that bus, the event goes out on its connection, from the path it gives the
    // object, with the name itself.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    QDBusConnection bridge(QStringLiteral("a11y"));
    if (iface && iface->isValid() && QAccessible::isActive() && bridge.isConnected()) {
        QDBusMessage renamed = QDBusMessage::createSignal(
            QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface)),
            QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
        renamed << QStringLiteral("accessible-name") << 0 << 0
                << QVariant::fromValue(QDBusVariant(iface->text(QAccessible::Name))) << QVariantMap();
        bridge.send(renamed);
        return;
    }
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

bool isHeading(const QWidget& widget)
{
    return widget.property(headingProperty).toBool();
}

bool isHidden(const QWidget& widget)
{
    return widget.property(hiddenProperty).toBool();
}

void markHeading(QLabel& label)
{
    static const bool installed = [] {
        QAccessible::installFactory(createHeading);
        return true;
    }();
    (void)installed;
    label.setProperty(headingProperty, true);
}

bool focus(QWidget* widget)
{
    if (!widget || !mayHoldFocus(*widget)) return false;
    QAccessibleEvent event(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
    return true;
}

QAccessible::State MarkedAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    state.focused = marked_ && marked_() && mayHoldFocus(*widget());
    return state;
}

bool menusHaveKeys()
{
    return QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(QApplication::focusWidget());
}

bool mayHoldFocus(const QWidget& widget)
{
    if (!widget.isVisible() || menusHaveKeys()) return false;
    // Another window of the game in front (the about box) has the reader's focus.
    const QWidget* active = QApplication::activeWindow();
    return !active || active == widget.window();
}

QWidget* focusedUnder(QWidget& top)
{
    QList<QWidget*> all = top.findChildren<QWidget*>();
    all.prepend(&top);
    QWidget* found = nullptr;
    for (QWidget* widget : all) {
        if (!widget->isVisible()) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || !iface->isValid() || !iface->state().focused) continue;
        if (widget == QApplication::focusWidget()) return widget;
        found = widget;
    }
    return found;
}

void setQuietName(QWidget& widget, const QString& name)
{
    static const bool installed = [] {
        QAccessible::installFactory(createQuiet);
        return true;
    }();
    (void)installed;
    const QVariant before = widget.property(quietNameProperty);
    widget.setProperty(quietNameProperty, name);
    // A reader may have met the widget already: it is introduced again, read on demand this time.
    if (!before.isValid())
        if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(&widget))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void hide(QWidget& widget)
{
    static const bool installed = [] {
        QAccessible::installFactory(createHidden);
        return true;
    }();
    (void)installed;
    if (widget.property(hiddenProperty).toBool()) return;
    widget.setProperty(hiddenProperty, true);
    // A reader may have met the widget already: it is introduced again, hidden this time.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

}  // namespace halvane::screenReader
