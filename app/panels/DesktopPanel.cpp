/*
 * Shows the game's desktop as a perception bar above a picture, which holds a notice, static noise
 * or the screen with its windows. refresh() reads the theme and the view from the model and
 * setDesk() takes a view directly; when the desk changes, arrange() records for each widget where
 * it is and where it has to go as a Piece. The transition then drives step(), which places the
 * pieces and the bar for a given progress, and finish() removes the closed windows. Without
 * animation arrange() calls step(1) and finish() itself, so both ways end in the same state. A
 * change that interrupts another starts from the places and opacities reached so far.
 */
#include "panels/DesktopPanel.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "panels/DesktopWindow.h"
#include "panels/StaticNoise.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

constexpr double barInset = 10;
constexpr double barTop = 8;
constexpr double picturePadding = 10;
constexpr double badgeMargin = 8;

// The ease-in-out of the game's transitions.
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QPainterPath capsule(const QRectF& box)
{
    QPainterPath path;
    // Half the shorter side rounds the ends fully: a box of 100 by 4 gets a radius of 2, and a
    // fill narrower than it is high still gets a valid one.
    const double radius = std::min(box.width(), box.height()) / 2;
    path.addRoundedRect(box, radius, radius);
    return path;
}

double opacityOf(const QWidget* widget)
{
    // Reads back what setOpacity() left behind. isHidden() looks at the widget's own flag, so a
    // layer in a panel that isn't on screen still counts as shown.
    if (widget->isHidden()) return 0;
    if (const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect()))
        return effect->opacity();
    return 1;
}

// Fully opaque widgets carry no effect, so nothing is drawn off-screen once a change has settled.
void setOpacity(QWidget* widget, double opacity)
{
    // An effect may stay on the hidden widget; opacityOf() checks for hidden first and still
    // answers 0.
    if (opacity <= 0) {
        widget->hide();
        return;
    }
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
    } else {
        // The effect is reused from step to step and created only on the first partial value.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    }
    widget->show();
}

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    // Each of the four numbers moves on its own: an x going from 10 to 30 is 15 at t = 0.25.
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}

bool sameLook(const Theme& a, const Theme& b)
{
    // Decides whether refresh() lays the panel out again or only restyles it, so a new Theme field
    // that affects the layout has to be compared here too.
    return a.stage == b.stage && a.hc == b.hc && a.palette == b.palette && a.effects == b.effects &&
           a.textScale == b.textScale && a.light == b.light && a.appearance == b.appearance &&
           a.systemFont == b.systemFont;
}

}  // namespace

// ---- The parts of the panel ----

// How close the owner is to noticing RAVI: a track with a fill from RAVI's colour to the alarm's.
class DesktopPanel::Bar final : public QProgressBar {
public:
    explicit Bar(QWidget* parent) : QProgressBar(parent)
    {
        setRange(0, 100);
        setTextVisible(false);
        setFocusPolicy(Qt::NoFocus);
        setMinimumWidth(0);
    }

    void present(const Theme& theme, const QString& label, std::int64_t perception)
    {
        theme_ = theme;
        screenReader::setName(*this, label);
        // This value is what the progress bar reports, to a screen reader for one; the painted
        // length comes from fraction_, which lags behind it during a transition. Clamping before
        // the cast keeps a huge perception from overflowing the int.
        setValue(int(std::clamp<std::int64_t>(perception, 0, 100)));
        update();
    }

    // The filled part of the bar, 1 for a full bar.
    double fraction() const { return fraction_; }
    void setFraction(double fraction)
    {
        fraction_ = fraction;
        update();
    }

    // In pixels: a bar 200 wide at a fraction of 0.35 is filled for 70.
    double fill() const { return std::max(0.0, width() * fraction_); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        const QColor ground = theme_.light ? QColor(Qt::black) : QColor(Qt::white);
        const double opacity = theme_.light ? (theme_.hc ? 0.25 : 0.08) : (theme_.hc ? 0.18 : 0.06);
        painter.fillPath(capsule(track), withOpacity(ground, opacity));
        const double width = fill();
        if (width <= 0) return;
        const QRectF filled(track.left(), track.top(), width, track.height());
        // The gradient spans the filled part and not the track, so the tip has the full alert
        // colour however short the fill is.
        QLinearGradient gradient(filled.topLeft(), filled.topRight());
        gradient.setColorAt(0, theme_.p().voice);
        gradient.setColorAt(1, theme_.p().alert);
        painter.fillPath(capsule(filled), gradient);
    }

private:
    Theme theme_;
    double fraction_ = 0;
};

