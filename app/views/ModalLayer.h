#pragma once
// One modal layer of the window (the settings, the skills or achievements, a question): the
// window's background colour dimming everything beneath, and the panel in the middle of it. A
// click on the dimmed area dismisses the layer; the panel comes and goes with a short fade and a
// slight zoom when effects are on.

#include "settings/Theme.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace halvane {

class ModalLayer final : public QWidget {
    Q_OBJECT

public:
    static constexpr double lightDim = 0.55;
    static constexpr double darkDim = 0.7;
    // The panel grows from this scale as it comes in, and shrinks to it as it goes.
    static constexpr double startScale = 0.98;

    // Takes over `panel` (none: only the dimmed area); `dismiss` runs on a click on the dimmed area.
    ModalLayer(QWidget* panel, std::function<void()> dismiss, QWidget* parent);
    ~ModalLayer() override;

    void setTheme(const Theme& theme);
    // The panel it holds; none once the layer has begun to close.
    QWidget* panel() const { return panel_; }
    // The opacity of the dimmed area once the layer is in.
    double dim() const;
    // 0 while the layer is out, 1 once it is in.
    double presence() const { return presence_; }

    // Brings the layer in over `seconds` (0: at once).
    void open(double seconds);
    // Takes the panel away at once (so it lets go of the keyboard), lets its picture fade out over
    // `seconds`, and deletes the layer.
    void close(double seconds);
    bool closing() const { return closing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the panel stands: its own fixed size or wished size, within the layer, centred.
    QRect panelRect() const;
    void run(double from, double to, double seconds);
    void setPresence(double presence);

    QPointer<QWidget> panel_;
    std::function<void()> dismiss_;
    Theme theme_;
    double presence_ = 0;
    bool closing_ = false;
    bool pressedOutside_ = false;
    // The panel's picture, drawn in its place while it fades and zooms.
    QPixmap picture_;
    QRect pictureRect_;
    QVariantAnimation* motion_ = nullptr;
};

}  // namespace halvane
