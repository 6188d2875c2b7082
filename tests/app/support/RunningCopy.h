#pragma once
// The real program started as a player starts it, in a home of its own: its data, configuration
// and runtime folders in a temporary folder, on the offscreen screen. Tells when the copy holds
// the single-instance lock and listens, and keeps everything it logs.

#include "shell/SingleInstance.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace halvane::testing {

// A player's home: the folders every copy started in it shares.
class PlayerHome {
public:
    PlayerHome()
    {
        for (const char* sub : {"data", "config", "runtime"}) QDir(dir_.path()).mkpath(sub);
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString path() const { return dir_.path(); }
    QString runtime() const { return dir_.filePath("runtime"); }
    std::filesystem::path saves() const
    {
        return std::filesystem::path(QFile::encodeName(dir_.filePath("data")).toStdString()) / "Halvane" / "saves";
    }
    // A file where the saves folder goes: no lock can be had in that folder, and nothing saved.
    bool fileInPlaceOfSaves() const
    {
        const QString where = QFile::decodeName(saves().c_str());
        QFile file(where);
        return QDir().mkpath(QFileInfo(where).path()) && file.open(QIODevice::WriteOnly);
    }
    // The guard the program makes for this home, to find its lock and socket.
    SingleInstance guard() const { return SingleInstance(saves(), runtime()); }

    // The environment a copy starts in; `dataHome` names the data folder another way (through
    // a link to it, say).
    QProcessEnvironment environment(const QString& dataHome = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dataHome.isEmpty() ? dir_.filePath("data") : dataHome);
        env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // Every entry of the player's data folder and of the game's settings folder, with the bytes
    // of each file: two equal pictures mean the game wrote, created or removed nothing. (The
    // sound system keeps files of its own in the configuration and runtime folders.)
    std::map<QString, QByteArray> picture() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& folder : {dir_.filePath("data"), dir_.filePath("config/Halvane")}) {
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString entry = it.next();
                QFile file(entry);
                files[entry] = it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }
        }
        return files;
    }

private:
    QTemporaryDir dir_;
};

// One started copy of the program.
class RunningCopy {
public:
    RunningCopy(const QString& program, const PlayerHome& home, QStringList arguments = {}, const QString& dataHome = {})
        : RunningCopy(program, home, home.environment(dataHome), arguments)
    {
    }
    // Started in `environment` (the home's, changed).
    RunningCopy(const QString& program, const PlayerHome& home, const QProcessEnvironment& environment,
                QStringList arguments = {})
        : home_(home)
    {
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(home.path());
        process_.start(program, arguments);
    }
    ~RunningCopy()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    QProcess& process() { return process_; }
    qint64 pid() const { return process_.processId(); }

    // True once this copy holds the home's lock and its socket is there.
    bool holdsTheLock() const
    {
        const auto holder = home_.guard().holder();
        return holder && holder->pid == pid() && QFile::exists(holder->socket);
    }

    // Everything logged so far.
    QString log()
    {
        log_ += QString::fromUtf8(process_.readAllStandardError() + process_.readAllStandardOutput());
        return log_;
    }

private:
    const PlayerHome& home_;
    QProcess process_;
    QString log_;
};

}  // namespace halvane::testing
