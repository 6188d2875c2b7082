#include "shell/Processes.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <set>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace halvane::processes {

namespace {

QByteArray readAll(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The effective user of `pid` as its status says; -1 when it can't be read.
qint64 userOf(qint64 pid)
{
    const QByteArray status = readAll(("/proc/" + QByteArray::number(pid) + "/status").constData());
    // "Uid:\t<real>\t<effective>\t<saved>\t<filesystem>"
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool number = false;
        const qint64 uid = ids.size() >= 2 ? ids[1].toLongLong(&number) : -1;
        return number ? uid : -1;
    }
    return -1;
}

// The inodes of the unconnected sockets bound to the abstract `name`, as the system lists the
// sockets of this network.
std::set<QByteArray> socketsNamed(const QByteArray& name)
{
    // The list shows an abstract name with "@" for its leading zero byte.
    const QByteArray shown = '@' + name.mid(1);
    std::set<QByteArray> inodes;
    for (const QByteArray& line : readAll("/proc/net/unix").split('\n')) {
        // "Num RefCount Protocol Flags Type St Inode Path"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8 || fields[7] != shown) continue;
        // A call a listener took shows the listener's name too, connected (state 03).
        if (fields[5] != "01") continue;
        inodes.insert("socket:[" + fields[6] + "]");
    }
    return inodes;
}

}  // namespace

qint64 lockerOf(const struct stat& file)
{
    const QByteArray wanted = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(quint64(file.st_ino));
    for (const QByteArray& line : readAll("/proc/locks").split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; a lock waited for has "->" first.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != wanted) continue;
        bool number = false;
        const qint64 pid = fields[4].toLongLong(&number);
        if (number && pid > 0) return pid;
    }
    return 0;
}

bool ofThisUser(qint64 pid)
{
    return pid > 0 && userOf(pid) == qint64(::geteuid());
}

qint64 holderOfName(const QByteArray& name)
{
    const std::set<QByteArray> inodes = socketsNamed(name);
    if (inodes.empty()) return 0;
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : pids) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        // A process's folder belongs to its user; only this user's are looked into.
        struct stat folder {};
        const QByteArray path = "/proc/" + entry.toLatin1();
        if (::stat(path.constData(), &folder) != 0 || folder.st_uid != ::geteuid() || !ofThisUser(pid)) continue;
        const QByteArray fds = path + "/fd";
        const QStringList open = QDir(QString::fromLatin1(fds)).entryList(QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : open) {
            char target[64];
            const ssize_t n = ::readlink((fds + '/' + fd.toLatin1()).constData(), target, sizeof target);
            if (n > 0 && inodes.count(QByteArray(target, int(n)))) return pid;
        }
    }
    return 0;
}

}  // namespace halvane::processes
