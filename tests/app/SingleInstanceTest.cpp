// One running copy per saves folder, with the real program: a second launch brings the first
// copy's window forward and leaves without writing a byte, also when it reaches the saves
// through a link or runs with another runtime folder; a copy that holds the lock but doesn't
// answer (frozen) keeps every later launch out, each showing its window at once and none
// blocking, even with the frozen copy's queue full, until it is gone or comes back (and then it
// is called once per launch); two launches racing for a broken lock start one game; a later
// launch finds the running copy however its lock and socket were lost or could never be made;
// the window names the process that really holds the lock; and a lock no live copy holds (left
// by a copy that was killed, empty, damaged, unreadable, a link, a folder, another name of a
// save) never stops the next start. Another user holding the folder's name, however it holds it,
// never keeps the player out nor lets a second game open, and its calls are hung up on; a launch
// with a network of its own finds the playing copy all the same. The guard itself, in one process: a held lock refuses a
// second claim and a wake reaches the holder.

#include "support/RunningCopy.h"
#include "support/ViewModelRig.h"

#include "progress/Campaign.h"
#include "progress/SaveSlots.h"
#include "shell/SingleInstance.h"
#include "text/Strings.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <future>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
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

bool finished(RunningCopy& copy)
{
    return copy.process().state() == QProcess::NotRunning;
}

// Whether the process ends within `ms`. It may have ended already, reaped while the test waited
// for something else, where a bare waitForFinished says false at once.
bool ends(QProcess& process, int ms)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
}

// Calls `where` (a socket file, or an abstract name led by a zero byte) without a word until its
// listener's queue is full; the calls stay open for as long as the sockets are kept.
std::vector<int> fillQueue(const QByteArray& where)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, where.constData(), std::size_t(where.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(where.size()) + (where.front() ? 1 : 0));
    std::vector<int> calls;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            ::close(fd);
            return calls;
        }
        calls.push_back(fd);
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program as root without the power to override file permissions, like any other
// user, when the test runs as root: the program and its arguments.
std::pair<QString, QStringList> asAnyUser()
{
    if (::geteuid() != 0) return {HALVANE_PROGRAM, {}};
    return {"setpriv", {"--bounding-set=-dac_override,-dac_read_search", HALVANE_PROGRAM}};
}


// The socket address of `where`: a socket file, or an abstract name led by a zero byte.
std::pair<sockaddr_un, socklen_t> addressOf(const QByteArray& where)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, where.constData(), std::size_t(where.size()));
    return {address, socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(where.size()) + (where.front() ? 1 : 0))};
}

// Asks whoever listens at `where` for its window, as a launch does, and gives back what it
// answered within `ms` (empty when it hung up, wasn't there or said nothing).
QByteArray askAt(const QByteArray& where, int ms)
{
    const auto [address, length] = addressOf(where);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QByteArray heard;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        ::send(fd, "raise\n", 6, MSG_NOSIGNAL) == 6) {
        QElapsedTimer clock;
        clock.start();
        for (pollfd p{fd, POLLIN, 0}; heard.size() < 3 && ::poll(&p, 1, int(std::max<qint64>(ms - clock.elapsed(), 0))) > 0;) {
            char buffer[16];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            heard.append(buffer, n);
        }
    }
    ::close(fd);
    return heard;
}

// Whether the copy listening at the socket file `where` answers a call within `ms` (asked once
// it listens, so it raises its window once); false at once when `copy` ends.
bool answersWithin(const QByteArray& where, int ms, RunningCopy& copy)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !finished(copy)) {
        if (askAt(where, 1000) == "ok\n") return true;
        QTest::qWait(20);
    }
    return false;
}

// Another user of the machine, for a test run as root: a process of its own that holds a name in
// the abstract socket space (bound only, listening with its queue full, or answering "ok" to every
// call at once), or that calls a name once.
class OtherUser {
public:
    enum class Holds { bound, fullQueue, accepting };
    static constexpr uid_t uid = 65534;
    static bool possible() { return ::geteuid() == 0; }

