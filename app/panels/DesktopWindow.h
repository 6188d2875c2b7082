#pragma once
// One open window on the owner's screen, drawn as far as RAVI can see it: an outline at vision 1,
// a title and the window's contents as dim text at vision 2, and from vision 3 a tinted window
// with RAVI's cursor and coloured contents whose buttons and lists can be clicked. Clicking the
// window looks at it (vision 2) or brings it to the front (vision 3); clicking a button or a list
// row clicks it. Every click is typed as an ordinary command.

#include "engine/Views.h"
#include "settings/Theme.h"

#include <QAbstractButton>

#include <optional>
#include <string>
#include <vector>

namespace halvane {

class GameViewModel;

// The colours of the desktop's picture: the palette once the story has colour (or with high
// contrast), the monochrome text colours before.
struct DeskColours {
    QColor dim;
    QColor strong;
    QColor voice;
    QColor info;

    explicit DeskColours(const Theme& theme);
};

class DesktopWindow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double titleBarHeight = 18;
    static constexpr double padding = 6;
    static constexpr double rowSpacing = 3;
    static constexpr double cornerRadius = 4;

    explicit DesktopWindow(GameViewModel& vm, QWidget* parent = nullptr);

    // Shows `window` as it stands in the snapshot `desk`.
    void setWindow(const WindowView& window, const DesktopView& desk, const Theme& theme);
    const WindowView& window() const { return window_; }

    // The title bar's text: the title (or the process) once labels are readable, else the process.
    QString shownLabel() const;
    // The window as a screen reader names it.
    QString spokenName() const;
    // The outline's colour and width.
    QColor accent() const;
    double outlineWidth() const;
    // Where the cursors are drawn: RAVI's and the owner's.
    bool showsRaviCursor() const;
    bool showsOwnerCursor() const;
    // The clickable rows (buttons and lists from vision 3), in order; named by element id.
    std::vector<QAbstractButton*> elementButtons() const;
    // The text of an element row as the window shows it at `vision`.
    static QString elementText(const ElementView& element, std::int64_t vision);
    // What a click on the window types, if anything.
    std::optional<std::string> tapCommand() const;
    // Where the window's contents may draw: below the title bar, inside the outline.
    QRectF contentArea() const;

    // One row of the element list: its text, colour, place and whether a button shows it.
    struct Row {
        QString text;
        QColor colour;
        QRectF box;
        bool clickable = false;
    };
    const std::vector<Row>& rows() const { return rows_; }
    // The font of the element rows.
    QFont rowFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ElementButton;

    void layoutRows();
    void tap();

    GameViewModel& vm_;
    WindowView window_;
    std::int64_t vision_ = 0;
    bool raviHere_ = false;
    bool ownerHere_ = false;
    Theme theme_;
    std::vector<Row> rows_;
    std::vector<ElementButton*> buttons_;
};

}  // namespace halvane
