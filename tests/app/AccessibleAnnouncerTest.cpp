// Announcements on the accessibility bus: each text goes out as a notification of its own whose
// name is the text, shown once, so announcements given in one instant are each read whole, once,
// in order, however late the reader asks for the names. The screen-reader question follows Qt's bridge,
// which the offscreen test platform never starts.

#include "support/ScreenReaderOn.h"

#include "platform/AccessibleAnnouncer.h"

#include <QAccessible>
#include <QPointer>
#include <QtTest>

using namespace halvane;

namespace {

// Every event the reader got, in order.
QList<std::pair<QAccessible::Event, QPointer<QObject>>>& heard()
{
    static QList<std::pair<QAccessible::Event, QPointer<QObject>>> list;
    return list;
}

// The alerts shown, in the order the reader heard them.
QList<QPointer<QObject>> shown()
{
    QList<QPointer<QObject>> out;
    for (const auto& [type, object] : heard())
        if (type == QAccessible::ObjectShow) out << object;
    return out;
}

void record(QAccessibleEvent* event)
{
    heard().append({event->type(), event->object()});
}

}  // namespace

class AccessibleAnnouncerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::installUpdateHandler(record); }
    void init() { heard().clear(); }

    // Runs first: a reader coming on switches the bridge on.
    void screenReaderFollowsTheBridge()
    {
        AccessibleAnnouncer announcer;
        QVERIFY(!QAccessible::isActive());
        QVERIFY(!announcer.screenReaderRunning());
        QVERIFY(testing::switchScreenReaderOn());
        QVERIFY(announcer.screenReaderRunning());
    }

    // Three announcements in one instant; the reader fetches the names only afterwards. Screen
    // readers speak a notification that shows wherever their focus is, and each is told only that
    // once: a name change of an object away from the focus is not spoken, and would be a second
    // telling to a reader that speaks it.
    void announcementsGivenTogetherAreEachHeard()
    {
        const QStringList texts{"Achievement unlocked: Awakening.", "Achievement unlocked: Together.",
                                "Achievement unlocked: Unassisted."};
        AccessibleAnnouncer announcer;
        for (const QString& text : texts) announcer.announce(text);
        QCOMPARE(heard().size(), texts.size());
        QStringList spoken;
        for (const QPointer<QObject>& alert : shown()) {
            QVERIFY(alert);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(alert);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::Notification);
            QCOMPARE(iface->parent(), QAccessible::queryAccessibleInterface(qApp));
            spoken << iface->text(QAccessible::Name);
        }
        QCOMPARE(spoken, texts);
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
