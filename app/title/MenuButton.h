#pragma once
// A row of the title screen's menu: a word in the game's face that does what it names when
// clicked (start, settings, a chapter's resume). No frame, no focus ring: the keyboard reaches it
// through the menu's mark, not through focus, and a screen reader's focus follows the mark. The
// main item glows softly.

#include <QAbstractButton>
#include <QColor>
#include <QFont>

class QLayoutItem;

namespace halvane {

class MenuButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit MenuButton(const QString& text, QWidget* parent = nullptr);

    void setLabelFont(const QFont& font);
    const QFont& labelFont() const { return font_; }
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    void setUnderline(bool underline);
    bool underline() const { return underline_; }
    // The menu's keyboard mark is on this row: a screen reader finds it focused.
    void setMarked(bool marked) { marked_ = marked; }
    bool marked() const { return marked_; }
    // A glow of `colour` around the word; a transparent colour draws none.
    void setShadow(const QColor& colour, double radius);
    QColor shadow() const { return shadow_; }
    // Where the word begins inside the row: the menu's mark sits left of it.
    double textLeft() const;
    // The room kept above and below the word for its glow.
    int glowPad() const;
    // The button as a layout item that gives the word its own height: the glow's room overlaps
    // the neighbours' instead of pushing them away.
    QLayoutItem* layoutItem();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double sidePad() const;

    QFont font_;
    QColor colour_;
    QColor shadow_ = Qt::transparent;
    double shadowRadius_ = 0;
    bool underline_ = false;
    bool marked_ = false;
};

}  // namespace halvane
