#include "views/GlowingText.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

#include <cmath>

namespace halvane {

void drawGlowing(QPixmap& target, const QTextLayout& layout, const QColor& colour, int radius)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (radius > 0) {
        QColor halo = colour;
        halo.setAlphaF(float(haloStrength));
        const qreal ratio = target.devicePixelRatio();
        const qreal step = radius * ratio;
        if (step == std::floor(step)) {
            // The faint text drawn once, then laid down around itself: each copy lands on whole
            // pixels, so it covers each pixel as the text drawn there would.
            QImage faint(target.size(), QImage::Format_ARGB32_Premultiplied);
            faint.setDevicePixelRatio(ratio);
            faint.fill(Qt::transparent);
            {
                QPainter ink(&faint);
                ink.setRenderHint(QPainter::TextAntialiasing);
                ink.setPen(halo);
                layout.draw(&ink, QPointF(radius, radius));
            }
            for (int dx = -radius; dx <= radius; dx += radius)
                for (int dy = -radius; dy <= radius; dy += radius)
                    if (dx || dy) painter.drawImage(QPointF(dx, dy), faint);
        } else {
            painter.setPen(halo);
            for (int dx = -radius; dx <= radius; dx += radius)
                for (int dy = -radius; dy <= radius; dy += radius)
                    if (dx || dy) layout.draw(&painter, QPointF(radius + dx, radius + dy));
        }
    }
    painter.setPen(colour);
    layout.draw(&painter, QPointF(radius, radius));
}

}  // namespace halvane
