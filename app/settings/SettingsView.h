#pragma once
// The settings screen: one framed panel with a tab bar (text, vision, sound, game, data), the
// current tab's rows and a footer that explains the focused row and echoes the `set` command
// for its value. The first-run form shows a welcome text and a short list ending in a start row.
// While shown it owns the keyboard: arrows, return, tab and escape work every row.
//
// Its behaviour is split by concern: SettingsView.cpp (state, layout and keys), SettingsRows.cpp
// (the rows of the setting tabs and of the first run) and SettingsDataTab.cpp (the data tab).

#include "platform/KeyHold.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsTab.h"
#include "settings/Theme.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QVBoxLayout;

namespace halvane {

class GameViewModel;
class PanelFrame;
class SettingsFooter;
class SettingsRowView;
class SettingsTabBar;

class SettingsView final : public QWidget {
    Q_OBJECT

public:
    using Row = SettingsRow;
    using Tab = SettingsTab;

    // The pseudo-row id of the tab bar in the keyboard's focus list.
    static constexpr const char* tabsId = "@tabs";

    // The update service as the data tab sees it: whether it is set up, its automatic check and a
    // check the player asked for. The program's is `Updater::shared()`.
    struct Updates {
        std::function<bool()> configured;
        std::function<bool()> automatic;
        std::function<void(bool)> setAutomatic;
        std::function<void()> check;

        static Updates shared();
    };

    // `onboarding`: the first-run form. `scale`: an extra size factor on top of the text size.
    // `close`: takes the screen off the display (the first run's marks setup as done).
    SettingsView(GameViewModel& vm, bool onboarding, double scale, std::function<void()> close,
                 QWidget* parent = nullptr);
    ~SettingsView() override;

    bool onboarding() const { return onboarding_; }
    double scale() const { return scale_; }
    void setScale(double scale);
    void setUpdates(Updates updates);

    // ---- View state ----
    Tab tab() const { return tab_; }
    // Switches tabs: an armed row is disarmed and, unless the tab bar has the focus, the focus
    // goes to the new tab's first row.
    void setTab(Tab tab);
    const std::optional<std::string>& selected() const { return selected_; }
    const std::optional<std::string>& hovered() const { return hovered_; }
    const std::optional<std::string>& pending() const { return pending_; }
    int refreshCount() const { return refresh_; }

    // The look: the stage of the game in play (1 when none), the player's settings, times `scale`.
    Theme theme() const;

    // ---- Rows (SettingsRows.cpp, SettingsDataTab.cpp) ----
    std::vector<Row> rows(Tab tab);
    std::vector<Row> onboardingRows();
    std::vector<Row> dataRows();
    // The rows on display: the first-run list or the current tab's.
    std::vector<Row> shownRows();
    // The row the footer describes: the tab bar, the hovered row, the keyboard's, or the first.
    std::optional<Row> focusRow();

    // ---- Pieces, for tests ----
    PanelFrame& frame() const { return *frame_; }
    SettingsTabBar* tabBar() const { return tabBar_; }
    SettingsFooter& footer() const { return *footer_; }
    // The row views in display order.
    std::vector<SettingsRowView*> rowViews() const { return rowViews_; }
    SettingsRowView* rowView(const std::string& id) const;
    bool keysInstalled() const { return keys_.held(); }

    // One key press while the screen is shown; true when it did something.
    bool key(int key, bool shift);

    // ---- What the pieces report ----
    void rowHovered(const std::string& id, bool inside);
    void rowClicked(const std::string& id);
    void arrowClicked(const std::string& id, int direction);
    void rowActivated(const std::string& id);
    void rowAdjusted(const std::string& id, int direction);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Re-reads the theme and the rows and brings every piece up to date.
    void render();
    void rebuildRowViews(const std::vector<Row>& rows);
    // Moves the screen reader's focus to the keyboard's row when it moved.
    void followWithReader();
    bool keyPressed(const QKeyEvent& event);
    void move(int d);
    void switchTab(int d);
    std::vector<std::string> focusList(const std::vector<Row>& rows) const;
    // Runs a row's step on a copy of it: the step may redraw the screen, which rebuilds every row.
    void runStep(const Row& row, int d);
    void setPendingRow(std::optional<std::string> id);
    void bumpRefresh();
    void closeScreen();

    // Rows of the data tab (SettingsDataTab.cpp).
    Row confirmable(const std::string& id, const std::string& title, const std::string& value,
                    const std::string& confirm, const std::string& body, bool danger, bool enabled,
                    std::function<void()> run);

    GameViewModel& vm_;
    AppSettings& settings_;
    bool onboarding_;
    double scale_;
    std::function<void()> close_;
    Updates updates_;

    Tab tab_ = Tab::text;
    int refresh_ = 0;
    std::optional<std::string> hovered_;
    std::optional<std::string> selected_;
    std::optional<std::string> pending_;
    // Where the pointer was at the last key (or when the screen came up).
    QPoint pointerAtKey_;

    PanelFrame* frame_ = nullptr;
    QWidget* welcome_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* intro_ = nullptr;
    SettingsTabBar* tabBar_ = nullptr;
    QWidget* dividers_[2] = {nullptr, nullptr};
    QVBoxLayout* list_ = nullptr;
    std::vector<SettingsRowView*> rowViews_;
    QPointer<QWidget> readerFocus_;
    SettingsFooter* footer_ = nullptr;
    bool rendering_ = false;
    bool renderAgain_ = false;
    KeyHold keys_{*this, [this](const QKeyEvent& event, QWidget*) { return keyPressed(event); }};
};

}  // namespace halvane
