#include "views/Afterimage.h"

#include "views/Motion.h"

#include <QPainter>
#include <QVariantAnimation>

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
    auto* fade = new QVariantAnimation(image);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(easing(transition.curve));
    fade->setDuration(std::max(1, int(std::lround(transition.seconds * 1000))));
    connect(fade, &QVariantAnimation::valueChanged, image, [image](const QVariant& v) {
        image->opacity_ = v.toDouble();
        image->update();
    });
    connect(fade, &QVariantAnimation::finished, image, [image] {
        // The picture is let go at once; the widget follows at the next turn.
        image->hide();
        image->picture_ = QPixmap();
        image->deleteLater();
    });
    fade->start();
    return image;
}

void Afterimage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(rect(), picture_);
}

}  // namespace halvane
