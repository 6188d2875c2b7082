/*
 * Turns any spelling of a saves folder into one resolved path, and hashes that path into the names
 * copies meet under. The links are walked by hand, part by part, so parts that don't exist are
 * kept instead of failing. Both names are cut from the same hash, so changing how a path resolves
 * changes them too.
 */
#include "shell/InstanceKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <deque>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace halvane {

namespace {

std::filesystem::path resolved(const std::filesystem::path& savesFolder)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(savesFolder, error);
    if (error) path = savesFolder;
    std::filesystem::path done = path.root_path();
    const std::filesystem::path relative = path.relative_path();
    std::deque<std::filesystem::path> rest(relative.begin(), relative.end());
    // With /a/b a link to ../c/d, `done` is /a when b is met; the parts "..", "c", "d" go to the
    // front of `rest` and give /c/d.
    for (int links = 0; !rest.empty();) {
        const std::filesystem::path part = rest.front();
        rest.pop_front();
        // A trailing slash yields an empty part, so "/saves/" and "/saves" match.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            done = done.parent_path();
            continue;
        }
        const std::filesystem::path next = done / part;
        struct stat named {};
        // After 40 links the rest are taken as plain names, so a loop of links ends.
        if (links < 40 && ::lstat(next.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
            const std::filesystem::path target = std::filesystem::read_symlink(next, error);
            if (!error) {
                ++links;
                if (target.is_absolute()) done = target.root_path();
                const std::filesystem::path inner = target.relative_path();
                rest.insert(rest.begin(), inner.begin(), inner.end());
                continue;
            }
        }
        done = next;
    }
    return done;
}

QString qpath(const std::filesystem::path& path)
{
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path.string())));
}

}  // namespace

InstanceKey InstanceKey::of(const std::filesystem::path& savesFolder)
{
    InstanceKey key;
    key.given = savesFolder;
    key.folder = resolved(savesFolder);
    key.hash = QCryptographicHash::hash(qpath(key.folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return key;
}

QString InstanceKey::fileStem() const
{
    return "halvane-" + QString::fromLatin1(hash.left(16));
}

QByteArray InstanceKey::abstractName() const
{
    // The zero byte is built apart because a literal starting with one would read as empty.
    return QByteArray(1, '\0') + "halvane/" + QByteArray::number(quint64(::geteuid())) + "/" + hash.left(32);
}

}  // namespace halvane
