#pragma once
// A few rows of a view drawn into a small picture, stretch after stretch: how an effect on a
// view (a panel fading in, the glitch's torn bands) draws the view without a picture of all of
// it. One strip serves all the stretches of one drawing and is let go when the drawing ends; a
// strip across a wide view is mapped on its own and handed back whole, so that no frame leaves
// a hole in the heap behind it.

#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

namespace halvane {

class RowStrip {
public:
    // The most a strip holds, in bytes: a small part of a picture of the window.
    static constexpr int budget = 256 * 1024;

    // How many rows a strip of a view `width` pixels wide holds at `ratio` device pixels a
    // pixel: as many as fit the budget, and never fewer than `least`.
    static int rowsFor(int width, double ratio, int least);

    // The part of `bounds` (in the painter's own coordinates) that the painting under way will
    // show: the painter's clip, or the one the system set for this paint; all of `bounds` when
    // neither is set.
    static QRect exposed(const QPainter& painter, const QRect& bounds);

    // A strip `rows` rows tall at `ratio` device pixels a pixel.
    RowStrip(int rows, double ratio) : rows_(rows), ratio_(ratio) {}

    // Draws `stretch` of `view` (its children with it, but not its own effect when called from
    // that effect's drawing) into the strip, at its top, over a transparent ground, and returns
    // the strip. The stretch lies inside the view and is at most the strip's rows tall.
    const QImage& draw(QWidget& view, const QRect& stretch);

    // The part of the strip a stretch `size` fills, in the strip's own pixels.
    QRectF source(QSize size) const { return QRectF(0, 0, size.width() * ratio_, size.height() * ratio_); }

private:
    int rows_;
    double ratio_;
    QImage picture_;
};

}  // namespace halvane
