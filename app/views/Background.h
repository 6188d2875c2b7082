#pragma once
// The window's backdrop behind every screen: the background colour, soft glows in the palette's
// colours once the story has woken (stage 1), slowly drifting from stage 3, and a red glow that
// swells while VORAVEVI is dangerous. It takes no input and only redraws while it drifts.
//
// The drift is slow (a few pixels a second) and the glows are faint, so a frame is drawn only
// when the glows have moved far enough to change a shade: about once a second, never more than
// 15 times. Each frame is drawn once into a picture that every repaint above it reuses; the glows
// are wide and smooth, so that picture holds one pixel for every `pictureScale` × `pictureScale`
// of the window's and is stretched when drawn (a sixteenth of the memory). Behind
// a panel's translucent card only a part of each step shows: there the backdrop is drawn again
// only once the steps add up to about one shade, so most frames leave the panels (and all they
// hold) alone and redraw only the open ground between them.

#include "platform/LiveWatch.h"
#include "settings/Theme.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace halvane {

class Background final : public QWidget {
    Q_OBJECT

public:
    // At most 15 frames a second while the glows drift.
    static constexpr int frameInterval = 67;  // ms
    static constexpr double dangerSeconds = 1.0;

    explicit Background(QWidget* parent = nullptr);
    ~Background() override;

    void setTheme(const Theme& theme);
    // VORAVEVI is awake and watching closely; the red glow eases in and out when effects are on.
    void setDanger(bool danger);

    const Theme& theme() const { return theme_; }
    bool danger() const { return danger_; }
    // The red glow's strength now: 0 calm, 1 full.
    double dangerLevel() const { return dangerLevel_; }
    // The glows drift at this stage with these settings (while the window is active).
    bool animates() const;
    // The frame timer runs.
    bool drifting() const { return frames_.isActive(); }
    // Milliseconds between two frames of the drift in a backdrop `width` pixels wide: as long as
    // the fastest glow takes to move `shadeStep` pixels, within 1/15 s and 2 s.
    static int driftInterval(double width);
    // How far a glow may move between frames: a fraction of one shade of its faint gradient.
    static constexpr double shadeStep = 20;
    // The frames of the drift that redraw the backdrop behind a card letting `show` of it
    // through (0 to 1): every one in the open, every few behind a card, at most every 6th.
    static int stepsBehind(double show);
    // Moves the drift on by one frame, as the frame timer does.
    void step();
    // How many of the window's pixels, across and down, one pixel of the drawn backdrop covers.
    static constexpr int pictureScale = 4;
    // The drawn backdrop's size, in pixels, for a backdrop `size` at `ratio` device pixels a point.
    static QSize pictureSize(QSize size, qreal ratio);
    // The drawn backdrop as it is now (null while the backdrop is one plain colour).
    const QPixmap& drawnPicture() const { return picture_; }

    // Draws ahead, on a worker thread, the calm backdrop of a look the window is about to take
    // (the title's continue), at the backdrop's present size: the first frame of that look then
    // takes the picture instead of drawing it. A look with no glow needs none. It replaces the
    // one drawn ahead before, and is let go once the backdrop takes another look.
    void prepare(const Theme& theme);
    // The look a picture drawn ahead waits for; none when none waits.
    std::optional<Theme> preparedLook() const { return ahead_ ? std::optional(aheadFor_.theme) : std::nullopt; }
    // Lets a picture drawn ahead go: the look it was drawn for is not coming.
    void dropPrepared() { ahead_.reset(); }

    // One radial glow: its colour at the centre, fading to nothing at `radius`.
    struct Glow {
        QColor color;
        QPointF centre;  // a unit point of the backdrop, from its top left
        double radius;
    };
    // The glows at time `t` (seconds), back to front, the red glow at `danger` strength last.
    static std::vector<Glow> glows(const Theme& theme, double danger, double t);
    // Paints the backdrop into `rect`.
    static void paint(QPainter& painter, const QRectF& rect, const Theme& theme, double danger, double t);
    // The frame time: seconds since the first of January 2001.
    static double now();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The backdrop as it is now, drawn again only when it changed.
    const QPixmap& picture();
    // Starts the frame timer while the glows drift and the window is active; stops it otherwise.
    void sync();
    // Where the panels' cards stand over the backdrop, and the most of it any of them lets through.
    QRegion behindPanels(double& show) const;
    // Some glow shows in the backdrop of `theme` at `danger` and time `t`.
    static bool glowing(const Theme& theme, double danger, double t);

    Theme theme_;
    bool danger_ = false;
    double dangerLevel_ = 0;
    QVariantAnimation* dangerAnimation_ = nullptr;
    QTimer frames_;
    // The drift's time at the last frame.
    double time_ = 0;
    // Frames of the drift since it started.
    long steps_ = 0;
    // The drawn backdrop and what it was drawn for.
    QPixmap picture_;
    struct Drawn {
        Theme theme;
        double danger = -1;
        double t = 0;
        QSize size;
        qreal ratio = 0;
        bool operator==(const Drawn&) const = default;
    } drawn_;
    // The picture drawn ahead, while it is being drawn and once it is, and what it is drawn for.
    struct Ahead;
    std::shared_ptr<Ahead> ahead_;
    Drawn aheadFor_;
    // The picture drawn ahead for `wanted`, waited for if need be; none when it was drawn for
    // something else. Either way it is let go.
    std::optional<QImage> takeAhead(const Drawn& wanted);
    LiveWatch live_{*this, [this] { sync(); }};
};

}  // namespace halvane
