#include "views/Afterimage.h"

#include "views/Motion.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace halvane {

Afterimage::Afterimage(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

Afterimage* Afterimage::fadeOut(QPixmap picture, QWidget* parent, const QRect& area, const Transition& transition)
{
    auto* image = new Afterimage(std::move(picture), parent);
    image->setGeometry(area);
    image->show();
    image->raise();
    image->fade(transition);
    return image;
}

void Afterimage::fade(const Transition& transition)
{
    for (auto* running : findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly)) delete running;
    opacity_ = 1;
    transition_ = transition;
    update();
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(easing(transition.curve));
    fade->setDuration(std::max(1, int(std::lround(transition.seconds * 1000))));
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        // The picture is let go at once; the widget follows at the next turn.
        hide();
        picture_ = QPixmap();
        deleteLater();
    });
    fade->start();
}

void Afterimage::retake(const Transition& transition)
{
    QWidget* screen = parentWidget();
    if (!screen || picture_.isNull()) return;
    // The screen is pictured a band at a time, this picture showing in it as it does now, and
    // each band is written over the rows of this picture it was drawn from (rows no later band
    // reads): only one band is held beside the picture, never a second whole one.
    const QSize size = picture_.deviceIndependentSize().toSize();
    constexpr int bandRows = 200;
    for (int top = 0; top < size.height(); top += bandRows) {
        const QRect rows(0, top, size.width(), std::min(bandRows, size.height() - top));
        const QPixmap band = screen->grab(rows.translated(pos()));
        QPainter painter(&picture_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(rows.topLeft(), band);
    }
    raise();
    fade(transition);
}

void Afterimage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setOpacity(opacity_);
    // The picture is laid over the whole widget, one exposed rectangle at a time: each is a plain
    // copy, where a ragged exposed region would have the part of the picture under it copied
    // aside first.
    const double sx = double(picture_.width()) / std::max(1, width());
    const double sy = double(picture_.height()) / std::max(1, height());
    for (const QRect& r : event->region())
        painter.drawPixmap(QRectF(r), picture_, QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy));
}

}  // namespace halvane
