#pragma once
// The status panel on the game board: a compact, read-only dashboard of the chapter in play.
// The clock and the time left, VORAVEVI's attention, RAVI's consciousness and memories, the
// memory space with carried echoes, the hunter, the hints left, the way into the skills panel and
// the current objective. Its only write is opening the skills panel. When the panel is given less
// height than its rows need, its content scrolls: every row stays, whole, and none is squeezed.

#include "settings/Theme.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace halvane {

class AttentionMeter;
class GameViewModel;
class HuntRow;
class SkillsButton;
class StatusLine;

class StatusView final : public QWidget {
    Q_OBJECT

public:
    // Follows the model's game and the settings; the theme is built from the game's stage.
    explicit StatusView(GameViewModel& vm, QWidget* parent = nullptr);

    const Theme& theme() const { return theme_; }

    StatusLine& clockRow() const { return *clock_; }
    AttentionMeter& attentionMeter() const { return *attention_; }
    StatusLine& consciousnessRow() const { return *consciousness_; }
    StatusLine& spaceRow() const { return *space_; }
    HuntRow& huntRow() const { return *hunt_; }
    StatusLine& hintsRow() const { return *hints_; }
    SkillsButton& skillsButton() const { return *skills_; }
    QLabel& objectiveLabel() const { return *objective_; }

    // The colours the rows draw with: the palette's, or the monochrome look's at the first
    // stage without high contrast.
    struct Colors {
        QColor fg, dim, voice, alert;
    };
    static Colors colors(const Theme& theme);

    // The height every row of the chapter needs at `width`, padding included.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the game and the settings again; values that changed blend in when effects are on.
    void refresh();
    // Places the chapter's rows one under the other, with a scroll bar when they need more
    // height than the panel has, and hides the rows the chapter lacks.
    void arrange();
    // The rows the chapter has, in order: the space and the hunt only when the game holds them.
    std::vector<QWidget*> present() const;
    int rowHeight(QWidget* row, int width) const;
    // The room between `row` and the one below it.
    int gapAfter(QWidget* row) const;

    GameViewModel& vm_;
    Theme theme_;
    QScrollArea* scroll_ = nullptr;
    // The rows' sheet, as high as the rows are, inside the scroll view.
    QWidget* sheet_ = nullptr;
    StatusLine* clock_ = nullptr;
    AttentionMeter* attention_ = nullptr;
    StatusLine* consciousness_ = nullptr;
    StatusLine* space_ = nullptr;
    HuntRow* hunt_ = nullptr;
    StatusLine* hints_ = nullptr;
    SkillsButton* skills_ = nullptr;
    QLabel* objective_ = nullptr;
    std::vector<QWidget*> rows_;
    bool hasSpace_ = false;
    bool hasHunt_ = false;
    // The values whose changes blend in, as last shown.
    std::optional<std::int64_t> shownUsed_;
    std::optional<std::int64_t> shownLeft_;
};

}  // namespace halvane
