#pragma once
// The game's one window: titled "Halvane", opening at 1280 × 800 and never smaller than
// 1000 × 640, with the game's menu bar and the whole game inside it. Closing it saves the chapter
// in play.

#include "platform/KeyRouter.h"
#include "views/RootView.h"

#include <QMainWindow>
#include <QPointer>

namespace halvane {

class AppSettings;
class GameCommands;
class GameViewModel;

class AppWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1280, 800};
    static constexpr QSize minimumContentSize{1000, 640};

    AppWindow(AppSettings& settings, GameViewModel& vm, QWidget* parent = nullptr,
              RootView::Opening opening = RootView::Opening::whole);
    ~AppWindow() override;

    // How the program opens the window for this player: whole when its first screen comes at once
    // in full (the title, with the instant text speed), else on the backdrop first.
    static RootView::Opening openingFor(const AppSettings& settings);

    RootView& root() const { return *root_; }

    // Unminimised, shown, raised and given the keys, as another launch of the game asks.
    void comeToFront();
    GameCommands& commands() const { return *commands_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    // The menus' style sheet for the look of the moment.
    void applySheet();
    // With no menu open any more, the bar lets go of the keyboard.
    void leaveMenuBar();
    // With the menus and the about box closed, the keyboard goes back to the game and the reader
    // hears where it is.
    void giveFocusBack();
    // Opens the first menu of the bar on its first item.
    void openMenuBar();

    GameViewModel& vm_;
    RootView* root_ = nullptr;
    GameCommands* commands_ = nullptr;
    bool shown_ = false;
    bool sheetPending_ = false;
    // The widget in the window that last held the keyboard, the menu bar aside.
    QPointer<QWidget> keyboardOwner_;
    // A menu of the bar has just closed, in the event being handled now.
    bool menuClosing_ = false;
    KeyRouter::Handle altLetters_;
    // A menu was opened by Alt and its letter, and that Alt has not been released since.
    bool chordAltHeld_ = false;
};

}  // namespace halvane
