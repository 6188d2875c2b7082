/*
 * Builds Unix socket addresses and opens, binds and probes sockets for both ends of a call. Every
 * socket is non-blocking and closed on exec, so callers must expect EAGAIN. The descriptors
 * returned belong to the caller.
 */
#include "shell/LocalSocket.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace halvane::localsocket {

std::optional<std::pair<sockaddr_un, socklen_t>> addressOf(const QByteArray& where)
{
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (where.isEmpty() || std::size_t(where.size()) >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, where.constData(), std::size_t(where.size()));
    const bool abstract = where.front() == '\0';
    // An abstract name is exactly the bytes counted, so no ending zero is added: 52 bytes count as
    // 52, a 20-byte file path as 21.
    return std::pair{address, socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(where.size()) + (abstract ? 0 : 1))};
}

int open()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

int listenAt(const QByteArray& where)
{
    const auto address = addressOf(where);
    if (!address) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = open();
    if (fd < 0) return -1;
    // The mask applies as `bind` creates the file, and is process-wide, so it is put back at once.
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

bool listenedOn(const QByteArray& where)
{
    const auto address = addressOf(where);
    if (!address) return false;
    const int fd = open();
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) == 0;
    // A full queue still proves a listener; a crashed copy's file refuses instead.
    const bool full = !connected && (errno == EAGAIN || errno == EINPROGRESS);
    ::close(fd);
    return connected || full;
}

}  // namespace halvane::localsocket
