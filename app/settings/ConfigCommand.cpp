/*
 * Shows and changes settings by typed words, an option's name and a value. One table, built on
 * first use, gives each option its key, aliases, accepted values and two functions that read and
 * write the setting as text. run() finds the option, has value() turn the typed word into its
 * canonical name, passes that to the option's `set` and builds the reply from what `get` then
 * returns. The `set` functions expect canonical names, so typed text must go through value()
 * first. completions() offers words from the same table.
 */
#include "settings/ConfigCommand.h"

#include "dialogue/TalkAI.h"
#include "platform/Updater.h"
#include "text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace halvane {
namespace {

// Matched by position with AppSettings::textScales, as spacingNames is with AppSettings::spacings:
// "large" at index 2 stands for 1.2. Names and numbers must keep the same order and length.
constexpr std::string_view textNames[] = {"small", "medium", "large", "xlarge"};
constexpr std::string_view spacingNames[] = {"normal", "relaxed", "wide"};

// Typed words are lowered before they are compared, so keys, aliases and value words in the table
// must be written in lower case to be found.
std::string trimmedLower(std::string_view text)
{
    return text::lower(text::trim(text));
}

// The position of the first entry equal to `value`, or `fallback`.
template <std::size_t N>
std::size_t positionOf(const std::array<double, N>& table, double value, std::size_t fallback)
{
    // Compared exactly: a text scale of 1.1 is not in the table, gets the caller's fallback of 1
    // and shows as "medium".
    const auto found = std::find(table.begin(), table.end(), value);
    return found == table.end() ? fallback : static_cast<std::size_t>(found - table.begin());
}

template <std::size_t N>
std::size_t positionOf(const std::string_view (&names)[N], const std::string& name, std::size_t fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return i;
    return fallback;
}

// A volume as a whole percentage, kept within 0…100 whatever the stored number.
std::string percent(double volume)
{
    // Rounded because the product can fall just short: 0.29 * 100 comes to 28.999…, which the cast
    // alone would cut to 28.
    double value = std::round(volume * 100);
    // NaN would pass through clamp, and turning it into an int is undefined.
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, 0.0, 100.0);
    return std::to_string(static_cast<int>(value));
}

std::string onOffText(bool on)
{
    return on ? "on" : "off";
}

ConfigOption switchOption(std::string key, std::vector<std::string> aliases,
                          std::function<std::string(const AppSettings&)> get,
                          std::function<void(AppSettings&, const std::string&)> set)
{
    return {std::move(key), std::move(aliases), ConfigCommand::onOff(), std::move(get), std::move(set), false};
}

// The volumes differ only in the getter and setter given as member pointers. The value list stays
// empty; the final true marks the option as numeric, so value() and choices() work with the range
// 0 to 100 instead.
ConfigOption volumeOption(std::string key, std::vector<std::string> aliases, double (AppSettings::*read)() const,
                          void (AppSettings::*write)(double))
{
    return {std::move(key),
            std::move(aliases),
            {},
            [read](const AppSettings& s) { return percent((s.*read)()); },
            [write](AppSettings& s, const std::string& v) {
                // `set` receives text, so "70" is parsed again and stored as 0.7; anything but a
                // whole number in range leaves the volume as it was.
                const auto number = text::parseInt(v);
                if (number && *number >= 0 && *number <= 100) (s.*write)(static_cast<double>(*number) / 100);
            },
            true};
}