    OtherUser(Holds how, const QByteArray& name)
    {
        pid_ = spawn([how, name](int ready) {
            const auto [address, length] = addressOf(name);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) return;
            if (how != Holds::bound && ::listen(fd, how == Holds::fullQueue ? 0 : 16) != 0) return;
            if (how == Holds::fullQueue) {
                for (;;) {
                    const int call = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                    if (::connect(call, reinterpret_cast<const sockaddr*>(&address), length) != 0) break;
                }
            }
            (void)!::write(ready, "r", 1);
            if (how != Holds::accepting)
                for (;;) ::pause();
            for (;;) {
                const int call = ::accept(fd, nullptr, nullptr);
                if (call < 0) continue;
                (void)!::write(call, "ok\n", 3);
                ::close(call);
            }
        }, &said_);
    }
    ~OtherUser()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return said_ == "r"; }

    // Calls `name` from another user's process and asks for the window: what it was answered.
    static QByteArray call(const QByteArray& name)
    {
        QByteArray heard;
        const pid_t pid = spawn([name](int out) {
            const QByteArray answer = askAt(name, 5000);
            (void)!::write(out, answer.isEmpty() ? "-" : answer.constData(), std::size_t(std::max<qsizetype>(answer.size(), 1)));
        }, &heard);
        ::waitpid(pid, nullptr, 0);
        return heard;
    }

