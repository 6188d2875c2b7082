#pragma once
// One line of the settings screen: a setting's title, its current value as text, a note for the
// footer and a step that changes it one place left or right (or, on a command row, runs the
// command). Rows are values built afresh from the settings every time the screen is drawn.

#include "settings/AppSettings.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace halvane {

struct SettingsRow {
    // The row's identity; for a setting, the key of the `set` option that changes the same setting.
    std::string id;
    std::string title;
    std::string value;
    std::string note;
    // The note also describes the row to a screen reader; not where it speaks of the row above.
    bool noteDescribes = true;
    // Changes the setting by −1 or +1 (activation passes +1); absent on rows that only show a value.
    std::function<void(int)> step;
    // Volume rows only: the level, 0…1.
    std::optional<double> meter;
    bool enabled = true;
    std::optional<std::string> warning;
    bool danger = false;
    // A command: activated, never stepped left or right.
    bool action = false;
};

// Reading and writing one setting of `AppSettings`.
template <typename T>
struct SettingAccess {
    T (AppSettings::*get)() const;
    void (AppSettings::*set)(T);
};

// A row that cycles through `options`, each a value with its label, wrapping at both ends. A
// stored value that is none of them shows the first option and steps from there.
template <typename T>
SettingsRow pick(AppSettings& settings, std::string id, std::string title, SettingAccess<T> access,
                 std::vector<std::pair<T, std::string>> options, std::string note)
{
    const T current = (settings.*access.get)();
    std::size_t index = 0;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].first == current) {
            index = i;
            break;
        }
    SettingsRow row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.value = options.empty() ? std::string() : options[index].second;
    row.note = std::move(note);
    row.step = [&settings, access, options, index](int d) {
        const long n = long(options.size());
        if (n == 0) return;
        const long next = ((long(index) + d) % n + n) % n;
        (settings.*access.set)(options[std::size_t(next)].first);
    };
    return row;
}

// A switch: on, then off.
SettingsRow onOff(AppSettings& settings, std::string id, std::string title, SettingAccess<bool> access,
                  std::string note);

// A volume in tenths, 0…1, with its meter; disabled while sound is off.
SettingsRow vol(AppSettings& settings, std::string id, std::string title, SettingAccess<double> access);

// The `set` command that would set the row's setting to its current value ("set theme night"),
// or none when the row's id names no option.
std::optional<std::string> command(const SettingsRow& row, const AppSettings& settings);

}  // namespace halvane