std::vector<ConfigOption> makeOptions()
{
    // The order here is the order of the listing and of the completions. option() takes the first
    // match, so a key or alias used twice would reach only the earlier entry.
    std::vector<ConfigOption> o;
    o.push_back({"lang",
                 {"language"},
                 {{"pt", {"pt-br"}}, {"en", {"en-us"}}},
                 [](const AppSettings& s) { return std::string(s.language() == Language::en ? "en" : "pt"); },
                 [](AppSettings& s, const std::string& v) { s.setLanguage(v == "pt" ? Language::ptBR : Language::en); }});
    // The value names are the raw names of Appearance, which lets rawValue and fromRaw convert
    // directly; a new look needs its name both here and in caseNames.
    o.push_back({"theme",
                 {"appearance"},
                 {{"dark", {}},
                  {"night", {"dracula"}},
                  {"graphite", {"darcula"}},
                  {"light", {}},
                  {"solar", {"solarized"}},
                  {"cloud", {"github"}}},
                 [](const AppSettings& s) { return std::string(rawValue(s.appearance())); },
                 [](AppSettings& s, const std::string& v) {
                     s.setAppearance(fromRaw<Appearance>(v).value_or(Appearance::dark));
                 }});
    o.push_back(switchOption(
        "contrast", {"hc"}, [](const AppSettings& s) { return onOffText(s.highContrast()); },
        [](AppSettings& s, const std::string& v) { s.setHighContrast(v == "on"); }));
    // The command says "default" where the raw name is "standard", so both directions are mapped
    // by hand.
    o.push_back({"palette",
                 {"colors"},
                 {{"default", {"standard"}}, {"colorblind", {"cb"}}},
                 [](const AppSettings& s) {
                     return std::string(s.palette() == PaletteMode::colorblind ? "colorblind" : "default");
                 },
                 [](AppSettings& s, const std::string& v) {
                     s.setPalette(v == "colorblind" ? PaletteMode::colorblind : PaletteMode::standard);
                 }});
    // Names and scales are translated by index: "xl" becomes "xlarge", index 3, scale 1.45.
    o.push_back({"text",
                 {"size", "font"},
                 {{"small", {}}, {"medium", {"normal"}}, {"large", {}}, {"xlarge", {"xl"}}},
                 [](const AppSettings& s) {
                     return std::string(textNames[positionOf(AppSettings::textScales, s.textScale(), 1)]);
                 },
                 [](AppSettings& s, const std::string& v) {
                     s.setTextScale(AppSettings::textScales[positionOf(textNames, v, 1)]);
                 }});
    o.push_back({"typeface",
                 {"fonte", "letra"},
                 {{"game", {"jogo", "halvane"}}, {"system", {"sistema", "sf"}}},
                 [](const AppSettings& s) { return std::string(s.systemFont() ? "system" : "game"); },
                 [](AppSettings& s, const std::string& v) { s.setSystemFont(v == "system"); }});
    o.push_back({"spacing",
                 {"lines"},
                 {{"normal", {}}, {"relaxed", {}}, {"wide", {}}},
                 [](const AppSettings& s) {
                     return std::string(spacingNames[positionOf(AppSettings::spacings, s.lineSpacing(), 0)]);
                 },
                 [](AppSettings& s, const std::string& v) {
                     s.setLineSpacing(AppSettings::spacings[positionOf(spacingNames, v, 0)]);
                 }});
    o.push_back({"speed",
                 {},
                 {{"cinematic", {}}, {"fast", {}}, {"instant", {}}},
                 [](const AppSettings& s) { return std::string(rawValue(s.textSpeed())); },
                 [](AppSettings& s, const std::string& v) {
                     s.setTextSpeed(fromRaw<TextSpeed>(v).value_or(TextSpeed::cinematic));
                 }});
    // The setting is the opposite of the option: "effects off" sets reduceEffects to true, and
    // `get` turns it round again.
    o.push_back(switchOption(
        "effects", {"fx", "motion"}, [](const AppSettings& s) { return onOffText(!s.reduceEffects()); },
        [](AppSettings& s, const std::string& v) { s.setReduceEffects(v == "off"); }));
    o.push_back(switchOption(
        "hints", {"hint"}, [](const AppSettings& s) { return onOffText(s.hints()); },
        [](AppSettings& s, const std::string& v) { s.setHints(v == "on"); }));
    o.push_back({"suggestions",
                 {"chips", "buttons"},
                 {{"basic", {}}, {"full", {"all"}}, {"off", {"none", "no"}}},
                 [](const AppSettings& s) { return std::string(rawValue(s.suggestionMode())); },
                 [](AppSettings& s, const std::string& v) {
                     s.setSuggestionMode(fromRaw<SuggestionMode>(v).value_or(SuggestionMode::basic));
                 }});
    o.push_back({"hintmode",
                 {"hintlimit"},
                 {{"limited", {"3"}}, {"unlimited", {"free", "infinite"}}},
                 [](const AppSettings& s) { return std::string(rawValue(s.hintMode())); },
                 [](AppSettings& s, const std::string& v) {
                     s.setHintMode(v == "unlimited" ? HintMode::unlimited : HintMode::limited);
                 }});
    o.push_back({"talk",
                 {"ai", "chat"},
                 {{"ai", {"model", "on"}}, {"words", {"keywords", "off"}}},
                 [](const AppSettings& s) { return std::string(rawValue(s.talkMode())); },
                 [](AppSettings& s, const std::string& v) {
                     s.setTalkMode(v == "words" ? TalkMode::words : TalkMode::ai);
                 }});
    o.push_back(switchOption(
        "sound", {"audio", "mute"}, [](const AppSettings& s) { return onOffText(s.sound()); },
        [](AppSettings& s, const std::string& v) { s.setSound(v == "on"); }));
    o.push_back(volumeOption("volume", {"master"}, &AppSettings::masterVolume, &AppSettings::setMasterVolume));
    o.push_back(volumeOption("music", {"ambient"}, &AppSettings::musicVolume, &AppSettings::setMusicVolume));
    o.push_back(volumeOption("sfx", {"effects-volume"}, &AppSettings::sfxVolume, &AppSettings::setSfxVolume));
    // This option lives in the shared Updater, not in AppSettings, so a reset of the settings
    // leaves it alone. While the updater isn't configured it reads "manual" and setting it does
    // nothing.
    o.push_back({"updates",
                 {"update", "atualizacoes"},
                 {{"auto", {"on", "daily"}}, {"manual", {"off"}}},
                 [](const AppSettings&) {
                     const Updater& updater = Updater::shared();
                     return std::string(updater.isConfigured() && updater.automaticallyChecksForUpdates() ? "auto"
                                                                                                          : "manual");
                 },
                 [](AppSettings&, const std::string& v) {
                     Updater& updater = Updater::shared();
                     if (updater.isConfigured()) updater.setAutomaticallyChecksForUpdates(v == "auto");
                 }});
    o.push_back(switchOption(
        "voiceover", {"vo", "announce"}, [](const AppSettings& s) { return onOffText(s.announce()); },
        [](AppSettings& s, const std::string& v) { s.setAnnounce(v == "on"); }));
    return o;
}

