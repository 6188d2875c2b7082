#pragma once
// The terminal's record of the session: every line the game printed, in its speaker's colour and
// size, glowing faintly once the story has woken, with file excerpts set in behind a bar. While a
// line types itself out only that line is redrawn.
//
// A long session (a restored game, a new width) is not laid out all at once: every row first
// takes the height its length promises, the rows in view are laid out at once, and the rest are
// laid out a few milliseconds at a time afterwards, newest first, the view held still meanwhile.

#include "settings/Theme.h"

#include <QCache>
#include <QTextLayout>
#include <QTimer>
#include <QPixmap>
#include <QUuid>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

class GameViewModel;

class Transcript final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 18;

    explicit Transcript(GameViewModel& vm, QWidget* parent = nullptr);

    void setTheme(const Theme& theme);
    // The space a line of the given style keeps above and below, and before its text.
    static int verticalPadding(LineStyle style);
    static int leadingPadding(LineStyle style);

    // Lays out every line again (width, theme or line spacing changed, or the lines were reset);
    // while hidden, only forgets the layout, which is made again when shown.
    void relayout();
    // The line at `index` was appended or grew.
    void lineUpdated(int index);
    // Lines appended in one turn of the event loop beyond this many wait for their layout.
    static constexpr int eagerAppends = 64;
    // Rows whose layout is still to come.
    std::size_t rowsWaiting() const { return waiting_; }

    QSize sizeHint() const override;

    // The string key of the speaker a screen reader names before a line of `style`, if any.
    static std::optional<std::string> speakerKey(LineStyle style);
    // What a screen reader says for line `index`: its speaker, a colon and the text.
    QString accessibleLine(std::size_t index) const;
    // The rows laid out so far and where each one is, in this widget's coordinates.
    std::size_t rowCount() const;
    QRect rowRect(std::size_t index) const;

    // The drawn rows kept for the next repaint, in kilobytes, and the most they may take: one and
    // a half times the pixels of the view the transcript scrolls in (rows in view, their halos
    // included, take at most about 1.4 times). Only the rows in view are kept: each repaint lets
    // go of the rows scrolled away. A row larger than the budget is drawn and not kept.
    qint64 rowCacheKilobytes() const { return rendered_.totalCost(); }
    qint64 rowCacheBudget() const;
    // Whether line `index` is kept drawn.
    bool keepsRow(std::size_t index) const;

    // What the player selected with the mouse, lines joined by newlines; empty when nothing is.
    QString selectedText() const;
    bool hasSelection() const { return !selectedText().isEmpty(); }
    void clearSelection();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // A place between two characters of the transcript: a line and a UTF-16 offset in its text.
    struct Spot {
        std::size_t row = 0;
        int offset = 0;
        auto operator<=>(const Spot&) const = default;
    };
    // The place nearest to `point`; none when there are no lines.
    std::optional<Spot> spotAt(QPoint point) const;
    // The selected part of line `row` as [from, to), if any of it is selected.
    std::optional<std::pair<int, int>> selectedRange(std::size_t row) const;
    void paintSelection(QPainter& painter, std::size_t row, std::pair<int, int> range) const;

    // Height of the row of line `index` at the current width; `keep` keeps its layout for its
    // drawing.
    int measure(std::size_t index, bool keep) const;
    QRect textRect(std::size_t index) const;
    int textWidth(std::size_t index) const;
    // Lays line `index` out in its rows at the current width; returns the number of rows.
    int layOutRow(std::size_t index, QTextLayout& layout) const;
    // How far the glow reaches past the text, in pixels.
    int haloRadius() const;
    // Where line `index` paints, its halo included.
    QRect rowArea(std::size_t index) const;
    // Line `index` drawn with its halo, the text at (halo, halo).
    QPixmap renderRow(std::size_t index) const;
    // Space between two lines, and between the wrapped rows of one line.
    int spacing() const;
    int rowGap() const;
    void updateHeight();
    // The height line `index` will likely take: its length in the font's columns.
    int estimate(std::size_t index) const;
    // Lays out row `i` if it waits, keeping its layout when it is about to be drawn; true when
    // its height changed.
    bool settleRow(std::size_t i, bool keep);
    // Lays out rows [from, to) that wait; true when any height changed (the rows below move).
    bool settleRows(std::size_t from, std::size_t to);
    // Tops again from row `from` on.
    void place(std::size_t from);
    // Gives the rows appended in a flood their first guess and their place.
    void placeWaiting();
    // The rows in view and a screen's worth around them, then the newest rows, laid out now;
    // only the newest when the view is about to follow them.
    void settleInView(bool newestOnly = false);
    // One slice of the waiting rows, newest first; the view holds still while rows above it grow.
    void settleSome();

    GameViewModel& vm_;
    Theme theme_;
    // Top and height of each row.
    std::vector<int> tops_;
    std::vector<int> heights_;
    // Whether each row's height is its laid-out height, or still a guess.
    std::vector<char> exact_;
    std::size_t waiting_ = 0;
    // Rows at the end appended in a flood, not yet given a place.
    std::size_t unplaced_ = 0;
    int appendsThisTurn_ = 0;
    QTimer settling_;
    // A new layout's waiting rows start settling a frame's time after its first frame: until
    // then no slice of them is laid out.
    enum class Held { no, untilPaint, untilDelay } held_ = Held::no;
    static constexpr int settleDelay = 16;
    struct StyleMetrics {
        Theme theme;
        int lineSpacing;
        int advance;
    };
    mutable std::array<std::optional<StyleMetrics>, 16> styleMetrics_;
    int laidOutWidth_ = -1;
    // Where a mouse selection started and where it reaches now.
    std::optional<Spot> anchor_;
    std::optional<Spot> focus_;
    // The part of this widget the view shows; all of it when it stands alone.
    QRect viewArea() const;
    // Lets go of the drawn rows that reach no part of `area`.
    void forgetRowsOutside(const QRect& area);

    // A row's picture, and the line it shows (a row's line changes only when the lines reset).
    struct DrawnRow {
        QUuid id;
        QPixmap picture;
    };
    // Drawn rows by row, costed in kilobytes, within rowCacheBudget().
    mutable QCache<std::size_t, DrawnRow> rendered_{256};
    // Rows measured just before they are drawn, their layouts kept for the drawing, by line id:
    // a few screens' worth.
    static constexpr int shapedRows = 200;
    mutable QCache<QUuid, QTextLayout> shaped_{shapedRows};
};

}  // namespace halvane
