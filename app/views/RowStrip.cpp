#include "views/RowStrip.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace halvane {

int RowStrip::rowsFor(int width, double ratio, int least)
{
    const double rowBytes = std::max(1.0, std::ceil(width * ratio) * std::ceil(ratio) * 4);
    return std::max(least, int(budget / rowBytes));
}

QRect RowStrip::exposed(const QPainter& painter, const QRect& bounds)
{
    if (painter.hasClipping()) return painter.clipBoundingRect().toAlignedRect() & bounds;
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion system = engine ? engine->systemClip() : QRegion();
    if (system.isEmpty()) return bounds;
    return painter.deviceTransform().inverted().mapRect(QRectF(system.boundingRect())).toAlignedRect() & bounds;
}

const QImage& RowStrip::draw(QWidget& view, const QRect& stretch)
{
    const QSize size(int(std::ceil(stretch.width() * ratio_)), int(std::ceil(rows_ * ratio_)));
    if (picture_.size() != size) {
        picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio_);
    }
    picture_.fill(Qt::transparent);
    // Drawn as a picture of the view made for its effect would hold it: its children, and its
    // own background only if it fills one itself.
    view.render(&picture_, QPoint(), QRegion(stretch), QWidget::DrawChildren);
    return picture_;
}

}  // namespace halvane
