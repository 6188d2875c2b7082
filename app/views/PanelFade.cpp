/*
 * Draws the panel through a reused strip image while its opacity lies between the ends, and hands
 * over to Qt's ordinary source drawing at full strength. Near zero it draws nothing.
 */
#include "views/PanelFade.h"

#include "views/RowStrip.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace halvane {

PanelFade::PanelFade(QWidget* panel) : QGraphicsEffect(panel), panel_(panel) {}

PanelFade* PanelFade::on(QWidget* panel)
{
    auto* fade = new PanelFade(panel);
    panel->setGraphicsEffect(fade);
    return fade;
}

void PanelFade::setOpacity(double opacity)
{
    // An infinite or NaN opacity counts as 1, so a bad value leaves the panel visible.
    opacity = std::clamp(std::isfinite(opacity) ? opacity : 1.0, 0.0, 1.0);
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void PanelFade::draw(QPainter* painter)
{
    if (qFuzzyIsNull(opacity_)) return;
    if (qFuzzyCompare(opacity_, 1.0) || !panel_) {
        drawSource(painter);
        return;
    }
    const QRect bounds = panel_->rect();
    const QRect shown = RowStrip::exposed(*painter, bounds);
    if (shown.isEmpty()) return;
    const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const int rows = std::min(RowStrip::rowsFor(bounds.width(), ratio, 1), shown.height());
    RowStrip strip(rows, ratio);

    painter->save();
    painter->setOpacity(opacity_);
    for (int top = shown.top(); top <= shown.bottom(); top += rows) {
        // Strips must not overlap, or the shared rows would be blended twice and look stronger.
        // With rows 0 to 99 exposed and 32 per strip, the last starts at 96 and is cut to 4.
        const QRect stretch(bounds.left(), top, bounds.width(), std::min(rows, shown.bottom() + 1 - top));
        painter->drawImage(stretch.topLeft(), strip.draw(*panel_, stretch), strip.source(stretch.size()));
    }
    painter->restore();
}

}  // namespace halvane
