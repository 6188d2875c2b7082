#include "panels/WrappedText.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace halvane {

namespace {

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
    QTextLayout layout(text, font);
    return layOut(layout, width);
}

void WrappedText::draw(QPainter& painter, const QString& text, const QFont& font, const QPointF& at,
                       double width, const QColor& color)
{
    if (text.isEmpty()) return;
    QTextLayout layout(text, font);
    layOut(layout, width);
    painter.save();
    painter.setPen(color);
    layout.draw(&painter, at);
    painter.restore();
}

}  // namespace halvane
