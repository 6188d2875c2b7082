// Announcements on the accessibility bus: the text goes out as an alert message whose name is the
// text, and one alert object serves every announcement until the announcer goes. The
// screen-reader question follows Qt's bridge, which the offscreen test platform never starts.

#include "platform/AccessibleAnnouncer.h"

#include <QAccessible>
#include <QtTest>

using namespace halvane;

class AccessibleAnnouncerTest : public QObject {
    Q_OBJECT

private slots:
    void theAlertCarriesTheLatestText()
    {
        QAccessible::Id id = 0;
        {
            AccessibleAnnouncer announcer;
            announcer.announce("RAVI: quem está aí?");
            QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&announcer);
            QVERIFY(alert);
            QCOMPARE(alert->role(), QAccessible::AlertMessage);
            QCOMPARE(alert->text(QAccessible::Name), QString("RAVI: quem está aí?"));
            QCOMPARE(alert->parent(), QAccessible::queryAccessibleInterface(qApp));
            id = QAccessible::uniqueId(alert);

            announcer.announce("VORAVEVI: eu vejo você.");
            QCOMPARE(QAccessible::queryAccessibleInterface(&announcer), alert);
            QCOMPARE(alert->text(QAccessible::Name), QString("VORAVEVI: eu vejo você."));
        }
        QVERIFY(!QAccessible::accessibleInterface(id));
    }

    void screenReaderFollowsTheBridge()
    {
        AccessibleAnnouncer announcer;
        QVERIFY(!QAccessible::isActive());
        QVERIFY(!announcer.screenReaderRunning());
    }
};

QTEST_MAIN(AccessibleAnnouncerTest)
#include "AccessibleAnnouncerTest.moc"
