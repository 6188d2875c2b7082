#include "platform/AppWindow.h"

#include "model/GameViewModel.h"
#include "platform/GameCommands.h"
#include "settings/Palette.h"
#include "views/RootView.h"

#include <QMenuBar>
#include <QPalette>
#include <QTimer>
#include <QWindow>

namespace halvane {

namespace {

// The menus' text in the light or the dark scheme.
QColor menuInk(const Theme& theme)
{
    return theme.light ? QColor(0x1C2724) : QColor(0xC8D5CF);
}

}  // namespace

AppWindow::AppWindow(AppSettings& settings, GameViewModel& vm, QWidget* parent, RootView::Opening opening)
    : QMainWindow(parent), vm_(vm)
{
    setWindowTitle("Halvane");
    root_ = new RootView(settings, vm, this, opening);
    root_->setMinimumSize(minimumContentSize);
    setCentralWidget(root_);
    commands_ = new GameCommands(settings, vm, *menuBar(), this);
    resize(defaultSize);
    connect(root_, &RootView::themeChanged, this, &AppWindow::restyle);
    restyle();
}

void AppWindow::showEvent(QShowEvent* event)
{
    // The first frame goes out before the sound device is opened and the effects rendered, and
    // before the screen a backdrop-first opening holds back is built.
    if (!shown_ && windowHandle()) windowHandle()->installEventFilter(this);
    QMainWindow::showEvent(event);
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!shown_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        shown_ = true;
        windowHandle()->removeEventFilter(this);
        // The expose paints the window when it is handled, just after this: then the rest starts.
        QTimer::singleShot(0, this, [this] {
            const bool held = !root_->screenWidget();
            root_->openScreen();
            restyle();
            // The screen held back goes out at once, in a frame of its own, before the sound
            // device is opened: a title that shows at once is on screen without waiting for it.
            if (held) repaint();
            vm_.windowShown();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void AppWindow::restyle()
{
    // The window's own parts (the menu bar) take the game's light or dark scheme.
    const Theme& theme = root_->theme();
    QPalette palette = menuBar()->palette();
    const QColor ink = menuInk(theme);
    palette.setColor(QPalette::Window, theme.bg());
    palette.setColor(QPalette::Base, theme.bg());
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Button, theme.bg());
    palette.setColor(QPalette::Highlight, theme.border());
    palette.setColor(QPalette::HighlightedText, ink);
    menuBar()->setPalette(palette);
    // The sheet restyles the bar and every menu, which no frame needs to wait for: no menu opens
    // before the next turn of the event loop. It is set as soon as the first frame is out, and
    // then after the frame of each change of look (a continued chapter's first frame, say).
    if (!shown_ || sheetPending_) return;
    sheetPending_ = true;
    QTimer::singleShot(0, this, [this] {
        sheetPending_ = false;
        applySheet();
    });
}

void AppWindow::applySheet()
{
    const Theme& theme = root_->theme();
    const QColor ink = menuInk(theme);
    // The menus drop down in the game's colours too; the sheet reaches every menu and submenu,
    // all of them children of the bar.
    const QString sheet =
        QString("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0; }"
                "QMenu::item { padding: 4px 24px 4px 24px; background: transparent; }"
                "QMenu::item:selected { background: %4; color: %2; }"
                "QMenu::item:disabled { color: %5; }"
                "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }"
                "QMenu::indicator { width: 12px; height: 12px; left: 6px; }"
                "QMenu::indicator:checked { background: %2; border-radius: 3px; }")
            .arg(theme.bg().name(), ink.name(), theme.border().name(QColor::HexArgb),
                 withOpacity(ink, theme.light ? 0.14 : 0.18).name(QColor::HexArgb),
                 withOpacity(ink, 0.4).name(QColor::HexArgb));
    if (menuBar()->styleSheet() != sheet) menuBar()->setStyleSheet(sheet);
}

void AppWindow::closeEvent(QCloseEvent* event)
{
    // The game is saved after every command; a last save keeps anything since.
    if (vm_.started()) vm_.persist();
    QMainWindow::closeEvent(event);
}

AppWindow::~AppWindow() = default;

}  // namespace halvane
