#include "platform/AppWindow.h"

#include "model/GameViewModel.h"
#include "platform/GameCommands.h"
#include "views/RootView.h"

#include <QMenuBar>
#include <QPalette>

namespace halvane {

AppWindow::AppWindow(AppSettings& settings, GameViewModel& vm, QWidget* parent) : QMainWindow(parent), vm_(vm)
{
    setWindowTitle("Halvane");
    root_ = new RootView(settings, vm, this);
    root_->setMinimumSize(minimumContentSize);
    setCentralWidget(root_);
    commands_ = new GameCommands(settings, vm, *menuBar(), this);
    resize(defaultSize);
    connect(root_, &RootView::themeChanged, this, &AppWindow::restyle);
    restyle();
}

void AppWindow::restyle()
{
    // The window's own parts (the menu bar) take the game's light or dark scheme.
    const Theme& theme = root_->theme();
    QPalette palette = menuBar()->palette();
    const QColor ink = theme.light ? QColor(0x1C2724) : QColor(0xC8D5CF);
    palette.setColor(QPalette::Window, theme.bg());
    palette.setColor(QPalette::Base, theme.bg());
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Button, theme.bg());
    palette.setColor(QPalette::Highlight, theme.border());
    palette.setColor(QPalette::HighlightedText, ink);
    menuBar()->setPalette(palette);
}

void AppWindow::closeEvent(QCloseEvent* event)
{
    // The game is saved after every command; a last save keeps anything since.
    if (vm_.started()) vm_.persist();
    QMainWindow::closeEvent(event);
}

AppWindow::~AppWindow() = default;

}  // namespace halvane
