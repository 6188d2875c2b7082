#pragma once
// The list of all the achievements, earned ones with their date. A locked story achievement shows
// its name, a locked choice only a hint, a locked secret nothing; ↑ and ↓ move a highlight the
// list keeps centred, and the header counts what has been earned.

#include "panels/OverlayPanel.h"

#include <QString>

#include <functional>
#include <vector>

class QScrollArea;
class QVariantAnimation;

namespace halvane {

struct Achievement;
struct Campaign;
class GameViewModel;
struct Strings;

class AchievementsView final : public OverlayPanel {
    Q_OBJECT

public:
    static constexpr int scrollMilliseconds = 150;

    // One achievement as its row shows it.
    struct Row {
        QString id;
        bool earned = false;
        QString mark;
        QString name;
        // Empty for a locked secret.
        QString detail;
        // The day it was earned, in the player's locale; empty while locked.
        QString date;
        // What a screen reader says for the row.
        QString accessibleName;
    };

    // `onClose` takes the list away (the root clears the model's flag).
    AchievementsView(GameViewModel& vm, const Theme& theme, std::function<void()> onClose, QWidget* parent = nullptr);
    ~AchievementsView() override;

    static Row rowOf(const Achievement& achievement, const Campaign& campaign, const Strings& strings);
    // "3 / 22": the catalogue's achievements earned over its size.
    static QString counter(const Campaign& campaign);

    void setTheme(const Theme& theme) override;
    int focus() const { return focus_; }
    // Moves the highlight by `step` rows, stopping at either end.
    void step(int step);
    // The highlighted row holds the reader's focus.
    QWidget* readerFocus() const override;
    int rowCount() const { return int(rows_.size()); }
    const Row& row(int index) const { return rows_.at(std::size_t(index)); }
    QWidget* rowWidget(int index) const;
    QScrollArea& scrollArea() const { return *scroll_; }
    // The scroll position that centres the highlighted row, within the list's range.
    int scrollTarget() const;

private:
    class RowView;

    // Re-reads the campaign and the texts.
    void refresh();
    void scrollToFocus();

    GameViewModel& vm_;
    std::vector<Row> rows_;
    std::vector<RowView*> views_;
    QScrollArea* scroll_ = nullptr;
    QVariantAnimation* scrolling_ = nullptr;
    int focus_ = 0;
};

}  // namespace halvane