namespace {

// A short text in one colour and font, drawn over the picture; clicks pass through it.
class PictureText : public QWidget {
public:
    explicit PictureText(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void present(const QString& text, const QColor& colour, const QFont& font)
    {
        text_ = text;
        colour_ = colour;
        font_ = font;
        // The text is painted by hand, so a reader knows it only through this name.
        screenReader::setName(*this, text);
        updateGeometry();
        update();
    }

protected:
    QString text_;
    QColor colour_;
    QFont font_;
};

}  // namespace

// A line of text centred in the picture.
class DesktopPanel::Caption final : public PictureText {
public:
    using PictureText::PictureText;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font_);
        painter.setPen(colour_);
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextWordWrap, text_);
    }
};

// "Vera is away": a small outlined capsule in the picture's bottom right corner.
class DesktopPanel::AwayBadge final : public PictureText {
public:
    using PictureText::PictureText;

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font_);
        // Leaves 8 on either side and 3 above and below. toSize() may round down, which the extra
        // pixel makes up for: 86.4 by 19.2 becomes 87 by 20.
        return QSizeF(metrics.horizontalAdvance(text_) + 16, metrics.height() + 6).toSize() + QSize(1, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.strokePath(capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), QPen(withOpacity(colour_, 0.6), 1));
        painter.setFont(font_);
        painter.setPen(colour_);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    }
};

// The screen itself: a rounded area that lays its layers out whenever its size changes.
class DesktopPanel::Picture final : public QWidget {
public:
    Picture(DesktopPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), pictureCornerRadius, pictureCornerRadius);
        // The mask cuts the child layers and windows to the rounded corners as well, which
        // painting a rounded background would not do.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        panel_.pictureResized();
    }

private:
    DesktopPanel& panel_;
};

// One widget on its way from one place and opacity to another.
struct DesktopPanel::Piece {
    // Becomes null if the widget is deleted while a change is under way; step() and finish() check
    // for that.
    QPointer<QWidget> widget;
    QRectF from;
    QRectF to;
    double fromOpacity = 1;
    double toOpacity = 1;
    // The widget leaves the picture once it has faded out.
    bool removeAtEnd = false;
};

// ---- The panel ----

DesktopPanel::DesktopPanel(GameViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm)
{
    bar_ = new Bar(this);
    picture_ = new Picture(*this, this);
    notHere_ = new Caption(picture_);
    staticLayer_ = new QWidget(picture_);
    staticLayer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    noise_ = new StaticNoise(staticLayer_);
    staticCaption_ = new Caption(staticLayer_);
    screen_ = new QWidget(picture_);
    badge_ = new AwayBadge(screen_);
    // Hidden layers read as opacity 0, so the first arrange() shows just the one that applies.
    for (QWidget* layer : {static_cast<QWidget*>(notHere_), staticLayer_, screen_}) layer->hide();
    badge_->hide();

    transition_ = new QVariantAnimation(this);
    transition_->setStartValue(0.0);
    transition_->setEndValue(1.0);
    transition_->setDuration(transitionMs);
    transition_->setEasingCurve(easeInOut());
    connect(transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { step(v.toDouble()); });
    connect(transition_, &QVariantAnimation::finished, this, &DesktopPanel::finish);

    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged})
        connect(&vm_, signal, this, &DesktopPanel::refresh);
    connect(&vm_.settings(), &AppSettings::changed, this, &DesktopPanel::refresh);

    theme_ = Theme(vm_.game().stage(), vm_.settings());
    // Without a view desk_ keeps its defaults. Theme and desk both have to be set before
    // arrange(), which reads them.
    if (auto view = vm_.game().desktopView()) desk_ = std::move(*view);
    arrange(false);
}

DesktopPanel::~DesktopPanel()
{
    // Stopped while the members that step() uses still exist; the animation itself is a child and
    // is deleted later.
    transition_->stop();
}

QSize DesktopPanel::sizeHint() const
{
    return {470, 300};
}

DesktopPanel::Showing DesktopPanel::showing() const
{
    // The order matters: when RAVI isn't here the notice wins, whatever the vision says.
    if (!desk_.here) return Showing::notHere;
    if (desk_.vision <= 0) return Showing::noise;
    return Showing::screen;
}

