// Announcements on the accessibility bus: each text goes out as an alert message of its own whose
// name is the text, so announcements given in one instant are each read whole, once, in order,
// however late the reader asks for the names. The screen-reader question follows Qt's bridge,
// which the offscreen test platform never starts.

#include "support/ScreenReaderOn.h"

#include "platform/AccessibleAnnouncer.h"

#include <QAccessible>
#include <QPointer>
#include <QtTest>

using namespace halvane;

namespace {

// The alerts shown, in the order the reader heard them.
QList<QPointer<QObject>>& shown()
{
    static QList<QPointer<QObject>> list;
    return list;
}

void record(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ObjectShow) shown().append(event->object());
}

}  // namespace

class AccessibleAnnouncerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::installUpdateHandler(record); }
    void init() { shown().clear(); }

    // Runs first: a reader coming on switches the bridge on.
    void screenReaderFollowsTheBridge()
    {
        AccessibleAnnouncer announcer;
        QVERIFY(!QAccessible::isActive());
        QVERIFY(!announcer.screenReaderRunning());
        QVERIFY(testing::switchScreenReaderOn());
        QVERIFY(announcer.screenReaderRunning());
    }

    // Three announcements in one instant; the reader fetches the names only afterwards.
    void announcementsGivenTogetherAreEachHeard()
    {
        const QStringList texts{"Achievement unlocked: Awakening.", "Achievement unlocked: Together.",
                                "Achievement unlocked: Unassisted."};
        AccessibleAnnouncer announcer;
        for (const QString& text : texts) announcer.announce(text);
        QStringList heard;
        for (const QPointer<QObject>& alert : shown()) {
            QVERIFY(alert);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(alert);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::AlertMessage);
            QCOMPARE(iface->parent(), QAccessible::queryAccessibleInterface(qApp));
            heard << iface->text(QAccessible::Name);
        }
        QCOMPARE(heard, texts);
    }

    // The latest alerts stay readable; older ones, and all of them with the announcer, go.
    void alertsGoInTime()
    {
        QList<QAccessible::Id> ids;
        {
            AccessibleAnnouncer announcer;
            for (int i = 0; i < AccessibleAnnouncer::kept + 3; ++i) announcer.announce(QString::number(i));
            const QList<QObject*> alive = announcer.alerts();
            QCOMPARE(alive.size(), AccessibleAnnouncer::kept);
            QCOMPARE(QAccessible::queryAccessibleInterface(alive.first())->text(QAccessible::Name), QString("3"));
            QVERIFY(!shown().first());
            for (QObject* alert : alive) ids << QAccessible::uniqueId(QAccessible::queryAccessibleInterface(alert));
        }
        for (QAccessible::Id id : ids) QVERIFY(!QAccessible::accessibleInterface(id));
    }

};

QTEST_MAIN(AccessibleAnnouncerTest)
#include "AccessibleAnnouncerTest.moc"
