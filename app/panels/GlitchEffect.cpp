#include "panels/GlitchEffect.h"

#include "views/RowStrip.h"

#include <QDateTime>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halvane {

namespace {

// A well-mixed 32-bit hash of two numbers, as a fraction in [0, 1).
double noise(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return double(h) / 4294967296.0;
}

}  // namespace

GlitchEffect::GlitchEffect(QObject* parent) : QGraphicsEffect(parent)
{
    frames_.setInterval(frameInterval);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &GlitchEffect::redraw);
}

void GlitchEffect::setAmount(double amount)
{
    if (!std::isfinite(amount)) amount = 0;
    amount = std::clamp(amount, 0.0, 1.0);
    if (amount == amount_) return;
    const bool was = amount_ >= threshold;
    amount_ = amount;
    const bool now = amount_ >= threshold;
    if (now && !frames_.isActive()) frames_.start();
    if (!now) frames_.stop();
    if (was || now) redraw();
}

void GlitchEffect::redraw()
{
    update();
    // The view's own update covers only what its children leave uncovered: a child that fills
    // its part (the transcript in its scroll view) would keep the frame it showed last.
    if (auto* view = qobject_cast<QWidget*>(parent()))
        for (QWidget* child : view->findChildren<QWidget*>()) child->update();
}

double GlitchEffect::clock()
{
    return double(QDateTime::currentMSecsSinceEpoch() % 1000000) / 1000.0;
}

std::vector<GlitchEffect::Band> GlitchEffect::bands(double time, double amount, int height)
{
    std::vector<Band> out;
    if (height <= 0 || !(amount >= threshold)) return out;
    amount = std::min(amount, 1.0);
    // A new tear every frame: the frame number seeds the bands.
    const auto frame = static_cast<std::uint32_t>(std::llround(std::floor(time * 30.0)));
    const double reach = maxShift * amount;
    std::uint32_t index = 0;
    for (int top = 0; top < height; ++index) {
        const int h = std::min(height - top, 3 + int(noise(frame, index * 3) * (tallestBand - 2)));
        // Stronger pulses tear more bands; the rest stay in place.
        int shift = 0;
        if (noise(frame, index * 3 + 1) < 0.25 + 0.6 * amount)
            shift = int(std::lround((noise(frame, index * 3 + 2) * 2.0 - 1.0) * reach));
        out.push_back({top, h, shift});
        top += h;
    }
    return out;
}

void GlitchEffect::draw(QPainter* painter)
{
    if (amount_ < threshold) {
        drawSource(painter);
        return;
    }
    auto* view = qobject_cast<QWidget*>(parent());
    if (!view || view->graphicsEffect() != this) {
        drawWhole(painter);
        return;
    }
    // Bands slide only sideways, so each band is drawn from its own rows: the view is drawn a
    // strip of whole bands at a time, and only the strips the screen is drawing now.
    const QRect bounds = view->rect();
    const QRect shown = RowStrip::exposed(*painter, bounds);
    if (shown.isEmpty()) return;
    const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const int rows = std::min(RowStrip::rowsFor(bounds.width(), ratio, tallestBand), bounds.height());
    const std::vector<Band> torn = bands(clock(), amount_, bounds.height());
    RowStrip strip(rows, ratio);

    painter->save();
    painter->setClipRect(bounds, Qt::IntersectClip);
    for (size_t first = 0; first < torn.size();) {
        // The strip: as many whole bands from `first` as fit.
        size_t end = first;
        while (end < torn.size() && torn[end].top + torn[end].height - torn[first].top <= rows) ++end;
        end = std::max(end, first + 1);
        const int top = torn[first].top;
        const int bottom = torn[end - 1].top + torn[end - 1].height;
        if (top <= shown.bottom() && bottom > shown.top()) {
            const QRect stretch(0, top, bounds.width(), bottom - top);
            const QImage& picture = strip.draw(*view, stretch);
            for (size_t i = first; i < end; ++i) {
                const Band& band = torn[i];
                const QRectF from(0, (band.top - top) * ratio, bounds.width() * ratio, band.height * ratio);
                painter->drawImage(QRectF(band.shift, band.top, bounds.width(), band.height), picture, from);
            }
        }
        first = end;
    }
    painter->restore();
}

void GlitchEffect::drawWhole(QPainter* painter)
{
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull()) return;
    const double ratio = picture.devicePixelRatio();
    const QSizeF size = picture.deviceIndependentSize();
    const QRectF bounds(QPointF(offset), size);

    painter->save();
    painter->setClipRect(bounds, Qt::IntersectClip);
    for (const Band& band : bands(clock(), amount_, int(std::ceil(size.height())))) {
        const QRectF from(0, band.top * ratio, picture.width(), band.height * ratio);
        const QRectF to(offset.x() + band.shift, offset.y() + band.top, size.width(), band.height);
        painter->drawPixmap(to, picture, from);
    }
    painter->restore();
}

}  // namespace halvane
