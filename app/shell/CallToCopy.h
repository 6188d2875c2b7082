#pragma once
// A launch's one call to the copy that plays its saves folder: placed at a socket, it asks for the
// window and stays open until the copy answers or hangs up, so a copy that comes back hears it
// once. Only a listener of this user is ever asked.

#include <QByteArray>
#include <QtGlobal>

namespace halvane {

class CallToCopy {
public:
    CallToCopy() = default;
    CallToCopy(const CallToCopy&) = delete;
    CallToCopy& operator=(const CallToCopy&) = delete;
    ~CallToCopy() { hangUp(); }

    // How placing a call went.
    enum class Placed {
        // The request is on its way to a listener of this user.
        placed,
        // A listener's queue of calls is full.
        full,
        // Something is bound there but doesn't listen.
        refused,
        // Nothing is there (no such socket file, or the name is free).
        absent,
        // A process of another user listens there: it is never asked.
        stranger,
        // Connected, but the request couldn't be sent.
        unsent,
        // No call can be placed there (an address too long, no socket to be had).
        unreachable,
    };
    // Calls `where` (a socket file, or an abstract name led by a zero byte) unless a call is open.
    Placed place(const QByteArray& where);

    enum class Heard { answered, waiting, gone };
    // Reads what the called copy has answered, waiting up to `waitMs`.
    Heard hear(int waitMs);

    void hangUp();
    bool open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The called copy's process id, as the system told it; 0 while no call is open.
    qint64 pid() const { return pid_; }

private:
    int fd_ = -1;
    qint64 pid_ = 0;
    QByteArray heard_;
};

}  // namespace halvane
