#include "title/MenuButton.h"

#include "platform/ScreenReader.h"
#include "title/Glow.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QLayoutItem>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// A widget item whose widget reaches `pad` pixels above and below the room it asks for.
class OverhangItem final : public QWidgetItem {
public:
    OverhangItem(QWidget* widget, int pad) : QWidgetItem(widget), pad_(pad) {}

    QSize sizeHint() const override { return less(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return less(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return less(QWidgetItem::maximumSize()); }
    void setGeometry(const QRect& rect) override { QWidgetItem::setGeometry(rect.adjusted(0, -pad_, 0, pad_)); }
    QRect geometry() const override { return QWidgetItem::geometry().adjusted(0, pad_, 0, -pad_); }

private:
    // A hidden widget takes no room at all.
    QSize less(QSize size) const
    {
        if (isEmpty()) return size;
        return {size.width(), std::max(0, size.height() - 2 * pad_)};
    }

    int pad_;
};

// A row as a screen reader finds it: a push button (a language, a radio button) that holds the
// reader's focus while the menu's mark is on it.
class MenuButtonAccessible final : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(MenuButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override
    {
        return button()->isCheckable() ? QAccessible::RadioButton : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = button()->marked() && screenReader::mayHoldFocus(*button());
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) button()->click();
    }
    // A row off the screen is not there: the menu is rebuilt whole, and the rows of a menu still
    // being built, or thrown away, announce nothing.
    bool isValid() const override { return QAccessibleWidget::isValid() && button()->isVisible(); }

private:
    MenuButton* button() const { return static_cast<MenuButton*>(widget()); }
};

QAccessibleInterface* createAccessible(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<MenuButton*>(object)) return new MenuButtonAccessible(button);
    return nullptr;
}

}  // namespace

MenuButton::MenuButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    (void)accessible;
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MenuButton::setLabelFont(const QFont& font)
{
    if (font == font_) return;
    font_ = font;
    updateGeometry();
    update();
}

void MenuButton::setColour(const QColor& colour)
{
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void MenuButton::setUnderline(bool underline)
{
    if (underline == underline_) return;
    underline_ = underline;
    update();
}

void MenuButton::setShadow(const QColor& colour, double radius)
{
    if (colour == shadow_ && radius == shadowRadius_) return;
    shadow_ = colour;
    shadowRadius_ = radius;
    updateGeometry();
    update();
}

double MenuButton::sidePad() const
{
    return shadow_.alpha() > 0 ? std::ceil(shadowRadius_ * 2) : 0;
}

double MenuButton::textLeft() const
{
    return (width() - QFontMetricsF(font_).horizontalAdvance(text())) / 2;
}

int MenuButton::glowPad() const
{
    return int(sidePad());
}

QLayoutItem* MenuButton::layoutItem()
{
    // Laid out through an item of its own, the button is not shown by its layout.
    show();
    return new OverhangItem(this, glowPad());
}

QSize MenuButton::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * sidePad())),
            int(std::ceil(metrics.height())) + 2 * glowPad()};
}

void MenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = font_;
    font.setUnderline(underline_);
    const QFontMetricsF metrics(font);
    const QPointF baseline(textLeft(), (height() - metrics.height()) / 2 + metrics.ascent());
    paintGlowingText(painter, font, baseline, text(), colour_, shadow_, shadowRadius_);
}

}  // namespace halvane
