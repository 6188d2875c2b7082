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

QAccessibleInterface* createHeading(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(headingProperty).toBool()) return new HeadingAccessible(label);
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

void markHeading(QLabel& label)
{
    static const bool installed = [] {
        QAccessible::installFactory(createHeading);
        return true;
    }();
    (void)installed;
    label.setProperty(headingProperty, true);
}

void focus(QWidget* widget)
{
    if (!widget || !widget->isVisible()) return;
    QAccessibleEvent event(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace halvane::screenReader
