#pragma once
// The status panel on the game board: a compact, read-only dashboard of the chapter in play.
// The clock and the time left, VORAVEVI's attention, RAVI's consciousness and memories, the
// memory space with carried echoes, the hunter, the hints left, the way into the skills panel and
// the current objective. Its only write is opening the skills panel.

#include "settings/Theme.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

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

private:
    // Reads the game and the settings again; values that changed blend in when effects are on.
    void refresh();
    // The spacing before each row follows which rows are shown.
    void respace();

    GameViewModel& vm_;
    Theme theme_;
    QVBoxLayout* column_ = nullptr;
    StatusLine* clock_ = nullptr;
    AttentionMeter* attention_ = nullptr;
    StatusLine* consciousness_ = nullptr;
    StatusLine* space_ = nullptr;
    HuntRow* hunt_ = nullptr;
    StatusLine* hints_ = nullptr;
    SkillsButton* skills_ = nullptr;
    QLabel* objective_ = nullptr;
    std::vector<QWidget*> rows_;
    // The values whose changes blend in, as last shown.
    std::optional<std::int64_t> shownUsed_;
    std::optional<std::int64_t> shownLeft_;
};

}  // namespace halvane
