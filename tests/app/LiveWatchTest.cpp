// The live watch: a widget is live only while shown in the active window, and its owner hears
// of each change once, whichever way it came (showing, hiding, the window's activation).

#include "support/ActiveWindow.h"

#include "platform/LiveWatch.h"

#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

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
        QVERIFY(showActive(window));
        QCOMPARE(heard, std::vector<bool>{true});
        widget->hide();
        widget->show();
        QCOMPARE(heard, (std::vector<bool>{true, false, true}));

        QWidget other;
        QVERIFY(activateInstead(other, window));
        QCOMPARE(heard, (std::vector<bool>{true, false, true, false}));

        // Hidden, the widget stays dead when its window comes back.
        widget->hide();
        QVERIFY(showActive(window));
        QCOMPARE(heard, (std::vector<bool>{true, false, true, false}));
        widget->show();
        QCOMPARE(heard, (std::vector<bool>{true, false, true, false, true}));

        // Events that change nothing are not passed on.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(widget, &activate);
        QShowEvent show;
        QCoreApplication::sendEvent(widget, &show);
        QCOMPARE(heard, (std::vector<bool>{true, false, true, false, true}));

        window.hide();
        QCOMPARE(heard, (std::vector<bool>{true, false, true, false, true, false}));
    }
};

QTEST_MAIN(LiveWatchTest)
#include "LiveWatchTest.moc"
