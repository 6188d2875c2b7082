#pragma once
// The painted rows of the status panel. Most rows are a caption at the leading edge and a few
// values at the trailing edge: texts, the consciousness dots, the memory cells, the hint bulbs.
// The attention meter adds its bar, and the hunt row sets the hunter's whereabouts on two lines.

#include "model/Transition.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QVariantAnimation;

namespace halvane {

// One piece of a row: a text, a round dot, a square cell or a small symbol.
struct StatusItem {
    enum class Kind { text, dot, cell, symbol };

    Kind kind = Kind::text;
    // The text, or the symbol's name.
    QString text;
    QFont font;
    // The text's colour, the mark's fill or the symbol's colour.
    QColor color;
    // A cell's outline; clear for none.
    QColor stroke = Qt::transparent;
    // A dot's glow and its radius; clear for none.
    QColor glow = Qt::transparent;
    double glowRadius = 0;
    // Side of a dot, cell or symbol.
    double size = 0;
    // The gap before this piece.
    double space = 8;

    static StatusItem label(const QString& text, const QFont& font, const QColor& color, double space = 8);
    static StatusItem mark(Kind kind, double size, const QColor& fill, double space);

    QSizeF measure() const;
    bool operator==(const StatusItem&) const = default;
};

// A soft halo around `shape`, fading out over `radius`.
void paintGlow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius);

// Shared by the rows that change gently: a fraction from 0 to 1 eased over a transition, so the
// row can blend what it showed into what it shows now. No timer runs between changes.
class StatusBlend {
public:
    explicit StatusBlend(QWidget* owner);
    ~StatusBlend();

    // Starts a blend over `transition`; with none, jumps to the end.
    void start(const Transition& transition);
    double fraction() const { return fraction_; }
    bool running() const;

private:
    QWidget* owner_;
    QVariantAnimation* animation_ = nullptr;
    double fraction_ = 1;
};

// A caption at the leading edge and values at the trailing edge; the values may blend in.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setCaption(const StatusItem& caption);
    // Shows `values`; when the transition has a duration and the row keeps the same pieces,
    // their colours blend from the old look to the new one.
    void setValues(std::vector<StatusItem> values, const Transition& transition = {});

    const StatusItem& caption() const { return caption_; }
    const std::vector<StatusItem>& values() const { return values_; }
    // The values' texts joined by blanks, as a reader of the row would see them.
    QString valueText() const;
    bool blending() const { return blend_.running(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusItem caption_;
    std::vector<StatusItem> values_;
    std::vector<StatusItem> from_;
    StatusBlend blend_;
};

// The attention meter: its caption and value above a bar filled up to the attention.
class AttentionMeter : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QColor track;
        QColor from;  // the fill's leading colour
        QColor to;    // the fill's trailing colour
        QColor glow;  // clear for none
        double height = 6;

        bool operator==(const Look&) const = default;
    };

    explicit AttentionMeter(QWidget* parent = nullptr);

    void setHeader(const StatusItem& caption, const StatusItem& value);
    void setLook(const Look& look);
    // The attention, 0 to 100; the fill follows over `transition`.
    void setLevel(double attention, const Transition& transition = {});

    const StatusItem& value() const { return value_; }
    const Look& look() const { return look_; }
    double level() const { return level_; }
    // The fill's width now, for a bar `width` wide.
    double fillWidth(double width) const;
    bool blending() const { return blend_.running(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusItem caption_;
    StatusItem value_;
    Look look_;
    double level_ = 0;
    double fromLevel_ = 0;
    StatusBlend blend_;
};

// The hunt: where the hunter is now at the trailing edge, and its next step, when foreseen,
// on a second line.
class HuntRow : public QWidget {
    Q_OBJECT

public:
    explicit HuntRow(QWidget* parent = nullptr);

    void setContent(const StatusItem& caption, const StatusItem& now, const std::optional<StatusItem>& next);

    const StatusItem& now() const { return now_; }
    const std::optional<StatusItem>& next() const { return next_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the `now` text goes in a row `width` wide.
    QRectF nowBox(double width) const;

    StatusItem caption_;
    StatusItem now_;
    std::optional<StatusItem> next_;
};

// The row that opens the skills panel: the whole row is the button.
class SkillsButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SkillsButton(QWidget* parent = nullptr);

    void setContent(const StatusItem& caption, std::vector<StatusItem> values);
    const std::vector<StatusItem>& values() const { return values_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusItem caption_;
    std::vector<StatusItem> values_;
};

}  // namespace halvane
