#pragma once
// The window's backdrop behind every screen: the background colour, soft glows in the palette's
// colours once the story has woken (stage 1), slowly drifting from stage 3, and a red glow that
// swells while VORAVEVI is dangerous. It takes no input and only redraws while it drifts.

#include "platform/LiveWatch.h"
#include "settings/Theme.h"

#include <QTimer>
#include <QWidget>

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

private:
    // Starts the frame timer while the glows drift and the window is active; stops it otherwise.
    void sync();

    Theme theme_;
    bool danger_ = false;
    double dangerLevel_ = 0;
    QVariantAnimation* dangerAnimation_ = nullptr;
    QTimer frames_;
    LiveWatch live_{*this, [this] { sync(); }};
};

}  // namespace halvane
