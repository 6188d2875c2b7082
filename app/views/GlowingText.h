#pragma once
// Text that glows: a faint copy of it laid around itself at the glow's radius, in the eight
// directions, then the text itself in full over them.

#include <QColor>

class QPixmap;
class QTextLayout;

namespace halvane {

// The strength of each of the eight faint copies.
inline constexpr double haloStrength = 0.55 / 10;

// Draws `layout` at (radius, radius) into `target` with its halo reaching `radius` logical pixels
// around it; a radius of 0 draws the text alone. The eight copies are one picture of the text laid
// down eight times when the radius is a whole number of the target's pixels, and the text drawn
// eight more times otherwise.
void drawGlowing(QPixmap& target, const QTextLayout& layout, const QColor& colour, int radius);

}  // namespace halvane
