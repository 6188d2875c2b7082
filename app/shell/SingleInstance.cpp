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
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace halvane {

namespace {

constexpr QByteArrayView raiseWord = "raise\n";
constexpr QByteArrayView doneWord = "ok\n";
constexpr const char* lockName = ".halvane.lock";

// The saves folder as both copies resolve it: its canonical path, so two spellings of one folder
// (through a link, say) are one game. The part of the path that doesn't exist yet is taken as
// written.
std::filesystem::path resolved(const std::filesystem::path& savesFolder)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(savesFolder, error);
    if (error) path = savesFolder;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (!error && !canonical.empty()) path = canonical;
    return path;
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

// The socket address of `path`; false when the path is too long for one.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

// A socket that doesn't wait: connecting gives up at once when the listener's queue is full.
int openSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// True when a process listens at `address`, taking calls or with its queue full.
bool listenedOn(const sockaddr_un& address)
{
    const int fd = openSocket();
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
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

QString runtimeFolder(const QString& given)
{
    if (!given.isEmpty()) return given;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& savesFolder, QString runtime, QObject* parent)
    : QObject(parent),
      folder_(resolved(savesFolder)),
      runtime_(runtimeFolder(runtime)),
      lockPath_(QDir(qpath(folder_)).filePath(lockName)),
      serverPath_(QDir(runtime_).filePath(keyOf(folder_) + ".socket"))
{
}

SingleInstance::~SingleInstance()
{
    while (!callers_.empty()) hangUp(callers_.begin()->first);
    listening_.reset();
    if (server_ >= 0) {
        ::close(server_);
        ::unlink(QFile::encodeName(serverPath_).constData());
    }
    if (lock_ >= 0) {
        // Leaving, this copy takes its lock file along: while it still holds the file, the path
        // names it unless someone else removed it, and then the file there isn't ours to remove.
        const QByteArray path = QFile::encodeName(lockPath_);
        struct stat own {}, named {};
        if (::fstat(lock_, &own) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(own, named))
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
    if (lock_ >= 0) return true;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        qWarning().noquote() << "Halvane: sem trava de cópia única em" << lockPath_ << ":"
                             << QString::fromStdString(error.message());
        return true;
    }
    // A few rounds cover other launches taking over or leaving at the same moment.
    for (int round = 0; round < 8; ++round) {
        bool retry = false;
        const bool held = lockOnce(retry);
        if (!retry) return held;
    }
    qWarning().noquote() << "Halvane: sem trava de cópia única em" << lockPath_ << ": ela muda sem parar";
    return true;
}

// One try at the lock: opens (or makes) the file and locks it. `retry` asks for another try, when
// the lock was broken and taken away, or the file changed under this one.
bool SingleInstance::lockOnce(bool& retry)
{
    const QByteArray path = QFile::encodeName(lockPath_);
    struct stat before {};
    const bool existed = ::lstat(path.constData(), &before) == 0;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        if (errno == ELOOP || errno == EACCES || errno == EPERM || errno == EISDIR || errno == ENXIO) {
            removeBroken();
            retry = true;
            return false;
        }
        qWarning().noquote() << "Halvane: sem trava de cópia única em" << lockPath_ << ":" << std::strerror(errno);
        return true;
    }
    struct stat own {};
    if (::fstat(fd, &own) != 0 || !S_ISREG(own.st_mode)) {
        ::close(fd);
        removeBroken();
        retry = true;
        return false;
    }
    // A live copy keeps its lock file locked for as long as it runs; the system lets go of the
    // lock of a copy that died, however it died.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return false;
        qWarning().noquote() << "Halvane: sem trava de cópia única em" << lockPath_ << ":" << std::strerror(error);
        return true;
    }
    // The file may have left the path between opening and locking (its copy leaving): the lock
    // is the file the path names.
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || !sameFile(own, named)) {
        ::close(fd);
        retry = true;
        return false;
    }
    lock_ = fd;
    if (existed || removedBroken_)
        qWarning().noquote() << "Halvane: a trava" << lockPath_ << "não era de nenhuma cópia viva e foi retomada";
    if (!listen())
        qWarning().noquote() << "Halvane: outra cópia não poderá chamar esta janela:" << std::strerror(errno);
    // Who holds the lock and where it listens, for the launches that find it held.
    const QByteArray said = QByteArray::number(qint64(::getpid())) + '\n' +
                            (server_ >= 0 ? QFile::encodeName(serverPath_) : QByteArray()) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, said.constData(), std::size_t(said.size()), 0) != said.size())
        qWarning().noquote() << "Halvane: a trava" << lockPath_ << "não diz quem a tem:" << std::strerror(errno);
    return true;
}

