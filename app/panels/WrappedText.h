#pragma once
// A paragraph of a panel's list broken into lines at a given width: at word boundaries, and
// anywhere inside a word too long for one line. A row measures its height with it and then
// draws the same lines.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace halvane {

struct WrappedText {
    // The height of `text` laid out at `width`; 0 for an empty text.
    static double height(const QString& text, const QFont& font, double width);
    // Draws the lines with the first one's top left corner at `at`.
    static void draw(QPainter& painter, const QString& text, const QFont& font, const QPointF& at,
                     double width, const QColor& color);
};

}  // namespace halvane
