#include "shell/SingleInstance.h"

#include "platform/AccessibleAnnouncer.h"
#include "shell/BusyCopyWindow.h"

#include "text/Strings.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <deque>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace halvane {

namespace {

constexpr QByteArrayView raiseWord = "raise\n";
constexpr QByteArrayView doneWord = "ok\n";
constexpr const char* lockName = ".halvane.lock";

// The saves folder as every copy resolves it: its absolute path with each link replaced by what
// it names, also a link to nowhere yet (a drive not mounted), so two spellings of one folder are
// one game and a folder reached through a link keeps its key once the link's target appears.
std::filesystem::path resolved(const std::filesystem::path& savesFolder)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(savesFolder, error);
    if (error) path = savesFolder;
    std::filesystem::path done = path.root_path();
    const std::filesystem::path relative = path.relative_path();
    std::deque<std::filesystem::path> rest(relative.begin(), relative.end());
    for (int links = 0; !rest.empty();) {
        const std::filesystem::path part = rest.front();
        rest.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            done = done.parent_path();
            continue;
        }
        const std::filesystem::path next = done / part;
        struct stat named {};
        if (links < 40 && ::lstat(next.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
            const std::filesystem::path target = std::filesystem::read_symlink(next, error);
            if (!error) {
                ++links;
                if (target.is_absolute()) done = target.root_path();
                const std::filesystem::path inner = target.relative_path();
                rest.insert(rest.begin(), inner.begin(), inner.end());
                continue;
            }
        }
        done = next;
    }
    return done;
}

QString qpath(const std::filesystem::path& path)
{
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path.string())));
}

