#pragma once
// The local sockets the copies of one saves folder talk through: a file in the runtime folder, or
// a name in the abstract socket space (led by a zero byte). A later launch calls the playing copy
// with one line, "raise", and the copy answers "ok" once its window is on its way to the front.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>

namespace halvane::localsocket {

inline constexpr QByteArrayView raiseWord = "raise\n";
inline constexpr QByteArrayView doneWord = "ok\n";

// The address of `where` and its length; none when it doesn't fit.
std::optional<std::pair<sockaddr_un, socklen_t>> addressOf(const QByteArray& where);

// A socket that never waits: connecting gives up at once when the listener's queue is full.
int open();

// A listening socket at `where`, readable and writable by this user alone; -1 with errno set
// when it can't be had.
int listenAt(const QByteArray& where);

// True when a process listens at the socket file `where`, taking calls or with its queue full.
bool listenedOn(const QByteArray& where);

}  // namespace halvane::localsocket
