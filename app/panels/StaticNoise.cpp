/*
 * Paints a field of dots whose places follow entirely from one seed, so a repaint with the same
 * seed gives the same picture. While the timer runs, tick() derives the seed from the clock and
 * asks for a repaint when it has changed. Theme changes and live_ both go through refreshTimer(),
 * which starts or stops that timer.
 */
#include "panels/StaticNoise.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>

namespace halvane {

namespace {

constexpr std::uint64_t multiplier = 6364136223846793005ull;
constexpr std::uint64_t increment = 1442695040888963407ull;
constexpr std::uint64_t resolution = 10000;
// 2001-01-01 00:00:00 UTC in Unix milliseconds.
constexpr qint64 referenceMs = 978307200000ll;

}  // namespace

double StaticNoise::Dots::fraction()
{
    state_ = state_ * multiplier + increment;
    // The low bits of such a generator repeat soonest, so the upper 31 are used. The result runs
    // from 0 to 0.9999 in steps of 0.0001.
    return double((state_ >> 33) % resolution) / double(resolution);
}

QPointF StaticNoise::Dots::next(const QSizeF& size)
{
    const double r1 = fraction();
    const double r2 = fraction();
    // The remainders keep a dot inside the picture; for a positive size they are W·r1 and H·r2.
    const double w = size.width();
    const double h = size.height();
    return {w > 0 ? std::fmod(w * r1, w) : 0.0, h > 0 ? std::fmod(h * r2, h) : 0.0};
}

StaticNoise::StaticNoise(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    frames_.setInterval(frameInterval);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &StaticNoise::tick);
}

void StaticNoise::setTheme(const Theme& theme)
{
    theme_ = theme;
    refreshTimer();
    update();
}

std::uint64_t StaticNoise::seedAt(double seconds)
{
    const double eighths = std::trunc(seconds * seedRate);
    // Written as a negation so that NaN gives 0 too. Otherwise 1.3 seconds is 10.4 eighths, hence
    // seed 10.
    if (!(eighths > 0)) return 0;
    // As a double this literal is 2 to the 64th; converting a value that large to the integer type
    // would be undefined.
    if (eighths >= 18446744073709551615.0) return ~std::uint64_t(0);
    return std::uint64_t(eighths);
}

double StaticNoise::clock()
{
    return double(QDateTime::currentMSecsSinceEpoch() - referenceMs) / 1000.0;
}

std::uint64_t StaticNoise::seed() const
{
    return theme_.effects ? frameSeed_ : stillSeed;
}

QColor StaticNoise::dotColor() const
{
    return withOpacity(theme_.dim(), dotOpacity);
}

void StaticNoise::paintEvent(QPaintEvent*)
{
    const QSizeF size = this->size();
    if (size.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = dotColor();
    Dots dots(seed());
    for (int i = 0; i < dotsPerFrame; ++i) painter.fillRect(QRectF(dots.next(size), QSizeF(dotSize, dotSize)), color);
}

void StaticNoise::refreshTimer()
{
    const bool run = theme_.effects && live_.live();
    // Starting a running timer again would restart its interval, so an unchanged state is left
    // alone.
    if (run == frames_.isActive()) return;
    if (run) {
        // Brings the seed up to date at once instead of after the first interval.
        tick();
        frames_.start();
    } else {
        frames_.stop();
    }
}

void StaticNoise::tick()
{
    const std::uint64_t now = seedAt(clock());
    // The interval is shorter than an eighth of a second, so some ticks find nothing new: 0.12 s
    // still gives seed 0, 0.24 s gives 1.
    if (now == frameSeed_) return;
    frameSeed_ = now;
    update();
}

}  // namespace halvane