std::vector<DesktopWindow*> DesktopPanel::windows() const
{
    std::vector<DesktopWindow*> out;
    // Follows the desk's order, back to front, and so leaves out closed windows that are still
    // fading.
    for (const WindowView& window : desk_.windows)
        if (DesktopWindow* widget = this->window(window.id)) out.push_back(widget);
    return out;
}

DesktopWindow* DesktopPanel::window(const std::string& id) const
{
    // Searches the widgets and not the desk, so a closed window is found until finish() removes
    // it.
    for (DesktopWindow* widget : windowWidgets_)
        if (widget->window().id == id) return widget;
    return nullptr;
}

bool DesktopPanel::awayShown() const
{
    return showing() == Showing::screen && !desk_.ownerHere;
}

QWidget* DesktopPanel::perceptionBar() const
{
    return bar_;
}

QWidget* DesktopPanel::picture() const
{
    return picture_;
}

StaticNoise* DesktopPanel::noise() const
{
    return noise_;
}

double DesktopPanel::perceptionFill() const
{
    return bar_->fill();
}

bool DesktopPanel::moving() const
{
    return transition_->state() == QAbstractAnimation::Running;
}

void DesktopPanel::setDesk(const DesktopView& desk)
{
    if (desk == desk_) return;
    desk_ = desk;
    // A panel nobody can see goes straight to its new state.
    arrange(theme_.effects && isVisible());
}

void DesktopPanel::refresh()
{
    const Theme theme(vm_.game().stage(), vm_.settings());
    std::optional<DesktopView> view = vm_.game().desktopView();
    // When the game has no view, the last desk stays on show.
    const bool newDesk = view && *view != desk_;
    // A new look alone is applied at once, but if a change is under way it is started afresh from
    // where it stands, so that it doesn't jump to its end.
    const bool newLook = !sameLook(theme, theme_);
    theme_ = theme;
    if (newDesk) desk_ = std::move(*view);
    // Most version bumps change nothing here: the texts are refreshed (the language may have
    // changed) and a change under way runs on.
    if (newDesk || newLook) arrange(theme_.effects && isVisible() && (newDesk || moving()));
    else restyle();
}

QRectF DesktopPanel::windowRect(const WindowView& window) const
{
    const double w = picture_->width();
    const double h = picture_->height();
    // A window's place is given in fractions of the picture: in one of 400 by 200, x 0.1, y 0.2,
    // width 0.5 and height 0.4 give 40, 40, 200 and 80. Negative sizes become 0.
    return {w * window.x, h * window.y, std::max(0.0, w * window.width), std::max(0.0, h * window.height)};
}

void DesktopPanel::restyle()
{
    const Strings& strings = vm_.settings().strings();
    const auto text = [&](const std::string& key, const std::vector<std::string>& args = {}) {
        return QString::fromStdString(strings.t(key, args));
    };
    const DeskColours colours(theme_);
    screenReader::setName(*this, text("ui.a11y.desktop"));
    bar_->present(theme_, text("ui.desktop.perception", {desk_.ownerName}), desk_.perception);
    notHere_->present(text("ui.desktop.notHere"), colours.dim, theme_.monoFont(11));
    staticCaption_->present(text("ui.desktop.static"), colours.dim, theme_.monoFont(11));
    noise_->setTheme(theme_);
    badge_->present(text("ui.desktop.away", {desk_.ownerName}), colours.voice, theme_.monoFont(10));
    // Closed windows are no longer in the desk, so they fade out with their last contents.
    for (const WindowView& window : desk_.windows)
        if (DesktopWindow* widget = this->window(window.id)) widget->setWindow(window, desk_, theme_);
}

