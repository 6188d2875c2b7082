#include "platform/AppWindow.h"

#include "model/GameViewModel.h"
#include "platform/GameCommands.h"
#include "platform/KeyRouter.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"
#include "settings/Palette.h"
#include "views/RootView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace halvane {

namespace {

// The menus' text in the light or the dark scheme.
QColor menuInk(const Theme& theme)
{
    return theme.light ? QColor(0x1C2724) : QColor(0xC8D5CF);
}

// The atom named `name` on the X server; none when it can't be had.
xcb_atom_t atomNamed(xcb_connection_t* x, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, false, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether a window manager on the screen of `window` activates windows for the programs asking
// (it lists _NET_ACTIVE_WINDOW among what it supports).
bool managerActivates(xcb_connection_t* x, xcb_window_t window)
{
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr), &std::free);
    if (!tree) return false;
    const xcb_atom_t supported = atomNamed(x, "_NET_SUPPORTED");
    const xcb_atom_t activates = atomNamed(x, "_NET_ACTIVE_WINDOW");
    if (supported == XCB_ATOM_NONE || activates == XCB_ATOM_NONE) return false;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> listed(
        xcb_get_property_reply(x, xcb_get_property(x, false, tree->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!listed || listed->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(listed.get()));
    const int count = xcb_get_property_value_length(listed.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, activates) != atoms + count;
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
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != menuBar() && now->window() == this) keyboardOwner_ = now;
    });
    menuBar()->installEventFilter(this);
    for (QMenu* menu : commands_->menus()) {
        menu->installEventFilter(this);
        // An open menu holds the keys: the game's own object beneath lets go of them, so that it no
        // longer reads as focused beside the menu. (The bar takes them without telling a reader.)
        connect(menu, &QMenu::aboutToShow, this, [this] {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus != menuBar() && focus->window() == this) menuBar()->setFocus(Qt::MenuBarFocusReason);
        });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            menuClosing_ = true;
            QTimer::singleShot(0, this, [this] {
                menuClosing_ = false;
                if (!QApplication::activePopupWidget()) chordAltHeld_ = false;
                leaveMenuBar();
            });
        });
    }
    // Alt and a letter that no menu has open nothing, and type nothing either: the command line
    // would take the letter as typed. (A menu's own letter never gets here: its shortcut takes it.)
    altLetters_ = KeyRouter::shared().push(
        [](const QKeyEvent& key, QWidget*) {
            const Qt::KeyboardModifiers held = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            return held == Qt::AltModifier && !key.text().isEmpty() && key.text().front().isPrint();
        },
        this);
    // F10 opens the first menu on its first item, as Alt and a menu's letter open the others.
    auto* openMenus = new QAction(this);
    openMenus->setShortcut(QKeySequence(Qt::Key_F10));
    openMenus->setShortcutContext(Qt::WindowShortcut);
    addAction(openMenus);
    connect(openMenus, &QAction::triggered, this, &AppWindow::openMenuBar);
    connect(commands_, &GameCommands::aboutClosed, this, [this] {
        // The window takes the keys back from the box as soon as it is the active one again.
        activateWindow();
        QTimer::singleShot(0, this, &AppWindow::giveFocusBack);
    });
    // The bar's sheet sets its height, and so the room the screen is laid out in: a screen built
    // now is laid out under the bar as it stays.
    if (root_->screenWidget()) applySheet();
    restyle();
}

