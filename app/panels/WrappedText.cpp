#include "panels/WrappedText.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace halvane {

namespace {

// The text with every "\n" as a line separator, which ends a line: a layout takes a bare "\n" for
// no character at all and runs the two lines together. The length stays the same.
QString broken(const QString& text)
{
    return QString(text).replace(u'\n', QChar::LineSeparator);
}

// Lays the text out line under line; returns the total height.
double layOut(QTextLayout& layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition({0, y});
        y += line.height();
    }
    layout.endLayout();
    return y;
}

}  // namespace

double WrappedText::height(const QString& text, const QFont& font, double width)
{
    if (text.isEmpty()) return 0;
    QTextLayout layout(broken(text), font);
    return layOut(layout, width);
}

QStringList WrappedText::lines(const QString& text, const QFont& font, double width)
{
    QStringList result;
    if (text.isEmpty()) return result;
    QTextLayout layout(broken(text), font);
    layOut(layout, width);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        if (part.endsWith(u'\n')) part.chop(1);
        result << part;
    }
    return result;
}

void WrappedText::draw(QPainter& painter, const QString& text, const QFont& font, const QPointF& at, double width,
                       const QColor& color, double room)
{
    if (text.isEmpty()) return;
    QTextLayout layout(broken(text), font);
    layOut(layout, width);
    painter.save();
    painter.setPen(color);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Lines lie one under the other: after the first that does not fit, none does.
        if (line.y() + line.height() > room + 0.01) break;
        line.draw(&painter, at);
    }
    painter.restore();
}

}  // namespace halvane
