#pragma once
// A picture of the screen as it was a moment ago, laid over the new one and fading out: how a
// change of look or of screen cross-fades. The picture takes no clicks and no keys, so what was
// there before is already gone from the game while it fades.

#include "model/Transition.h"

#include <QPixmap>
#include <QWidget>

namespace halvane {

class Afterimage final : public QWidget {
    Q_OBJECT

public:
    // Lays `picture` over `parent` at `area` and fades it out over `transition`; the picture
    // deletes itself at the end.
    static Afterimage* fadeOut(QPixmap picture, QWidget* parent, const QRect& area, const Transition& transition);

    double opacity() const { return opacity_; }
    const QPixmap& picture() const { return picture_; }
    // Still fading (its picture not yet let go).
    bool fading() const { return !picture_.isNull(); }
    // How it fades out, from its start.
    const Transition& transition() const { return transition_; }
    // Pictures the screen again as it shows now, this picture in it, into this same picture,
    // and fades out from the start over `transition`: a second cross-fade begun during the
    // first holds one picture of the screen rather than two.
    void retake(const Transition& transition);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Afterimage(QPixmap picture, QWidget* parent);
    void fade(const Transition& transition);

    QPixmap picture_;
    double opacity_ = 1;
    Transition transition_;
};

}  // namespace halvane
