#pragma once
// A paragraph of a panel's list broken into lines at a given width: at every "\n", at word
// boundaries, and anywhere inside a word too long for one line. A row measures its height with it
// and then draws the same lines.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <limits>

class QPainter;

namespace halvane {

struct WrappedText {
    // The height of `text` laid out at `width`; 0 for an empty text.
    static double height(const QString& text, const QFont& font, double width);
    // The text of each line laid out at `width`, without the "\n" that ended it.
    static QStringList lines(const QString& text, const QFont& font, double width);
    // Draws the lines with the first one's top left corner at `at`. Only lines that end within
    // `room` below `at` are drawn: a cut falls between two lines, never through one.
    static void draw(QPainter& painter, const QString& text, const QFont& font, const QPointF& at, double width,
                     const QColor& color, double room = std::numeric_limits<double>::infinity());
};

}  // namespace halvane
