#pragma once
// The playing copy's ear: it listens on its name and on its socket file, takes calls from this
// user's launches only, and on a "raise" asks for the window and answers once it did.

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;

namespace halvane {

class CopyListener : public QObject {
    Q_OBJECT

public:
    explicit CopyListener(QObject* parent = nullptr);
    ~CopyListener() override;

    // Listens on the abstract `name`; false with errno set when it can't (EADDRINUSE: held).
    bool listenOnName(const QByteArray& name);
    // Listens on a socket file in the runtime folder: `usual`, or else `own` when a live process
    // already listens there. A socket file left by a copy that crashed is replaced; one a live
    // process listens on never is. Empty when neither can be had (errno says why).
    QString listenInFolder(const QString& usual, const QString& own);

signals:
    // A launch of this user asked for this copy's window.
    void raiseRequested();

private:
    void watch(int server);
    void accept(int server);
    void answer(int client);
    void hangUp(int client);

    std::map<int, std::unique_ptr<QSocketNotifier>> servers_;
    // The socket file listened on, removed on leaving.
    QString file_;
    // Each caller not yet answered, and what it has sent so far.
    struct Caller {
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray said;
    };
    std::map<int, Caller> callers_;
};

}  // namespace halvane