// Removes a lock file that no copy of the game can hold: a link, a folder or another kind of
// file, or one this user can't open. Two launches may find the same stale file; the one that
// removes it first makes its own lock at once, so the other removes the file only while the path
// still names the stale one, checked under the saves folder's own lock, which every removal takes.
void SingleInstance::removeBroken()
{
    const QByteArray path = QFile::encodeName(lockPath_);
    struct stat stale {};
    if (::lstat(path.constData(), &stale) != 0) return;
    if (S_ISREG(stale.st_mode) && !unopenable(path)) return;
    // Only tests set it: the moment another launch can overtake this one.
    if (const int pause = qEnvironmentVariableIntValue("HALVANE_TAKEOVER_PAUSE_MS"); pause > 0)
        QThread::msleep(std::min(pause, 5000));
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    const QDeadlineTimer deadline(2000);
    while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            ::close(folder);
            return;
        }
        QThread::msleep(10);
    }
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && sameFile(stale, now) &&
        (!S_ISREG(now.st_mode) || unopenable(path))) {
        removedBroken_ = (S_ISDIR(now.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData())) == 0;
    }
    ::close(folder);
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

bool SingleInstance::wakeRunning(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        // The copy holding the lock may not have said where it listens yet.
        sockaddr_un address;
        const auto held = holder();
        if (held && addressOf(held->socket, address)) {
            const int fd = openSocket();
            if (fd < 0) return false;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                // It answers from its event loop, once it has finished starting.
                QByteArray heard;
                if (writeAll(fd, raiseWord, deadline)) {
                    while (heard.size() < doneWord.size() && !deadline.hasExpired()) {
                        pollfd p{fd, POLLIN, 0};
                        if (::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) <= 0) break;
                        char buffer[16];
                        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                        if (n <= 0) break;
                        heard.append(buffer, n);
                    }
                }
                ::close(fd);
                if (heard.startsWith(doneWord.data())) return true;
            } else {
                ::close(fd);
            }
        }
        QThread::msleep(std::clamp<qint64>(deadline.remainingTime(), 0, 50));
    } while (!deadline.hasExpired());
    return false;
}

// The window of a launch that found the game open but not answering: it says so, with the
// process id, and waits for that copy to close or answer; the player may quit instead.
SingleInstance::Start SingleInstance::waitForHolder(const Strings& strings)
{
    const auto held = holder();
    const std::string pid = held ? std::to_string(held->pid) : std::string("?");
    qWarning().noquote() << "Halvane: o jogo já está aberto (processo " + QString::fromStdString(pid) +
                                ") mas não responde; esta cópia não abre o jogo enquanto aquela não fechar";

    AccessibleAnnouncer announcer;
    BusyCopyWindow window(strings, pid, announcer);

    enum : int { gone = 2, answered = 3 };
    int ticks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &window, [&] {
        if (claim()) return window.done(gone);
        // Now and then it is called again: a copy that comes back answers and this one leaves.
        if (++ticks % 8 == 0 && wakeRunning(200)) window.done(answered);
    });
    look.start(250);
    const int result = window.exec();
    look.stop();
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
        sockaddr_un address;
        if (!addressOf(path, address)) {
            errno = ENAMETOOLONG;
            continue;
        }
        if (listenedOn(address)) {
            errno = EADDRINUSE;
            continue;
        }
        const int fd = openSocket();
        if (fd < 0) return false;
        ::unlink(address.sun_path);
        const mode_t mask = ::umask(0077);
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::umask(mask);
        if (!bound || ::listen(fd, 8) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            continue;
        }
        server_ = fd;
        serverPath_ = path;
        listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(listening_.get(), &QSocketNotifier::activated, this, &SingleInstance::accept);
        return true;
    }
    return false;
}

void SingleInstance::accept()
{
    for (;;) {
        const int client = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) return;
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