RootView::Opening AppWindow::openingFor(const AppSettings& settings)
{
    // The intro shows the backdrop alone for its first moments: the window is up sooner with it
    // alone. A title that comes at once is drawn in the first frame rather than after it.
    const bool titleAtOnce = settings.onboarded() && settings.textSpeed() == TextSpeed::instant;
    return titleAtOnce ? RootView::Opening::whole : RootView::Opening::backdropFirst;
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
    // Alt and a menu's letter open the menu by the bar's shortcut. Their Alt press may reach the
    // open menu afterwards (a screen reader's bridge holds each key until the reader has seen it),
    // where it would close the menu again: until that Alt is released, its press is the chord's.
    if (watched == menuBar() && event->type() == QEvent::Shortcut) chordAltHeld_ = true;
    if (chordAltHeld_ && qobject_cast<QMenu*>(watched) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        if (event->type() == QEvent::KeyPress) return true;
        chordAltHeld_ = false;
    }
    // A menu closed with Escape hands the keyboard to the bar, which would open a menu at the next
    // letter and run its item at Return. Once the menus are closed, the keys go back to the game;
    // the bar keeps the keyboard only when the player asked for it with no menu open (Alt alone).
    if (watched == menuBar() && event->type() == QEvent::FocusIn && (menuClosing_ || QApplication::activePopupWidget()))
        QTimer::singleShot(0, this, &AppWindow::leaveMenuBar);
    if (!shown_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        shown_ = true;
        windowHandle()->removeEventFilter(this);
        // The expose paints the window when it is handled, just after this: then the rest starts.
        QTimer::singleShot(0, this, [this] {
            const bool held = !root_->screenWidget();
            if (held) {
                // The screen held back is laid out once, under the bar as it stays.
                applySheet();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            }
            root_->openScreen();
            restyle();
            // The screen held back goes out at once, in a frame of its own, before the sound
            // device is opened: a title that shows at once is on screen without waiting for it,
            // whole (the rows its layouts show on the next turn shown now, and laid out).
            if (held) {
                if (QWidget* screen = root_->screenWidget())
                    for (QWidget* part : screen->findChildren<QWidget*>())
                        QCoreApplication::sendPostedEvents(part, QEvent::MetaCall);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                repaint();
            }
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
    // The bar and the menus that drop from it wear the game's colours; the sheet reaches every
    // menu and submenu, all of them children of the bar.
    const QString sheet =
        QString("QMenuBar { background: %1; color: %2; }"
                "QMenuBar::item { background: transparent; padding: 4px 10px; }"
                "QMenuBar::item:selected, QMenuBar::item:pressed { background: %4; color: %2; }"
                "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0; }"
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
    // So does the about box.
    commands_->setAboutSheet(
        QString("QMessageBox { background: %1; border: 1px solid %3; }"
                "QLabel { color: %2; }"
                "QPushButton { background: %4; color: %2; border: 1px solid %3; border-radius: 5px;"
                " padding: 5px 18px; min-width: 64px; }"
                "QPushButton:hover, QPushButton:focus { border-color: %2; }"
                "QPushButton:pressed { background: %3; }")
            .arg(theme.bg().name(), ink.name(), theme.border().name(QColor::HexArgb),
                 withOpacity(ink, theme.light ? 0.08 : 0.1).name(QColor::HexArgb)));
}

void AppWindow::leaveMenuBar()
{
    if (QApplication::activePopupWidget() || QApplication::focusWidget() != menuBar()) return;
    // Losing the focus takes the bar out of its keyboard mode and clears its highlighted menu.
    menuBar()->clearFocus();
    giveFocusBack();
}

void AppWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Taking the keys back (from the about box, another program, or a copy of the game that asked
    // for this window), the window tells the reader where they are: the object under the keys may
    // not have changed, and then nothing else tells it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &AppWindow::giveFocusBack);
}

void AppWindow::comeToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A copy that was stopped, or too busy to look, while another window had the keys never
    // learns it lost them: Qt holds the window active throughout and tells nothing when the keys
    // come back, and the reader stays on the window that went. It is told again that this window
    // is the active one, then where the keys are.
    if (isActiveWindow()) {
        QAccessible::State active;
        active.active = true;
        QAccessibleStateChangeEvent told(this, active);
        QAccessible::updateAccessibility(&told);
        QTimer::singleShot(0, this, &AppWindow::giveFocusBack);
    }
    // With no window manager to ask, Qt sets the X keyboard focus itself, stamped with the time of
    // the last event this copy saw. A copy that sat still (stopped, or busy) while another
    // program's window took the focus has only an older time, and the X server then leaves the
    // focus where it is: the window would come up without the keys, and a screen reader would
    // hear nothing. The focus is set again, stamped with the server's time of now.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* x = x11->connection();
    const auto window = xcb_window_t(winId());
    if (managerActivates(x, window)) return;
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(x);
}

void AppWindow::giveFocusBack()
{
    const QMessageBox* about = commands_->aboutBox();
    if (QApplication::activePopupWidget() || !isActiveWindow() || (about && about->isVisible())) return;
    QWidget* before = QApplication::focusWidget();
    if (before == menuBar()) menuBar()->clearFocus();
    // The widget that last held the keys takes them again; a screen that drives itself through
    // the key router (the title) needs none.
    if ((!before || before == menuBar() || !before->isVisible() || before->window() != this) && keyboardOwner_ &&
        keyboardOwner_->isVisible())
        keyboardOwner_->setFocus(Qt::MenuBarFocusReason);
    // The reader is told where it is again: on the object of the game that now reads as focused,
    // unless taking the keyboard just told it so.
    QWidget* now = screenReader::focusedUnder(*root_);
    if (now && !(now == QApplication::focusWidget() && now != before)) screenReader::focus(now);
}

void AppWindow::openMenuBar()
{
    const QList<QMenu*> menus = commands_->menus();
    if (menus.isEmpty() || QApplication::activePopupWidget()) return;
    QMenu* first = menus.front();
    menuBar()->setActiveAction(first->menuAction());
    for (QAction* item : first->actions())
        if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
            first->setActiveAction(item);
            break;
        }
}

void AppWindow::closeEvent(QCloseEvent* event)
{
    // The game is saved after every command; a last save keeps anything since.
    if (vm_.started()) vm_.persist();
    QMainWindow::closeEvent(event);
}

AppWindow::~AppWindow()
{
    KeyRouter::shared().remove(altLetters_);
}

}  // namespace halvane
