#include "shell/LockFile.h"

#include "shell/Processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvane {

namespace {

constexpr int openFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// A regular file the game can't open for writing: never one a copy of the game made and holds.
bool unopenable(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | openFlags);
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

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

LockFile::LockFile(std::filesystem::path made, std::filesystem::path folder, const QString& name)
    : made_(std::move(made)),
      folder_(std::move(folder)),
      path_(QDir(QFile::decodeName(QByteArray::fromStdString(folder_.string()))).filePath(name))
{
}

LockFile::~LockFile()
{
    release();
}

void LockFile::release()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void LockFile::leave()
{
    if (fd_ < 0) return;
    // While this copy still holds the file, the path names it unless someone else removed it,
    // and then the file there isn't ours to remove.
    const QByteArray path = QFile::encodeName(path_);
    struct stat own {}, named {};
    if (writable_ && ::fstat(fd_, &own) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(own, named))
        ::unlink(path.constData());
    release();
}

LockFile::Taken LockFile::take()
{
    release();
    blocker_ = 0;
    std::error_code error;
    std::filesystem::create_directories(made_, error);
    if (error) {
        why_ = QString::fromStdString(error.message());
        return Taken::unmade;
    }
    // A few rounds cover other launches taking over or leaving at the same moment.
    for (int round = 0; round < 8; ++round) {
        bool retry = false;
        const Taken got = takeOnce(retry);
        if (!retry) return got;
    }
    why_ = "ela muda sem parar";
    return Taken::unmade;
}

// One try: opens (or makes) the file and locks it. `retry` asks for another try, when the lock
// was broken and taken away, or the file changed under this one.
LockFile::Taken LockFile::takeOnce(bool& retry)
{
    const QByteArray path = QFile::encodeName(path_);
    struct stat before {};
    const bool existed = ::lstat(path.constData(), &before) == 0;
    bool writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | openFlags, 0600);
    if (fd < 0) {
        const int met = errno;
        why_ = reason(met);
        if (met != ELOOP && met != EACCES && met != EPERM && met != EISDIR && met != ENXIO && met != EROFS)
            return Taken::unmade;
        if (removeBroken(existed ? &before : nullptr)) {
            retry = true;
            return Taken::busy;
        }
        // A lock file that stays (a read-only folder or drive) can still be locked for reading.
        if (existed && S_ISREG(before.st_mode)) fd = ::open(path.constData(), O_RDONLY | openFlags);
        if (fd < 0) return Taken::unmade;
        writable = false;
    }
    struct stat own {};
    if (::fstat(fd, &own) != 0) {
        why_ = reason(errno);
        ::close(fd);
        return Taken::unmade;
    }
    if (!S_ISREG(own.st_mode) || own.st_nlink != 1) {
        ::close(fd);
        if (removeBroken(&own)) {
            retry = true;
            return Taken::busy;
        }
        if (!S_ISREG(own.st_mode)) {
            why_ = "não é um arquivo";
            return Taken::unmade;
        }
        // Another name of a file that stays: locked, never written.
        fd = ::open(path.constData(), O_RDONLY | openFlags);
        if (fd < 0 || ::fstat(fd, &own) != 0) {
            why_ = reason(errno);
            if (fd >= 0) ::close(fd);
            return Taken::unmade;
        }
        writable = false;
    }
    // A live copy keeps its lock file locked for as long as it runs; the system lets go of the
    // lock of a copy that died, however it died.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            why_ = reason(error);
            return Taken::unmade;
        }
        // Held: kept out only by a live process of this user that can be named.
        const qint64 locker = processes::lockerOf(own);
        if (processes::ofThisUser(locker)) {
            blocker_ = locker;
            return Taken::busy;
        }
        // Its holder just let go, or isn't listed yet: another look.
        retry = locker == 0;
        why_ = "travada pelo processo " + QString::number(locker) + ", de outro usuário";
        return Taken::unmade;
    }
    // The file may have left the path between opening and locking (its copy leaving): the lock
    // is the file the path names.
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || !sameFile(own, named)) {
        ::close(fd);
        retry = true;
        return Taken::busy;
    }
    fd_ = fd;
    writable_ = writable;
    tookOver_ = existed || removedBroken_;
    return Taken::held;
}

// Removes a broken lock file, `seen` at the lock's path a moment ago. Two launches may find the
// same broken file; the one that removes it first makes its own lock at once, so the other
// removes the file only while the path still names the broken one, checked under the folder's
// own lock, which every removal takes. True when the path changed since `seen` (removed here or
// by another launch): the lock is worth another try.
bool LockFile::removeBroken(const struct stat* seen)
{
    const QByteArray path = QFile::encodeName(path_);
    struct stat stale {};
    if (::lstat(path.constData(), &stale) != 0) return seen && errno == ENOENT;
    if (!seen || !sameFile(*seen, stale)) return true;
    if (!broken(path, stale)) return false;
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

bool LockFile::keep()
{
    const QByteArray path = QFile::encodeName(path_);
    if (fd_ >= 0) {
        struct stat own {}, named {};
        const bool same = ::fstat(fd_, &own) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(own, named);
        if (same && (writable_ || own.st_nlink != 1)) return false;
        if (same) {
            // Locked for reading only, on a folder or drive that may have become writable: the
            // lock is taken again on a file this copy can write, so it says who holds it.
            const int writable = ::open(path.constData(), O_RDWR | openFlags);
            if (writable < 0) return false;
            ::close(writable);
        }
        release();
    }
    return take() == Taken::held;
}

bool LockFile::say(qint64 pid, const QString& socket)
{
    if (fd_ < 0 || !writable_) return true;
    struct stat own {};
    if (::fstat(fd_, &own) != 0 || own.st_nlink != 1) return true;
    const QByteArray said = QByteArray::number(pid) + '\n' + QFile::encodeName(socket) + '\n';
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, said.constData(), std::size_t(said.size()), 0) == said.size())
        return true;
    why_ = reason(errno);
    return false;
}

std::optional<LockFile::Holder> LockFile::holder() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    // Both lines, each ended: a lock being written says nothing yet.
    if (lines.size() < 3) return std::nullopt;
    bool number = false;
    Holder holder{lines[0].toLongLong(&number), QFile::decodeName(lines[1])};
    if (!number || holder.pid <= 0) return std::nullopt;
    return holder;
}

}  // namespace halvane
