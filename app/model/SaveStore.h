#pragma once
// The program's one entry to its saves: it fixes the saves folder in the user's data folder,
// upgrades that folder once at start-up, writes saved games and the campaign without ever
// failing the game (problems go to the log), and shows the saves in the file manager.

#include "progress/Campaign.h"
#include "progress/SaveGame.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace halvane {

class SaveStore {
public:
    SaveStore() = delete;

    // The user's data folder + "Halvane/saves"; asking doesn't create it.
    static std::filesystem::path folder();

    // Removes temporary files left by a write that never finished (those older than this
    // process), seals leftover plain saves, migrates the legacy autosave (logging each), then
    // reads every slot.
    static std::map<std::string, SaveGame> loadAll();

    // Write the chapter's slot or "campaign.sav"; a failure is logged and its reason given back,
    // none when the file was written. A file that reading refused is kept as a backup, and why
    // it was refused is logged; a file this run wrote and nothing changed since is not read.
    static std::optional<std::string> write(const SaveGame& save);
    static std::optional<std::string> writeCampaign(const Campaign& campaign);

    // Deletes the chapter's slot; a file reading refused is kept as a backup instead, and logged.
    // A file that stays is logged and the reason given back.
    static std::optional<std::string> remove(const std::string& chapter);

    // Shows the chapter's slot file selected in the file manager, or the saves folder when
    // there is no such file (creating the folder first).
    static void reveal(const std::optional<std::string>& slot);

    // Opens the file manager on `folder`, with `selected` selected when it isn't empty.
    using Viewer = std::function<void(const QString& folder, const QString& selected)>;
    // Replaces the desktop's file manager (tests); an empty viewer restores it.
    static void setViewer(Viewer viewer);
};

}  // namespace halvane