// The name of the socket, derived from the resolved saves folder.
QString keyOf(const std::filesystem::path& folder)
{
    const QByteArray hash = QCryptographicHash::hash(qpath(folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return "halvane-" + QString::fromLatin1(hash.left(16));
}

// The name the copy playing `folder` listens on, in the abstract socket space (led by a zero
// byte): one per user and saves folder.
QByteArray nameOf(const std::filesystem::path& folder)
{
    const QByteArray hash = QCryptographicHash::hash(qpath(folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QByteArray(1, '\0') + "halvane/" + QByteArray::number(quint64(::geteuid())) + "/" + hash.left(32);
}

// The socket address of `path` (a file, or an abstract name led by a zero byte) and its length;
// none when it doesn't fit.
std::optional<std::pair<sockaddr_un, socklen_t>> addressOf(const QByteArray& bytes)
{
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    const bool abstract = bytes.front() == '\0';
    return std::pair{address, socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(bytes.size()) + (abstract ? 0 : 1))};
}

// A socket that doesn't wait: connecting gives up at once when the listener's queue is full.
int openSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// True when a process listens at `address`, taking calls or with its queue full.
bool listenedOn(const sockaddr_un& address, socklen_t length)
{
    const int fd = openSocket();
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    const bool full = !connected && (errno == EAGAIN || errno == EINPROGRESS);
    ::close(fd);
    return connected || full;
}

// Writes all of `bytes` by the deadline, waiting while the socket is full; false when the peer
// is gone or the time is up.
bool writeAll(int fd, QByteArrayView bytes, const QDeadlineTimer& deadline)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR) && !deadline.hasExpired()) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
        } else {
            return false;
        }
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// A regular file the game can't open for writing: never one a copy of the game made and holds.
bool unopenable(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

// A lock file no copy of the game made: a link, a folder or another kind of file, a second name
// of another file (a save, say: writing the lock would overwrite it), or one this user can't open.
bool broken(const QByteArray& path, const struct stat& file)
{
    return !S_ISREG(file.st_mode) || file.st_nlink != 1 || unopenable(path);
}

// The process holding the system's lock on `file`, as the system lists its locks; 0 when none.
qint64 lockerOf(const struct stat& file)
{
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
    const QByteArray wanted = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(quint64(file.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; a lock waited for has "->" first.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != wanted) continue;
        bool number = false;
        const qint64 pid = fields[4].toLongLong(&number);
        if (number && pid > 0) return pid;
    }
    return 0;
}

bool alive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString runtimeFolder(const QString& given)
{
    if (!given.isEmpty()) return given;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

void noLockFile(const QString& path, const QString& why)
{
    qWarning().noquote() << "Halvane: sem trava de cópia única em" << path << ":" << why
                         << "; as outras cópias acham esta pelo nome dela";
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& savesFolder, QString runtime, QObject* parent)
    : QObject(parent),
      given_(savesFolder),
      folder_(resolved(savesFolder)),
      runtime_(runtimeFolder(runtime)),
      lockPath_(QDir(qpath(folder_)).filePath(lockName)),
      serverPath_(QDir(runtime_).filePath(keyOf(folder_) + ".socket")),
      name_(nameOf(folder_))
{
}

SingleInstance::~SingleInstance()
{
    keeping_.reset();
    hangUpCall();
    while (!callers_.empty()) hangUp(callers_.begin()->first);
    listening_.reset();
    listeningByName_.reset();
    if (nameServer_ >= 0) ::close(nameServer_);
    if (server_ >= 0) {
        ::close(server_);
        ::unlink(QFile::encodeName(serverPath_).constData());
    }
    if (lock_ >= 0) {
        // Leaving, this copy takes its lock file along: while it still holds the file, the path
        // names it unless someone else removed it, and then the file there isn't ours to remove.
        const QByteArray path = QFile::encodeName(lockPath_);
        struct stat own {}, named {};
        if (playing_ && lockWritable_ && ::fstat(lock_, &own) == 0 && ::lstat(path.constData(), &named) == 0 &&
            sameFile(own, named))
            ::unlink(path.constData());
        ::close(lock_);
    }
}

SingleInstance::Start SingleInstance::start(const Strings& strings)
{
    if (claim()) return Start::alone;
    if (wakeRunning(patience)) {
        qInfo().noquote() << "Halvane: o jogo já está aberto; a janela dele vem para a frente";
        return Start::raised;
    }
    // It may have left while it was being called.
    if (claim()) return Start::alone;
    return waitForHolder(strings);
}

bool SingleInstance::claim()
{
    if (playing_) return true;
    const Lock file = lockFile();
    if (file == Lock::busy) return false;
    if (!takeName()) {
        // A live copy plays this folder though the lock file here wasn't its (removed or moved
        // under it): this launch lets the file go and leaves it to that copy.
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        return false;
    }
    playing_ = true;
    if (lock_ >= 0 && tookOver_)
        qWarning().noquote() << "Halvane: a trava" << lockPath_ << "não era de nenhuma cópia viva e foi retomada";
    if (lock_ < 0) noLockFile(lockPath_, unmade_);
    if (!listen())
        qWarning().noquote() << "Halvane: outra cópia só poderá chamar esta janela pelo nome:" << std::strerror(errno);
    sayWhoHolds();
    // The lock file may go (removed, its folder moved aside) or become possible (a folder made
    // writable, a drive mounted): this copy takes it again as soon as it can.
    keeping_ = std::make_unique<QTimer>();
    keeping_->setInterval(keepEvery);
    connect(keeping_.get(), &QTimer::timeout, this, &SingleInstance::keep);
    keeping_->start();
    return true;
}

void SingleInstance::keep()
{
    const QByteArray path = QFile::encodeName(lockPath_);
    if (lock_ >= 0) {
        struct stat own {}, named {};
        const bool same = ::fstat(lock_, &own) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(own, named);
        if (same && (lockWritable_ || own.st_nlink != 1)) return;
        if (same) {
            // Locked for reading only, on a folder or drive that may have become writable: the
            // lock is taken again on a file this copy can write, so it says who holds it.
            const int writable = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (writable < 0) return;
            ::close(writable);
        }
        ::close(lock_);
        lock_ = -1;
    }
    if (lockFile() != Lock::held) return;
    qInfo().noquote() << "Halvane: esta cópia retoma a trava" << lockPath_;
    sayWhoHolds();
}

// Who holds the lock and where it listens, for the launches that find it held; never written
// into a file with another name (a save) or one this copy could only open for reading.
void SingleInstance::sayWhoHolds()
{
    if (lock_ < 0 || !lockWritable_) return;
    struct stat own {};
    if (::fstat(lock_, &own) != 0 || own.st_nlink != 1) return;
    const QByteArray said = QByteArray::number(qint64(::getpid())) + '\n' +
                            (server_ >= 0 ? QFile::encodeName(serverPath_) : QByteArray()) + '\n';
    if (::ftruncate(lock_, 0) != 0 || ::pwrite(lock_, said.constData(), std::size_t(said.size()), 0) != said.size())
        qWarning().noquote() << "Halvane: a trava" << lockPath_ << "não diz quem a tem:" << std::strerror(errno);
}

// Takes the lock file: held, busy (a live process holds it), or unmade (why in `unmade_`).
SingleInstance::Lock SingleInstance::lockFile()
{
    std::error_code error;
    std::filesystem::create_directories(given_, error);
    if (error) {
        unmade_ = QString::fromStdString(error.message());
        return Lock::unmade;
    }
    // A few rounds cover other launches taking over or leaving at the same moment.
    for (int round = 0; round < 8; ++round) {
        bool retry = false;
        const Lock got = lockOnce(retry);
        if (!retry) return got;
    }
    unmade_ = "ela muda sem parar";
    return Lock::unmade;
}

// One try at the lock: opens (or makes) the file and locks it. `retry` asks for another try, when
// the lock was broken and taken away, or the file changed under this one.
SingleInstance::Lock SingleInstance::lockOnce(bool& retry)
{
    const QByteArray path = QFile::encodeName(lockPath_);
    struct stat before {};
    const bool existed = ::lstat(path.constData(), &before) == 0;
    bool writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        const int met = errno;
        unmade_ = QString::fromLocal8Bit(std::strerror(met));
        if (met != ELOOP && met != EACCES && met != EPERM && met != EISDIR && met != ENXIO && met != EROFS)
            return Lock::unmade;
        if (removeBroken(existed ? &before : nullptr)) {
            retry = true;
            return Lock::busy;
        }
        // A lock file that stays (a read-only folder or drive) can still be locked for reading.
        if (existed && S_ISREG(before.st_mode))
            fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return Lock::unmade;
        writable = false;
    }
    struct stat own {};
    if (::fstat(fd, &own) != 0) {
        unmade_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return Lock::unmade;
    }
    if (!S_ISREG(own.st_mode) || own.st_nlink != 1) {
        ::close(fd);
        if (removeBroken(&own)) {
            retry = true;
            return Lock::busy;
        }
        if (!S_ISREG(own.st_mode)) {
            unmade_ = "não é um arquivo";
            return Lock::unmade;
        }
        // Another name of a file that stays: locked, never written.
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0 || ::fstat(fd, &own) != 0) {
            unmade_ = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0) ::close(fd);
            return Lock::unmade;
        }
        writable = false;
    }
    // A live copy keeps its lock file locked for as long as it runs; the system lets go of the
    // lock of a copy that died, however it died.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Lock::busy;
        unmade_ = QString::fromLocal8Bit(std::strerror(error));
        return Lock::unmade;
    }
    // The file may have left the path between opening and locking (its copy leaving): the lock
    // is the file the path names.
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || !sameFile(own, named)) {
        ::close(fd);
        retry = true;
        return Lock::busy;
    }
    lock_ = fd;
    lockWritable_ = writable;
    tookOver_ = existed || removedBroken_;
    return Lock::held;
}

