/*
 * Draws a line of tab titles with the current one underlined, and reports which tab a click lands
 * on. The owner supplies all state through setState, and a click only emits a signal, so the
 * current tab does not move until setState is called again. Painting, hit testing and the size
 * hint share one measuring method, which keeps the clickable boxes on the drawn labels.
 */
#include "settings/SettingsTabBar.h"

#include "platform/ScreenReader.h"
#include "settings/SettingsLook.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace halvane {

namespace look = settingsLook;

namespace {

constexpr double tabPadX = 14, padTop = 9, tabSpacing = 22, labelPadX = 6, labelPadY = 3, labelGap = 6;

}  // namespace

SettingsTabBar::SettingsTabBar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsTabBar::setState(const Theme& theme, SettingsTab current, bool focused, const QStringList& titles)
{
    // Must be worked out before the old titles and theme are replaced below.
    const bool resized = titles != titles_ || theme.textScale != theme_.textScale || theme.systemFont != theme_.systemFont;
    theme_ = theme;
    current_ = current;
    focused_ = focused;
    titles_ = titles;
    // The enumeration's value serves as the index, so the titles have to come in enumeration
    // order. If the list is too short, the spoken name is left as it was.
    const int index = int(current);
    if (index < titles_.size()) screenReader::setName(*this, titles_[index]);
    screenReader::setDescription(*this, titles_.join(QStringLiteral(", ")));
    if (resized) updateGeometry();
    update();
}

QFont SettingsTabBar::labelFont(bool current) const
{
    return look::font(theme_, 11, current ? QFont::DemiBold : QFont::Normal, 3);
}

double SettingsTabBar::underlineHeight() const
{
    return theme_.hc ? 2 : 1.5;
}

bool SettingsTabBar::glows() const
{
    return !theme_.hc && !theme_.light && theme_.glow() > 0;
}

// Walks from the left because each tab starts where the widths before it end, and the current tab
// is measured in its heavier font. A first label 50 wide gives a box of 62 at x 14, so the second
// starts at 14 + 62 + 22 = 98. An index outside the list gives a null rectangle, which contains no
// point.
QRect SettingsTabBar::tabRect(int index) const
{
    double x = tabPadX;
    for (int i = 0; i < titles_.size(); ++i) {
        const QFontMetricsF metrics(labelFont(i == int(current_)));
        const double width = std::ceil(metrics.horizontalAdvance(titles_[i].toUpper())) + 2 * labelPadX;
        const double height = std::ceil(metrics.height() + labelGap + underlineHeight()) + 2 * labelPadY;
        if (i == index) return QRectF(x, padTop, width, height).toAlignedRect();
        x += width + tabSpacing;
    }
    return {};
}

QSize SettingsTabBar::sizeHint() const
{
    // With no titles the index is −1 and the rectangle is null; its right edge is −1, so the width
    // comes to 13.
    const QRect last = tabRect(int(titles_.size()) - 1);
    const double height = padTop + std::ceil(QFontMetricsF(labelFont(true)).height() + labelGap + underlineHeight()) +
                          2 * labelPadY;
    return QSize(last.right() + int(tabPadX), int(height));
}

QSize SettingsTabBar::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void SettingsTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor base = look::base(theme_);
    for (int i = 0; i < titles_.size(); ++i) {
        const bool current = i == int(current_);
        const QRectF box = tabRect(i);
        if (current && focused_) {
            QPainterPath shape;
            shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            painter.fillPath(shape, look::focusFill(theme_));
            painter.setPen(QPen(theme_.border(), 1));
            painter.drawPath(shape);
        }
        const QFont font = labelFont(current);
        const QFontMetricsF metrics(font);
        const QString label = titles_[i].toUpper();
        // Repeats the paddings used in tabRect; the underline then hangs below this text box by
        // the gap counted in the tab's height.
        const QRectF text(box.left() + labelPadX, box.top() + labelPadY, box.width() - 2 * labelPadX, metrics.height());
        painter.setFont(font);
        painter.setPen(current ? theme_.bright() : look::muted(theme_));
        painter.drawText(text, Qt::AlignCenter, label);
        if (!current) continue;
        const QRectF underline(text.left(), text.bottom() + labelGap, text.width(), underlineHeight());
        if (glows()) {
            // A soft glow of radius 4 round the line, in rings that fade outwards.
            painter.setPen(Qt::NoPen);
            const QColor glow = theme_.p().fg;
            // The widest ring comes first at opacity 0.025 and the narrowest last at 0.1. The
            // rings overlap, so the glow builds up towards the line.
            for (int r = 4; r >= 1; --r) {
                painter.setBrush(withOpacity(glow, 0.1 * (5 - r) / 4.0));
                painter.drawRoundedRect(underline.adjusted(-r, -r, r, r), r, r);
            }
        }
        // Painted after the glow, so the line stays crisp on top of it.
        painter.fillRect(underline, base);
    }
}

void SettingsTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    for (int i = 0; i < titles_.size(); ++i)
        if (tabRect(i).contains(event->position().toPoint())) {
            // The index turns back into a tab by the same order setState relies on. The loop ends
            // here, so titles replaced by a slot are not walked any further.
            emit tabClicked(static_cast<SettingsTab>(i));
            return;
        }
}

}  // namespace halvane
