#include "model/SaveStore.h"

#include "progress/SaveSlots.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <exception>
#include <mutex>
#include <system_error>

namespace halvane {

namespace {

QString qpath(const std::filesystem::path& p)
{
    return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

void log(const QString& line)
{
    qWarning().noquote() << line;
}

// Asks the desktop's file manager to select the file (the freedesktop FileManager1 interface);
// where no file manager answers, opens the folder instead.
void desktopViewer(const QString& folder, const QString& selected)
{
    const QUrl folderUrl = QUrl::fromLocalFile(folder);
    if (selected.isEmpty()) {
        QDesktopServices::openUrl(folderUrl);
        return;
    }
    // dbus-send splits arrays at commas, so none may stay literal in the address.
    const QString item = QString::fromUtf8(QUrl::fromLocalFile(selected).toEncoded()).replace(",", "%2C");
    auto* process = new QProcess();
    QObject::connect(process, &QProcess::finished, process, [process, folderUrl](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) QDesktopServices::openUrl(folderUrl);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, folderUrl](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        QDesktopServices::openUrl(folderUrl);
        process->deleteLater();
    });
    process->start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                                 "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                                 "array:string:" + item, "string:"});
}

// Taken while the program is being loaded, before main: every temporary file of the store
// written before this moment belongs to a copy of the game that is gone.
const std::filesystem::file_time_type processStart = std::filesystem::file_time_type::clock::now();

// Says which file reading refused, why, and where it was kept.
void logKept(const std::optional<SaveSlots::Kept>& kept)
{
    if (!kept) return;
    log("Halvane: " + qpath(kept->file) + " foi recusado na leitura (" + QString::fromStdString(kept->why) +
        ") e guardado como " + qpath(kept->backup.filename()) + " antes de ser regravado");
}

// What a player is told of a failed write: the system's own words for it, without the paths
// the log gives.
std::string reasonOf(const std::exception& e)
{
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) return system->code().message();
    return e.what();
}

// The saves this program wrote in this run: one still as it was written is overwritten without
// being read back first.
SaveSlots::Written& written()
{
    static SaveSlots::Written files;
    return files;
}

std::mutex writing;

SaveStore::Viewer& viewer()
{
    static SaveStore::Viewer v = desktopViewer;
    return v;
}

}  // namespace

std::filesystem::path SaveStore::folder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return std::filesystem::path(QFile::encodeName(data).toStdString()) / "Halvane" / "saves";
}

std::map<std::string, SaveGame> SaveStore::loadAll()
{
    const SaveSlots store{folder()};
    store.removeStaleTemporaryFiles(processStart);
    if (const int n = store.sealPlainFiles(); n >= 1)
        log(QString("Halvane: %1 arquivo(s) .json convertidos para .sav").arg(n));
    if (const auto slot = store.migrate())
        log("Halvane: autosave.json migrado para " + QString::fromStdString(*slot) + ".sav");
    return store.loadAll();
}

std::optional<std::string> SaveStore::write(const SaveGame& save)
{
    try {
        const std::lock_guard lock(writing);
        logKept(SaveSlots(folder()).write(save, &written()));
        return std::nullopt;
    } catch (const std::exception& e) {
        log("Halvane: falha ao salvar: " + QString::fromUtf8(e.what()));
        return reasonOf(e);
    }
}

std::optional<std::string> SaveStore::writeCampaign(const Campaign& campaign)
{
    try {
        const std::lock_guard lock(writing);
        logKept(SaveSlots(folder()).writeCampaign(campaign, &written()));
        return std::nullopt;
    } catch (const std::exception& e) {
        log("Halvane: falha ao salvar o progresso: " + QString::fromUtf8(e.what()));
        return reasonOf(e);
    }
}

std::optional<std::string> SaveStore::remove(const std::string& chapter)
{
    try {
        logKept(SaveSlots(folder()).remove(chapter));
        return std::nullopt;
    } catch (const std::exception& e) {
        log("Halvane: falha ao apagar o save: " + QString::fromUtf8(e.what()));
        return reasonOf(e);
    }
}

void SaveStore::reveal(const std::optional<std::string>& slot)
{
    const SaveSlots store{folder()};
    std::error_code ec;
    std::filesystem::create_directories(store.folder, ec);
    QString selected;
    if (slot && SaveSlots::isSlotName(*slot) && std::filesystem::exists(store.url(*slot), ec))
        selected = qpath(store.url(*slot));
    viewer()(qpath(store.folder), selected);
}

void SaveStore::setViewer(Viewer v)
{
    viewer() = v ? std::move(v) : Viewer(desktopViewer);
}

}  // namespace halvane
