#pragma once
// One running copy of the game per saves folder. The copy that plays holds a lock file in the
// saves folder, a lock file in this user's runtime folder (no other user can reach it, and it is
// the same folder seen from a network sandbox) and a name of its own in the abstract socket
// space, keyed on the saves folder; it listens on that name and on a socket file in the runtime
// folder. A later launch kept out by any of them asks the running copy to bring its window to the
// front and leaves without touching the saves. Only a live copy of this user that the launch can
// name keeps it out: when it doesn't answer, the later launch opens no game but a small window
// naming it, and goes on only once that copy is gone. What no live copy of this user holds (a
// lock file left by a copy that crashed, a name another user took) never keeps the game shut;
// whatever can't be had, the rest guards the copy, which takes its lock files as soon as it can.

#include "shell/CallToCopy.h"
#include "shell/InstanceKey.h"
#include "shell/LockFile.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QTimer;

namespace halvane {

class CopyListener;
struct Strings;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The guard of the copies that share `savesFolder`; this copy's socket and runtime lock live
    // in `runtime` (the user's runtime folder when empty) when only this user can enter it, else
    // in a folder of the game's own for this user.
    explicit SingleInstance(const std::filesystem::path& savesFolder, QString runtime = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // How a launch goes on.
    enum class Start {
        // This copy holds the locks and the name (or as much of them as can be had) and runs.
        alone,
        // A running copy answered and brings its window forward: this one leaves.
        raised,
        // The player chose to quit while the running copy didn't answer: this one leaves.
        quit,
    };
    // Claims the lock, or else wakes the copy holding it. A holder that doesn't answer within
    // `patience` gets the window that says so (in `strings`' language), which stays until that
    // copy answers, is gone, or the player quits. Logs what it did.
    Start start(const Strings& strings);
    static constexpr int patience = 2000;

    // Takes the locks and the name and starts listening. False while a live process of this user
    // holds any of them (`blocker()`); what can't be had, or another user holds, is done without.
    bool claim();
    // The process that kept the last claim out.
    qint64 blocker() const { return blocker_; }

    // What the saves folder's lock file says of the copy that wrote it.
    using Holder = LockFile::Holder;
    std::optional<Holder> holder() const { return savesLock_.holder(); }

    // Asks the copy holding the lock to bring its window to the front; every step (finding it,
    // connecting, its answer) ends by `timeoutMs`. True when it answered. A call it hasn't
    // answered yet stays open, so a copy that comes back hears it once.
    bool wakeRunning(int timeoutMs = 5000);

    QString lockPath() const { return savesLock_.path(); }
    // Where this copy listens while it plays (another path when a live copy already listens on
    // the usual one).
    QString serverPath() const { return serverPath_; }
    // The name the playing copy of this saves folder listens on, in the abstract socket space:
    // it has no file that could be removed and no length limit from the runtime folder.
    QByteArray name() const { return name_; }

signals:
    // Another launch asked for this copy's window.
    void raiseRequested();

private:
    SingleInstance(const InstanceKey& key, const QString& runtime, QObject* parent);

    // How often a playing copy checks that its lock files are still its own.
    static constexpr int keepEvery = 2000;

    bool takeName();
    void letGo();
    void keep();
    void sayWhoHolds();
    bool callHolder();
    Start waitForHolder(const Strings& strings);

    QString runtime_;
    LockFile savesLock_;
    std::unique_ptr<LockFile> runtimeLock_;
    QString stem_;
    QString serverPath_;
    QByteArray name_;
    // This copy plays: it holds what could be had and keeps taking its lock files.
    bool playing_ = false;
    // It listens on a socket file, at `serverPath_`.
    bool listensInFolder_ = false;
    qint64 blocker_ = 0;
    std::unique_ptr<CopyListener> listener_;
    std::unique_ptr<QTimer> keeping_;
    // This launch's one call to the running copy.
    CallToCopy call_;
};

}  // namespace halvane
