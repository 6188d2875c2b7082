/*
 * Keeps saves as sealed files in one folder, a file for each slot and one for the campaign.
 * Writing moves an unreadable file at the target aside under a numbered backup name, then seals
 * the bytes and renames a finished temporary file over the target. Reading passes through size
 * limit, seal and decoding, and gives none at the first that fails. A Written shared between
 * writes remembers the stamps of files just written, which spares reading them again before they
 * are replaced. Plain files are brought in by sealPlainFiles and migrate; the first stops at any
 * .sav, so it has to run before the second creates one.
 */
#include "progress/SaveSlots.h"

#include "progress/SaveSeal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace halvane {

namespace {

// No file a save can be made from comes anywhere near this; bigger ones aren't read at all.
constexpr std::uintmax_t readLimit = SaveSeal::inflateLimit;

// The whole file through one descriptor, so a file renamed over it meanwhile is read either
// whole, as it was when opened, or not at all. Only regular files are read (O_NONBLOCK: opening
// a FIFO doesn't wait for a writer), and none bigger than the limit.
// `why`, when given, says what refused a file that gives none.
std::optional<std::string> readFile(const fs::path& file, std::string* why = nullptr)
{
    const auto refuse = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal. A symbolic link is followed here,
    // unlike in isFile.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse(std::string("cannot open: ") + std::strerror(errno));
    // Closes the descriptor on each way out below, including an exception from growing the string.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asked of the descriptor rather than the path, so kind and size belong to the very file that
    // is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return refuse("not a regular file");
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > readLimit)
        return refuse("too large (" + std::to_string(info.st_size) + " bytes)");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot read: ") + std::strerror(errno));
        if (n == 0) return bytes;
        // The size seen at the start is no promise, as the file may grow meanwhile, so the limit
        // is checked again before each append.
        if (bytes.size() + static_cast<std::size_t>(n) > readLimit) return refuse("grew too large while read");
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

// The record in `file`, read, unsealed and decoded, or none with `why` saying which step refused it.
template <class Record> std::optional<Record> openRecord(const fs::path& file, std::string* why = nullptr)
{
    const auto bytes = readFile(file, why);
    if (!bytes) return std::nullopt;
    const auto plain = SaveSeal::open(*bytes);
    if (!plain) {
        if (why) *why = "the seal does not match";
        return std::nullopt;
    }
    // Decoding reports a bad record by throwing; the exception ends here and its text becomes the
    // reason.
    try {
        return Record::decode(*plain);
    } catch (const std::exception& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

std::optional<SaveGame> openSave(const fs::path& file, std::string* why = nullptr)
{
    return openRecord<SaveGame>(file, why);
}

std::optional<Campaign> openCampaign(const fs::path& file, std::string* why = nullptr)
{
    return openRecord<Campaign>(file, why);
}

// This and readsAsCampaign share one signature, so that keepUnreadable can be handed either as a
// function pointer and test the target as the right kind of record.
bool readsAsSave(const fs::path& file, std::string* why)
{
    return openSave(file, why).has_value();
}

bool readsAsCampaign(const fs::path& file, std::string* why)
{
    return openCampaign(file, why).has_value();
}

[[noreturn]] void fail(const std::string& what, const fs::path& file)
{
    // The reason is taken from errno, so a caller that cleans up first has to save errno and put
    // it back before calling.
    throw std::system_error(errno, std::generic_category(), what + " " + file.string());
}

// Writes through a temporary file beside the target, flushed to disk and renamed over it.
void writeAtomically(const fs::path& file, std::string_view bytes)
{
    // The temporary file sits in the target's folder because a rename replaces a file in one step
    // only within a file system. For "a.sav" the pattern is ".a.sav.tmp-XXXXXX", the shape
    // isTemporaryName recognises; mkstemp overwrites the X's in place.
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail("cannot create a temporary file for", file);
    auto abandon = [&](const std::string& what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        fail(what, file);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop resumes from what is done.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, and the exception needs a reason.
            if (n == 0) errno = EIO;
            abandon("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file readable by its owner alone, hence the wider mode. The contents
    // must be flushed before the rename, or a crash could leave the target's name on a file whose
    // data never reached the disk.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) abandon("cannot flush");
    // Closing can still report a delayed write error, and the target is untouched at this point.
    // The descriptor must not be closed a second time, so this path cleans up without abandon.
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        fail("cannot flush", file);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        fail("cannot replace", file);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Flushing the folder is a best effort: the new file is already in place, so a failure here is
    // not reported.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Creates the saves folder and its parents. Where something other than a folder stands in the
// way, the error names what it is: a link to nothing (a drive not mounted) or a file.
void makeFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec) return;
    if (ec == std::errc::file_exists) {
        ec = std::make_error_code(std::errc::not_a_directory);
        // Climbs from the folder to the nearest path that exists, which is what blocks the way.
        // symlink_status sees a link itself and status follows it, so a link that exists while its
        // target doesn't is one to nothing. The climb ends at the root, or at the empty path for a
        // relative folder.
        for (fs::path p = folder; !p.empty() && p != p.parent_path(); p = p.parent_path()) {
            std::error_code probe;
            if (!fs::exists(fs::symlink_status(p, probe))) continue;
            if (fs::is_symlink(fs::symlink_status(p, probe)) && !fs::exists(fs::status(p, probe)))
                ec = std::make_error_code(std::errc::no_such_file_or_directory);
            break;
        }
    }
    throw fs::filesystem_error("cannot create the saves folder", folder, ec);
}

bool isFile(const fs::path& p)
{
    std::error_code ec;
    // Looks at the entry itself, so a symbolic link doesn't count even when it leads to a file.
    return fs::is_regular_file(fs::symlink_status(p, ec));
}

bool occupied(const fs::path& p)
{
    std::error_code ec;
    // A link to nothing still takes up its name, which following the link would miss.
    return fs::exists(fs::symlink_status(p, ec));
}

std::vector<fs::path> entries(const fs::path& folder, bool& listed)
{
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // False when the folder can't be opened, and set to false below when listing breaks off
    // midway; the entries gathered until then are returned all the same.
    listed = !ec;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) out.push_back(it->path());
    if (ec) listed = false;
    // Directory order depends on the file system; sorting makes the order of work repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

SaveSlots::SaveSlots(fs::path folder) : folder(std::move(folder)) {}

// A slot name becomes a file name, so these rules keep it inside the folder and visible: "ch.2"
// passes, while ".ch", "a..b" and "a/b" are refused. Letters are compared as ASCII ranges, so the
// locale has no say.
bool SaveSlots::isSlotName(std::string_view slot)
{
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (slot.empty() || !alnum(slot.front())) return false;
    if (slot == reservedName) return false;
    if (slot.find("..") != std::string_view::npos) return false;
    return std::all_of(slot.begin(), slot.end(), [&](char c) { return alnum(c) || c == '.' || c == '_' || c == '-'; });
}

fs::path SaveSlots::url(const std::string& slot) const
{
    return folder / (slot + ".sav");
}

fs::path SaveSlots::campaignURL() const
{
    return folder / campaignFile;
}

fs::path SaveSlots::legacyURL() const
{
    return folder / legacyFile;
}

void SaveSlots::put(std::string_view plain, const fs::path& file) const
{
    // A file that reading would refuse is a save lost at the next start: keep the old one.
    if (plain.size() > SaveSeal::inflateLimit)
        throw SaveError("too large to be read back (" + std::to_string(plain.size()) + " bytes): " + file.string());
    makeFolder(folder);
    const auto sealed = SaveSeal::seal(plain);
    // Data that hardly compresses can come out larger than it went in, with the header on top, so
    // plain bytes within the limit may still seal to a file that readFile refuses.
    if (sealed.size() > readLimit)
        throw SaveError("too large to be read back (" + std::to_string(sealed.size()) + " bytes sealed): " + file.string());
    writeAtomically(file, sealed);
}

std::optional<SaveSlots::Kept> SaveSlots::write(const SaveGame& save, Written* written) const
{
    if (!isSlotName(save.chapter)) throw SaveError("not a slot name: \"" + save.chapter + "\"");
    const auto target = url(save.chapter);
    // Only a file is a save reading could refuse; anything else in the way fails the write.
    return replace(save.encoded(), target, save.chapter, isFile(target) ? readsAsSave : nullptr, written);
}

std::optional<SaveSlots::Kept> SaveSlots::replace(std::string_view plain, const fs::path& target,
                                                  const std::string& base,
                                                  bool (*reads)(const fs::path&, std::string*), Written* written) const
{
    // A target that still has the stamp of the last write is known to be readable, so it isn't
    // opened and decoded again.
    const bool known = written && written->unchanged(target);
    auto kept = reads && !known ? keepUnreadable(target, base, reads) : std::nullopt;
    // Forgotten before the write and noted after it: if put throws, no stamp remains, and the next
    // write checks the target by reading it.
    if (written) written->forget(target);
    put(plain, target);
    if (written) written->note(target);
    return kept;
}

std::optional<SaveSlots::Written::Stamp> SaveSlots::Written::stampOf(const fs::path& file)
{
    struct stat info {};
    // lstat describes a link itself, so a link put in the file's place gets no stamp and can't
    // pass for the file written.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Device and inode tell a replaced file from the one written, size and time an edited one. The
    // time is in nanoseconds: 5 s and 7 ns give 5000000007.
    return Stamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                 static_cast<std::int64_t>(info.st_size),
                 static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool SaveSlots::Written::unchanged(const fs::path& file) const
{
    const auto it = stamps_.find(file);
    // A file that is gone has no stamp, and none never equals a stored one, so it counts as
    // changed.
    return it != stamps_.end() && stampOf(file) == it->second;
}

void SaveSlots::Written::note(const fs::path& file)
{
    if (const auto stamp = stampOf(file)) stamps_.insert_or_assign(file, *stamp);
}

void SaveSlots::Written::forget(const fs::path& file)
{
    stamps_.erase(file);
}

std::optional<SaveSlots::Kept> SaveSlots::keepUnreadable(const fs::path& target, const std::string& base,
                                                         bool (*reads)(const fs::path&, std::string*)) const
{
    std::string why;
    // Nothing to keep when the name is free or the file reads well. Otherwise the file is moved,
    // and a failed move throws, so that replace stops before it overwrites the only copy.
    if (!occupied(target) || reads(target, &why)) return std::nullopt;
    const auto backup = backupURL(base);
    std::error_code ec;
    fs::rename(target, backup, ec);
    if (ec) throw fs::filesystem_error("cannot keep the unreadable file", target, backup, ec);
    return Kept{target, backup, why};
}

std::optional<SaveGame> SaveSlots::load(const std::string& slot) const
{
    if (!isSlotName(slot)) return std::nullopt;
    return openSave(url(slot));
}

std::map<std::string, SaveGame> SaveSlots::loadAll() const
{
    std::map<std::string, SaveGame> out;
    bool listed = false;
    for (const auto& entry : entries(folder, listed)) {
        // A leftover temporary file is skipped as well, because its extension begins with ".tmp-".
        if (entry.extension() != ".sav" || entry.filename() == campaignFile) continue;
        // The key is the file's name without ".sav", not the chapter stored inside. Files that
        // don't open are left out without a report.
        if (auto save = openSave(entry)) out.emplace(entry.stem().string(), std::move(*save));
    }
    return out;
}

std::optional<SaveSlots::Kept> SaveSlots::remove(const std::string& slot) const
{
    if (!isSlotName(slot)) return std::nullopt;
    try {
        // An unreadable file is set aside instead of deleted, and the returned Kept tells where it
        // went. A readable save, or something that isn't a file, goes on to the removal below.
        if (auto kept = isFile(url(slot)) ? keepUnreadable(url(slot), slot, readsAsSave) : std::nullopt) return kept;
    } catch (const fs::filesystem_error&) {
        // It couldn't be moved aside, so it stays.
        return std::nullopt;
    }
    std::error_code ec;
    // Removing a name that doesn't exist is no error, so deleting an empty slot succeeds.
    fs::remove(url(slot), ec);
    // A folder that can't be reached holds no save either.
    if (ec && occupied(url(slot))) throw fs::filesystem_error("cannot delete", url(slot), ec);
    return std::nullopt;
}

Campaign SaveSlots::loadCampaign() const
{
    // A missing campaign file and an unreadable one both give a fresh Campaign; the unreadable one
    // stays on disk until writeCampaign moves it aside.
    return openCampaign(campaignURL()).value_or(Campaign{});
}

std::optional<SaveSlots::Kept> SaveSlots::writeCampaign(const Campaign& campaign, Written* written) const
{
    // The check is passed whatever stands at the path, unlike in write, so a folder or a link to
    // nothing there is moved to a backup name too.
    return replace(campaign.encoded(), campaignURL(), "campaign", readsAsCampaign, written);
}

int SaveSlots::removeStaleTemporaryFiles(fs::file_time_type before) const
{
    bool listed = false;
    int removed = 0;
    for (const auto& entry : entries(folder, listed)) {
        if (!isTemporaryName(entry.filename().string())) continue;
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(entry, ec)) || ec) continue;
        const auto written = fs::last_write_time(entry, ec);
        // A file as young as the cut-off is left alone, since a write still in progress may own
        // it.
        if (ec || written >= before) continue;
        if (fs::remove(entry, ec) && !ec) ++removed;
    }
    return removed;
}

bool SaveSlots::isTemporaryName(std::string_view name)
{
    // "." + name + ".sav" + ".tmp-" + the six letters or digits mkstemp chose.
    constexpr std::string_view middle = ".sav.tmp-";
    constexpr std::size_t random = 6;
    // The shortest match has 17 characters: dot, one-letter name, the nine of the middle and six
    // random ones, as in ".a.sav.tmp-Ab3dE9". The check also keeps the substr positions below from
    // wrapping under zero.
    if (name.size() < 1 + 1 + middle.size() + random || name.front() != '.') return false;
    const auto tail = name.substr(name.size() - random);
    if (!std::all_of(tail.begin(), tail.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }))
        return false;
    return name.substr(name.size() - random - middle.size(), middle.size()) == middle;
}

fs::path SaveSlots::backupURL(const std::string& base) const
{
    // Takes the lowest free number: with "ch1.1.bak" present, the next backup is "ch1.2.bak".
    // Earlier backups keep their names.
    for (unsigned long long n = 1;; ++n) {
        auto candidate = folder / (base + "." + std::to_string(n) + ".bak");
        if (!occupied(candidate)) return candidate;
    }
}

int SaveSlots::sealPlainFiles() const
{
    bool listed = false;
    const auto all = entries(folder, listed);
    // An incomplete list could hide a .sav, so nothing is converted on the strength of one.
    if (!listed) return 0;
    // One sealed save is enough to stop, so a plain file can't overwrite it.
    if (std::any_of(all.begin(), all.end(), [](const fs::path& p) { return p.extension() == ".sav"; })) return 0;

    int converted = 0;
    for (const auto& entry : all) {
        if (entry.extension() != ".json" || entry.filename() == legacyFile) continue;
        const std::string base = entry.stem().string();
        const auto bytes = readFile(entry);
        if (!bytes) continue;
        fs::path target;
        try {
            if (base == "campaign") {
                // The decoded record is dropped: decoding only proves that the bytes are a record,
                // and the bytes are then sealed as they stand.
                Campaign::decode(*bytes);
                target = campaignURL();
            } else {
                SaveGame::decode(*bytes);
                target = url(base);
            }
            // Sealed first and renamed after, so a failure here leaves the plain file under its
            // own name.
            put(*bytes, target);
        } catch (const std::exception&) {
            continue;
        }
        std::error_code ec;
        // If this rename fails the sealed copy still counts, and its .sav extension keeps later
        // runs from converting the plain file again.
        fs::rename(entry, backupURL(base), ec);
        ++converted;
    }
    return converted;
}

std::optional<std::string> SaveSlots::migrate() const
{
    const auto bytes = readFile(legacyURL());
    if (!bytes) return std::nullopt;
    SaveGame legacy;
    try {
        legacy = SaveGame::decode(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Also refuses "campaign": a legacy save never takes the campaign's file.
    if (!isSlotName(legacy.chapter)) return std::nullopt;

    const auto target = url(legacy.chapter);
    try {
        if (!occupied(target)) {
            put(*bytes, target);
        } else {
            const auto existing = openSave(target);
            // The later save wins and a tie keeps the sealed one; a target that can't be read
            // loses to the legacy save. The loser is moved to a backup, not overwritten.
            if (!existing || existing->savedAt < legacy.savedAt) {
                fs::rename(target, backupURL(legacy.chapter));
                put(*bytes, target);
            }
        }
        // Done last, whichever save won. If it fails the result is none, but a repeated call finds
        // the sealed copy with an equal savedAt, leaves it alone and only tries this rename again.
        fs::rename(legacyURL(), backupURL("autosave"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return legacy.chapter;
}

}  // namespace halvane
