#pragma once
// One running copy of the game per saves folder. The first copy holds a lock in the user's runtime
// folder and listens on a local socket beside it; a later launch finds the lock held, asks the
// running copy to bring its window to the front and leaves without touching the saves. A lock
// left by a copy that crashed is taken over, so it never blocks a start.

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

    // Takes the lock and starts listening. False when another live copy holds it; a lock this
    // process cannot make at all (an unwritable runtime folder) lets the game run unguarded.
    bool claim();

    // Asks the copy holding the lock to bring its window to the front, waiting at most
    // `timeoutMs` for it to answer (it may still be starting); true when it answered.
    bool wakeRunning(int timeoutMs = 5000);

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
