#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace halvane {

namespace {

constexpr QByteArrayView raiseWord = "raise\n";
constexpr QByteArrayView doneWord = "ok\n";

// The name both copies derive from the saves folder they would share: its canonical path, so two
// spellings of one folder (through a link, say) are one game. The part of the path that doesn't
// exist yet is taken as written.
QString keyOf(const std::filesystem::path& savesFolder)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(savesFolder, error);
    if (error) path = savesFolder;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (!error && !canonical.empty()) path = canonical;
    const QString folder = QDir::cleanPath(QDir(QFile::decodeName(path.string().c_str())).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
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

// Writes all of `bytes`, waiting while the socket is full; false when the peer is gone.
bool writeAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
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
      lockPath_(QDir(runtimeFolder(runtime)).filePath(keyOf(savesFolder) + ".lock")),
      serverPath_(QDir(runtimeFolder(runtime)).filePath(keyOf(savesFolder) + ".socket")),
      lock_(lockPath_)
{
    // The game keeps its lock for hours: only a dead owner makes it stale, never its age.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    while (!callers_.empty()) hangUp(callers_.begin()->first);
    listening_.reset();
    if (server_ >= 0) {
        ::close(server_);
        ::unlink(QFile::encodeName(serverPath_).constData());
    }
}

SingleInstance::Start SingleInstance::start()
{
    if (claim()) return Start::alone;
    // A second round covers another launch taking over the same lock a moment before this one.
    for (int round = 0; round < 2; ++round) {
        if (wakeRunning()) {
            qInfo().noquote() << "Halvane: o jogo já está aberto; a janela dele vem para a frente";
            return Start::raised;
        }
        if (takeOver()) {
            qWarning().noquote() << "Halvane: a cópia aberta não respondeu; a trava" << lockPath_
                                 << "não era de nenhuma cópia viva e foi retomada";
            return Start::alone;
        }
    }
    qWarning().noquote() << "Halvane: a cópia aberta não respondeu e a trava" << lockPath_
                         << "segue presa; o jogo abre mesmo assim, sem a trava de cópia única";
    return Start::beside;
}

bool SingleInstance::takeOver()
{
    // A live holder keeps its lock file locked open, so taking that lock tells a dead one.
    if (!lock_.removeStaleLockFile()) {
        // A file this user can't even open was never written by a copy of the game.
        const QByteArray path = QFile::encodeName(lockPath_);
        if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) ::unlink(path.constData());
    }
    return claim();
}

bool SingleInstance::claim()
{
    if (!lock_.tryLock(0)) {
        if (lock_.error() == QLockFile::LockFailedError) return false;
        qWarning().noquote() << "Halvane: sem trava de cópia única em" << lockPath_;
        return true;
    }
    if (!listen())
        qWarning().noquote() << "Halvane: outra cópia não poderá chamar esta janela:" << std::strerror(errno);
    return true;
}

// Listens on the socket beside the lock, readable and writable by this user alone.
bool SingleInstance::listen()
{
    sockaddr_un address;
    if (!addressOf(serverPath_, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A socket file left by a copy that crashed would stop us listening; we hold the lock, so
    // no live copy owns it.
    ::unlink(address.sun_path);
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    server_ = fd;
    listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

bool SingleInstance::wakeRunning(int timeoutMs)
{
    const QDeadlineTimer listening(timeoutMs);
    sockaddr_un address;
    if (!addressOf(serverPath_, address)) return false;
    while (!listening.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // It answers from its event loop, once it has finished starting.
            const QDeadlineTimer deadline(std::max(timeoutMs, answerTime));
            QByteArray heard;
            if (writeAll(fd, raiseWord)) {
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
            return heard.startsWith(doneWord.data());
        }
        ::close(fd);
        // The running copy holds the lock but may not be listening yet.
        QThread::msleep(50);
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
        writeAll(client, doneWord);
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
