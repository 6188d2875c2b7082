#pragma once
// What every copy of the game started on one saves folder agrees on, whatever way it was given
// the folder: the folder resolved, and one hash of it, from which the lock files, the socket file
// and the name the playing copy listens on are all named.

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace halvane {

struct InstanceKey {
    // The saves folder as given, and as every copy resolves it: its absolute path with each link
    // replaced by what it names, also a link to nowhere yet (a drive not mounted), so two
    // spellings of one folder are one game and a folder reached through a link keeps its key
    // once the link's target appears.
    std::filesystem::path given;
    std::filesystem::path folder;
    // The hash of the resolved folder, in hexadecimal.
    QByteArray hash;

    static InstanceKey of(const std::filesystem::path& savesFolder);

    // The start of the names of this folder's files in the runtime folder.
    QString fileStem() const;
    // The name the copy playing this folder listens on, in the abstract socket space (led by a
    // zero byte): one per user and saves folder.
    QByteArray abstractName() const;
};

}  // namespace halvane
