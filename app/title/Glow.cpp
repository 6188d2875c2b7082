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

// Averages of every sum a box of `window` pixels can hold: a look-up in place of a division.
std::vector<std::uint8_t> averages(int window)
{
    std::vector<std::uint8_t> out(std::size_t(255 * window + 1));
    for (std::size_t sum = 0; sum < out.size(); ++sum) out[sum] = std::uint8_t(sum / std::size_t(window));
    return out;
}

// A pixel's four channels spread into the four 16-bit lanes of one word (blue lowest, alpha
// highest): the sums of a box's channels then add and drop as one number. A lane holds the sum of
// up to 257 channels of 255.
std::uint64_t spread(std::uint32_t p)
{
    std::uint64_t x = p;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

// The pixel whose channels are the means of the box's summed channels.
std::uint32_t meanOf(std::uint64_t sum, const std::vector<std::uint8_t>& mean)
{
    return std::uint32_t(mean[std::size_t(sum >> 48)]) << 24 | std::uint32_t(mean[std::size_t((sum >> 32) & 0xffff)]) << 16 |
           std::uint32_t(mean[std::size_t((sum >> 16) & 0xffff)]) << 8 | std::uint32_t(mean[std::size_t(sum & 0xffff)]);
}

// One box pass along rows with half-width r: each pixel becomes the mean of the 2r + 1 pixels
// centred on it in its row, outside the image counting as transparent.
void rowPass(QImage& image, int r, const std::vector<std::uint8_t>& mean)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint64_t> spreadRow(static_cast<std::size_t>(w));
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + stride * y);
        bool clear = true;
        for (int i = 0; i < w; ++i) {
            spreadRow[std::size_t(i)] = spread(row[i]);
            clear = clear && row[i] == 0;
        }
        // A clear row stays clear.
        if (clear) continue;
        std::uint64_t sum = 0;
        for (int i = 0; i <= r && i < w; ++i) sum += spreadRow[std::size_t(i)];
        for (int i = 0; i < w; ++i) {
            row[i] = meanOf(sum, mean);
            if (i - r >= 0) sum -= spreadRow[std::size_t(i - r)];
            if (i + r + 1 < w) sum += spreadRow[std::size_t(i + r + 1)];
        }
    }
}

// The same along columns, a whole row of columns at a time so the image is walked in order. A row
// is still needed as it was for r rows after it is written: the last r + 1 are kept aside.
void columnPass(QImage& image, int r, const std::vector<std::uint8_t>& mean)
{
    const int w = image.width();
    const int h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto rowAt = [&](int y) { return reinterpret_cast<std::uint32_t*>(bits + stride * y); };
    std::vector<std::uint32_t> kept(std::size_t(w) * std::size_t(r + 1));
    std::vector<std::uint64_t> sum(std::size_t(w), 0);
    const auto add = [&](const std::uint32_t* row) {
        for (int x = 0; x < w; ++x) sum[std::size_t(x)] += spread(row[x]);
    };
    const auto drop = [&](const std::uint32_t* row) {
        for (int x = 0; x < w; ++x) sum[std::size_t(x)] -= spread(row[x]);
    };
    for (int y = 0; y <= r && y < h; ++y) add(rowAt(y));
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = rowAt(y);
        std::uint32_t* before = kept.data() + std::ptrdiff_t(y % (r + 1)) * w;
        std::copy(row, row + w, before);
        for (int x = 0; x < w; ++x) row[x] = meanOf(sum[std::size_t(x)], mean);
        if (y - r >= 0) drop(kept.data() + std::ptrdiff_t((y - r) % (r + 1)) * w);
        if (y + r + 1 < h) add(rowAt(y + r + 1));
    }
}

}  // namespace

void blur(QImage& image, double radius)
{
    if (!(radius >= 0.5) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int box : boxesFor(radius / 2)) {
        // A box wider than a lane can sum is as wide as the widest it can.
        const int r = std::min((box - 1) / 2, 128);
        if (r <= 0) continue;
        const std::vector<std::uint8_t> mean = averages(2 * r + 1);
        rowPass(image, r, mean);
        columnPass(image, r, mean);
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
