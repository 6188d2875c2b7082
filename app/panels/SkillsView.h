#pragma once
// RAVI's skills in the chapter in play, each with what it does and its level as a row of pips.
// A skill not yet within reach shows only the locked wording the engine gives it. The list
// follows the game as it changes and changes nothing itself.

#include "engine/Views.h"
#include "panels/OverlayPanel.h"

#include <QColor>

#include <functional>
#include <optional>
#include <vector>

namespace halvane {

class GameViewModel;
struct Strings;

class SkillsView final : public OverlayPanel {
    Q_OBJECT

public:
    static constexpr int pipSize = 12;
    static constexpr int pipSpacing = 4;

    // How the level pips are drawn: reached ones filled, the rest faint, outlined in high contrast.
    struct PipLook {
        QColor filled;
        QColor empty;
        std::optional<QColor> outline;
        bool operator==(const PipLook&) const = default;
    };

    // `onClose` takes the list away (the root clears the model's flag).
    SkillsView(GameViewModel& vm, const Theme& theme, std::function<void()> onClose, QWidget* parent = nullptr);
    ~SkillsView() override;

    static PipLook pipLook(const Theme& theme);
    // What a screen reader says for a skill's row.
    static QString accessibleName(const SkillView& skill, const Strings& strings);

    void setTheme(const Theme& theme) override;
    // The skills shown, in the engine's order.
    const std::vector<SkillView>& skills() const { return skills_; }
    // The row of each skill, and the dividers between them.
    std::vector<QWidget*> rowWidgets() const;
    int dividerCount() const { return int(dividers_.size()); }
    // The first skill holds the reader's focus.
    QWidget* readerFocus() const override;

private:
    class RowView;
    class Divider;

    // Rebuilds the rows when the game's skills changed.
    void refresh();
    void restyle();

    GameViewModel& vm_;
    std::vector<SkillView> skills_;
    std::vector<RowView*> rows_;
    std::vector<Divider*> dividers_;
    bool built_ = false;
};

}  // namespace halvane
