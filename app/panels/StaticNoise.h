#pragma once
// The picture of an absent signal: while RAVI cannot yet see the owner's screen, the desktop's
// picture is a field of small dim dots that flickers about eight times a second. The dots come
// from a fixed generator seeded by the clock, so one eighth of a second always looks the same;
// with effects off the field is still and always the same pattern.

#include "platform/LiveWatch.h"
#include "settings/Theme.h"

#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace halvane {

class StaticNoise final : public QWidget {
    Q_OBJECT

public:
    static constexpr int frameInterval = 120;  // ms between redraws, at least
    static constexpr double seedRate = 8;      // seeds per second of clock time
    static constexpr int dotsPerFrame = 420;
    static constexpr double dotSize = 1.5;
    static constexpr double dotOpacity = 0.35;
    // The seed of the still pattern shown with effects off.
    static constexpr std::uint64_t stillSeed = 1;

    // The dot positions of one frame: a 64-bit linear congruential generator, two steps a dot.
    class Dots {
    public:
        explicit Dots(std::uint64_t seed) : state_(seed) {}
        // The next dot's top-left corner in a picture of `size`.
        QPointF next(const QSizeF& size);

    private:
        double fraction();
        std::uint64_t state_;
    };

    explicit StaticNoise(QWidget* parent = nullptr);

    void setTheme(const Theme& theme);

    // The seed of the frame at `seconds` after 1 January 2001 (UTC): eight seeds a second. A clock
    // set before then gives the first seed.
    static std::uint64_t seedAt(double seconds);
    // Seconds since 1 January 2001 (UTC).
    static double clock();

    // The seed the picture shows now.
    std::uint64_t seed() const;
    // The flicker runs: effects on, the window active and the picture shown.
    bool animating() const { return frames_.isActive(); }
    // The dots' colour: the theme's dim colour at the dots' opacity.
    QColor dotColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshTimer();
    void tick();

    Theme theme_;
    QTimer frames_;
    // The seed of the last frame drawn while the flicker ran; it stays when the flicker pauses.
    std::uint64_t frameSeed_ = stillSeed;
    LiveWatch live_{*this, [this] { refreshTimer(); }};
};

}  // namespace halvane
