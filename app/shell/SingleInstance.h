#pragma once
// One running copy of the game per saves folder. The copy that plays holds a lock in the saves
// folder itself and a name of its own, keyed on that folder, that no other process can take while
// it lives; it listens on that name and on a local socket that the lock names. A later launch
// that finds either held asks the running copy to bring its window to the front and leaves
// without touching the saves. A copy held by a live process is never bypassed: when it doesn't
// answer, the later launch opens no game but a small window saying so, and goes on only once
// that copy is gone. A lock file no live copy holds (left by a copy that crashed, empty, damaged,
// a link, unreadable) is taken over; where no lock file can be made at all (a saves folder that
// can't be written or isn't there) the name alone keeps later launches out, and the copy takes
// the lock file as soon as it can. A lock file never keeps the game shut.

#include <QObject>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;
struct stat;

namespace halvane {

struct Strings;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The guard of the copies that share `savesFolder`; this copy's socket lives in `runtime` (the
    // user's runtime folder when empty).
    explicit SingleInstance(const std::filesystem::path& savesFolder, QString runtime = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // How a launch goes on.
    enum class Start {
        // This copy holds the lock and the name (or as much of them as can be made) and runs.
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

    // Takes the lock and the name and starts listening; a broken lock no live copy holds is taken
    // over first. False while another copy holds either; a lock file this process cannot make
    // lets the game run guarded by the name alone.
    bool claim();

    // What the lock file says of the copy that wrote it: its process id and the socket it
    // listens on.
    struct Holder {
        qint64 pid = 0;
        QString socket;
    };
    std::optional<Holder> holder() const;

    // Asks the copy holding the lock to bring its window to the front; every step (finding it,
    // connecting, its answer) ends by `timeoutMs`. True when it answered. A call it hasn't
    // answered yet stays open, so a copy that comes back hears it once.
    bool wakeRunning(int timeoutMs = 5000);

    QString lockPath() const { return lockPath_; }
    // Where this copy listens while it holds the lock (another path when a live copy already
    // listens on the usual one).
    QString serverPath() const { return serverPath_; }
    // The name the playing copy of this saves folder listens on, in the abstract socket space:
    // it has no file that could be removed and no length limit from the runtime folder.
    QByteArray name() const { return name_; }

signals:
    // Another launch asked for this copy's window.
    void raiseRequested();

protected:
    // The moment between finding a broken lock and taking the saves folder's own lock to remove
    // it, where another launch may overtake this one.
    virtual void aboutToRemoveBroken() {}

private:
    enum class Lock { held, busy, unmade };
    // How a call went: placed (the request is on its way), the listener's queue full, nobody
    // listening, or a process of another user listening.
    enum class Reached { placed, full, nobody, stranger };
    enum class Heard { answered, waiting, gone };
    // How often a playing copy checks that the lock file at the lock's path is still its own.
    static constexpr int keepEvery = 2000;

    Lock lockFile();
    Lock lockOnce(bool& retry);
    bool removeBroken(const struct stat* seen);
    bool takeName();
    void keep();
    void sayWhoHolds();
    qint64 holderPid() const;
    bool callHolder();
    Reached callAt(const QByteArray& where);
    Heard hearAnswer(int waitMs);
    void hangUpCall();
    Start waitForHolder(const Strings& strings);
    bool listen();
    int listenOn(const QByteArray& where);
    void accept(int server);
    void answer(int client);
    void hangUp(int client);

    // The saves folder as this program names it, and as every copy resolves it.
    std::filesystem::path given_;
    std::filesystem::path folder_;
    QString runtime_;
    QString lockPath_;
    QString serverPath_;
    QByteArray name_;
    int lock_ = -1;
    // The lock file could be opened for writing, so it says who holds it.
    bool lockWritable_ = false;
    // The lock file was there before this copy took it.
    bool tookOver_ = false;
    // This copy plays: it holds the name (or none could be had) and keeps taking the lock file.
    bool playing_ = false;
    // A broken lock was removed on the way to this one.
    bool removedBroken_ = false;
    // Why the lock file couldn't be made, once said.
    QString unmade_;
    std::unique_ptr<QTimer> keeping_;
    // The listening sockets (the file one and the name) and, for each caller not yet answered,
    // what it has sent so far.
    int server_ = -1;
    int nameServer_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    std::unique_ptr<QSocketNotifier> listeningByName_;
    struct Caller {
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray said;
    };
    std::map<int, Caller> callers_;
    // This launch's one call to the running copy: the socket, the copy's process id when the
    // system told it, and what it has answered so far.
    struct Call {
        int fd = -1;
        qint64 pid = 0;
        QByteArray heard;
    };
    Call call_;
};

}  // namespace halvane
