/*
 * Draws a fixed set of named pictograms as vector shapes. paintSymbol turns away names that
 * hasSymbol does not know, saves the painter, maps a unit square onto the box, then fills or
 * strokes the shape in coordinates from 0 to 1. A new symbol therefore needs both its name in
 * hasSymbol and a branch in paintSymbol; with the name alone it passes the check and paints
 * nothing.
 */
#include "platform/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace halvane {

namespace {

// Every symbol is drawn in a unit square and scaled into the largest square that fits the box.
void inUnitSquare(QPainter& painter, const QRectF& box)
{
    // A 120 by 40 box gives a side of 40, centred. The painter's transform stays changed, so the
    // caller must save and restore it.
    const double side = std::min(box.width(), box.height());
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side, side);
}

QPainterPath gear()
{
    constexpr int teeth = 8;
    constexpr double outer = 0.48, inner = 0.36, hole = 0.15;
    QPainterPath path;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth is a flat top between two flanks: four corners per tooth.
        const double step = 2 * std::numbers::pi / (teeth * 4);
        // Half a step back centres each tooth on its direction: with steps of 11.25 degrees, the
        // first tooth's outer corners fall at -5.625 and 5.625 degrees, the inner ones after it at
        // 16.875 and 28.125.
        const double angle = i * step - step / 2;
        const double radius = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point(0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle));
        if (i == 0) path.moveTo(point);
        else path.lineTo(point);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(0.5, 0.5), hole, hole);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QPainterPath bulb()
{
    QPainterPath path;
    path.addEllipse(QPointF(0.5, 0.38), 0.28, 0.28);
    QPainterPath neck;
    neck.moveTo(0.32, 0.52);
    neck.lineTo(0.68, 0.52);
    neck.lineTo(0.62, 0.74);
    neck.lineTo(0.38, 0.74);
    neck.closeSubpath();
    // Merged because the neck overlaps the circle: merely appended, its edges would show inside
    // the bulb when lightbulb.slash strokes the outline.
    path = path.united(neck);
    path.addRoundedRect(QRectF(0.38, 0.78, 0.24, 0.06), 0.02, 0.02);
    path.addRoundedRect(QRectF(0.41, 0.87, 0.18, 0.06), 0.02, 0.02);
    return path;
}

QPainterPath pointer()
{
    QPainterPath path;
    path.moveTo(0.25, 0.05);
    path.lineTo(0.25, 0.82);
    path.lineTo(0.43, 0.65);
    path.lineTo(0.56, 0.95);
    path.lineTo(0.67, 0.90);
    path.lineTo(0.54, 0.61);
    path.lineTo(0.78, 0.61);
    path.closeSubpath();
    return path;
}

}  // namespace

bool hasSymbol(const QString& name)
{
    return name == "gearshape" || name == "xmark" || name == "lightbulb.fill" || name == "lightbulb.slash"
        || name == "chevron.right" || name == "cursorarrow";
}

void paintSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color)
{
    if (!hasSymbol(name) || box.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    inUnitSquare(painter, box);
    // Pen widths scale with the square too: 0.11 in a 20-pixel box is 2.2 pixels.
    QPen stroke(color, 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (name == "gearshape") {
        painter.fillPath(gear(), color);
    } else if (name == "xmark") {
        painter.setPen(stroke);
        painter.drawLine(QPointF(0.2, 0.2), QPointF(0.8, 0.8));
        painter.drawLine(QPointF(0.8, 0.2), QPointF(0.2, 0.8));
    } else if (name == "lightbulb.fill") {
        painter.fillPath(bulb(), color);
    } else if (name == "lightbulb.slash") {
        // A spent hint: the bulb's outline, struck through.
        painter.setPen(QPen(color, 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(bulb());
        painter.setPen(stroke);
        painter.drawLine(QPointF(0.18, 0.1), QPointF(0.82, 0.9));
    } else if (name == "chevron.right") {
        painter.setPen(stroke);
        painter.drawPolyline(QPolygonF({QPointF(0.35, 0.15), QPointF(0.68, 0.5), QPointF(0.35, 0.85)}));
    } else if (name == "cursorarrow") {
        painter.fillPath(pointer(), color);
        // A light pointer gets a black rim and a dark one a white rim, so its edge shows on either
        // background.
        painter.setPen(QPen(color.lightness() > 128 ? Qt::black : Qt::white, 0.04));
        painter.drawPath(pointer());
    }
    painter.restore();
}

}  // namespace halvane