Line listing(const ConfigOption& option, const AppSettings& settings)
{
    // Keys are padded to ten characters; a longer one is shown whole.
    return {LineStyle::plain, "  ravi." + text::padRight(option.key, 10) + " = " + option.get(settings)};
}

std::string allKeys()
{
    std::vector<std::string> keys;
    for (const auto& option : ConfigCommand::options()) keys.push_back(option.key);
    return text::join(keys, " ");
}

}  // namespace

std::string ConfigOption::choices() const
{
    // A numeric option has no named values to join. The others show their canonical names, as in
    // "basic | full | off", without the alternative words.
    if (numeric) return "0…100";
    std::vector<std::string> names;
    for (const auto& value : values) names.push_back(value.name);
    return text::join(names, " | ");
}

const std::vector<ConfigValue>& ConfigCommand::onOff()
{
    // A static inside the function is ready by the first call, which matters because makeOptions()
    // asks for it while the option table is being built.
    static const std::vector<ConfigValue> values{{"on", {"yes", "true", "1"}}, {"off", {"no", "false", "0"}}};
    return values;
}

const std::vector<ConfigOption>& ConfigCommand::options()
{
    // Built once and never changed after, so the pointers that option() returns into it stay valid
    // while the program runs.
    static const std::vector<ConfigOption> options = makeOptions();
    return options;
}

const ConfigOption* ConfigCommand::option(std::string_view name)
{
    const std::string wanted = trimmedLower(name);
    for (const auto& option : options()) {
        if (option.key == wanted) return &option;
        if (std::find(option.aliases.begin(), option.aliases.end(), wanted) != option.aliases.end()) return &option;
    }
    return nullptr;
}

