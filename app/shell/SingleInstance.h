#pragma once
// One running copy of the game per saves folder. The first copy holds a lock in the user's runtime
// folder and listens on a local socket beside it; a later launch finds the lock held, asks the
// running copy to bring its window to the front and leaves without touching the saves. Only a
// copy that answers keeps a later one out: a lock no running copy answers for (left by a copy
// that crashed, empty, damaged, or written on another host) is taken over, and one that can't
// be lets the game start anyway, so a lock file never keeps the game shut.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>

class QSocketNotifier;

namespace halvane {

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // The guard of the copies that share `savesFolder`; the lock and the socket live in `runtime`
    // (the user's runtime folder when empty).
    explicit SingleInstance(const std::filesystem::path& savesFolder, QString runtime = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // How a launch goes on.
    enum class Start {
        // This copy holds the lock (or could make none at all) and runs.
        alone,
        // A running copy answered and brings its window forward: this one leaves.
        raised,
        // The lock stays held by a copy that doesn't answer: this one runs beside it, unguarded.
        beside,
    };
    // Claims the lock, or else wakes the copy holding it, or else takes over a lock no copy
    // answers for; logs what it did.
    Start start();

    // Takes the lock and starts listening. False when another copy holds it; a lock this
    // process cannot make at all (an unwritable runtime folder) lets the game run unguarded.
    bool claim();

    // Asks the copy holding the lock to bring its window to the front, waiting at most
    // `timeoutMs` for it to listen; a copy that takes the call is alive, perhaps still starting,
    // and is given at least `answerTime` to answer. True when it answered.
    bool wakeRunning(int timeoutMs = 5000);
    static constexpr int answerTime = 30000;

    // Removes a held lock that no live process of this host holds open (Qt's own check reads
    // only a lock naming a dead process of this host) and claims it; false while it stays held.
    bool takeOver();

    QString lockPath() const { return lockPath_; }
    QString serverPath() const { return serverPath_; }

signals:
    // Another launch asked for this copy's window.
    void raiseRequested();

private:
    bool listen();
    void accept();
    void answer(int client);
    void hangUp(int client);

    QString lockPath_;
    QString serverPath_;
    QLockFile lock_;
    // The listening socket and, for each caller not yet answered, what it has sent so far.
    int server_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    struct Caller {
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray said;
    };
    std::map<int, Caller> callers_;
};

}  // namespace halvane
