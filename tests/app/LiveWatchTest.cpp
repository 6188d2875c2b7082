// The live watch: a widget is live only while shown in the active window, and its owner hears
// of each change once, whichever way it came (showing, hiding, the window's activation).

#include "platform/LiveWatch.h"

#include <QtTest>

using namespace halvane;

class LiveWatchTest : public QObject {
    Q_OBJECT

private slots:
    void tellsEachChangeOnce()
    {
        QWidget window;
        auto* widget = new QWidget(&window);
        std::vector<bool> heard;
        LiveWatch watch(*widget, [&] { heard.push_back(watch.live()); });
        QVERIFY(!watch.live());

        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(heard, std::vector<bool>{true});

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_COMPARE(heard, (std::vector<bool>{true, false}));

        // Hidden, the widget stays dead when its window comes back.
        widget->hide();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(heard, (std::vector<bool>{true, false}));
        widget->show();
        QCOMPARE(heard, (std::vector<bool>{true, false, true}));

        // Events that change nothing are not passed on.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(widget, &activate);
        QShowEvent show;
        QCoreApplication::sendEvent(widget, &show);
        QCOMPARE(heard, (std::vector<bool>{true, false, true}));

        window.hide();
        QCOMPARE(heard, (std::vector<bool>{true, false, true, false}));
    }
};

QTEST_MAIN(LiveWatchTest)
#include "LiveWatchTest.moc"
