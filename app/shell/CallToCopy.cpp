/*
 * Places one non-blocking call to a listening copy and collects its answer across repeated polls.
 * A placed call leaves the socket, peer id and bytes heard so far in the object, where hearing
 * picks them up. Hearing never closes the socket, even on `gone`: the owner hangs up before
 * another call can be placed.
 */
#include "shell/CallToCopy.h"

#include "shell/LocalSocket.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halvane {

CallToCopy::Placed CallToCopy::place(const QByteArray& where)
{
    // An open call counts as placed whatever `where` says, so asking repeatedly sends one request.
    if (fd_ >= 0) return Placed::placed;
    const auto address = localsocket::addressOf(where);
    if (!address) return Placed::unreachable;
    const int fd = localsocket::open();
    if (fd < 0) return Placed::unreachable;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) != 0) {
        // Kept before `close`, which may change errno.
        const int error = errno;
        ::close(fd);
        switch (error) {
        case EAGAIN:
            return Placed::full;
        case ECONNREFUSED:
            return Placed::refused;
        case ENOENT:
            return Placed::absent;
        default:
            return Placed::unreachable;
        }
    }
    // The listener's process, as the system knows it from when it began listening: only this
    // user's copy is asked for its window (and believed when it answers).
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
        ::close(fd);
        return Placed::stranger;
    }
    // An empty socket takes the few bytes of the request at once.
    const auto& word = localsocket::raiseWord;
    if (::send(fd, word.data(), std::size_t(word.size()), MSG_NOSIGNAL) != word.size()) {
        ::close(fd);
        return Placed::unsent;
    }
    fd_ = fd;
    pid_ = peer.pid;
    heard_.clear();
    return Placed::placed;
}

CallToCopy::Heard CallToCopy::hear(int waitMs)
{
    if (fd_ < 0) return Heard::gone;
    pollfd p{fd_, POLLIN, 0};
    // With `waitMs` 0 the poll is skipped and the non-blocking `recv` alone decides.
    if (waitMs > 0 && ::poll(&p, 1, waitMs) <= 0) return Heard::waiting;
    const auto& done = localsocket::doneWord;
    for (;;) {
        char buffer[16];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            heard_.append(buffer, n);
            if (heard_.startsWith(done.data())) return Heard::answered;
            // Answers may arrive split: "o" keeps reading and a later "k\n" completes it, while
            // three other bytes end the call.
            if (heard_.size() >= done.size()) return Heard::gone;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && errno == EAGAIN ? Heard::waiting : Heard::gone;
    }
}

void CallToCopy::hangUp()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pid_ = 0;
    heard_.clear();
}

}  // namespace halvane
