/*
 * Builds switch and volume rows from getter and setter pairs, and spells a row back as the command
 * for its present value. A row's step holds the settings by reference, so it must not outlive
 * them.
 */
#include "settings/SettingsRow.h"

#include "settings/ConfigCommand.h"

#include <algorithm>
#include <cmath>

namespace halvane {

SettingsRow onOff(AppSettings& settings, std::string id, std::string title, SettingAccess<bool> access,
                  std::string note)
{
    const Strings& s = settings.strings();
    return pick<bool>(settings, std::move(id), std::move(title), access,
                      {{true, s.t("ui.settings.on")}, {false, s.t("ui.settings.off")}}, std::move(note));
}

SettingsRow vol(AppSettings& settings, std::string id, std::string title, SettingAccess<double> access)
{
    const double v = (settings.*access.get)();
    SettingsRow row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.value = std::to_string(std::lround(v * 100)) + "%";
    row.note = settings.strings().t("ui.settings.soundNote");
    row.meter = v;
    row.enabled = settings.sound();
    // The step starts from the level read when the row was built, so calling it twice on one row
    // gives the same result: 0.5 goes to 0.6 both times. The clamp holds 1.0 at 1.0.
    row.step = [&settings, access, v](int d) {
        // std::round takes halves away from zero, so 0.05 + 0.1 lands on 0.2.
        const double next = std::round((v + d * 0.1) * 10) / 10;
        (settings.*access.set)(std::clamp(next, 0.0, 1.0));
    };
    return row;
}

std::optional<std::string> command(const SettingsRow& row, const AppSettings& settings)
{
    const ConfigOption* option = ConfigCommand::option(row.id);
    if (!option) return std::nullopt;
    return "set " + option->key + " " + option->get(settings);
}

}  // namespace halvane
