#pragma once
// The title menu's selection mark: a "›" in the margin left of the row the keyboard is on. It is
// drawn beside its row without moving it, and follows the row wherever the layout puts it.

#include "settings/Theme.h"

#include <QPointer>
#include <QWidget>

namespace halvane {

class MenuMark final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* glyph = "\u203A";

    // Marks `row`; lives beside it, in the same parent, and goes with it.
    explicit MenuMark(QWidget* row);

    void setOn(bool on);
    bool isOn() const { return on_; }
    void setTheme(const Theme& theme);
    QWidget* row() const { return row_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Beside the row's left edge (or its word's, for a menu button), 16 points × text scale out.
    void follow();

    QPointer<QWidget> row_;
    Theme theme_;
    // The glyph's advance (and a pixel each side) and line height in the theme's font, once known.
    QSize glyphSize_;
    bool on_ = false;
};

}  // namespace halvane
