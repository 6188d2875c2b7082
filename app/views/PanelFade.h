#pragma once
// A panel on its way onto the board (or back to full strength) drawn at part strength. It looks
// as a panel drawn whole into a picture and laid down at that strength would, but it is drawn a
// strip of rows at a time through one small picture, and only where the screen is being drawn:
// no picture of the whole panel is made on any frame.

#include <QGraphicsEffect>
#include <QPointer>

class QWidget;

namespace halvane {

class PanelFade final : public QGraphicsEffect {
    Q_OBJECT

public:
    // The fade of `panel`, which takes it over as its effect.
    static PanelFade* on(QWidget* panel);

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

protected:
    void draw(QPainter* painter) override;

private:
    explicit PanelFade(QWidget* panel);

    QPointer<QWidget> panel_;
    double opacity_ = 1;
};

}  // namespace halvane