void DesktopPanel::arrange(bool animate)
{
    // Stopping early doesn't emit finished, so finish() isn't run: windows that were closing stay
    // in windowWidgets_ and are given a new fading piece below.
    transition_->stop();
    pieces_.clear();
    // placeFrame() can resize the picture, whose resizeEvent() would otherwise call arrange()
    // again from within this one.
    arranging_ = true;
    placeFrame();
    arranging_ = false;
    // Has to come before the badge is measured, since its size depends on the text and font set
    // here.
    restyle();

    const QRectF whole(picture_->rect());
    noise_->setGeometry(whole.toRect());
    staticCaption_->setGeometry(whole.toRect());
    const auto add = [&](QWidget* widget, const QRectF& to, double opacity, bool removeAtEnd = false) {
        // The start is the widget's state at this moment, so a widget must not be moved to its
        // target before it is added.
        pieces_.push_back({widget, QRectF(widget->geometry()), to, opacityOf(widget), opacity, removeAtEnd});
    };
    const Showing mode = showing();
    add(notHere_, whole, mode == Showing::notHere ? 1 : 0);
    add(staticLayer_, whole, mode == Showing::noise ? 1 : 0);
    add(screen_, whole, mode == Showing::screen ? 1 : 0);

    // Windows, back to front; a window that closed fades out where it was.
    std::vector<DesktopWindow*> kept;
    for (const WindowView& window : desk_.windows) {
        // A window reopened while it fades out gets its old widget back, which is enabled again
        // and brightens from its present opacity.
        DesktopWindow* widget = this->window(window.id);
        if (!widget) {
            widget = new DesktopWindow(vm_, screen_);
            // A new window starts at its final place with opacity 0, so it fades in without
            // sliding.
            widget->setGeometry(windowRect(window).toRect());
            setOpacity(widget, 0);
            widget->setWindow(window, desk_, theme_);
            windowWidgets_.push_back(widget);
        }
        // Raising each in turn puts the last of the list on top, and leaves closing windows
        // beneath those that remain.
        widget->raise();
        widget->setEnabled(true);
        add(widget, windowRect(window), 1);
        kept.push_back(widget);
    }
    for (DesktopWindow* widget : windowWidgets_) {
        if (std::find(kept.begin(), kept.end(), widget) != kept.end()) continue;
        // A closed window takes no more clicks while it fades.
        widget->setEnabled(false);
        add(widget, widget->geometry(), 0, true);
    }

    const QSize badge = badge_->sizeHint();
    const QRectF badgeBox(whole.right() + 1 - badgeMargin - badge.width(), whole.bottom() + 1 - badgeMargin - badge.height(),
                          badge.width(), badge.height());
    // Comes after the windows, each of which has just been raised above the badge.
    badge_->raise();
    add(badge_, badgeBox, awayShown() ? 1 : 0);

    // Starts from the fraction now drawn, so an interrupted fill carries on from there.
    fillFrom_ = bar_->fraction();
    fillTo_ = double(desk_.perception) / 100.0;

    if (animate) {
        transition_->start();
    } else {
        step(1);
        finish();
    }
}

void DesktopPanel::step(double progress)
{
    for (const Piece& piece : pieces_) {
        if (!piece.widget) continue;
        // Progress has already been through the easing curve, so the steps here are plain
        // proportions; at 0.25 a widget fading out has an opacity of 0.75.
        piece.widget->setGeometry(lerp(piece.from, piece.to, progress).toRect());
        setOpacity(piece.widget, piece.fromOpacity + (piece.toOpacity - piece.fromOpacity) * progress);
    }
    bar_->setFraction(fillFrom_ + (fillTo_ - fillFrom_) * progress);
}

void DesktopPanel::finish()
{
    for (const Piece& piece : pieces_) {
        if (!piece.removeAtEnd || !piece.widget) continue;
        const auto it = std::find(windowWidgets_.begin(), windowWidgets_.end(), piece.widget.data());
        // Forgotten here, before the deferred deletion, so that window() and the next arrange() no
        // longer meet it.
        if (it != windowWidgets_.end()) windowWidgets_.erase(it);
        // The window may be closing in answer to its own click: it leaves once that is over.
        piece.widget->hide();
        piece.widget->deleteLater();
    }
    pieces_.clear();
}

void DesktopPanel::pictureResized()
{
    // A new size ends any change under way: everything goes straight to its place.
    if (!arranging_) arrange(false);
}

void DesktopPanel::placeFrame()
{
    const double barHeight = theme_.hc ? 7 : 4;
    const QRectF bar(barInset, barTop, std::max(0.0, width() - 2 * barInset), barHeight);
    bar_->setGeometry(bar.toRect());
    // For a panel of 470 by 300 with the 4 high bar, the bar ends at 12, the picture starts at 22
    // and measures 450 by 268.
    const double top = bar.bottom() + picturePadding;
    picture_->setGeometry(QRectF(picturePadding, top, std::max(0.0, width() - 2 * picturePadding),
                                 std::max(0.0, height() - top - picturePadding))
                              .toRect());
}

void DesktopPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The targets are in pixels of the old size, so they are worked out anew without animation.
    arrange(false);
}

}  // namespace halvane
