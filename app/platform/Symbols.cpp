#include "platform/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace halvane {

// A plain stand-in until the shared pictures arrive: a bulb, a struck-out bulb and a chevron.
void paintSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    if (name == "lightbulb.fill" || name == "lightbulb.slash") {
        const QRectF globe(r.left() + s * 0.2, r.top(), s * 0.6, s * 0.62);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        if (name == "lightbulb.fill") painter.drawEllipse(globe);
        painter.drawRect(QRectF(r.left() + s * 0.35, r.top() + s * 0.66, s * 0.3, s * 0.24));
        if (name == "lightbulb.slash") {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(color, std::max(1.0, s * 0.1)));
            painter.drawEllipse(globe);
            painter.drawLine(QPointF(r.left() + s * 0.1, r.top() + s * 0.05), QPointF(r.right() - s * 0.1, r.bottom() - s * 0.05));
        }
    } else if (name == "chevron.right") {
        painter.setPen(QPen(color, std::max(1.0, s * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(r.left() + s * 0.35, r.top() + s * 0.15);
        path.lineTo(r.left() + s * 0.7, r.center().y());
        path.lineTo(r.left() + s * 0.35, r.bottom() - s * 0.15);
        painter.drawPath(path);
    }
    painter.restore();
}

}  // namespace halvane
