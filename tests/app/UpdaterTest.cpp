// Whether updates are configured is decided once from a feed address and a signing key. This
// build carries neither, so the updater stays unconfigured and its automatic check stays off.

#include "platform/Updater.h"

#include <QtTest>

using namespace halvane;

// Tests the updater at two levels. A table of feed and key pairs goes through the static rule
// Updater::usable, one row per run, and then the shared instance is queried and pushed directly.
// The two tests don't depend on each other's order.
class UpdaterTest : public QObject {
    Q_OBJECT

private slots:
    void aUsableSourceNeedsHttpsAndARealKey_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https and a key") << "https://example.org/appcast.xml" << "pQ3k9Zb+key=" << true;
        QTest::newRow("plain http") << "http://example.org/appcast.xml" << "pQ3k9Zb+key=" << false;
        // The scheme is compared with case, so an https address in capitals is refused.
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/appcast.xml" << "pQ3k9Zb+key=" << false;
        QTest::newRow("no feed") << "" << "pQ3k9Zb+key=" << false;
        QTest::newRow("no key") << "https://example.org/appcast.xml" << "" << false;
        QTest::newRow("placeholder key") << "https://example.org/appcast.xml" << "REPLACE_WITH_KEY" << false;
        // The marker word inside a key isn't enough to refuse it: xREPLACE passes where
        // REPLACE_WITH_KEY fails.
        QTest::newRow("key merely containing it") << "https://example.org/appcast.xml" << "xREPLACE" << true;
    }

    void aUsableSourceNeedsHttpsAndARealKey()
    {
        QFETCH(QString, feed);
        QFETCH(QString, key);
        QFETCH(bool, usable);
        QCOMPARE(Updater::usable(feed, key), usable);
    }

    void thisBuildHasNoUpdateSource()
    {
        Updater& updater = Updater::shared();
        QCOMPARE(&updater, &Updater::shared());
        QVERIFY(!updater.isConfigured());
        // Without a source the request must not take: the getter still answers false right after
        // this.
        updater.setAutomaticallyChecksForUpdates(true);
        QVERIFY(!updater.automaticallyChecksForUpdates());
        // A manual check must return here and leave the updater unconfigured.
        updater.checkForUpdates();
        QVERIFY(!updater.isConfigured());
    }
};

QTEST_MAIN(UpdaterTest)
#include "UpdaterTest.moc"
