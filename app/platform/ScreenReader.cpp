#include "platform/ScreenReader.h"

#include <QAccessibleWidget>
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
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    // Not there for a reader: nothing it does is announced.
    bool isValid() const override { return false; }
};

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

bool mayHoldFocus(const QWidget& widget)
{
    return widget.isVisible();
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
