#pragma once
// What the system tells of the processes that hold what a launch wants: who holds a lock on a
// file, whether a process lives and is this user's, and which process of this user holds a name
// in the abstract socket space. A launch waits only on a copy it can name this way.

#include <QByteArray>
#include <QtGlobal>

struct stat;

namespace halvane::processes {

// The process holding the system's lock (flock) on `file`, as the system lists its locks; 0 when
// none is listed.
qint64 lockerOf(const struct stat& file);

// True while `pid` is a live process of this user.
bool ofThisUser(qint64 pid);

// A live process of this user with a socket bound to the abstract `name` (led by a zero byte),
// listening or not; 0 when no process of this user holds it (another user's, or none).
qint64 holderOfName(const QByteArray& name);

}  // namespace halvane::processes
