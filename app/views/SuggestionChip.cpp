#include "views/SuggestionChip.h"

#include <QPainter>
#include <QPainterPath>

namespace halvane {

namespace {
constexpr int padX = 10;
constexpr int padY = 5;
constexpr double radius = 5;
}  // namespace

SuggestionChip::SuggestionChip(std::string command, const QString& label, QWidget* parent)
    : QAbstractButton(parent), command_(std::move(command))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SuggestionChip::setTheme(const Theme& theme)
{
    theme_ = theme;
    setFont(theme_.monoFont(12));
    updateGeometry();
    update();
}

QSize SuggestionChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void SuggestionChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor c = (theme_.hc || theme_.stage > 0) ? theme_.p().fg : theme_.mono();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor fill = c;
    fill.setAlphaF(isDown() ? 0.16f : 0.07f);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(theme_.border(), 1));
    painter.drawPath(shape);
    painter.setPen(c);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace halvane