private:
    // Runs `act` in a child process become the other user; `act` writes to the pipe it is given,
    // and what it wrote within 10 s (or once it ended) is put in `said`.
    template <typename Act>
    static pid_t spawn(Act act, QByteArray* said)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipe[0]);
            if (::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0)
                act(pipe[1]);
            ::_exit(0);
        }
        ::close(pipe[1]);
        char buffer[64];
        pollfd p{pipe[0], POLLIN, 0};
        if (pid > 0 && ::poll(&p, 1, 10000) > 0)
            if (const ssize_t n = ::read(pipe[0], buffer, sizeof buffer); n > 0) said->append(buffer, n);
        ::close(pipe[0]);
        return pid;
    }

    pid_t pid_ = -1;
    QByteArray said_;
};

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
        QVERIFY2(ends(second.process(), startTimeout), qPrintable(second.log()));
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
        // The frozen copy's queue of calls is full before the launches call.
        QTest::addColumn<bool>("queueFull");
        // It is killed, or it comes back.
        QTest::addColumn<bool>("killed");
        QTest::newRow("one launch, then the copy is killed") << 1 << false << true;
        QTest::newRow("one launch, then the copy comes back") << 1 << false << false;
        QTest::newRow("six launches at a full queue, then the copy is killed") << 6 << true << true;
    }

    // A copy stopped in a debugger or on a dead mount holds its lock and answers nobody. Each
    // later launch opens no game but its window, naming the frozen copy, and none blocks, not
    // even when the frozen copy's queue of calls is full; once the frozen copy is killed exactly
    // one of them plays, and it raises the others' calls; a copy that comes back is called once
    // by each launch that waited, however long it waited.
    void aFrozenCopyKeepsEveryLaunchOutUntilItIsGone()
    {
        QFETCH(int, launches);
        QFETCH(bool, queueFull);
        QFETCH(bool, killed);
        PlayerHome home;
        QElapsedTimer starting;
        starting.start();
        RunningCopy frozen(HALVANE_PROGRAM, home);
        QTRY_VERIFY_WITH_TIMEOUT(frozen.holdsTheLock(), startTimeout);
        QVERIFY(home.guard().wakeRunning(startTimeout));
        // A launch shows its window once it has waited `patience` for an answer: it may take that
        // long plus what a start takes on this machine as loaded as it is now, twice over.
        const qint64 windowWithin = SingleInstance::patience + 2 * starting.elapsed() + 2000;
        QTest::qWait(500);
        const auto before = home.picture();
        QCOMPARE(::kill(pid_t(frozen.pid()), SIGSTOP), 0);
        std::vector<int> queued;
        if (queueFull) {
            for (const QByteArray& where : {home.guard().name(), QFile::encodeName(home.guard().holder()->socket)}) {
                const std::vector<int> calls = fillQueue(where);
                QVERIFY(!calls.empty());
                queued.insert(queued.end(), calls.begin(), calls.end());
            }
        }
        const auto hangUp = qScopeGuard([&queued] {
            for (const int fd : queued) ::close(fd);
        });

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

        if (!killed) {
            // Waiting a while longer, as a player would.
            QTest::qWait(3 * SingleInstance::patience);
            QCOMPARE(::kill(pid_t(frozen.pid()), SIGCONT), 0);
            for (auto& copy : later) {
                QVERIFY2(ends(copy->process(), startTimeout), qPrintable(copy->log()));
                QCOMPARE(copy->process().exitCode(), 0);
                QVERIFY2(copy->log().contains(alreadyOpen), qPrintable(copy->log()));
            }
            // Its window came forward once for the test's own call and once per launch.
            QTest::qWait(1000);
            QCOMPARE(frozen.log().count(raisedLine), 1 + launches);
            return;
        }
        frozen.process().kill();
        QVERIFY(ends(frozen.process(), 10000));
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
            QVERIFY2(ends(copy->process(), startTimeout), qPrintable(copy->log()));
            QCOMPARE(copy->process().exitCode(), 0);
            QVERIFY2(copy->log().contains(alreadyOpen), qPrintable(copy->log()));
        }
        QCOMPARE(playing->process().state(), QProcess::Running);
    }

    void twoLaunchesRacingForABrokenLockStartOneGame_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("a link to nowhere") << "link";
        QTest::newRow("a folder") << "folder";
        // A damaged file is rewritten in place, never removed: nothing to overtake there, but
        // the two launches start together.
        QTest::newRow("a damaged file, rewritten by one of two launches at once") << "garbage";
    }

    // The first launch stops inside its takeover, just before it removes the broken lock; only
    // then does the second start, and it plays before the first goes on.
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

        if (broken == "garbage") {
            RunningCopy first(HALVANE_PROGRAM, home);
            RunningCopy second(HALVANE_PROGRAM, home);
            QTRY_VERIFY_WITH_TIMEOUT(finished(first) || finished(second), startTimeout);
            RunningCopy& left = finished(first) ? first : second;
            RunningCopy& playing = finished(first) ? second : first;
            QVERIFY2(left.process().exitCode() == 0 && left.log().contains(alreadyOpen), qPrintable(left.log()));
            QTRY_VERIFY2_WITH_TIMEOUT(playing.holdsTheLock(), qPrintable(playing.log()), startTimeout);
            QVERIFY2(playing.log().contains(raisedLine), qPrintable(playing.log()));
            return;
        }
        RunningCopy first(HALVANE_TAKEOVER_PROBE, home);
        QTRY_VERIFY2_WITH_TIMEOUT(first.log().contains("paused"), qPrintable(first.log()), startTimeout);
        RunningCopy second(HALVANE_PROGRAM, home);
        QTRY_VERIFY2_WITH_TIMEOUT(second.holdsTheLock(), qPrintable(second.log()), startTimeout);
        struct stat held {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &held), 0);
        QCOMPARE(::kill(pid_t(first.pid()), SIGCONT), 0);
        QVERIFY2(ends(first.process(), startTimeout), qPrintable(first.log()));
        QVERIFY2(first.process().exitCode() == 0 && first.log().contains(alreadyOpen), qPrintable(first.log()));
        QTRY_VERIFY2_WITH_TIMEOUT(second.log().contains(raisedLine), qPrintable(second.log()), 10000);
        // The lock at the lock's path is still the one the playing copy took.
        struct stat now {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &now), 0);
        QCOMPARE(now.st_ino, held.st_ino);
        QVERIFY2(second.holdsTheLock(), qPrintable(second.log()));
        QCOMPARE(second.process().state(), QProcess::Running);
    }

    void aLaterLaunchFindsTheRunningCopy_data()
    {
        // What is done before the first copy starts and once it plays (under its feet, or the
        // saves folder becoming usable); how both copies run ("any user": without the power to
        // override file permissions; "own mounts": where the saves folder can be mounted
        // read-only); what the first copy logs; whether it takes the lock file (again).
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("runAs");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("retakes");
        QTest::newRow("its lock file removed") << "" << "remove lock" << "" << "" << true;
        QTest::newRow("its saves folder moved aside") << "" << "move saves" << "" << "" << true;
        QTest::newRow("its socket file removed") << "" << "remove socket" << "" << "" << true;
        QTest::newRow("a runtime folder too long for a socket") << "long runtime" << "" << "" << "" << true;
        QTest::newRow("a non-empty folder at the lock's path") << "lock folder" << "" << "" << "sem trava" << false;
        QTest::newRow("the saves path a file, made a folder") << "saves file" << "saves folder" << "" << "sem trava" << true;
        QTest::newRow("a data home linking to nowhere, then there")
            << "dangling data" << "mount data" << "" << "sem trava" << true;
        QTest::newRow("a saves folder the user can't write, then can")
            << "unwritable" << "writable" << "any user" << "Permission denied" << true;
        QTest::newRow("another user's lock in a folder the user can't write")
            << "foreign lock" << "" << "any user" << "" << false;
        QTest::newRow("a read-only drive, then writable") << "read-only" << "read-write" << "own mounts" << "sem trava" << true;
        QTest::newRow("a read-only drive with an old lock, then writable")
            << "read-only with lock" << "read-write" << "own mounts" << "" << true;
    }

    // However the first copy lost its lock file or socket, or could never make them, a later
    // launch on the same saves folder brings its window forward and leaves; the first copy takes
    // its lock file (again) as soon as the folder lets it.
    void aLaterLaunchFindsTheRunningCopy()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, runAs);
        QFETCH(QString, says);
        QFETCH(bool, retakes);
        if (before == "foreign lock" && ::geteuid() != 0) QSKIP("another user's file needs root to make");
        if (runAs == "own mounts" && QProcess::execute("unshare", {"-m", "true"}) != 0)
            QSKIP("this user can't mount folders of its own");
        PlayerHome home;
        const QString saves = QFile::decodeName(home.saves().c_str());
        const QString lock = home.guard().lockPath();
        QProcessEnvironment env = home.environment();
        if (before == "long runtime") {
            const QString runtime = home.path() + "/" + QString(120, 'r');
            QVERIFY(QDir().mkpath(runtime));
            QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            env.insert("XDG_RUNTIME_DIR", runtime);
        } else if (before == "lock folder") {
            QVERIFY(QDir().mkpath(lock + "/kept"));
        } else if (before == "saves file") {
            QVERIFY(home.fileInPlaceOfSaves());
        } else if (before == "dangling data") {
            QVERIFY(QFile::link(home.path() + "/drive", home.path() + "/linked-data"));
            env.insert("XDG_DATA_HOME", home.path() + "/linked-data");
        } else if (before.startsWith("read-only")) {
            QVERIFY(QDir().mkpath(saves));
            if (before.endsWith("lock")) {
                QFile file(lock);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("4242\n\n");
            }
        } else if (before == "unwritable" || before == "foreign lock") {
            QVERIFY(QDir().mkpath(saves));
            if (before == "foreign lock") {
                QFile file(lock);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("4242\n\n");
                file.close();
                QCOMPARE(::chown(QFile::encodeName(lock).constData(), 4242, 4242), 0);
            }
            QVERIFY(QFile::setPermissions(saves, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        auto [program, arguments] = runAs == "any user" ? asAnyUser() : std::pair{QString(HALVANE_PROGRAM), QStringList{}};
        if (runAs == "own mounts") {
            // The first copy in a mount namespace of its own, its saves folder mounted read-only.
            program = "unshare";
            arguments = QStringList{"-m", "--propagation", "private", "sh", "-c",
                                    R"(mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$1")", saves,
                                    HALVANE_PROGRAM};
        }

        // The guard of the saves folder as the copies name it.
        SingleInstance guard(QFile::encodeName(env.value("XDG_DATA_HOME")).toStdString() + "/Halvane/saves",
                             env.value("XDG_RUNTIME_DIR"));
        RunningCopy first(program, home, env, arguments);
        // Once it answers a wake from its event loop, the first copy has finished starting.
        QVERIFY2(guard.wakeRunning(startTimeout), qPrintable(first.log()));
        QTRY_VERIFY2_WITH_TIMEOUT(first.log().contains(says), qPrintable(first.log()), 10000);
        QVERIFY2(!first.log().contains("muda sem parar"), qPrintable(first.log()));

        if (after == "remove lock") {
            QVERIFY(QFile::remove(lock));
        } else if (after == "move saves") {
            QVERIFY(QDir().rename(saves, saves + ".old"));
            QVERIFY(QDir().mkpath(saves));
        } else if (after == "remove socket") {
            QVERIFY(QFile::remove(home.guard().holder()->socket));
        } else if (after == "saves folder") {
            QVERIFY(QFile::remove(saves));
            QVERIFY(QDir().mkpath(saves));
        } else if (after == "mount data") {
            QVERIFY(QDir().mkpath(home.path() + "/drive"));
        } else if (after == "read-write") {
            QCOMPARE(QProcess::execute("nsenter", {"-t", QString::number(first.pid()), "-m", "mount", "-o",
                                                   "remount,bind,rw", saves}),
                     0);
        } else if (after == "writable") {
            QVERIFY(QFile::setPermissions(saves, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }

        // The later launch sees the saves folder as the first copy does.
        if (runAs == "own mounts") {
            program = "nsenter";
            arguments = QStringList{"-t", QString::number(first.pid()), "-m", HALVANE_PROGRAM};
        }
        RunningCopy second(program, home, env, arguments);
        QVERIFY2(ends(second.process(), startTimeout), qPrintable(second.log()));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(second.log().contains(alreadyOpen), qPrintable(second.log()));
        QTRY_VERIFY2_WITH_TIMEOUT(first.log().count(raisedLine) == 2, qPrintable(first.log()), 10000);
        QCOMPARE(first.process().state(), QProcess::Running);
        if (retakes) {
            QTRY_VERIFY2_WITH_TIMEOUT(guard.holder() && guard.holder()->pid == first.pid(),
                                      qPrintable(first.log()), 10000);
        }
    }

    void anotherUsersNameNeverKeepsThePlayerOut_data()
    {
        // How the other user holds the name this saves folder's copy listens on, and whether the
        // saves folder can hold a lock (here the saves path is a file).
        QTest::addColumn<int>("holds");
        QTest::addColumn<bool>("lockable");
        const std::pair<const char*, OtherUser::Holds> ways[] = {{"bound only", OtherUser::Holds::bound},
                                                                 {"listening, queue full", OtherUser::Holds::fullQueue},
                                                                 {"accepting and answering", OtherUser::Holds::accepting}};
        for (const auto& [name, how] : ways) {
            QTest::addRow("%s, a usable saves folder", name) << int(how) << true;
            QTest::addRow("%s, no lock possible", name) << int(how) << false;
        }
    }

    // Another user holds the player's name before the game starts, however it holds it: the
    // player's launch plays at once (and never waits on it), and a second launch brings that
    // game forward and leaves: one game.
    void anotherUsersNameNeverKeepsThePlayerOut()
    {
        QFETCH(int, holds);
        QFETCH(bool, lockable);
        if (!OtherUser::possible()) QSKIP("acting as another user needs root");
        PlayerHome home;
        if (!lockable) QVERIFY(home.fileInPlaceOfSaves());
        const OtherUser squatter(OtherUser::Holds(holds), home.guard().name());
        QVERIFY(squatter.ready());

        QElapsedTimer clock;
        clock.start();
        RunningCopy first(HALVANE_PROGRAM, home);
        // It plays once it answers a call through its own socket file.
        const QByteArray own = QFile::encodeName(home.guard().serverPath());
        QVERIFY2(answersWithin(own, startTimeout, first), qPrintable(first.log()));
        const qint64 playing = clock.elapsed();
        qInfo().noquote() << "launch to a window that answers, with the name held by another user:" << playing << "ms";
        QCOMPARE(first.process().state(), QProcess::Running);
        QVERIFY2(!first.log().contains(notAnswering) && !first.log().contains(alreadyOpen), qPrintable(first.log()));
        if (lockable) QVERIFY2(first.holdsTheLock(), qPrintable(first.log()));

        RunningCopy second(HALVANE_PROGRAM, home);
        QVERIFY2(ends(second.process(), startTimeout), qPrintable(second.log()));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(second.log().contains(alreadyOpen) && !second.log().contains(notAnswering), qPrintable(second.log()));
        QTRY_VERIFY2_WITH_TIMEOUT(first.log().count(raisedLine) == 2, qPrintable(first.log()), 10000);
        QCOMPARE(first.process().state(), QProcess::Running);
    }

    // The playing copy's name can be called by every user of the machine: a call of another
    // user's process is hung up on unanswered, and the window stays where it is.
    void aCallFromAnotherUserIsHungUpOn()
    {
        if (!OtherUser::possible()) QSKIP("acting as another user needs root");
        PlayerHome home;
        RunningCopy first(HALVANE_PROGRAM, home);
        QVERIFY(home.guard().wakeRunning(startTimeout));
        QTRY_VERIFY_WITH_TIMEOUT(first.log().count(raisedLine) == 1, 10000);
        QCOMPARE(OtherUser::call(home.guard().name()), QByteArray("-"));
        // This user's own call is still answered, and it is the only other one heard.
        QCOMPARE(askAt(home.guard().name(), startTimeout), QByteArray("ok\n"));
        QTRY_VERIFY_WITH_TIMEOUT(first.log().count(raisedLine) == 2, 10000);
        QTest::qWait(500);
        QCOMPARE(first.log().count(raisedLine), 2);
    }

    void aLaunchInANetworkSandboxFindsTheCopy_data()
    {
        QTest::addColumn<bool>("lockable");
        QTest::newRow("a saves folder that can hold no lock") << false;
        QTest::newRow("the lock file removed") << true;
    }

    // A launch started with a network of its own sees none of the names of the machine's
    // network: it finds the playing copy all the same, and leaves.
    void aLaunchInANetworkSandboxFindsTheCopy()
    {
        QFETCH(bool, lockable);
        if (QProcess::execute("unshare", {"-n", "true"}) != 0) {
            qInfo("unshare -n refused here: a launch can't be given a network of its own");
            QSKIP("this system refuses a network namespace of one's own");
        }
        PlayerHome home;
        if (!lockable) QVERIFY(home.fileInPlaceOfSaves());
        RunningCopy first(HALVANE_PROGRAM, home);
        const QByteArray own = QFile::encodeName(home.guard().serverPath());
        QVERIFY2(answersWithin(own, startTimeout, first), qPrintable(first.log()));
        if (lockable) QVERIFY(QFile::remove(home.guard().lockPath()));

        RunningCopy second("unshare", home, home.environment(), {"-n", HALVANE_PROGRAM});
        QVERIFY2(ends(second.process(), startTimeout), qPrintable(second.log()));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(second.log().contains(alreadyOpen), qPrintable(second.log()));
        QTRY_VERIFY2_WITH_TIMEOUT(first.log().count(raisedLine) == 2, qPrintable(first.log()), 10000);
        QCOMPARE(first.process().state(), QProcess::Running);
    }

    // A lock file locked by some other program keeps the game out like a frozen copy; the window
    // names the process that holds the lock, not the one an old lock file names.
    void theBusyWindowNamesTheProcessHoldingTheLock()
    {
        PlayerHome home;
        QProcess gone;
        gone.start("true");
        QVERIFY(ends(gone, 10000));
        const qint64 dead = gone.processId() > 0 ? gone.processId() : 0;
        QVERIFY(QDir().mkpath(QFile::decodeName(home.saves().c_str())));
        QFile lock(home.guard().lockPath());
        QVERIFY(lock.open(QIODevice::ReadWrite));
        lock.write(QByteArray::number(dead) + "\n\n");
        lock.flush();
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);

        RunningCopy later(HALVANE_PROGRAM, home);
        QTRY_VERIFY2_WITH_TIMEOUT(later.log().contains(notAnswering), qPrintable(later.log()), startTimeout);
        QVERIFY2(later.log().contains("processo " + QString::number(::getpid()) + ")"), qPrintable(later.log()));
        // Let go, the lock is this launch's.
        lock.close();
        QTRY_VERIFY2_WITH_TIMEOUT(later.holdsTheLock(), qPrintable(later.log()), startTimeout);
    }

    void lockOfAKilledCopyNeverBlocksAStart()
    {
        PlayerHome home;
        {
            RunningCopy crashed(HALVANE_PROGRAM, home);
            QTRY_VERIFY_WITH_TIMEOUT(crashed.holdsTheLock(), startTimeout);
            crashed.process().kill();
            QVERIFY(ends(crashed.process(), 10000));
        }
        // The lock and the socket are left behind.
        QVERIFY(QFile::exists(home.guard().lockPath()));

        RunningCopy next(HALVANE_PROGRAM, home);
        QTRY_VERIFY2_WITH_TIMEOUT(next.holdsTheLock(), qPrintable(next.log()), startTimeout);
        QCOMPARE(next.process().state(), QProcess::Running);

        // And it is the copy a later launch raises.
        RunningCopy later(HALVANE_PROGRAM, home);
        QVERIFY(ends(later.process(), startTimeout));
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
        // Another name of a save: the save keeps every byte.
        QTest::newRow("a second name of a save") << QByteArray() << "save";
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
        } else if (kind == "save") {
            SaveSlots{home.saves()}.write(saveOf("chapter1", {"help", "ls"}, "2026-03-01T10:00:00Z"));
            QCOMPARE(::link(SaveSlots{home.saves()}.url("chapter1").c_str(), QFile::encodeName(path).constData()), 0);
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
            QVERIFY(ends(probe, 10000));
            QVERIFY2(probe.exitCode() != 0, "the lock is readable to the copies");
        }

        const QString save = QFile::decodeName(SaveSlots{home.saves()}.url("chapter1").c_str());
        const QByteArray saved = kind == "save" ? readAll(save) : QByteArray();

        RunningCopy copy(program, home, env, arguments);
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsTheLock() || finished(copy), startTimeout);
        if (kind == "save") QCOMPARE(readAll(save), saved);
        QVERIFY2(copy.holdsTheLock(), qPrintable(copy.log()));
        QCOMPARE(copy.process().state(), QProcess::Running);
        // It says why it took the lock over (its log arrives through the pipe in its own time).
        QTRY_VERIFY2_WITH_TIMEOUT(copy.log().contains(takenOver), qPrintable(copy.log()), 10000);
        QVERIFY2(!copy.log().contains(alreadyOpen), qPrintable(copy.log()));

        // And it is the copy a later launch raises.
        RunningCopy later(program, home, env, arguments);
        QVERIFY(ends(later.process(), startTimeout));
        QCOMPARE(later.process().exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(copy.log().contains(raisedLine), qPrintable(copy.log()), 10000);
    }

    // The window of a launch kept out by a frozen copy keeps answering the player: its thread
    // never waits on the frozen copy.
    void theBusyWindowNeverWaitsOnTheFrozenCopy()
    {
        PlayerHome home;
        RunningCopy frozen(HALVANE_PROGRAM, home);
        QTRY_VERIFY_WITH_TIMEOUT(frozen.holdsTheLock(), startTimeout);
        QVERIFY(home.guard().wakeRunning(startTimeout));
        QCOMPARE(::kill(pid_t(frozen.pid()), SIGSTOP), 0);

        // A timer that should tick every 10 ms; the longest it waited while the window was up.
        QElapsedTimer since;
        qint64 longest = 0;
        QTimer tick;
        QDialog* window = nullptr;
        QElapsedTimer shown;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!window) {
                window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (window) shown.start();
            } else {
                longest = std::max(longest, since.elapsed());
                if (shown.elapsed() > 3 * SingleInstance::patience) window->reject();
            }
            since.start();
        });
        since.start();
        tick.start(10);
        const Strings strings = Strings::load(Language::en, HALVANE_CONTENT_DIR);
        SingleInstance launch(home.saves(), home.runtime());
        QCOMPARE(launch.start(strings), SingleInstance::Start::quit);
        QVERIFY(window);
        QVERIFY2(longest < 150, qPrintable(QString("the window waited %1 ms").arg(longest)));
        QCOMPARE(::kill(pid_t(frozen.pid()), SIGCONT), 0);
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
