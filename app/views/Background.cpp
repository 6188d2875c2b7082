#include "views/Background.h"

#include "settings/PanelFrame.h"
#include "views/DecorationAccessible.h"

#include <QDateTime>
#include <QPainter>
#include <QRegion>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// Seconds from the Unix epoch to the first of January 2001.
constexpr double referenceDate = 978307200.0;

}  // namespace

Background::Background(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    frames_.setInterval(frameInterval);
    connect(&frames_, &QTimer::timeout, this, &Background::step);
    DecorationAccessible::decorate(*this);
}

Background::~Background()
{
    delete dangerAnimation_;
}

void Background::setTheme(const Theme& theme)
{
    theme_ = theme;
    sync();
    update();
}

void Background::setDanger(bool danger)
{
    if (danger == danger_) return;
    danger_ = danger;
    const double target = danger ? 1.0 : 0.0;
    if (!theme_.effects) {
        if (dangerAnimation_) dangerAnimation_->stop();
        dangerLevel_ = target;
        update();
        return;
    }
    if (!dangerAnimation_) {
        dangerAnimation_ = new QVariantAnimation();
        dangerAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
        dangerAnimation_->setDuration(int(dangerSeconds * 1000));
        connect(dangerAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            dangerLevel_ = value.toDouble();
            update();
        });
    }
    dangerAnimation_->stop();
    dangerAnimation_->setStartValue(dangerLevel_);
    dangerAnimation_->setEndValue(target);
    dangerAnimation_->start();
}

bool Background::animates() const
{
    return theme_.stage >= 3 && theme_.effects && !theme_.hc;
}

double Background::now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - referenceDate;
}

std::vector<Background::Glow> Background::glows(const Theme& theme, double danger, double t)
{
    std::vector<Glow> out;
    const Palette& p = theme.p();
    if (theme.stage >= 1 && !theme.hc) {
        const double drift = theme.stage >= 3 ? 0.05 * std::sin(0.25 * t) : 0.0;
        out.push_back({withOpacity(p.fg, 0.12), QPointF(0.25 + drift, 0.15), 700});
    }
    if (theme.stage >= 3 && !theme.hc)
        out.push_back({withOpacity(p.voice, 0.06), QPointF(0.7 + 0.08 * std::cos(t / 5), 0.8), 600});
    const double strength = std::clamp(danger, 0.0, 1.0) * (theme.hc ? 0.14 : 0.22);
    out.push_back({withOpacity(p.alert, strength), QPointF(0.7, 0.6), 700});
    return out;
}

void Background::paint(QPainter& painter, const QRectF& rect, const Theme& theme, double danger, double t)
{
    painter.fillRect(rect, theme.bg());
    for (const Glow& glow : glows(theme, danger, t)) {
        if (glow.color.alpha() == 0) continue;
        const QPointF centre(rect.left() + glow.centre.x() * rect.width(), rect.top() + glow.centre.y() * rect.height());
        QRadialGradient gradient(centre, glow.radius);
        QColor clear = glow.color;
        clear.setAlpha(0);
        gradient.setColorAt(0, glow.color);
        gradient.setColorAt(1, clear);
        // Beyond its radius a glow is clear: only the square around it is filled.
        const QRectF reach(centre.x() - glow.radius, centre.y() - glow.radius, 2 * glow.radius, 2 * glow.radius);
        painter.fillRect(rect & reach.toAlignedRect(), gradient);
    }
}

int Background::driftInterval(double width)
{
    // The fastest glow: the second, 0.08 of the width on a period of 10 pi seconds.
    const double speed = std::max(0.05 * 0.25, 0.08 / 5) * std::max(1.0, width);  // pixels a second
    return std::clamp(int(shadeStep / speed * 1000), frameInterval, 2000);
}

QSize Background::pictureSize(QSize size, qreal ratio)
{
    const auto across = [ratio](int points) { return std::max(1, int(std::ceil(points * ratio / pictureScale))); };
    return QSize(across(size.width()), across(size.height()));
}

