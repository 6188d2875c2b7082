#include "shell/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace halvane {

namespace {

// A folder (not a link to one, when `noLink`) owned by this user, that no one else may enter.
bool isPrivate(const QString& folder, bool noLink)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
    const QByteArray path = QFile::encodeName(folder);
    struct stat seen {};
    if ((noLink ? ::lstat(path.constData(), &seen) : ::stat(path.constData(), &seen)) != 0) return false;
    return S_ISDIR(seen.st_mode) && seen.st_uid == ::geteuid() && (seen.st_mode & 077) == 0;
}

}  // namespace

QString privateRuntimeFolder(const QString& given)
{
    const QString runtime = given.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : given;
    if (isPrivate(runtime, false)) return runtime;
    const QString own = QDir(QDir::tempPath()).filePath("halvane-" + QString::number(::geteuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivate(own, true) ? own : QString();
}

}  // namespace halvane
