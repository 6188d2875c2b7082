#pragma once
// Light spilling around the title screen's letters: a shape's silhouette softened as a lens out of
// focus softens it, for the glow behind the title and the main menu item, and for the whole title
// while it is still coming into focus.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

namespace halvane {

// Softens `image` (premultiplied ARGB) in place: a radius as a shadow's radius, in the image's
// own pixels; nothing changes at a radius below half a pixel, and one past 256 softens as 256.
void blur(QImage& image, double radius);

// Draws `text` at `baseline` with a glow of `glow` around it, `radius` logical pixels wide. A
// transparent glow colour or a zero radius draws no glow.
void paintGlowingText(QPainter& painter, const QFont& font, const QPointF& baseline, const QString& text,
                      const QColor& colour, const QColor& glow, double radius);

}  // namespace halvane