const QPixmap& Background::picture()
{
    // Still backdrops are drawn at their resting place; a drifting one at the frame's time.
    const Drawn wanted{theme_, dangerLevel_, animates() ? time_ : 0.0, size(), devicePixelRatioF()};
    if (picture_.isNull() || !(wanted == drawn_)) {
        // Danger eases in at up to 60 frames a second: the drift's time holds still meanwhile.
        const QSize pixels = pictureSize(wanted.size, wanted.ratio);
        if (picture_.size() != pixels) picture_ = QPixmap(pixels);
        // The same backdrop, its picture laid exactly over the window: each of its pixels covers
        // `pictureScale` of the window's each way, the last ones a little less.
        QPainter painter(&picture_);
        painter.scale(pixels.width() / double(wanted.size.width()), pixels.height() / double(wanted.size.height()));
        paint(painter, QRectF(QPointF(0, 0), QSizeF(wanted.size)), theme_, dangerLevel_, wanted.t);
        drawn_ = wanted;
    }
    return picture_;
}

void Background::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A backdrop with no glow showing (the title screen's, a calm early stage) is one colour:
    // filled straight, with no picture to make or keep.
    const auto all = glows(theme_, dangerLevel_, animates() ? time_ : 0.0);
    if (std::none_of(all.begin(), all.end(), [](const Glow& g) { return g.color.alpha() > 0; })) {
        picture_ = QPixmap();
        drawn_ = {};
        painter.fillRect(event->rect(), theme_.bg());
        return;
    }
    const QPixmap& shown = picture();
    // The picture stretched over the whole backdrop, one rectangle at a time, each its own clip:
    // only the pixels inside are drawn. Each of its pixels is copied as it is to the block of the
    // window's it covers: the glows change by less than a shade across a block, so a smooth
    // stretch would show the same for three times the work.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawPixmap(QRectF(rect()), shown, QRectF(shown.rect()));
    }
}

int Background::stepsBehind(double show)
{
    if (!(show < 1)) return 1;
    if (!(show > 1.0 / 6)) return 6;
    return std::clamp(int(std::lround(1 / show)), 1, 6);
}

QRegion Background::behindPanels(double& show) const
{
    QRegion behind;
    show = 0;
    for (const PanelFrame* panel : window()->findChildren<PanelFrame*>()) {
        if (!panel->isVisible() || panel->size().isEmpty()) continue;
        const QRect at(mapFrom(panel->window(), panel->mapTo(panel->window(), QPoint(0, 0))), panel->size());
        // The rounded corners are open ground.
        const int corner = int(std::ceil(PanelFrame::cornerRadius)) + 1;
        QRegion card(at);
        for (const QPoint& c : {at.topLeft(), QPoint(at.right() + 1 - corner, at.top()),
                                QPoint(at.left(), at.bottom() + 1 - corner),
                                QPoint(at.right() + 1 - corner, at.bottom() + 1 - corner)})
            card -= QRect(c, QSize(corner, corner));
        behind += card;
        show = std::max(show, 1 - double(panel->theme().panel().alphaF()));
    }
    return behind & rect();
}

void Background::step()
{
    time_ = now();
    ++steps_;
    double show = 1;
    const QRegion behind = behindPanels(show);
    if (behind.isEmpty() || steps_ % stepsBehind(show) == 0) {
        update();
        return;
    }
    // The open ground only, one rectangle at a time: a region handed over whole may be widened
    // to its bounding rectangle.
    for (const QRect& r : QRegion(rect()) - behind) update(r);
}

void Background::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    frames_.setInterval(driftInterval(width()));
}

void Background::sync()
{
    const bool run = animates() && live_.live();
    if (run && !frames_.isActive()) {
        time_ = now();
        frames_.start(driftInterval(width()));
        update();
    }
    if (!run) frames_.stop();
}

}  // namespace halvane
