#pragma once
// The few small pictures the game's screens use (a gear, a cross, bulbs, a chevron, a pointer),
// drawn as paths so they look alike everywhere and need no icon theme.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace halvane {

// Draws the picture `name` fitted into `box` in `color`; an unknown name draws nothing.
void paintSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color);

}  // namespace halvane
