/*
 * Draws one settings row and turns mouse input into signals that carry the row's id. The owner
 * pushes row, theme and highlight in through setRow, and nothing here changes a setting. One
 * layout method, worked out from the current size and row, serves both painting and hit testing,
 * so an arrow is clicked exactly where it is drawn. The size hint adds up the same pieces
 * separately, and a change to one needs the matching change in the other.
 */
#include "settings/SettingsRowView.h"

#include "platform/ScreenReader.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsRowAccessible.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace look = settingsLook;

namespace {

constexpr double padX = 12, padY = 8, spacing = 10, arrowWidth = 18, segmentWidth = 6, segmentHeight = 10,
                 segmentGap = 2, minSpacer = 16;

// There is one gap fewer than there are segments: 20 × 6 + 19 × 2 = 158.
double meterWidth()
{
    return SettingsRowView::meterSegments * segmentWidth + (SettingsRowView::meterSegments - 1) * segmentGap;
}

}  // namespace

SettingsRowView::SettingsRowView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // A row never takes keyboard focus; its highlight is whatever setRow was last given.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SettingsRowAccessible::install();
}

void SettingsRowView::setRow(const SettingsRow& row, const Theme& theme, bool focused, bool outlined)
{
    // Both this comparison and the old spoken name must be taken before row_ and theme_ are
    // overwritten. The text scale and typeface count because they change the measured text.
    const bool resized = row.title != row_.title || row.value != row_.value ||
                         theme.textScale != theme_.textScale || theme.systemFont != theme_.systemFont;
    const QString spokenBefore = SettingsRowAccessible::spokenName(row_);
    row_ = row;
    theme_ = theme;
    focused_ = focused;
    outlined_ = outlined;
    if (resized) updateGeometry();
    update();
    // A reader on the row hears its new value; an unchanged row stays quiet.
    if (SettingsRowAccessible::spokenName(row_) != spokenBefore) screenReader::nameChanged(this);
}

QString SettingsRowView::shownTitle() const
{
    return QString::fromStdString(row_.title).remove(QChar(0x2026)).toUpper();
}

QColor SettingsRowView::titleColor() const
{
    return focused_ ? theme_.bright() : look::muted(theme_);
}

QColor SettingsRowView::valueColor() const
{
    // Danger or a warning wins over the disabled look, so such a value stays in the alert colour
    // even when the row is disabled.
    if (row_.danger || row_.warning) return theme_.p().alert;
    if (row_.enabled) return look::base(theme_);
    return theme_.dim();
}

QColor SettingsRowView::arrowColor() const
{
    return withOpacity(look::base(theme_), row_.enabled ? 0.9 : 0.25);
}

// Rounds to the nearest segment: a level of 0.5 lights 10, 0.03 lights 1 and 0.02 lights none. A
// disabled row goes dark whatever its stored level.
int SettingsRowView::litSegments() const
{
    if (!row_.meter || !row_.enabled) return 0;
    return int(std::lround(*row_.meter * meterSegments));
}

bool SettingsRowView::hasArrows() const
{
    return row_.step && !row_.action;
}

QFont SettingsRowView::titleFont() const
{
    return look::font(theme_, 10, QFont::Normal, 2);
}

QFont SettingsRowView::valueFont() const
{
    return look::font(theme_, 12);
}

QFont SettingsRowView::arrowFont() const
{
    return look::font(theme_, 14, QFont::Medium);
}

// Places the boxes from the right edge inwards and leaves the title what remains. In a volume row
// 500 wide, whose value fits in 40, the inner area runs from 12 to 488: right arrow 470–488, value
// 420–460, meter 252–410, left arrow 224–242, title 12–208.
SettingsRowView::Geometry SettingsRowView::geometry() const
{
    Geometry g;
    const QRectF inner = QRectF(rect()).adjusted(padX, padY, -padX, -padY);
    const double minValue = row_.meter ? 40 : 150;
    const double valueWidth =
        std::max(minValue, std::ceil(QFontMetricsF(valueFont()).horizontalAdvance(QString::fromStdString(row_.value))));
    double right = inner.right();
    // Cuts a box off the right end of the free space, then moves the edge past it and one gap. The
    // calls below therefore run in the reverse of reading order.
    auto take = [&](double width) {
        QRectF box(right - width, inner.top(), width, inner.height());
        right -= width + spacing;
        return box;
    };
    if (hasArrows()) g.right = take(arrowWidth);
    g.value = take(valueWidth);
    if (row_.meter) g.meter = take(meterWidth());
    if (hasArrows()) g.left = take(arrowWidth);
    // The last box left a gap of 10 behind it; adding that back and taking 16 sets the title's end
    // 16 short of that box. The maximum keeps the title's width from going negative in a narrow
    // row.
    const double titleRight = std::max(inner.left(), right + spacing - minSpacer);
    g.title = QRectF(inner.left(), inner.top(), titleRight - inner.left(), inner.height());
    return g;
}

