#pragma once
// One running copy of the game per saves folder. The first copy holds a lock in the saves folder
// itself and listens on a local socket that the lock names; a later launch finds the lock held,
// asks the running copy to bring its window to the front and leaves without touching the saves.
// A lock held by a live copy is never bypassed: when that copy doesn't answer, the later launch
// opens no game but a small window saying so, and goes on only once that copy is gone. Only a
// lock no live copy holds (left by a copy that crashed, empty, damaged, a link, unreadable) is
// taken over, and one that can't be made at all lets the game start, so a lock file never keeps
// the game shut.

#include <QObject>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace halvane {

struct Strings;

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // The guard of the copies that share `savesFolder`; this copy's socket lives in `runtime` (the
    // user's runtime folder when empty).
    explicit SingleInstance(const std::filesystem::path& savesFolder, QString runtime = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // How a launch goes on.
    enum class Start {
        // This copy holds the lock (or could make none at all) and runs.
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

    // Takes the lock and starts listening; a broken lock no live copy holds is taken over first.
    // False while another copy holds it; a lock this process cannot make at all (an unwritable
    // saves folder) lets the game run unguarded.
    bool claim();

    // The copy the lock names: its process id and the socket it listens on.
    struct Holder {
        qint64 pid = 0;
        QString socket;
    };
    std::optional<Holder> holder() const;

    // Asks the copy holding the lock to bring its window to the front; every step (finding its
    // socket, connecting, its answer) ends by `timeoutMs`. True when it answered.
    bool wakeRunning(int timeoutMs = 5000);

    QString lockPath() const { return lockPath_; }
    // Where this copy listens while it holds the lock (another path when a live copy already
    // listens on the usual one).
    QString serverPath() const { return serverPath_; }

signals:
    // Another launch asked for this copy's window.
    void raiseRequested();

private:
    bool lockOnce(bool& retry);
    void removeBroken();
    Start waitForHolder(const Strings& strings);
    bool listen();
    void accept();
    void answer(int client);
    void hangUp(int client);

    std::filesystem::path folder_;
    QString runtime_;
    QString lockPath_;
    QString serverPath_;
    int lock_ = -1;
    // A broken lock was removed on the way to this one.
    bool removedBroken_ = false;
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
