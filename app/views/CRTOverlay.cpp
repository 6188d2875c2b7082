#include "views/CRTOverlay.h"

#include "views/DecorationAccessible.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

constexpr double vignetteInner = 380;
constexpr double vignetteOuter = 1100;

QColor lineColor(std::int64_t stage)
{
    QColor line(Qt::black);
    line.setAlphaF(float(CRTOverlay::scanlineOpacity(stage)));
    return line;
}

// The vignette of a layer whose middle is `centre`, over `area`.
void paintVignette(QPainter& painter, QPointF centre, const QRectF& area)
{
    QRadialGradient vignette(centre, vignetteOuter);
    QColor dark(Qt::black);
    dark.setAlphaF(0.8f);
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(vignetteInner / vignetteOuter, Qt::transparent);
    vignette.setColorAt(1, dark);
    painter.fillRect(area, vignette);
}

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
    // One path, one fill.
    QPainterPath lines = scanlines(rect.width(), rect.height());
    lines.setFillRule(Qt::WindingFill);
    painter.fillPath(lines, lineColor(stage));
    paintVignette(painter, QPointF(rect.width() / 2, rect.height() / 2), QRectF(0, 0, rect.width(), rect.height()));
    painter.restore();
}

bool CRTOverlay::clearOf(QSizeF size, const QRectF& area)
{
    // The clear middle is a disc: a rectangle lies in it when its four corners do.
    const QPointF centre(size.width() / 2, size.height() / 2);
    for (const QPointF& corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        const QPointF d = corner - centre;
        if (d.x() * d.x() + d.y() * d.y() > vignetteInner * vignetteInner) return false;
    }
    return true;
}

bool CRTOverlay::stale() const
{
    return picture_.isNull() || pictureSize_ != size() || pictureRatio_ != devicePixelRatioF();
}

void CRTOverlay::drawPicture()
{
    const qreal ratio = devicePixelRatioF();
    const auto across = [ratio](int points) { return std::max(1, int(std::ceil(points * ratio / pictureScale))); };
    const QSize pixels(across(width()), across(height()));
    // A new size lets the old picture go first.
    if (picture_.size() != pixels) {
        picture_ = QPixmap();
        picture_ = QPixmap(pixels);
    }
    picture_.fill(Qt::transparent);
    // The picture laid exactly over the glass: each of its pixels covers `pictureScale` of the
    // window's each way, the last ones a little less.
    QPainter on(&picture_);
    on.scale(pixels.width() / double(width()), pixels.height() / double(height()));
    paintVignette(on, QPointF(width() / 2.0, height() / 2.0), QRectF(rect()));
    pictureSize_ = size();
    pictureRatio_ = ratio;
}

void CRTOverlay::prepare()
{
    painted_ = true;
    if (stale() && !size().isEmpty()) drawPicture();
}

void CRTOverlay::paintEvent(QPaintEvent* event)
{
    // The window's first frame draws the vignette straight, and its picture can wait for the next
    // repaint.
    const bool straight = stale() && !painted_;
    painted_ = true;
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    // On whole device rows a line is a plain fill; between them its edges are blended.
    painter.setRenderHint(QPainter::Antialiasing, ratio != std::floor(ratio));
    const QColor line = lineColor(stage_);
    // Each pixel of the picture is copied as it is to the block of the window's it covers (the
    // vignette changes by about a shade across a block): a block reaches this far into the clear
    // middle.
    const double blur = pictureScale / ratio + 1;
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        // The rows y = 2, 5, 8, … crossing `r`, from one above it (a line partly in its first
        // device row) to one below it.
        const int first = r.top() - 3 + ((2 - r.top()) % 3 + 3) % 3;
        for (int y = std::max(2, first); y <= r.bottom() + 1; y += 3)
            painter.fillRect(QRectF(r.left(), y, r.width(), 1), line);
        if (clearOf(QSizeF(size()), QRectF(r).adjusted(-blur, -blur, blur, blur))) continue;
        if (straight) {
            paintVignette(painter, QPointF(width() / 2.0, height() / 2.0), QRectF(r));
            continue;
        }
        if (stale()) drawPicture();
        painter.drawPixmap(QRectF(rect()), picture_, QRectF(picture_.rect()));
    }
}

}  // namespace halvane
