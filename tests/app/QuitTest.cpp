// Quitting from the application menu (Ctrl+Q) is closing the window: either way the chapter in
// play is saved with everything typed since its last save, and on the title screen nothing is
// written.

#include "support/Animations.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "platform/AppWindow.h"
#include "platform/GameCommands.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "progress/SaveSlots.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <filesystem>

using namespace halvane;
using namespace halvane::testing;

class QuitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
        // The test goes on after the window closes.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void quitSavesAsClosingTheWindowDoes_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ctrl+Q") << true;
        QTest::newRow("closing the window") << false;
    }

    void quitSavesAsClosingTheWindowDoes()
    {
        QFETCH(bool, byMenu);
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        GameViewModel& model = rig.model();
        AppWindow window(*rig.settings, model);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Quit sits in the application menu, labelled in the game's language.
        QAction* quit = window.commands().action("menu.quit");
        QVERIFY(quit);
        QCOMPARE(quit->shortcut(), QKeySequence("Ctrl+Q"));
        QVERIFY(window.commands().menus().front()->actions().contains(quit));
        QCOMPARE(quit->text().remove(QLatin1Char('&')).toStdString(), rig.settings->strings().t("ui.menu.quit"));

        model.enter(model.game().chapterId, true, std::nullopt);
        rig.settle();
        finishAnimations(window);
        model.submit("help");
        rig.settle();
        // The save on disk is gone (or stale): only the quit can bring it back.
        const SaveSlots store{rig.savesFolder()};
        const std::string chapter = model.game().chapterId;
        std::filesystem::remove(store.url(chapter));

        if (byMenu) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
            QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
        } else {
            QVERIFY(window.close());
        }
        QApplication::processEvents();
        QVERIFY(!window.isVisible());
        const auto saved = store.load(chapter);
        QVERIFY(saved);
        QVERIFY(!saved->commands.empty());
        QCOMPARE(saved->commands.back(), std::string("help"));
    }

    void quitOnTheTitleWritesNothing()
    {
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        AppWindow window(*rig.settings, rig.model());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.commands().action("menu.quit")->trigger();
        QVERIFY(!window.isVisible());
        QVERIFY(!std::filesystem::exists(rig.savesFolder()));
    }
};

QTEST_MAIN(QuitTest)
#include "QuitTest.moc"
