#pragma once
// The file store of one saves folder: one sealed file per chapter in progress, named after
// the chapter, and "campaign.sav" for the campaign. It also carries the two one-time
// upgrades of older folders: sealing leftover plain .json saves and moving "autosave.json"
// into its chapter's slot. Stateless: the folder's contents are the state.

#include "progress/Campaign.h"
#include "progress/SaveGame.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace halvane {

// A write was refused before touching the disk (for example an unsafe slot name).
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SaveSlots {
    std::filesystem::path folder;

    explicit SaveSlots(std::filesystem::path folder);

    static constexpr std::string_view campaignFile = "campaign.sav";
    static constexpr std::string_view legacyFile = "autosave.json";

    // The name no chapter slot may take: its file is the campaign's.
    static constexpr std::string_view reservedName = "campaign";

    // A slot name stays inside the folder: [A-Za-z0-9][A-Za-z0-9._-]* without "..", and is
    // not the reserved name.
    static bool isSlotName(std::string_view slot);

    std::filesystem::path url(const std::string& slot) const;
    std::filesystem::path campaignURL() const;
    std::filesystem::path legacyURL() const;

    // Creates the folder, seals the bytes and replaces the file atomically: it holds either
    // its old or its new content, never a mix. Throws the error of the step that failed, and
    // SaveError, leaving the old file, for bytes too large for reading to take back.
    void put(std::string_view plain, const std::filesystem::path& file) const;

    // A file that reading refused, moved aside before it was written over.
    struct Kept {
        std::filesystem::path file;
        std::filesystem::path backup;
        // What refused it: opening, the seal or the decoder.
        std::string why;
    };

    // The files a session wrote, each as it left it: a file still the same is a save, and is
    // written over without being read back first. Kept by the writer for as long as it runs.
    class Written {
    public:
        bool unchanged(const std::filesystem::path& file) const;
        void note(const std::filesystem::path& file);
        void forget(const std::filesystem::path& file);

    private:
        struct Stamp {
            std::uint64_t device = 0;
            std::uint64_t inode = 0;
            std::int64_t size = 0;
            std::int64_t modified = 0;
            bool operator==(const Stamp&) const = default;
        };
        static std::optional<Stamp> stampOf(const std::filesystem::path& file);
        std::map<std::filesystem::path, Stamp> stamps_;
    };

    // Writes the record into the slot of its chapter; an existing file that can't be read back
    // is moved to the next free <chapter>.<n>.bak first, so a save is never overwritten unseen.
    // With `written`, a file it holds unchanged is not read back, and the new file is noted.
    // Throws SaveError for a chapter that is not a slot name, or the error of encoding or `put`.
    std::optional<Kept> write(const SaveGame& save, Written* written = nullptr) const;

    // The slot's record, or none for anything missing, damaged or foreign.
    std::optional<SaveGame> load(const std::string& slot) const;

    // Every readable slot, keyed by file name (not by the record's chapter).
    std::map<std::string, SaveGame> loadAll() const;

    // Deletes the slot's file, throwing the error that left it in place. A file reading refuses
    // is no save the player could see: it is kept as the next free <slot>.<n>.bak instead (and
    // where it can't be moved aside, it stays).
    std::optional<Kept> remove(const std::string& slot) const;

    // The stored campaign, or a new one when it is missing or unreadable.
    Campaign loadCampaign() const;

    // Writes "campaign.sav". An existing file that can't be read back is moved to the next
    // free campaign.<n>.bak first, so progress is never overwritten unseen; `written` as above.
    std::optional<Kept> writeCampaign(const Campaign& campaign, Written* written = nullptr) const;

    // Seals leftover plain .json records, only while the folder holds no .sav file at all;
    // each converted file is kept as a numbered backup. Returns how many were converted.
    int sealPlainFiles() const;

    // Removes the temporary files that writes leave only when a process dies between creating
    // and renaming them (".<name>.sav.tmp-XXXXXX"), last written before `before`. Nothing else
    // is touched. Returns how many went.
    int removeStaleTemporaryFiles(std::filesystem::file_time_type before) const;
    static bool isTemporaryName(std::string_view name);

    // The first of base.1.bak, base.2.bak, … that doesn't exist.
    std::filesystem::path backupURL(const std::string& base) const;

    // Moves "autosave.json" into its chapter's slot unless that slot is as new or newer; the
    // replaced slot and the legacy file are kept as backups. Returns the chapter, or none when
    // there was nothing to move or a step failed (the file then stays for the next start).
    std::optional<std::string> migrate() const;

private:
    // Moves `target` to the next free backup of `base` when it exists and `reads` refuses it.
    std::optional<Kept> keepUnreadable(const std::filesystem::path& target, const std::string& base,
                                       bool (*reads)(const std::filesystem::path&, std::string*)) const;
    // Puts `plain` into `target`, first keeping what is there when `reads` refuses it, unless
    // `written` holds it unchanged; with no `reads`, nothing is kept.
    std::optional<Kept> replace(std::string_view plain, const std::filesystem::path& target, const std::string& base,
                                bool (*reads)(const std::filesystem::path&, std::string*), Written* written) const;
};

}  // namespace halvane