// Removes a broken lock file, `seen` at the lock's path a moment ago. Two launches may find the
// same broken file; the one that removes it first makes its own lock at once, so the other
// removes the file only while the path still names the broken one, checked under the saves
// folder's own lock, which every removal takes. True when the path changed since `seen` (removed
// here or by another launch): the lock is worth another try.
bool SingleInstance::removeBroken(const struct stat* seen)
{
    const QByteArray path = QFile::encodeName(lockPath_);
    struct stat stale {};
    if (::lstat(path.constData(), &stale) != 0) return seen && errno == ENOENT;
    if (!seen || !sameFile(*seen, stale)) return true;
    if (!broken(path, stale)) return false;
    aboutToRemoveBroken();
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const QDeadlineTimer deadline(2000);
    while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            ::close(folder);
            return false;
        }
        QThread::msleep(10);
    }
    bool changed = true;
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && sameFile(stale, now) && broken(path, now)) {
        changed = (S_ISDIR(now.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData())) == 0;
        if (changed) removedBroken_ = true;
    }
    ::close(folder);
    return changed;
}

// Listens on this folder's name. False when a copy of this user already does (this launch then
// calls it); a name taken by another user's process, or none to be had, leaves the lock file to
// guard alone.
bool SingleInstance::takeName()
{
    const int fd = listenOn(name_);
    if (fd >= 0) {
        nameServer_ = fd;
        listeningByName_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(listeningByName_.get(), &QSocketNotifier::activated, this, [this] { accept(nameServer_); });
        return true;
    }
    if (errno != EADDRINUSE) {
        qWarning().noquote() << "Halvane: esta cópia não tem nome pelo qual outra a ache:" << std::strerror(errno);
        return true;
    }
    if (call_.fd >= 0) return false;
    switch (callAt(name_)) {
    case Reached::placed:
    case Reached::full:
    case Reached::nobody:
        // Its owner may be starting to listen at this very moment.
        return false;
    case Reached::stranger:
        qWarning().noquote() << "Halvane: o nome desta pasta de jogos é de outro usuário; só a trava guarda esta cópia";
        return true;
    }
    return false;
}

