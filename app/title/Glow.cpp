#include "title/Glow.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace halvane {

namespace {

// Three box widths whose passes together come close to a Gaussian of deviation `sigma`.
std::array<int, 3> boxesFor(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) out[std::size_t(i)] = i < m ? lower : upper;
    return out;
}

// One box pass along rows (`horizontal`) or columns with half-width r.
void boxPass(QImage& image, int r, bool horizontal)
{
    if (r <= 0) return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * r + 1;
    std::vector<std::uint32_t> copy(static_cast<std::size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[line];
        };
        for (int i = 0; i < length; ++i) copy[std::size_t(i)] = at(i);
        // Outside the image counts as transparent.
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length) return;
            const std::uint32_t p = copy[std::size_t(i)];
            sum[0] += sign * int(qAlpha(p));
            sum[1] += sign * int(qRed(p));
            sum[2] += sign * int(qGreen(p));
            sum[3] += sign * int(qBlue(p));
        };
        for (int i = -r; i <= r; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - r, -1);
            add(i + r + 1, 1);
        }
    }
}

}  // namespace

void blur(QImage& image, double radius)
{
    if (!(radius >= 0.5) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int box : boxesFor(radius / 2)) {
        const int r = (box - 1) / 2;
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
}

void paintGlowingText(QPainter& painter, const QFont& font, const QPointF& baseline, const QString& text,
                      const QColor& colour, const QColor& glow, double radius)
{
    if (glow.alpha() > 0 && radius > 0) {
        const QFontMetricsF metrics(font);
        const double pad = std::ceil(radius * 2);
        const QRectF box = metrics.boundingRect(text).translated(baseline).adjusted(-pad, -pad, pad, pad);
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        QImage halo((box.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        halo.setDevicePixelRatio(dpr);
        halo.fill(Qt::transparent);
        {
            QPainter p(&halo);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(glow);
            p.drawText(baseline - box.topLeft(), text);
        }
        blur(halo, radius * dpr);
        painter.drawImage(box.topLeft(), halo);
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(baseline, text);
}

}  // namespace halvane
