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
        // The eight places around the text.
        const auto around = [radius](auto&& lay) {
            for (int dx = -radius; dx <= radius; dx += radius)
                for (int dy = -radius; dy <= radius; dy += radius)
                    if (dx || dy) lay(dx, dy);
        };
        const qreal step = radius * target.devicePixelRatio();
        if (step == std::floor(step)) {
            // The faint text drawn once, then laid down around itself: each copy lands on whole
            // pixels, so it covers each pixel as the text drawn there would.
            QImage faint(target.size(), QImage::Format_ARGB32_Premultiplied);
            faint.setDevicePixelRatio(target.devicePixelRatio());
            faint.fill(Qt::transparent);
            {
                QPainter ink(&faint);
                ink.setRenderHint(QPainter::TextAntialiasing);
                ink.setPen(halo);
                layout.draw(&ink, QPointF(radius, radius));
            }
            around([&](int dx, int dy) { painter.drawImage(QPointF(dx, dy), faint); });
        } else {
            painter.setPen(halo);
            around([&](int dx, int dy) { layout.draw(&painter, QPointF(radius + dx, radius + dy)); });
        }
    }
    painter.setPen(colour);
    layout.draw(&painter, QPointF(radius, radius));
}

}  // namespace halvane
