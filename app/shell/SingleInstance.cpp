#include "shell/SingleInstance.h"

#include "shell/CopyListener.h"
#include "shell/Processes.h"
#include "shell/RuntimeFolder.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace halvane {

namespace {

constexpr const char* lockName = ".halvane.lock";

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& savesFolder, QString runtime, QObject* parent)
    : SingleInstance(InstanceKey::of(savesFolder), privateRuntimeFolder(runtime), parent)
{
}

SingleInstance::SingleInstance(const InstanceKey& key, const QString& runtime, QObject* parent)
    : QObject(parent),
      runtime_(runtime),
      savesLock_(key.given, key.folder, lockName),
      stem_(key.fileStem()),
      serverPath_(runtime.isEmpty() ? QString() : QDir(runtime).filePath(stem_ + ".socket")),
      name_(key.abstractName())
{
    if (!runtime_.isEmpty()) {
        const std::filesystem::path folder(QFile::encodeName(runtime_).toStdString());
        runtimeLock_ = std::make_unique<LockFile>(folder, folder, stem_ + ".lock");
    }
}

SingleInstance::~SingleInstance()
{
    keeping_.reset();
    call_.hangUp();
    // The socket file goes first, then the lock files, each while still this copy's.
    listener_.reset();
    if (playing_) {
        savesLock_.leave();
        if (runtimeLock_) runtimeLock_->leave();
    }
}

SingleInstance::Start SingleInstance::start(const Strings& strings)
{
    if (claim()) return Start::alone;
    if (wakeRunning(patience)) {
        qInfo().noquote() << "Halvane: o jogo já está aberto; a janela dele vem para a frente";
        return Start::raised;
    }
    // It may have left while it was being called.
    if (claim()) return Start::alone;
    return waitForHolder(strings);
}

bool SingleInstance::claim()
{
    if (playing_) return true;
    blocker_ = 0;
    if (savesLock_.take() == LockFile::Taken::busy) {
        blocker_ = savesLock_.blocker();
        return false;
    }
    // A live copy plays this folder though the saves folder's lock file wasn't its (removed or
    // moved under it, or never possible): this launch lets what it took go and leaves it to that
    // copy.
    if (runtimeLock_ && runtimeLock_->take() == LockFile::Taken::busy) {
        blocker_ = runtimeLock_->blocker();
        letGo();
        return false;
    }
    if (!takeName()) {
        letGo();
        return false;
    }
    playing_ = true;
    if (savesLock_.held() && savesLock_.tookOver())
        qWarning().noquote() << "Halvane: a trava" << lockPath() << "não era de nenhuma cópia viva e foi retomada";
    if (!savesLock_.held())
        qWarning().noquote() << "Halvane: sem trava de cópia única em" << lockPath() << ":" << savesLock_.why()
                             << "; as outras cópias acham esta pelo nome dela";
    if (runtimeLock_ && !runtimeLock_->held())
        qWarning().noquote() << "Halvane: sem trava de cópia única em" << runtimeLock_->path() << ":"
                             << runtimeLock_->why();
    if (!runtimeLock_) qWarning().noquote() << "Halvane: nenhuma pasta de execução só deste usuário";
    const QString own = runtime_.isEmpty()
                            ? QString()
                            : QDir(runtime_).filePath(stem_ + "-" + QString::number(::getpid()) + ".socket");
    const QString listened = serverPath_.isEmpty() ? QString() : listener_->listenInFolder(serverPath_, own);
    if (listened.isEmpty())
        qWarning().noquote() << "Halvane: outra cópia só poderá chamar esta janela pelo nome:" << std::strerror(errno);
    else
        serverPath_ = listened;
    listensInFolder_ = !listened.isEmpty();
    sayWhoHolds();
    // The lock files may go (removed, their folder moved aside) or become possible (a folder made
    // writable, a drive mounted): this copy takes them again as soon as it can.
    keeping_ = std::make_unique<QTimer>();
    keeping_->setInterval(keepEvery);
    connect(keeping_.get(), &QTimer::timeout, this, &SingleInstance::keep);
    keeping_->start();
    return true;
}

void SingleInstance::letGo()
{
    savesLock_.release();
    if (runtimeLock_) runtimeLock_->release();
    listener_.reset();
}

// Listens on this folder's name. False when a process of this user holds it (a copy playing or
// about to listen, which this launch then calls); a name held by a process of another user, or
// none to be had, leaves the lock files to guard alone.
bool SingleInstance::takeName()
{
    listener_ = std::make_unique<CopyListener>();
    connect(listener_.get(), &CopyListener::raiseRequested, this, &SingleInstance::raiseRequested);
    if (listener_->listenOnName(name_)) return true;
    if (errno != EADDRINUSE) {
        qWarning().noquote() << "Halvane: esta cópia não tem nome pelo qual outra a ache:" << std::strerror(errno);
        return true;
    }
    if (const qint64 owner = processes::holderOfName(name_); owner > 0) {
        blocker_ = owner;
        return false;
    }
    qWarning().noquote() << "Halvane: o nome desta pasta de jogos está com um processo de outro usuário;"
                            " as travas guardam esta cópia";
    return true;
}

void SingleInstance::keep()
{
    bool retaken = false;
    if (savesLock_.keep()) {
        qInfo().noquote() << "Halvane: esta cópia retoma a trava" << lockPath();
        retaken = true;
    }
    if (runtimeLock_ && runtimeLock_->keep()) retaken = true;
    if (retaken) sayWhoHolds();
}

// Who holds the locks and where it listens, for the launches that find them held.
void SingleInstance::sayWhoHolds()
{
    const QString socket = listensInFolder_ ? serverPath_ : QString();
    for (LockFile* lock : {&savesLock_, runtimeLock_.get()}) {
        if (lock && !lock->say(::getpid(), socket))
            qWarning().noquote() << "Halvane: a trava" << lock->path() << "não diz quem a tem:" << lock->why();
    }
}

// Calls the playing copy by its name, then by the socket files its lock files name, then by
// the usual socket file, and asks for its window. True when a call is placed (or already was).
bool SingleInstance::callHolder()
{
    if (call_.open()) return true;
    QList<QByteArray> places{name_};
    for (const LockFile* lock : {static_cast<const LockFile*>(&savesLock_), static_cast<const LockFile*>(runtimeLock_.get())}) {
        if (!lock) continue;
        if (const auto held = lock->holder(); held && !held->socket.isEmpty())
            places << QFile::encodeName(held->socket);
    }
    if (!serverPath_.isEmpty()) places << QFile::encodeName(serverPath_);
    return std::any_of(places.begin(), places.end(),
                       [this](const QByteArray& where) { return call_.place(where) == CallToCopy::Placed::placed; });
}

bool SingleInstance::wakeRunning(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (callHolder()) {
            switch (call_.hear(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            case CallToCopy::Heard::answered:
                call_.hangUp();
                return true;
            case CallToCopy::Heard::gone:
                call_.hangUp();
                break;
            case CallToCopy::Heard::waiting:
                continue;
            }
        }
        // The copy holding the lock may not listen yet.
        QThread::msleep(std::clamp<qint64>(deadline.remainingTime(), 0, 50));
    } while (!deadline.hasExpired());
    return false;
}

}  // namespace halvane
