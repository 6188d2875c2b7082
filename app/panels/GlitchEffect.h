#pragma once
// The screen tearing when VORAVEVI reaches for RAVI: horizontal bands of the view slide sideways
// by up to 40 pixels at full strength. Below an amount of 0.01 the view is drawn untouched and no
// frame timer runs; above it the bands are redrawn up to 30 times a second.

#include <QGraphicsEffect>
#include <QTimer>

#include <vector>

namespace halvane {

class GlitchEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr double threshold = 0.01;
    static constexpr double maxShift = 40;
    static constexpr int frameInterval = 33;  // ms: at most 30 frames a second
    static constexpr int tallestBand = 24;  // rows

    explicit GlitchEffect(QObject* parent = nullptr);

    double amount() const { return amount_; }
    // Sets the strength, 0 (calm) to 1 (a full pulse); starts or stops the frame timer.
    void setAmount(double amount);

    // Whether the frame timer runs.
    bool animating() const { return frames_.isActive(); }

    // One band of the picture: the rows [top, top + height) drawn `shift` pixels to the right
    // (negative: to the left).
    struct Band {
        int top;
        int height;
        int shift;
    };

    // The bands of a picture `height` rows tall at `time` seconds. They depend only on the time
    // and the amount, so two views glitching together tear in step. Every shift stays within
    // maxShift × amount.
    static std::vector<Band> bands(double time, double amount, int height);

    // The effect's clock: wall time in seconds, kept below 1000 so it stays precise.
    static double clock();

protected:
    // Tears the view it is set on, which is its parent, drawing it a strip at a time.
    void draw(QPainter* painter) override;

private:
    // Draws the view and everything on it again, through the effect while it tears.
    void redraw();
    // Tears a view that is not its parent from one picture of the whole view.
    void drawWhole(QPainter* painter);

    QTimer frames_;
    double amount_ = 0;
};

}  // namespace halvane
