/*
 * Keeps the player's settings in fields filled from the preferences store and writes changes back
 * to it. Construction takes the stored values that pass its checks, fills the gaps with defaults
 * or the desktop's wishes, and starts reading the string table on another thread; strings()
 * collects it at first use. Every setter but setLanguage stores its value and then calls assign,
 * which updates the field and signals only on a difference. A reset removes the keys and copies
 * the values of a temporary instance built from what is left.
 */
#include "settings/AppSettings.h"

#include "dialogue/TalkAI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace halvane {
namespace {

// Numbers the game can show sensibly. The game's own writers stay far inside these; a stored
// number outside them (a hand-edited or damaged file) is not taken, and the default stands.
constexpr double minTextScale = 0.5, maxTextScale = 3.0;
constexpr double maxLineSpacing = 40;

// Gives false when no function was supplied: calling an empty std::function would throw.
bool ask(const std::function<bool()>& option)
{
    return option ? option() : false;
}

// A missing key and a text that fromRaw can't match both end in `fallback`: "appearance" stored as
// "blue" gives dark.
template <typename E>
E readChoice(const Preferences& store, const std::string& key, E fallback)
{
    const auto text = store.string(key);
    if (!text) return fallback;
    return fromRaw<E>(*text).value_or(fallback);
}

// Out of range means refused, not clamped: a stored textScale of 5 gives 1.0, not 3.0. The limits
// themselves are accepted, and NaN fails the comparisons, so it gives `fallback` too.
double readNumber(const Preferences& store, const std::string& key, double fallback, double low, double high)
{
    const auto number = store.number(key);
    return number && *number >= low && *number <= high ? *number : fallback;
}

bool readBool(const Preferences& store, const std::string& key, bool fallback)
{
    return store.boolean(key).value_or(fallback);
}

// The shortest text that reads back as the same number, always with a fractional part: 0.8, 1.0.
std::string decimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

AppSettings::AppSettings() : AppSettings(Preferences::standard(), SystemOptions::current()) {}

AppSettings::AppSettings(std::shared_ptr<Preferences> store, SystemOptions system, QObject* parent)
    : QObject(parent), d_(std::move(store)), system_(std::move(system))
{
    // `store` has been moved into d_ and is empty by now, so the reads go through d_, which must
    // not be null.
    const Preferences& s = *d_;
    const auto languageText = s.string("language");
    // An unknown code counts as no choice, and the desktop's preferred languages decide instead;
    // without that option the list passed on is empty.
    const auto stored = languageText ? language::fromRaw(*languageText) : std::nullopt;
    language_ = stored ? *stored
                       : language::system(system_.preferredLanguages ? system_.preferredLanguages()
                                                                     : std::vector<std::string>{});
    // The lambda has its own copy of the language, so the thread never touches this object. If no
    // thread can be started, std::async throws and the table is read here; stringsRead_ then stays
    // invalid.
    try {
        stringsRead_ = std::async(std::launch::async, [language = language_] { return Strings::load(language); });
    } catch (const std::system_error&) {
        strings_ = Strings::load(language_);
    }
    textScale_ = readNumber(s, "textScale", 1.0, minTextScale, maxTextScale);
    lineSpacing_ = readNumber(s, "lineSpacing", 0, 0, maxLineSpacing);
    systemFont_ = readBool(s, "systemFont", false);
    textSpeed_ = readChoice(s, "textSpeed", TextSpeed::cinematic);
    // Absent and false differ: a stored false holds even when the desktop asks for more contrast,
    // and only a missing key asks the desktop. reduceEffects below works alike.
    const auto contrast = s.boolean("highContrast");
    highContrast_ = contrast ? *contrast : ask(system_.increaseContrast);
    palette_ = readChoice(s, "palette", PaletteMode::standard);
    const auto reduce = s.boolean("reduceEffects");
    reduceEffects_ = reduce ? *reduce : ask(system_.reduceMotion);
    announce_ = readBool(s, "announce", true);
    appearance_ = readChoice(s, "appearance", Appearance::dark);
    hints_ = readBool(s, "hints", true);
    suggestionMode_ = readChoice(s, "suggestionMode", SuggestionMode::basic);
    hintMode_ = readChoice(s, "hintMode", HintMode::limited);
    talkMode_ = readChoice(s, "talkMode", TalkAI::defaultMode());
    onboarded_ = s.flag("onboarded");
    sound_ = readBool(s, "sound", true);
    masterVolume_ = readNumber(s, "masterVolume", 0.8, 0, 1);
    musicVolume_ = readNumber(s, "musicVolume", 0.7, 0, 1);
    sfxVolume_ = readNumber(s, "sfxVolume", 0.8, 0, 1);
}

const Strings& AppSettings::strings() const
{
    // get() waits for the thread and leaves the future invalid, so the table is fetched once. The
    // returned reference is to the member itself and shows the new texts after setLanguage.
    if (stringsRead_.valid()) strings_ = stringsRead_.get();
    return strings_;
}

// The field changes before the signals go out, so a listener that calls the getter sees the new
// value. The setting's own signal comes before changed().
template <typename T, typename Signal>
void AppSettings::assign(T& field, T value, Signal signal)
{
    if (field == value) return;
    field = value;
    emit(this->*signal)();
    emit changed();
}

void AppSettings::setLanguage(Language value)
{
    d_->setString("language", std::string(language::rawValue(value)));
    const bool differs = language_ != value;
    language_ = value;
    // A table still being read is of the language before.
    stringsRead_ = {};
    // Loaded before the signals, so listeners that fetch texts get the new language. Had the
    // pending read been kept, the next strings() call would put the old table over this one.
    strings_ = Strings::load(value);
    if (differs) emit languageChanged();
    emit stringsChanged();
    emit changed();
}

void AppSettings::setTextScale(double value)
{
    // A scale that is not a number would size every text and bar out of the window.
    if (!std::isfinite(value)) return;
    d_->setDouble("textScale", value);
    assign(textScale_, value, &AppSettings::textScaleChanged);
}

void AppSettings::setLineSpacing(double value)
{
    if (!std::isfinite(value)) return;
    d_->setDouble("lineSpacing", value);
    assign(lineSpacing_, value, &AppSettings::lineSpacingChanged);
}

void AppSettings::setSystemFont(bool value)
{
    d_->setBool("systemFont", value);
    assign(systemFont_, value, &AppSettings::systemFontChanged);
}

void AppSettings::setTextSpeed(TextSpeed value)
{
    d_->setString("textSpeed", std::string(rawValue(value)));
    assign(textSpeed_, value, &AppSettings::textSpeedChanged);
}

void AppSettings::setHighContrast(bool value)
{
    d_->setBool("highContrast", value);
    assign(highContrast_, value, &AppSettings::highContrastChanged);
}

void AppSettings::setPalette(PaletteMode value)
{
    d_->setString("palette", std::string(rawValue(value)));
    assign(palette_, value, &AppSettings::paletteChanged);
}

void AppSettings::setReduceEffects(bool value)
{
    d_->setBool("reduceEffects", value);
    assign(reduceEffects_, value, &AppSettings::reduceEffectsChanged);
}

void AppSettings::setAnnounce(bool value)
{
    d_->setBool("announce", value);
    assign(announce_, value, &AppSettings::announceChanged);
}

void AppSettings::setAppearance(Appearance value)
{
    d_->setString("appearance", std::string(rawValue(value)));
    assign(appearance_, value, &AppSettings::appearanceChanged);
}

void AppSettings::setHints(bool value)
{
    d_->setBool("hints", value);
    assign(hints_, value, &AppSettings::hintsChanged);
}

void AppSettings::setSuggestionMode(SuggestionMode value)
{
    d_->setString("suggestionMode", std::string(rawValue(value)));
    assign(suggestionMode_, value, &AppSettings::suggestionModeChanged);
}

void AppSettings::setHintMode(HintMode value)
{
    d_->setString("hintMode", std::string(rawValue(value)));
    assign(hintMode_, value, &AppSettings::hintModeChanged);
}

void AppSettings::setTalkMode(TalkMode value)
{
    d_->setString("talkMode", std::string(rawValue(value)));
    assign(talkMode_, value, &AppSettings::talkModeChanged);
}

void AppSettings::setOnboarded(bool value)
{
    d_->setBool("onboarded", value);
    assign(onboarded_, value, &AppSettings::onboardedChanged);
}

void AppSettings::setSound(bool value)
{
    d_->setBool("sound", value);
    const std::string before = audioSignature();
    assign(sound_, value, &AppSettings::soundChanged);
    if (audioSignature() != before) emit audioSignatureChanged();
}

void AppSettings::setMasterVolume(double value)
{
    d_->setDouble("masterVolume", value);
    const std::string before = audioSignature();
    assign(masterVolume_, value, &AppSettings::masterVolumeChanged);
    if (audioSignature() != before) emit audioSignatureChanged();
}

void AppSettings::setMusicVolume(double value)
{
    d_->setDouble("musicVolume", value);
    const std::string before = audioSignature();
    assign(musicVolume_, value, &AppSettings::musicVolumeChanged);
    if (audioSignature() != before) emit audioSignatureChanged();
}

void AppSettings::setSfxVolume(double value)
{
    d_->setDouble("sfxVolume", value);
    const std::string before = audioSignature();
    assign(sfxVolume_, value, &AppSettings::sfxVolumeChanged);
    if (audioSignature() != before) emit audioSignatureChanged();
}

void AppSettings::resetToDefaults()
{
    // These keys must be gone before `defaults` is built, or it would read the player's values
    // back.
    for (const auto key : keys) d_->remove(std::string(key));
    {
        // Its constructor has copied everything into fields, so the setters can write to the
        // shared store without altering it. At the end of the block its destructor waits for the
        // string table it started to read.
        const AppSettings defaults(d_, system_);
        setLanguage(defaults.language());
        setTextScale(defaults.textScale());
        setLineSpacing(defaults.lineSpacing());
        setSystemFont(defaults.systemFont());
        setTextSpeed(defaults.textSpeed());
        setHighContrast(defaults.highContrast());
        setPalette(defaults.palette());
        setReduceEffects(defaults.reduceEffects());
        setAnnounce(defaults.announce());
        setAppearance(defaults.appearance());
        setHints(defaults.hints());
        setSound(defaults.sound());
        setSuggestionMode(defaults.suggestionMode());
        setHintMode(defaults.hintMode());
        setTalkMode(defaults.talkMode());
        setMasterVolume(defaults.masterVolume());
        setMusicVolume(defaults.musicVolume());
        setSfxVolume(defaults.sfxVolume());
    }
    // The setters have just written every key again; left there, the defaults would count as the
    // player's choice and no longer follow the desktop.
    for (const auto key : keys) d_->remove(std::string(key));
}

void AppSettings::bumpText(int step)
{
    // Compared exactly; a scale that isn't one of the four counts as medium, so one step up from
    // 1.1 gives 1.2. At 1.45, index 3, a step up asks for 4 and is clamped to 3.
    const auto found = std::find(textScales.begin(), textScales.end(), textScale_);
    const long index = found == textScales.end() ? 1 : found - textScales.begin();
    const long target = std::clamp<long>(index + step, 0, static_cast<long>(textScales.size()) - 1);
    setTextScale(textScales[static_cast<std::size_t>(target)]);
}

std::string AppSettings::audioSignature() const
{
    return std::string(sound_ ? "true" : "false") + decimal(masterVolume_) + decimal(musicVolume_) +
           decimal(sfxVolume_);
}

// Callers leave the prefix out: "cfg.reset" looks up "ui.cfg.reset". The first call may wait for
// the table.
QString AppSettings::uiText(const std::string& key, const std::vector<std::string>& args) const
{
    return QString::fromStdString(strings().t("ui." + key, args));
}

}  // namespace halvane
