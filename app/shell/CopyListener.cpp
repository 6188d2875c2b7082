/*
 * Accepts calls on any number of listening sockets from the Qt event loop, one notifier per
 * socket. Each accepted caller gets its own entry, where its bytes gather until a newline
 * completes the request. The entry then goes away with its descriptor, whether or not the request
 * was understood. Both kinds of socket share this path; just the socket file needs removing at the
 * end.
 */
#include "shell/CopyListener.h"

#include "shell/LocalSocket.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halvane {

namespace {

// Writes all of `bytes` by the deadline, waiting while the socket is full; false when the peer
// is gone or the time is up.
bool writeAll(int fd, QByteArrayView bytes, const QDeadlineTimer& deadline)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR) && !deadline.hasExpired()) {
            // Sleeps at most 100 ms at a time, so the deadline is looked at again even if the peer
            // never reads.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

CopyListener::CopyListener(QObject* parent) : QObject(parent) {}

CopyListener::~CopyListener()
{
    while (!callers_.empty()) hangUp(callers_.begin()->first);
    // Each notifier goes before its descriptor is closed, so none watches a closed or reused
    // number.
    for (auto& [fd, notifier] : servers_) {
        notifier.reset();
        ::close(fd);
    }
    if (!file_.isEmpty()) ::unlink(QFile::encodeName(file_).constData());
}

bool CopyListener::listenOnName(const QByteArray& name)
{
    const int fd = localsocket::listenAt(name);
    if (fd < 0) return false;
    watch(fd);
    return true;
}

QString CopyListener::listenInFolder(const QString& usual, const QString& own)
{
    errno = EADDRINUSE;
    for (const QString& path : {usual, own}) {
        const QByteArray bytes = QFile::encodeName(path);
        if (!localsocket::addressOf(bytes)) {
            errno = ENAMETOOLONG;
            continue;
        }
        // Asked before the unlink below: removing a live copy's file would leave it listening
        // where no launch could find it.
        if (localsocket::listenedOn(bytes)) {
            errno = EADDRINUSE;
            continue;
        }
        ::unlink(bytes.constData());
        const int fd = localsocket::listenAt(bytes);
        // A leftover file would make the bind fail, hence the unlink; if listening still fails,
        // the next path is tried and errno stays from this attempt.
        if (fd < 0) continue;
        watch(fd);
        file_ = path;
        return path;
    }
    return {};
}

void CopyListener::watch(int server)
{
    auto notifier = std::make_unique<QSocketNotifier>(server, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, server] { accept(server); });
    servers_[server] = std::move(notifier);
}

void CopyListener::accept(int server)
{
    // One activation may stand for several queued callers; the loop ends when the non-blocking
    // accept has none left.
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
void CopyListener::answer(int client)
{
    const auto it = callers_.find(client);
    if (it == callers_.end()) return;
    QByteArray& said = it->second.said;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n > 0) {
            said.append(buffer, n);
            // Bounds what a caller can make this copy store: four full reads of 64 bytes reach 256
            // and pass, one more byte ends the call.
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
    // Half a line stays in `said` until the notifier fires again.
    if (end < 0) return;
    if (said.left(end + 1) == localsocket::raiseWord.toByteArray()) {
        qInfo().noquote() << "Halvane: outra cópia foi aberta; esta janela vem para a frente";
        emit raiseRequested();
        writeAll(client, localsocket::doneWord, QDeadlineTimer(1000));
    }
    hangUp(client);
}

void CopyListener::hangUp(int client)
{
    const auto it = callers_.find(client);
    if (it == callers_.end()) return;
    // The entry is erased before the close, since the system may give the same number to the next
    // caller.
    it->second.readable.reset();
    callers_.erase(it);
    ::close(client);
}

}  // namespace halvane
