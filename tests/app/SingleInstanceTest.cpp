// One running copy per saves folder, with the real program: a second launch brings the first
// copy's window forward and leaves without writing a byte, also when it reaches the saves
// through a link or runs with another runtime folder; a copy that holds the lock but doesn't
// answer (frozen) keeps every later launch out, each showing its window at once and none
// blocking, until it is gone; two launches racing for a broken lock start one game; and a lock
// no live copy holds (left by a copy that was killed, empty, damaged, unreadable, a link, a
// folder) never stops the next start. The guard itself, in one process: a held lock refuses a
// second claim and a wake reaches the holder.

#include "support/RunningCopy.h"
#include "support/ViewModelRig.h"

#include "progress/Campaign.h"
#include "progress/SaveSlots.h"
#include "shell/SingleInstance.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <future>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace halvane;
using namespace halvane::testing;

namespace {

constexpr const char* raisedLine = "Halvane: outra cópia foi aberta; esta janela vem para a frente";
constexpr const char* alreadyOpen = "já está aberto";
// Logged when the window that says the open copy doesn't answer comes up.
constexpr const char* notAnswering = "mas não responde";
constexpr const char* takenOver = "não era de nenhuma cópia viva e foi retomada";
constexpr int startTimeout = 60000;
// The most a launch may take to show that window.
constexpr qint64 windowWithin = 5000;

bool finished(RunningCopy& copy)
{
    return copy.process().state() == QProcess::NotRunning;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondLaunchRaisesTheFirstAndWritesNothing_data()
    {
        // How the second launch names the data folder (as the first does, or through a link), and
        // the runtime folder it is given ("" for the first copy's).
        QTest::addColumn<bool>("throughALink");
        QTest::addColumn<QString>("runtime");
        QTest::newRow("same folder") << false << "";
        QTest::newRow("through a link") << true << "";
        QTest::newRow("another runtime folder") << false << "other-runtime";
        QTest::newRow("an empty runtime folder setting") << false << "(empty)";
        QTest::newRow("a relative runtime folder") << false << "relative-runtime";
    }

    void secondLaunchRaisesTheFirstAndWritesNothing()
    {
        QFETCH(bool, throughALink);
        QFETCH(QString, runtime);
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

        QProcessEnvironment env = home.environment(throughALink ? link : QString());
        if (runtime == "(empty)") {
            env.insert("XDG_RUNTIME_DIR", "");
        } else if (!runtime.isEmpty()) {
            QVERIFY(QDir(home.path()).mkpath(runtime));
            env.insert("XDG_RUNTIME_DIR", runtime.startsWith("relative") ? runtime : home.path() + "/" + runtime);
        }
        RunningCopy second(HALVANE_PROGRAM, home, env);
        QVERIFY2(second.process().waitForFinished(startTimeout), qPrintable(second.log()));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(first.log().count(raisedLine) == 2, qPrintable(first.log()), 10000);
        QVERIFY2(second.log().contains(alreadyOpen), qPrintable(second.log()));

        QCOMPARE(first.process().state(), QProcess::Running);
        QVERIFY(first.holdsTheLock());
        const auto after = home.picture();
        for (const auto& [path, bytes] : after)
            QVERIFY2(before.count(path) && before.at(path) == bytes, qPrintable("written by the second copy: " + path));
        QCOMPARE(after.size(), before.size());
    }

    void aFrozenCopyKeepsEveryLaunchOutUntilItIsGone_data()
    {
        QTest::addColumn<int>("launches");
        QTest::newRow("one launch") << 1;
        QTest::newRow("six launches a second apart") << 6;
    }

    // A copy stopped in a debugger or on a dead mount holds its lock and answers nobody. Each
    // later launch opens no game but its window, naming the frozen copy, and none blocks; once
    // the frozen copy is killed exactly one of them plays, and it raises the others' calls.
    void aFrozenCopyKeepsEveryLaunchOutUntilItIsGone()
    {
        QFETCH(int, launches);
        PlayerHome home;
        RunningCopy frozen(HALVANE_PROGRAM, home);
        QTRY_VERIFY_WITH_TIMEOUT(frozen.holdsTheLock(), startTimeout);
        QVERIFY(home.guard().wakeRunning(startTimeout));
        QTest::qWait(500);
        const auto before = home.picture();
        QCOMPARE(::kill(pid_t(frozen.pid()), SIGSTOP), 0);

        std::vector<std::unique_ptr<RunningCopy>> later;
        std::vector<qint64> started, shown;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < (launches - 1) * 1000 + 3 * windowWithin) {
            if (int(later.size()) < launches && clock.elapsed() >= qint64(later.size()) * 1000) {
                later.push_back(std::make_unique<RunningCopy>(HALVANE_PROGRAM, home));
                started.push_back(clock.elapsed());
                shown.push_back(-1);
            }
            for (std::size_t i = 0; i < later.size(); ++i)
                if (shown[i] < 0 && later[i]->log().contains(notAnswering)) shown[i] = clock.elapsed();
            if (int(later.size()) == launches && std::find(shown.begin(), shown.end(), -1) == shown.end()) break;
            QTest::qWait(25);
        }
        for (std::size_t i = 0; i < later.size(); ++i) {
            RunningCopy& copy = *later[i];
            QVERIFY2(shown[i] >= 0 && shown[i] - started[i] <= windowWithin,
                     qPrintable(QString("launch %1 after %2 ms: %3").arg(i + 1).arg(shown[i] - started[i]).arg(copy.log())));
            QVERIFY2(copy.log().contains("processo " + QString::number(frozen.pid())), qPrintable(copy.log()));
            QCOMPARE(copy.process().state(), QProcess::Running);
            QVERIFY(!copy.holdsTheLock());
        }
        // The waiting launches wrote nothing.
        QCOMPARE(home.guard().holder()->pid, frozen.pid());
        QVERIFY(home.picture() == before);

        frozen.process().kill();
        QVERIFY(frozen.process().waitForFinished(10000));
        // One plays; every other launch reaches it and leaves.
        RunningCopy* playing = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(later.begin(), later.end(), [](auto& c) { return c->holdsTheLock(); }) == 1,
                                 startTimeout);
        for (auto& copy : later)
            if (copy->holdsTheLock()) playing = copy.get();
        // Its word on taking over reaches the log through a pipe, in its own time.
        QTRY_VERIFY2_WITH_TIMEOUT(playing->log().contains("fechou; esta abre o jogo"), qPrintable(playing->log()),
                                  startTimeout);
        for (auto& copy : later) {
            if (copy.get() == playing) continue;
            QVERIFY2(copy->process().waitForFinished(startTimeout), qPrintable(copy->log()));
            QCOMPARE(copy->process().exitCode(), 0);
            QVERIFY2(copy->log().contains(alreadyOpen), qPrintable(copy->log()));
        }
        QCOMPARE(playing->process().state(), QProcess::Running);
    }

    void twoLaunchesRacingForABrokenLockStartOneGame_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("a link to nowhere") << "link";
        QTest::newRow("a folder") << "folder";
    }

    // The first launch stops for a while inside its takeover, where the other overtakes it.
    void twoLaunchesRacingForABrokenLockStartOneGame()
    {
        QFETCH(QString, broken);
        PlayerHome home;
        const QString lock = home.guard().lockPath();
        QVERIFY(QDir().mkpath(QFileInfo(lock).path()));
        if (broken == "garbage") {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\xff\xfe lock?\n");
        } else if (broken == "link") {
            QVERIFY(QFile::link(home.path() + "/nowhere", lock));
        } else {
            QVERIFY(QDir().mkpath(lock));
        }

        QProcessEnvironment slow = home.environment();
        slow.insert("HALVANE_TAKEOVER_PAUSE_MS", "300");
        RunningCopy first(HALVANE_PROGRAM, home, slow);
        RunningCopy second(HALVANE_PROGRAM, home);
        QTRY_VERIFY_WITH_TIMEOUT(finished(first) || finished(second), startTimeout);
        RunningCopy& left = finished(first) ? first : second;
        RunningCopy& playing = finished(first) ? second : first;
        QVERIFY2(left.process().exitCode() == 0 && left.log().contains(alreadyOpen), qPrintable(left.log()));
        QTRY_VERIFY2_WITH_TIMEOUT(playing.holdsTheLock(), qPrintable(playing.log()), startTimeout);
        QVERIFY2(playing.log().contains(raisedLine), qPrintable(playing.log()));
        QCOMPARE(playing.process().state(), QProcess::Running);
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
        QTest::addColumn<QString>("kind");
        // A copy killed between making its lock and writing it, or a power cut soon after.
        QTest::newRow("empty") << QByteArray() << "file";
        QTest::newRow("garbage") << QByteArray("\xff\xfe\0lock?\n\n\n", 10) << "file";
        // Left by another user, or kept from this one.
        QTest::newRow("unreadable") << QByteArray("4242\nhalvane\nsome-other-host\n") << "unreadable";
        // The host was renamed, then the game crashed.
        QTest::newRow("another host") << QByteArray("4242\nhalvane\nsome-other-host\nffff\nffff\n") << "file";
        QTest::newRow("a link to nowhere") << QByteArray() << "link";
        QTest::newRow("a folder") << QByteArray() << "folder";
    }

    void aLockNoCopyAnswersForNeverKeepsTheGameShut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        PlayerHome home;
        const QString path = home.guard().lockPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QProcessEnvironment env = home.environment();
        if (kind == "link") {
            QVERIFY(QFile::link(home.path() + "/nowhere", path));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile lock(path);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            QCOMPARE(lock.write(bytes), bytes.size());
            lock.close();
        }
        if (kind == "unreadable") QVERIFY(QFile::setPermissions(path, {}));
        // Root reads a file of mode 000: as root the copies run without the power to override
        // file permissions, like any other user.
        const bool root = kind == "unreadable" && ::geteuid() == 0;
        const QString program = root ? "setpriv" : HALVANE_PROGRAM;
        const QStringList arguments =
            root ? QStringList{"--bounding-set=-dac_override,-dac_read_search", HALVANE_PROGRAM} : QStringList{};
        if (root) {
            QProcess probe;
            probe.start(program, {arguments[0], "cat", path});
            QVERIFY(probe.waitForFinished(10000));
            QVERIFY2(probe.exitCode() != 0, "the lock is readable to the copies");
        }

        RunningCopy copy(program, home, env, arguments);
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsTheLock() || finished(copy), startTimeout);
        QVERIFY2(copy.holdsTheLock(), qPrintable(copy.log()));
        QCOMPARE(copy.process().state(), QProcess::Running);
        // It says why it took the lock over (its log arrives through the pipe in its own time).
        QTRY_VERIFY2_WITH_TIMEOUT(copy.log().contains(takenOver), qPrintable(copy.log()), 10000);
        QVERIFY2(!copy.log().contains(alreadyOpen), qPrintable(copy.log()));

        // And it is the copy a later launch raises.
        RunningCopy later(program, home, env, arguments);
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
        // The lock, in the saves folder, names this process and its socket.
        QCOMPARE(QFileInfo(holder.lockPath()).dir().canonicalPath(),
                 QFileInfo(QString::fromStdString(home.saves().string())).canonicalFilePath());
        QCOMPARE(home.guard().holder()->pid, qint64(::getpid()));
        QCOMPARE(home.guard().holder()->socket, holder.serverPath());

        SingleInstance other(home.saves(), home.runtime());
        // A live holder's lock is never taken over, whatever it holds.
        QVERIFY(!other.claim());
        QVERIFY(!other.claim());
        QVERIFY(QFile::exists(holder.lockPath()));
        QVERIFY(QFile::exists(holder.serverPath()));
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