QRect SettingsRowView::leftArrowRect() const
{
    return geometry().left.toAlignedRect();
}

QRect SettingsRowView::rightArrowRect() const
{
    return geometry().right.toAlignedRect();
}

// At text scale 1 the height is 14 × 1.2 = 16.8 plus 16 of padding, rounded up to 33.
QSize SettingsRowView::sizeHint() const
{
    // Lines as tall as 1.2 times the largest letter size, whatever the face's own line gap.
    const double text = std::max(14 * theme_.textScale * 1.2, row_.meter ? segmentHeight : 0.0);
    const double valueWidth = std::max(row_.meter ? 40.0 : 150.0,
                                       QFontMetricsF(valueFont()).horizontalAdvance(QString::fromStdString(row_.value)));
    const double width = 2 * padX + QFontMetricsF(titleFont()).horizontalAdvance(shownTitle()) + minSpacer +
                         valueWidth + (hasArrows() ? 2 * (arrowWidth + spacing) : 0) +
                         (row_.meter ? meterWidth() + spacing : 0);
    return QSize(int(std::ceil(width)), int(std::ceil(text + 2 * padY)));
}

QSize SettingsRowView::minimumSizeHint() const
{
    // The width may shrink to nothing, since the painted title is elided to fit, but the height is
    // held.
    return QSize(0, sizeHint().height());
}

void SettingsRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath shape;
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (focused_) painter.fillPath(shape, look::focusFill(theme_));
    if (outlined_) {
        painter.setPen(QPen(theme_.border(), 1));
        painter.drawPath(shape);
    }

    const Geometry g = geometry();
    painter.setFont(titleFont());
    painter.setPen(titleColor());
    const QString title =
        QFontMetricsF(painter.font()).elidedText(shownTitle(), Qt::ElideRight, std::max(0.0, g.title.width()));
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter, title);

    if (hasArrows()) {
        painter.setFont(arrowFont());
        painter.setPen(arrowColor());
        painter.drawText(g.left, Qt::AlignCenter, QStringLiteral("\u2039"));
        painter.drawText(g.right, Qt::AlignCenter, QStringLiteral("\u203A"));
    }

    if (row_.meter) {
        const QColor base = look::base(theme_);
        const QColor unlit = withOpacity(base, theme_.hc ? 0.3 : 0.12);
        const int lit = litSegments();
        const double top = g.meter.center().y() - segmentHeight / 2;
        painter.setPen(Qt::NoPen);
        for (int k = 0; k < meterSegments; ++k) {
            const QRectF bar(g.meter.left() + k * (segmentWidth + segmentGap), top, segmentWidth, segmentHeight);
            painter.setBrush(k < lit ? base : unlit);
            painter.drawRoundedRect(bar, 1, 1);
        }
    }

    painter.setFont(valueFont());
    painter.setPen(valueColor());
    // A command row has no arrows for its value to sit between, so the value goes to the right
    // edge.
    painter.drawText(g.value, (row_.action ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                     QString::fromStdString(row_.value));
}

void SettingsRowView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit hoverChanged(row_.id, true);
}

void SettingsRowView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit hoverChanged(row_.id, false);
}

void SettingsRowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    pressedAt_ = event->position().toPoint();
}

void SettingsRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a left press on this same row; letting go outside the row then
    // cancels it.
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    const QPoint at = event->position().toPoint();
    if (!rect().contains(at)) return;
    // The signals pass the id by reference, and a slot may call setRow, which overwrites row_; the
    // copy stays valid through that.
    const std::string id = row_.id;
    if (hasArrows()) {
        const Geometry g = geometry();
        // Press and release must both fall in the same arrow's box. A press on an arrow let go
        // elsewhere in the row ends as a plain click, and so does one in the padding above or
        // below the arrow.
        for (auto [box, direction] : {std::pair{g.left, -1}, std::pair{g.right, +1}})
            if (box.contains(at) && box.contains(pressedAt_)) {
                // A disabled arrow takes the click and does nothing.
                if (row_.enabled) emit arrowPressed(id, direction);
                // Returning here keeps an arrow press from also being reported as a click on the
                // row.
                return;
            }
    }
    emit clicked(id);
}

}  // namespace halvane
