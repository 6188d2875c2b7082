#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace halvane {

namespace {

constexpr QByteArrayView raiseWord = "raise\n";
constexpr QByteArrayView doneWord = "ok\n";

// The name both copies derive from the saves folder they would share.
QString keyOf(const std::filesystem::path& savesFolder)
{
    const QString folder = QDir::cleanPath(QDir(QFile::decodeName(savesFolder.string().c_str())).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return "halvane-" + QString::fromLatin1(hash.left(16));
}

QString runtimeFolder(const QString& given)
{
    if (!given.isEmpty()) return given;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& savesFolder, QString runtime, QObject* parent)
    : QObject(parent),
      lockPath_(QDir(runtimeFolder(runtime)).filePath(keyOf(savesFolder) + ".lock")),
      serverPath_(QDir(runtimeFolder(runtime)).filePath(keyOf(savesFolder) + ".socket")),
      lock_(lockPath_)
{
    // The game keeps its lock for hours: only a dead owner makes it stale, never its age.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::~SingleInstance()
{
    server_.close();
}

bool SingleInstance::claim()
{
    if (!lock_.tryLock(0)) {
        if (lock_.error() == QLockFile::LockFailedError) return false;
        qWarning().noquote() << "Halvane: sem trava de cópia única em" << lockPath_;
        return true;
    }
    // A socket file left by a copy that crashed would stop us listening.
    QLocalServer::removeServer(serverPath_);
    if (!server_.listen(serverPath_))
        qWarning().noquote() << "Halvane: outra cópia não poderá chamar esta janela:" << server_.errorString();
    return true;
}

bool SingleInstance::wakeRunning(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverPath_);
        if (socket.waitForConnected(int(std::min<qint64>(deadline.remainingTime(), 1000)))) {
            socket.write(raiseWord.data(), raiseWord.size());
            socket.flush();
            while (socket.bytesAvailable() < doneWord.size() && !deadline.hasExpired())
                if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
            return socket.readAll().startsWith(doneWord.data());
        }
        // The running copy holds the lock but may not be listening yet.
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine() == raiseWord.toByteArray()) {
                qInfo().noquote() << "Halvane: outra cópia foi aberta; esta janela vem para a frente";
                emit raiseRequested();
                socket->write(doneWord.data(), doneWord.size());
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace halvane
