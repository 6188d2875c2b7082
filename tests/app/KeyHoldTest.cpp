// A key hold: the widget's handler is on the router exactly while the widget is shown, back on
// top each time it shows again, and gone with the widget.

#include "platform/KeyHold.h"

#include <QKeyEvent>
#include <QtTest>

#include <memory>

using namespace halvane;

class KeyHoldTest : public QObject {
    Q_OBJECT

private slots:
    void holdsWhileShownAndOnTopWhenShownAgain()
    {
        KeyRouter& router = KeyRouter::shared();
        const int before = router.size();
        QStringList heard;
        QWidget window;
        auto* panel = new QWidget(&window);
        auto hold = std::make_unique<KeyHold>(*panel, [&](const QKeyEvent&, QWidget*) {
            heard << "panel";
            return true;
        });
        QVERIFY(!hold->held());

        window.show();
        QVERIFY(hold->held());
        const KeyRouter::Handle other = router.push([&](const QKeyEvent&, QWidget*) {
            heard << "other";
            return false;
        });
        const QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QVERIFY(router.dispatch(key, nullptr));
        QCOMPARE(heard, QStringList({"other", "panel"}));

        panel->hide();
        QVERIFY(!hold->held());
        QVERIFY(!router.dispatch(key, nullptr));
        panel->show();
        heard.clear();
        QVERIFY(router.dispatch(key, nullptr));
        QCOMPARE(heard, QStringList({"panel"}));

        hold.reset();
        router.remove(other);
        QCOMPARE(router.size(), before);
    }
};

QTEST_MAIN(KeyHoldTest)
#include "KeyHoldTest.moc"
