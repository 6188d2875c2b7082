#pragma once
// The old monitor's glass laid over the whole window: dark scanlines every third row and a dark
// vignette towards the corners. Darker lines at the first stage. It never takes input or focus.
// The scanlines are drawn straight, one row filled with one colour each, which costs less than
// copying them from a picture. The vignette is a wide, smooth gradient: it is drawn once, for the
// glass's size, into a picture holding one pixel for every `pictureScale` × `pictureScale` of the
// window's, which every repaint stretches over what it covers, each of its pixels onto a block of
// the window's (the window's very first frame draws the vignette straight). Where the vignette
// is clear, nothing of it is drawn.

#include <QPixmap>
#include <QWidget>

#include <cstdint>

class QPainterPath;

namespace halvane {

class CRTOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit CRTOverlay(QWidget* parent = nullptr);

    void setStage(std::int64_t stage);
    std::int64_t stage() const { return stage_; }

    // The scanlines of a layer `width` × `height`: rows one high from y = 2, every 3.
    static QPainterPath scanlines(double width, double height);
    // The scanlines' darkness at `stage`.
    static double scanlineOpacity(std::int64_t stage);
    // Paints the whole layer into `rect` exactly: the look the glass on screen keeps to, within
    // a shade (for drawing it elsewhere, and for checking it).
    static void paint(QPainter& painter, const QRectF& rect, std::int64_t stage);
    // Whether the vignette of a layer `size` is clear all over `area`: nothing darkens it.
    static bool clearOf(QSizeF size, const QRectF& area);

    // How many of the window's pixels, across and down, one pixel of the vignette's picture covers.
    static constexpr int pictureScale = 4;
    // Makes the vignette's picture for the glass's size now, off screen, so that its first frame
    // on screen only draws from it.
    void prepare();
    // The vignette's picture as it is now (null before it is first needed).
    const QPixmap& vignettePicture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool stale() const;
    void drawPicture();

    std::int64_t stage_ = 0;
    QPixmap picture_;
    // What the picture was drawn for.
    QSize pictureSize_;
    qreal pictureRatio_ = 0;
    bool painted_ = false;
};

}  // namespace halvane