std::optional<std::string> ConfigCommand::value(std::string_view text, const ConfigOption& option)
{
    std::string wanted = trimmedLower(text);
    if (option.numeric) {
        // "70%" becomes "70"; a lone "%" leaves nothing and is refused, as is 101.
        std::erase(wanted, '%');
        if (wanted.empty()) return std::nullopt;
        const auto number = text::parseInt(wanted);
        if (!number || *number < 0 || *number > 100) return std::nullopt;
        return std::to_string(*number);
    }
    for (const auto& value : option.values) {
        if (value.name == wanted) return value.name;
        if (std::find(value.words.begin(), value.words.end(), wanted) != value.words.end()) return value.name;
    }
    return std::nullopt;
}

std::vector<Line> ConfigCommand::run(const std::vector<std::string>& words, AppSettings& settings)
{
    // `words` holds what follows the command's own name, so none at all asks for the whole list.
    if (words.empty()) {
        std::vector<Line> lines{{LineStyle::sys, settings.strings().t("ui.cfg.header")}};
        for (const auto& option : options()) lines.push_back(listing(option, settings));
        lines.push_back({LineStyle::sys, settings.strings().t("ui.cfg.hint")});
        return lines;
    }

    // Tried before the option lookup, so neither word could serve as an option's key. The reply is
    // fetched after the reset and so comes in the language then in force.
    const std::string first = trimmedLower(words[0]);
    if (first == "reset" || first == "default") {
        settings.resetToDefaults();
        return {{LineStyle::ok, settings.strings().t("ui.cfg.reset")}};
    }

    const ConfigOption* option = ConfigCommand::option(words[0]);
    if (!option) return {{LineStyle::err, settings.strings().t("ui.cfg.unknownKey", {words[0], allKeys()})}};

    if (words.size() == 1)
        return {listing(*option, settings),
                {LineStyle::sys, settings.strings().t("ui.cfg.values", {option->choices()})}};

    // A value that isn't accepted returns here with nothing changed. Words after the second are
    // not looked at.
    const auto canonical = value(words[1], *option);
    if (!canonical)
        return {{LineStyle::err,
                 settings.strings().t("ui.cfg.badValue", {option->key, words[1], option->choices()})}};

    const std::string old = option->get(settings);
    option->set(settings, *canonical);
    // Asks `get` again instead of echoing the typed word, so the line shows what took effect:
    // "updates auto" without a configured updater answers "manual".
    std::vector<Line> lines{{LineStyle::ok, "ravi." + option->key + " = " + option->get(settings)}};

    // Taken after the change, so the note that follows "lang pt" is already in the new language.
    const Strings& strings = settings.strings();
    if (option->key == "updates" && !Updater::shared().isConfigured()) {
        lines.push_back({LineStyle::sys, strings.t("ui.cfg.updatesOff")});
    } else if (option->key == "lang" && old != *canonical) {
        lines.push_back({LineStyle::sys, strings.t("ui.cfg.langNote")});
    } else if (option->key == "talk" && *canonical == "ai") {
        // The choice of "ai" is kept even when there is a reason it can't be used; the player is
        // only told why. The reason is itself a key of the string table, hence the inner lookup.
        if (const auto reason = TalkAI::unavailableReason(settings.language()))
            lines.push_back({LineStyle::sys, strings.t("ui.cfg.talkUnavailable", {strings.t(*reason)})});
    }
    return lines;
}

std::vector<std::string> ConfigCommand::completions(const std::vector<std::string>& words)
{
    std::vector<std::string> candidates;
    // Here `words` includes the command's own name, unlike in run(): two words ask for an option's
    // name, three for its value. "reset" is added by hand because it's no option, and a volume
    // offers nothing since its value list is empty.
    if (words.size() == 2) {
        for (const auto& option : options()) candidates.push_back(option.key);
        candidates.push_back("reset");
    } else if (words.size() == 3) {
        if (const ConfigOption* option = ConfigCommand::option(words[1]))
            for (const auto& value : option->values) candidates.push_back(value.name);
    }
    return candidates;
}

}  // namespace halvane
