#pragma once
// The old monitor's glass laid over the whole window: dark scanlines every third row and a dark
// vignette towards the corners. Darker lines at the first stage. It never takes input or focus
// and redraws only when its size or the stage changes: the glass is drawn once into a picture
// that every repaint beneath it reuses (the window's very first frame draws it straight).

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
    // Paints the layer into `rect`.
    static void paint(QPainter& painter, const QRectF& rect, std::int64_t stage);

    // Makes the picture for the glass's size and stage now, off screen, so that its first frame
    // on screen only copies it.
    void prepare();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool stale() const;
    void drawPicture();

    std::int64_t stage_ = 0;
    QPixmap picture_;
    std::int64_t pictureStage_ = -1;
    bool painted_ = false;
};

}  // namespace halvane
