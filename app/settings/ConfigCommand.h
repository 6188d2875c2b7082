#pragma once
// The terminal's `set` command (also `sysctl`): lists the player's settings, shows one, changes
// one or resets them all, answering in terminal lines. Each of its nineteen options has a key,
// other accepted names and its values, or a whole-number range for the three volumes.

#include "engine/Event.h"
#include "settings/AppSettings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

// One value of an option: its canonical name and the other words accepted for it.
struct ConfigValue {
    std::string name;
    std::vector<std::string> words;
};

// One setting as the terminal sees it: the names it answers to, the values it takes, and how it
// reads and writes the setting behind it.
struct ConfigOption {
    std::string key;
    std::vector<std::string> aliases;
    std::vector<ConfigValue> values;  // empty for a numeric option
    // The current value: a canonical value name, or for a volume a whole number from 0 to 100.
    std::function<std::string(const AppSettings&)> get;
    // Applies a canonical value as `ConfigCommand::value` gives it.
    std::function<void(AppSettings&, const std::string&)> set;
    bool numeric = false;

    // What the option accepts: "0…100" for a volume, else its value names joined by " | ".
    std::string choices() const;
};

class ConfigCommand {
public:
    ConfigCommand() = delete;

    static const std::vector<ConfigOption>& options();
    // The values of the switch options: "on" (yes, true, 1) and "off" (no, false, 0).
    static const std::vector<ConfigValue>& onOff();

    // The option named by its key or another name, in any letter case; null when none is.
    static const ConfigOption* option(std::string_view name);

    // The canonical value that `text` stands for, or none when the option does not accept it.
    static std::optional<std::string> value(std::string_view text, const ConfigOption& option);

    // Runs the command on the words after `set`, changing `settings`; gives the lines to show.
    static std::vector<Line> run(const std::vector<std::string>& words, AppSettings& settings);

    // Tab candidates for every word of the typed line, `set` included (the last may be empty).
    static std::vector<std::string> completions(const std::vector<std::string>& words);
};

}  // namespace halvane
