#pragma once
// A lock file the playing copy of a saves folder holds locked for as long as it runs: one in the
// saves folder itself, one in this user's runtime folder. It says which process holds it and
// where that copy listens. A lock no live copy holds (left by a copy that crashed, empty,
// damaged, a link, a folder, another name of a save, unreadable) is taken over; one locked by a
// process this user can't name as its own keeps no one out.

#include <QString>

#include <filesystem>
#include <optional>

struct stat;

namespace halvane {

class LockFile {
public:
    // The lock `name` in `folder`; `made` is the folder as the program names it, made when missing.
    LockFile(std::filesystem::path made, std::filesystem::path folder, const QString& name);
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

    enum class Taken {
        held,
        // A live process of this user holds it: `blocker()`.
        busy,
        // No lock can be had here: `why()`.
        unmade,
    };
    Taken take();

    // Lets the lock go and leaves the file where it is.
    void release();
    // Leaving: lets go and takes the file along, while the path still names it.
    void leave();
    // The file at the lock's path may have gone (removed, its folder moved aside) or become
    // possible (a folder made writable, a drive mounted): takes it again as soon as it can. True
    // when it was taken just now.
    bool keep();
    // Writes who holds it into the file; never into one with another name (a save) or one this
    // copy could only open for reading. False when the file couldn't be written (`why()`).
    bool say(qint64 pid, const QString& socket);

    bool held() const { return fd_ >= 0; }
    // The file was there, no live copy holding it, before this copy took it.
    bool tookOver() const { return tookOver_; }
    QString why() const { return why_; }
    qint64 blocker() const { return blocker_; }
    QString path() const { return path_; }

    // What the file says of the copy that wrote it.
    struct Holder {
        qint64 pid = 0;
        QString socket;
    };
    std::optional<Holder> holder() const;

private:
    Taken takeOnce(bool& retry);
    bool removeBroken(const struct stat* seen);

    std::filesystem::path made_;
    std::filesystem::path folder_;
    QString path_;
    int fd_ = -1;
    // Opened for writing, so it says who holds it.
    bool writable_ = false;
    bool tookOver_ = false;
    bool removedBroken_ = false;
    QString why_;
    qint64 blocker_ = 0;
};

}  // namespace halvane
