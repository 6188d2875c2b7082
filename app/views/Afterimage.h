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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Afterimage(QPixmap picture, QWidget* parent);

    QPixmap picture_;
    double opacity_ = 1;
};

}  // namespace halvane
