#include "views/Background.h"

#include "settings/PanelFrame.h"
#include "views/DecorationAccessible.h"

#include <QDateTime>
#include <QPainter>
#include <QRegion>
#include <QRadialGradient>
#include <QThreadPool>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace halvane {

namespace {

// Seconds from the Unix epoch to the first of January 2001.
constexpr double referenceDate = 978307200.0;

}  // namespace

// Shared with the worker that draws it: a picture no longer wanted is left to be finished there
// and goes with the last hand that holds it.
struct Background::Ahead {
    std::mutex lock;
    std::condition_variable finished;
    std::optional<QImage> picture;
};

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
    // A picture drawn ahead for another look than the one coming is of no more use.
    if (ahead_ && !(theme == aheadFor_.theme) && !(theme == theme_)) ahead_.reset();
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

bool Background::glowing(const Theme& theme, double danger, double t)
{
    const auto all = glows(theme, danger, t);
    return std::any_of(all.begin(), all.end(), [](const Glow& g) { return g.color.alpha() > 0; });
}

void Background::prepare(const Theme& theme)
{
    const bool drifts = theme.stage >= 3 && theme.effects && !theme.hc;
    const Drawn key{theme, 0.0, drifts ? now() : 0.0, size(), devicePixelRatioF()};
    if (!glowing(theme, 0.0, key.t) || key.size.isEmpty()) {
        ahead_.reset();
        return;
    }
    if (ahead_ && aheadFor_ == key) return;
    // Drawn in the very format a picture of this window's would have, so that taking it
    // converts nothing.
    const QImage::Format format = QPixmap(1, 1).toImage().format();
    ahead_ = std::make_shared<Ahead>();
    aheadFor_ = key;
    QThreadPool::globalInstance()->start([ahead = ahead_, key, format] {
        // Laid over the window as the picture the paint would make.
        const QSize pixels = pictureSize(key.size, key.ratio);
        QImage image(pixels, format);
        {
            QPainter painter(&image);
            painter.scale(pixels.width() / double(key.size.width()), pixels.height() / double(key.size.height()));
            paint(painter, QRectF(QPointF(0, 0), QSizeF(key.size)), key.theme, key.danger, key.t);
        }
        const std::lock_guard guard(ahead->lock);
        ahead->picture = std::move(image);
        ahead->finished.notify_all();
    });
}

std::optional<QImage> Background::takeAhead(const Drawn& wanted)
{
    const std::shared_ptr<Ahead> ahead = std::exchange(ahead_, {});
    if (!ahead) return std::nullopt;
    Drawn drawn = aheadFor_;
    // A drifting backdrop drawn a moment ago is one the drift could be showing now: it moves on
    // only once the glows have gone a shade further.
    const bool recent = wanted.t >= drawn.t && (wanted.t - drawn.t) * 1000 <= driftInterval(wanted.size.width());
    if (wanted.t != 0 && recent) drawn.t = wanted.t;
    if (!(drawn == wanted)) return std::nullopt;
    std::unique_lock guard(ahead->lock);
    ahead->finished.wait(guard, [&] { return ahead->picture.has_value(); });
    return std::move(ahead->picture);
}

const QPixmap& Background::picture()
{
    // Still backdrops are drawn at their resting place; a drifting one at the frame's time.
    const Drawn wanted{theme_, dangerLevel_, animates() ? time_ : 0.0, size(), devicePixelRatioF()};
    if (picture_.isNull() || !(wanted == drawn_)) {
        if (std::optional<QImage> ahead = takeAhead(wanted)) {
            picture_ = QPixmap();
            picture_ = QPixmap::fromImage(std::move(*ahead));
            drawn_ = wanted;
            return picture_;
        }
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
    if (!glowing(theme_, dangerLevel_, animates() ? time_ : 0.0)) {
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
