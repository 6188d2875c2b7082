#include "views/CRTOverlay.h"

#include "views/DecorationAccessible.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace halvane {

namespace {

constexpr double vignetteInner = 380;
constexpr double vignetteOuter = 1100;

}  // namespace

CRTOverlay::CRTOverlay(QWidget* parent) : QWidget(parent)
{
    DecorationAccessible::decorate(*this);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CRTOverlay::setStage(std::int64_t stage)
{
    if (stage == stage_) return;
    stage_ = stage;
    update();
}

QPainterPath CRTOverlay::scanlines(double width, double height)
{
    QPainterPath path;
    for (double y = 2; y < height; y += 3) path.addRect(QRectF(0, y, width, 1));
    return path;
}

double CRTOverlay::scanlineOpacity(std::int64_t stage)
{
    return stage == 0 ? 0.32 : 0.22;
}

void CRTOverlay::paint(QPainter& painter, const QRectF& rect, std::int64_t stage)
{
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor line(Qt::black);
    line.setAlphaF(float(scanlineOpacity(stage)));
    // One path, one fill.
    QPainterPath lines = scanlines(rect.width(), rect.height());
    lines.setFillRule(Qt::WindingFill);
    painter.fillPath(lines, line);

    QRadialGradient vignette(QPointF(rect.width() / 2, rect.height() / 2), vignetteOuter);
    QColor dark(Qt::black);
    dark.setAlphaF(0.8f);
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(vignetteInner / vignetteOuter, Qt::transparent);
    vignette.setColorAt(1, dark);
    painter.fillRect(QRectF(0, 0, rect.width(), rect.height()), vignette);
    painter.restore();
}

bool CRTOverlay::stale() const
{
    return picture_.isNull() || pictureStage_ != stage_ || picture_.size() != size() * devicePixelRatioF();
}

void CRTOverlay::drawPicture()
{
    const qreal ratio = devicePixelRatioF();
    // A new stage draws over the same picture; a new size lets the old one go first.
    if (picture_.size() != size() * ratio) {
        picture_ = QPixmap();
        picture_ = QPixmap(size() * ratio);
    }
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter on(&picture_);
    paint(on, QRectF(rect()), stage_);
    pictureStage_ = stage_;
}

void CRTOverlay::prepare()
{
    painted_ = true;
    if (stale()) drawPicture();
}

void CRTOverlay::paintEvent(QPaintEvent* event)
{
    // The window's first frame is drawn straight: making the picture (a window of fresh memory)
    // costs more than drawing the glass once, and can wait for the next repaint.
    if (stale() && !painted_) {
        painted_ = true;
        QPainter painter(this);
        painter.setClipRegion(event->region());
        paint(painter, QRectF(rect()), stage_);
        return;
    }
    if (stale()) drawPicture();
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    // One rectangle at a time, each its own clip: a plain blend rather than a clipped fill.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawPixmap(r, picture_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }
}

}  // namespace halvane
