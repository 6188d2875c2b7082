// One running copy per saves folder, with the real program: a second launch brings the first
// copy's window forward and leaves without writing a byte, also when it reaches the saves
// through a link, and a lock no running copy answers for (left by a copy that was killed, empty,
// damaged, unreadable or written on another host) never stops the next start. The guard
// itself, in one process: a held lock refuses a second claim and a wake reaches the holder.

#include "support/RunningCopy.h"
#include "support/ViewModelRig.h"

#include "progress/Campaign.h"
#include "progress/SaveSlots.h"
#include "shell/SingleInstance.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <future>

using namespace halvane;
using namespace halvane::testing;

namespace {

constexpr const char* raisedLine = "Halvane: outra cópia foi aberta; esta janela vem para a frente";
constexpr int startTimeout = 60000;

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondLaunchRaisesTheFirstAndWritesNothing_data()
    {
        // How the second launch names the data folder: as the first does, or through a link.
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("same folder") << false;
        QTest::newRow("through a link") << true;
    }

    void secondLaunchRaisesTheFirstAndWritesNothing()
    {
        QFETCH(bool, throughALink);
        PlayerHome home;
        const QString link = home.path() + "/linked-data";
        if (throughALink) QVERIFY(QFile::link(home.path() + "/data", link));
        // A player's campaign and a chapter in progress.
        const SaveSlots store{home.saves()};
        store.write(saveOf("chapter1", {"help", "ls"}, "2026-03-01T10:00:00Z"));
        store.writeCampaign(Campaign{});

        RunningCopy first(HALVANE_PROGRAM, home);
        QTRY_VERIFY_WITH_TIMEOUT(first.holdsTheLock(), startTimeout);
        // Once it answers a wake from its event loop, the first copy has finished starting.
        QVERIFY(home.guard().wakeRunning(startTimeout));
        QTest::qWait(500);
        const auto before = home.picture();
        QVERIFY(before.count(QString::fromStdString((home.saves() / "campaign.sav").string())));
        QVERIFY(before.count(QString::fromStdString((home.saves() / "chapter1.sav").string())));

        RunningCopy second(HALVANE_PROGRAM, home, {}, throughALink ? link : QString());
        QVERIFY2(second.process().waitForFinished(startTimeout), qPrintable(second.log()));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(first.log().count(raisedLine) == 2, qPrintable(first.log()), 10000);
        QVERIFY2(second.log().contains("já está aberto"), qPrintable(second.log()));

        QCOMPARE(first.process().state(), QProcess::Running);
        QVERIFY(first.holdsTheLock());
        const auto after = home.picture();
        for (const auto& [path, bytes] : after)
            QVERIFY2(before.count(path) && before.at(path) == bytes, qPrintable("written by the second copy: " + path));
        QCOMPARE(after.size(), before.size());
    }

    void lockOfAKilledCopyNeverBlocksAStart()
    {
        PlayerHome home;
        {
            RunningCopy crashed(HALVANE_PROGRAM, home);
            QTRY_VERIFY_WITH_TIMEOUT(crashed.holdsTheLock(), startTimeout);
            crashed.process().kill();
            QVERIFY(crashed.process().waitForFinished(10000));
        }
        // The lock and the socket are left behind.
        QVERIFY(QFile::exists(home.guard().lockPath()));

        RunningCopy next(HALVANE_PROGRAM, home);
        QTRY_VERIFY2_WITH_TIMEOUT(next.holdsTheLock(), qPrintable(next.log()), startTimeout);
        QCOMPARE(next.process().state(), QProcess::Running);

        // And it is the copy a later launch raises.
        RunningCopy later(HALVANE_PROGRAM, home);
        QVERIFY(later.process().waitForFinished(startTimeout));
        QCOMPARE(later.process().exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(next.log().contains(raisedLine), qPrintable(next.log()), 10000);
    }

    void aLockNoCopyAnswersForNeverKeepsTheGameShut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        // A copy killed between making its lock and writing it, or a power cut soon after.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("garbage") << QByteArray("\xff\xfe\0lock?\n\n\n", 10) << true;
        QTest::newRow("unreadable") << QByteArray("4242\nhalvane\nsome-other-host\n") << false;
        // The host was renamed, then the game crashed.
        QTest::newRow("another host") << QByteArray("4242\nhalvane\nsome-other-host\nffff\nffff\n") << true;
    }

    void aLockNoCopyAnswersForNeverKeepsTheGameShut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        PlayerHome home;
        QFile lock(home.guard().lockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QCOMPARE(lock.write(bytes), bytes.size());
        lock.close();
        if (!readable) QVERIFY(lock.setPermissions({}));

        RunningCopy copy(HALVANE_PROGRAM, home);
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsTheLock() || copy.process().state() == QProcess::NotRunning, startTimeout);
        QVERIFY2(copy.holdsTheLock(), qPrintable(copy.log()));
        QCOMPARE(copy.process().state(), QProcess::Running);
        // It says why it took the lock over (its log arrives through the pipe in its own time).
        QTRY_VERIFY2_WITH_TIMEOUT(copy.log().contains("não respondeu"), qPrintable(copy.log()), 10000);
        QVERIFY2(!copy.log().contains("já está aberto"), qPrintable(copy.log()));

        // And it is the copy a later launch raises.
        RunningCopy later(HALVANE_PROGRAM, home);
        QVERIFY(later.process().waitForFinished(startTimeout));
        QCOMPARE(later.process().exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(copy.log().contains(raisedLine), qPrintable(copy.log()), 10000);
    }

    void heldLockRefusesASecondClaimAndWakesTheHolder()
    {
        PlayerHome home;
        SingleInstance holder(home.saves(), home.runtime());
        QVERIFY(holder.claim());
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);

        SingleInstance other(home.saves(), home.runtime());
        QVERIFY(!other.claim());
        // A live holder's lock is never taken over, whatever it holds.
        QVERIFY(!other.takeOver());
        QVERIFY(QFile::exists(holder.lockPath()));
        // The holder answers from its event loop, so the wake runs beside it.
        auto woken = std::async(std::launch::async,
                                [&home] { return SingleInstance(home.saves(), home.runtime()).wakeRunning(10000); });
        QTRY_VERIFY(woken.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QVERIFY(woken.get());
        QCOMPARE(raised.size(), 1);

        // Another saves folder is another game.
        SingleInstance elsewhere(home.saves() / "other", home.runtime());
        QVERIFY(elsewhere.claim());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
