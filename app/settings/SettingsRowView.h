#pragma once
// One row of the settings screen as drawn: the spaced-out title on the left and, on the right,
// the step arrows round the value (with a 20-segment meter for a volume). It shows whether the
// keyboard or the pointer is on it and reports hovers, clicks and arrow presses to the screen.

#include "settings/SettingsRow.h"
#include "settings/Theme.h"

#include <QWidget>

namespace halvane {

class SettingsRowView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int meterSegments = 20;

    explicit SettingsRowView(QWidget* parent = nullptr);

    // `focused`: the keyboard's or the pointer's row; `outlined`: the keyboard's.
    void setRow(const SettingsRow& row, const Theme& theme, bool focused, bool outlined);
    const SettingsRow& row() const { return row_; }
    bool focused() const { return focused_; }
    bool outlined() const { return outlined_; }

    // What is drawn, for tests: the title as shown, the value's colour, the lit meter segments.
    QString shownTitle() const;
    QColor valueColor() const;
    QColor titleColor() const;
    int litSegments() const;
    bool hasArrows() const;
    // Where the arrows are, in the row's coordinates (empty when there are none).
    QRect leftArrowRect() const;
    QRect rightArrowRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hoverChanged(const std::string& id, bool inside);
    void clicked(const std::string& id);
    void arrowPressed(const std::string& id, int direction);
    // From assistive technology: the row's default action, and stepping its value.
    void activated(const std::string& id);
    void adjusted(const std::string& id, int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Geometry {
        QRectF title, left, meter, value, right;
    };
    Geometry geometry() const;
    QFont titleFont() const;
    QFont valueFont() const;
    QFont arrowFont() const;
    QColor arrowColor() const;

    SettingsRow row_;
    Theme theme_;
    bool focused_ = false;
    bool outlined_ = false;
    QPoint pressedAt_;
    bool pressed_ = false;
};

}  // namespace halvane
