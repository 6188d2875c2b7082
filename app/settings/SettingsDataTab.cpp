// The data tab: the program's version, the automatic update check, the chapter's save and its
// folder, and the two commands that destroy something, each asking once more before it runs.

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "model/SaveStore.h"
#include "platform/AppInfo.h"
#include "platform/Updater.h"
#include "settings/RelativeDate.h"
#include "settings/SettingsView.h"

namespace halvane {

// Fills the four callbacks by position, so their order must match the members of Updates. Each one
// looks up the shared updater when it is called, not when the bundle is made.
SettingsView::Updates SettingsView::Updates::shared()
{
    return {
        [] { return Updater::shared().isConfigured(); },
        [] { return Updater::shared().automaticallyChecksForUpdates(); },
        [](bool on) { Updater::shared().setAutomaticallyChecksForUpdates(on); },
        [] { Updater::shared().checkForUpdates(); },
    };
}

// Takes the titles, values and notes as they stand at this call, while the step callbacks read the
// state again when pressed.
std::vector<SettingsView::Row> SettingsView::dataRows()
{
    const Strings& s = settings_.strings();
    const bool configured = updates_.configured();
    const std::string updateNote = s.t(configured ? "ui.settings.updatesNote" : "ui.settings.updatesOff");
    const SaveGame* save = vm_.savedGame();
    // Without a save the pointer is null, so the count falls back to 0 and the save is not
    // dereferenced here or in the note below.
    const long long commands = save ? static_cast<long long>(save->commands.size()) : 0;
    const std::string saveNote =
        save ? s.tn("ui.settings.saveInfo", commands,
                    {std::to_string(commands), relativeDate(save->savedAt, timestamp::now(), settings_.language())})
             : s.t("ui.settings.saveNone");

    Row version;
    version.id = "version";
    version.title = s.t("ui.settings.versionLabel");
    version.value = (AppInfo::version() + " (" + AppInfo::build() + ")").toStdString();
    version.note = updateNote;

    Row updates;
    updates.id = "updates";
    updates.title = s.t("ui.settings.updates");
    // Reads as on only when updates are both configured and automatic; the automatic setting is
    // not even asked for when they are not configured.
    updates.value = s.t(configured && updates_.automatic() ? "ui.settings.on" : "ui.settings.off");
    updates.note = updateNote;
    updates.enabled = configured;
    // The step's direction is ignored, since either way flips the switch. Configuration is checked
    // again because `enabled` was fixed when the row was built.
    updates.step = [this](int) {
        if (updates_.configured()) updates_.setAutomatic(!updates_.automatic());
        bumpRefresh();
    };

    Row checkNow;
    checkNow.id = "checkNow";
    checkNow.title = s.t("ui.settings.checkNow");
    checkNow.value = "\u203A";
    checkNow.note = updateNote;
    checkNow.enabled = configured;
    checkNow.action = true;
    checkNow.step = [this](int) {
        if (!updates_.configured()) return;
        // Brings the settings window to the front before the check starts.
        if (QWidget* top = window()) {
            top->raise();
            top->activateWindow();
        }
        updates_.check();
    };

    Row saveRow;
    saveRow.id = "save";
    saveRow.title = s.t("ui.settings.saveLabel");
    saveRow.value = save ? std::to_string(commands) : "\u2014";
    saveRow.note = saveNote;

    Row showSaves;
    showSaves.id = "showSaves";
    showSaves.title = s.t("ui.settings.showSaves");
    showSaves.value = s.t("ui.settings.open") + "  \u203A";
    showSaves.note = saveNote;
    showSaves.noteDescribes = false;
    showSaves.action = true;
    showSaves.step = [this](int) { SaveStore::reveal(vm_.game().chapterId); };

    // Marked as dangerous from the start, and enabled only while there is a save to erase. The
    // chapter is looked up when the command runs, not when the row is built.
    Row deleteSave = confirmable("deleteSave", s.t("ui.settings.deleteSave"), s.t("ui.settings.erase"),
                                 s.t("ui.confirm.deleteSave.ok") + "?", s.t("ui.confirm.deleteSave.body"), true,
                                 save != nullptr, [this] { vm_.eraseSave(vm_.game().chapterId); });
    // Looks dangerous only once armed, and is always enabled.
    Row resetAll = confirmable("resetAll", s.t("ui.settings.resetAll"), s.t("ui.settings.reset"),
                               s.t("ui.confirm.reset.ok") + "?", s.t("ui.confirm.reset.body"), false, true,
                               [this] { settings_.resetToDefaults(); });

    return {std::move(version),   std::move(updates),    std::move(checkNow), std::move(saveRow),
            std::move(showSaves), std::move(deleteSave), std::move(resetAll)};
}

// Makes a row that needs two presses. With nothing pending, the first press on "deleteSave" stores
// its id in `pending_`, and a row built after that shows the confirming text and the body; the
// second press finds its own id there and runs the command. As only one id is held, arming one row
// disarms the other.
SettingsView::Row SettingsView::confirmable(const std::string& id, const std::string& title, const std::string& value,
                                            const std::string& confirm, const std::string& body, bool danger,
                                            bool enabled, std::function<void()> run)
{
    const bool armed = pending_ == id;
    Row row;
    row.id = id;
    row.title = title;
    row.value = armed ? confirm : value + "  \u203A";
    row.note = armed ? body : std::string();
    row.danger = danger || armed;
    row.action = true;
    row.enabled = enabled;
    // The id is captured by value because the callback outlives the reference parameter.
    row.step = [this, id, run = std::move(run)](int) {
        if (pending_ == id) {
            // Disarmed before running, so the command starts with no row pending and a further
            // press has to arm it again.
            setPendingRow(std::nullopt);
            run();
        } else {
            setPendingRow(id);
        }
    };
    return row;
}

}  // namespace halvane
