// The key router in front of real widgets: the newest handler hears a key first and may keep it
// from everything below; handlers come and go safely while a key is being offered; one press is
// offered once, however far Qt passes it along.

#include "platform/KeyRouter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using namespace halvane;

namespace {

QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers);
}

// A window with a command field inside a panel, as the terminal has.
struct Screen {
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QLineEdit* field = new QLineEdit(panel);
    QLineEdit* other = new QLineEdit(panel);

    Screen()
    {
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(panel);
        auto* inner = new QVBoxLayout(panel);
        inner->addWidget(field);
        inner->addWidget(other);
        window.resize(300, 120);
        window.show();
        field->setFocus();
    }
};

}  // namespace

class KeyRouterTest : public QObject {
    Q_OBJECT

private slots:
    void newestHandlerHearsFirstAndMayKeep()
    {
        KeyRouter router;
        QStringList heard;
        bool topKeeps = false;
        router.push([&](const QKeyEvent&, QWidget*) { heard << "bottom"; return false; });
        router.push([&](const QKeyEvent&, QWidget*) { heard << "top"; return topKeeps; });

        const QKeyEvent key = press(Qt::Key_A);
        QVERIFY(!router.dispatch(key, nullptr));
        QCOMPARE(heard, QStringList({"top", "bottom"}));

        heard.clear();
        topKeeps = true;
        QVERIFY(router.dispatch(key, nullptr));
        QCOMPARE(heard, QStringList({"top"}));
    }

    void handlersComeAndGoWhileAKeyIsOffered()
    {
        KeyRouter router;
        QStringList heard;
        KeyRouter::Handle bottom, middle, self, pushed;
        bottom = router.push([&](const QKeyEvent&, QWidget*) { heard << "bottom"; return false; });
        middle = router.push([&](const QKeyEvent&, QWidget*) { heard << "middle"; return false; });
        // The top handler removes itself and the one below it, and pushes a newcomer; its own
        // captured state must survive its removal until it returns.
        auto word = std::make_shared<QString>("top");
        self = router.push([&, word](const QKeyEvent&, QWidget*) {
            router.remove(self);
            router.remove(middle);
            pushed = router.push([&](const QKeyEvent&, QWidget*) { heard << "new"; return false; });
            heard << *word;
            return false;
        });
        word.reset();

        QVERIFY(!router.dispatch(press(Qt::Key_Escape), nullptr));
        QCOMPARE(heard, QStringList({"top", "bottom"}));
        QVERIFY(!router.contains(self));
        QCOMPARE(router.size(), 2);

        heard.clear();
        router.dispatch(press(Qt::Key_Escape), nullptr);
        QCOMPARE(heard, QStringList({"new", "bottom"}));

        // Removing twice, or a handle that names nothing, changes nothing.
        router.remove(self);
        router.remove(KeyRouter::Handle{});
        QCOMPARE(router.size(), 2);
    }

    void keptKeysNeverReachTheWidgets()
    {
        Screen screen;
        KeyRouter router;
        QWidget* target = nullptr;
        router.push([&](const QKeyEvent& key, QWidget* to) {
            target = to;
            return key.key() == Qt::Key_Tab || key.key() == Qt::Key_B;
        });

        QTest::keyClicks(screen.field, "abc");
        QCOMPARE(screen.field->text(), QString("ac"));
        QCOMPARE(target, screen.field);

        // Tab would move the focus to the next field; kept, it does not.
        QTest::keyClick(screen.field, Qt::Key_Tab);
        QCOMPARE(screen.window.focusWidget(), screen.field);
    }

    void onePressIsOfferedOnce_data()
    {
        QTest::addColumn<bool>("throughWindow");
        QTest::newRow("sent to the widget") << false;
        QTest::newRow("from the window system") << true;
    }

    void onePressIsOfferedOnce()
    {
        QFETCH(bool, throughWindow);
        Screen screen;
        KeyRouter router;
        QList<int> keys;
        QList<QWidget*> targets;
        router.push([&](const QKeyEvent& key, QWidget* to) {
            keys << key.key();
            targets << to;
            return false;
        });

        // The field ignores Up and Down, so Qt hands them on to the panel and the window.
        const auto click = [&](Qt::Key key) {
            if (throughWindow)
                QTest::keyClick(screen.window.windowHandle(), key);
            else
                QTest::keyClick(screen.field, key);
        };
        click(Qt::Key_Up);
        click(Qt::Key_Up);
        click(Qt::Key_Down);
        click(Qt::Key_X);
        QCOMPARE(keys, QList<int>({Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_X}));
        for (QWidget* to : targets) QCOMPARE(to, screen.field);
        QCOMPARE(screen.field->text(), QString("x"));
    }

    void keptKeyFromTheWindowSystemStopsThere()
    {
        Screen screen;
        KeyRouter router;
        int heard = 0;
        router.push([&](const QKeyEvent&, QWidget*) { ++heard; return true; });
        QTest::keyClick(screen.window.windowHandle(), Qt::Key_Q);
        QCOMPARE(heard, 1);
        QCOMPARE(screen.field->text(), QString());
    }

    void shiftTabArrivesAsBacktab()
    {
        Screen screen;
        KeyRouter router;
        QList<int> keys;
        router.push([&](const QKeyEvent& key, QWidget*) {
            // QTest presses Shift itself before the key.
            if (key.key() != Qt::Key_Shift) keys << key.key();
            return true;
        });
        QTest::keyClick(screen.field, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(screen.field, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(screen.field, Qt::Key_Tab);
        QCOMPARE(keys, QList<int>({Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Tab}));
    }

    void aRouterThatIsGoneHearsNothing()
    {
        Screen screen;
        int heard = 0;
        {
            KeyRouter router;
            router.push([&](const QKeyEvent&, QWidget*) { ++heard; return true; });
        }
        QTest::keyClick(screen.field, Qt::Key_A);
        QCOMPARE(heard, 0);
        QCOMPARE(screen.field->text(), QString("a"));
    }

    void theProgramHasOneRouter()
    {
        QCOMPARE(&KeyRouter::shared(), &KeyRouter::shared());
        Screen screen;
        int heard = 0;
        const auto handle = KeyRouter::shared().push([&](const QKeyEvent&, QWidget*) {
            ++heard;
            return false;
        });
        QTest::keyClick(screen.field, Qt::Key_A);
        KeyRouter::shared().remove(handle);
        QTest::keyClick(screen.field, Qt::Key_A);
        QCOMPARE(heard, 1);
    }
};

QTEST_MAIN(KeyRouterTest)
#include "KeyRouterTest.moc"
