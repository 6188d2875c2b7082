// One running copy per saves folder, with the real program: a second launch brings the first
// copy's window forward and leaves without writing a byte, and a lock left by a copy that was
// killed never stops the next start. The guard itself, in one process: a held lock refuses a
// second claim and a wake reaches the holder.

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
    void secondLaunchRaisesTheFirstAndWritesNothing()
    {
        PlayerHome home;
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

        RunningCopy second(HALVANE_PROGRAM, home);
        QVERIFY(second.process().waitForFinished(startTimeout));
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

    void heldLockRefusesASecondClaimAndWakesTheHolder()
    {
        PlayerHome home;
        SingleInstance holder(home.saves(), home.runtime());
        QVERIFY(holder.claim());
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);

        SingleInstance other(home.saves(), home.runtime());
        QVERIFY(!other.claim());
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
