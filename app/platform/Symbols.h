#pragma once
// The handful of small pictograms the interface shows (the settings gear, the close cross, the
// hint bulb, the chevron, the pointer), drawn as paths so they look the same on every desktop.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace halvane {

// Draws the symbol `name` ("gearshape", "xmark", "lightbulb.fill", "lightbulb.slash",
// "chevron.right", "cursorarrow") centred in `box` in `color`; an unknown name draws nothing.
void paintSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color);

// Whether `name` is one of the symbols above.
bool hasSymbol(const QString& name);

}  // namespace halvane