// Calls the copy holding the lock, by its name first and then by the socket its lock names, and
// asks for its window. True when a call is placed (or already was).
bool SingleInstance::callHolder()
{
    if (call_.fd >= 0) return true;
    if (callAt(name_) == Reached::placed) return true;
    const auto held = holder();
    return held && !held->socket.isEmpty() && callAt(QFile::encodeName(held->socket)) == Reached::placed;
}

SingleInstance::Reached SingleInstance::callAt(const QByteArray& where)
{
    const auto address = addressOf(where);
    if (!address) return Reached::nobody;
    const int fd = openSocket();
    if (fd < 0) return Reached::nobody;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EAGAIN ? Reached::full : Reached::nobody;
    }
    // The listener's process, as the system knows it from when it began listening.
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    if (known && peer.uid != ::geteuid()) {
        ::close(fd);
        return Reached::stranger;
    }
    // An empty socket takes the few bytes of the request at once.
    if (::send(fd, raiseWord.data(), std::size_t(raiseWord.size()), MSG_NOSIGNAL) != raiseWord.size()) {
        ::close(fd);
        return Reached::nobody;
    }
    call_ = Call{fd, known ? qint64(peer.pid) : 0, {}};
    return Reached::placed;
}

// Reads what the called copy has answered, waiting up to `waitMs`.
SingleInstance::Heard SingleInstance::hearAnswer(int waitMs)
{
    if (call_.fd < 0) return Heard::gone;
    pollfd p{call_.fd, POLLIN, 0};
    if (waitMs > 0 && ::poll(&p, 1, waitMs) <= 0) return Heard::waiting;
    for (;;) {
        char buffer[16];
        const ssize_t n = ::recv(call_.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            call_.heard.append(buffer, n);
            if (call_.heard.startsWith(doneWord.data())) return Heard::answered;
            if (call_.heard.size() >= doneWord.size()) return Heard::gone;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && errno == EAGAIN ? Heard::waiting : Heard::gone;
    }
}

void SingleInstance::hangUpCall()
{
    if (call_.fd >= 0) ::close(call_.fd);
    call_ = Call{};
}

std::optional<SingleInstance::Holder> SingleInstance::holder() const
{
    QFile file(lockPath_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    // Both lines, each ended: a lock being written says nothing yet.
    if (lines.size() < 3) return std::nullopt;
    bool number = false;
    Holder holder{lines[0].toLongLong(&number), QFile::decodeName(lines[1])};
    if (!number || holder.pid <= 0) return std::nullopt;
    return holder;
}

// The process that keeps this launch out: the one its call reached, else the one the system
// lists as holding the lock file's lock, else the one the lock names while it lives; 0 when none
// is known.
qint64 SingleInstance::holderPid() const
{
    if (call_.pid > 0) return call_.pid;
    struct stat file {};
    if (::stat(QFile::encodeName(lockPath_).constData(), &file) == 0)
        if (const qint64 locker = lockerOf(file); locker > 0) return locker;
    const auto held = holder();
    return held && alive(held->pid) ? held->pid : 0;
}

bool SingleInstance::wakeRunning(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (callHolder()) {
            switch (hearAnswer(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            case Heard::answered:
                hangUpCall();
                return true;
            case Heard::gone:
                hangUpCall();
                break;
            case Heard::waiting:
                continue;
            }
        }
        // The copy holding the lock may not listen yet.
        QThread::msleep(std::clamp<qint64>(deadline.remainingTime(), 0, 50));
    } while (!deadline.hasExpired());
    return false;
}

// The window of a launch that found the game open but not answering: it says so, with the
// process id, and waits for that copy to close or answer; the player may quit instead. Its one
// call stays open while it waits, watched from the window's event loop, so the window never
// waits on the other copy and a copy that comes back hears this launch once.
SingleInstance::Start SingleInstance::waitForHolder(const Strings& strings)
{
    const qint64 known = holderPid();
    const std::string pid = known > 0 ? std::to_string(known) : std::string("?");
    qWarning().noquote() << "Halvane: o jogo já está aberto (processo " + QString::fromStdString(pid) +
                                ") mas não responde; esta cópia não abre o jogo enquanto aquela não fechar";

    AccessibleAnnouncer announcer;
    BusyCopyWindow window(strings, pid, announcer);

    enum : int { gone = 2, answered = 3 };
    std::unique_ptr<QSocketNotifier> hearing;
    const auto stopHearing = [&] {
        if (!hearing) return;
        hearing->setEnabled(false);
        hearing.release()->deleteLater();
        hangUpCall();
    };
    const auto hear = [&] {
        if (call_.fd < 0 || hearing) return;
        hearing = std::make_unique<QSocketNotifier>(call_.fd, QSocketNotifier::Read);
        QObject::connect(hearing.get(), &QSocketNotifier::activated, &window, [&] {
            const Heard heard = hearAnswer(0);
            if (heard == Heard::answered) return window.done(answered);
            if (heard == Heard::gone) stopHearing();
        });
    };
    hear();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &window, [&] {
        if (claim()) return window.done(gone);
        // A call the copy dropped unanswered (it left, or its queue was full) is placed again.
        if (call_.fd < 0) callHolder();
        hear();
    });
    look.start(250);
    const int result = window.exec();
    look.stop();
    if (hearing) hearing->setEnabled(false);
    hearing.reset();
    hangUpCall();
    switch (result) {
    case gone:
        qInfo().noquote() << "Halvane: a cópia que não respondia fechou; esta abre o jogo";
        return Start::alone;
    case answered:
        qInfo().noquote() << "Halvane: o jogo já está aberto; a janela dele vem para a frente";
        return Start::raised;
    default:
        qInfo().noquote() << "Halvane: a cópia aberta segue sem responder; esta sai sem abrir o jogo";
        return Start::quit;
    }
}

// Listens on a socket in the runtime folder, readable and writable by this user alone. A socket
// file there may be left by a copy that crashed; one a live process listens on is never removed,
// and this copy listens on a name of its own instead.
bool SingleInstance::listen()
{
    const QString usual = serverPath_;
    const QString own = QDir(runtime_).filePath(keyOf(folder_) + "-" + QString::number(::getpid()) + ".socket");
    errno = EADDRINUSE;
    for (const QString& path : {usual, own}) {
        const QByteArray bytes = QFile::encodeName(path);
        const auto address = addressOf(bytes);
        if (!address) {
            errno = ENAMETOOLONG;
            continue;
        }
        if (listenedOn(address->first, address->second)) {
            errno = EADDRINUSE;
            continue;
        }
        ::unlink(bytes.constData());
        const int fd = listenOn(bytes);
        if (fd < 0) continue;
        server_ = fd;
        serverPath_ = path;
        listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(listening_.get(), &QSocketNotifier::activated, this, [this] { accept(server_); });
        return true;
    }
    return false;
}

// A listening socket at `where` (a file, or an abstract name), for this user alone; -1 with errno
// set when it can't be had.
int SingleInstance::listenOn(const QByteArray& where)
{
    const auto address = addressOf(where);
    if (!address) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = openSocket();
    if (fd < 0) return -1;
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void SingleInstance::accept(int server)
{
    for (;;) {
        const int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) return;
        // The name can be reached by every user of the machine: only this user's launches call.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
            ::close(client);
            continue;
        }
        Caller& caller = callers_[client];
        caller.readable = std::make_unique<QSocketNotifier>(client, QSocketNotifier::Read);
        connect(caller.readable.get(), &QSocketNotifier::activated, this, [this, client] { answer(client); });
    }
}

// Reads what a caller sent; a whole line is its request, answered before hanging up.
void SingleInstance::answer(int client)
{
    const auto it = callers_.find(client);
    if (it == callers_.end()) return;
    QByteArray& said = it->second.said;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n > 0) {
            said.append(buffer, n);
            if (said.size() > 256) return hangUp(client);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // The caller left.
        if (!said.contains('\n')) return hangUp(client);
        break;
    }
    const qsizetype end = said.indexOf('\n');
    if (end < 0) return;
    if (said.left(end + 1) == raiseWord.toByteArray()) {
        qInfo().noquote() << "Halvane: outra cópia foi aberta; esta janela vem para a frente";
        emit raiseRequested();
        writeAll(client, doneWord, QDeadlineTimer(1000));
    }
    hangUp(client);
}

void SingleInstance::hangUp(int client)
{
    const auto it = callers_.find(client);
    if (it == callers_.end()) return;
    it->second.readable.reset();
    callers_.erase(it);
    ::close(client);
}

}  // namespace halvane
