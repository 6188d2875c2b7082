#pragma once
// The player's nineteen settings and the string table of the chosen language. Every assignment is
// written to the preferences store at once under the setting's own name, so a fresh start finds
// the game as the player left it. One instance lives for the whole run; views follow its signals.

#include "platform/Preferences.h"
#include "platform/SystemOptions.h"
#include "settings/Choices.h"
#include "text/Language.h"
#include "text/Strings.h"

#include <QObject>

#include <array>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

class AppSettings : public QObject {
    Q_OBJECT

public:
    // The eighteen keys a reset removes: every stored setting but "onboarded".
    static constexpr std::array<std::string_view, 18> keys{
        "language", "textScale", "lineSpacing", "systemFont", "textSpeed",   "highContrast",
        "palette",  "reduceEffects", "announce", "appearance", "hints",      "suggestionMode",
        "hintMode", "talkMode",  "sound",       "masterVolume", "musicVolume", "sfxVolume"};
    // Small, medium, large and extra large.
    static constexpr std::array<double, 4> textScales{0.85, 1.0, 1.2, 1.45};
    // Normal, relaxed and wide line spacing.
    static constexpr std::array<double, 3> spacings{0, 4, 9};

    // Reads every setting from the user's own store.
    AppSettings();
    // Reads every setting from `store`, asking `system` for the defaults that follow the desktop.
    AppSettings(std::shared_ptr<Preferences> store, SystemOptions system, QObject* parent = nullptr);

    Language language() const { return language_; }
    double textScale() const { return textScale_; }
    double lineSpacing() const { return lineSpacing_; }
    bool systemFont() const { return systemFont_; }
    TextSpeed textSpeed() const { return textSpeed_; }
    bool highContrast() const { return highContrast_; }
    PaletteMode palette() const { return palette_; }
    bool reduceEffects() const { return reduceEffects_; }
    bool announce() const { return announce_; }
    Appearance appearance() const { return appearance_; }
    bool hints() const { return hints_; }
    SuggestionMode suggestionMode() const { return suggestionMode_; }
    HintMode hintMode() const { return hintMode_; }
    TalkMode talkMode() const { return talkMode_; }
    bool onboarded() const { return onboarded_; }
    bool sound() const { return sound_; }
    double masterVolume() const { return masterVolume_; }
    double musicVolume() const { return musicVolume_; }
    double sfxVolume() const { return sfxVolume_; }
    // The string table, read on a thread of its own from the moment the settings are made: the
    // program starts meanwhile, and the first use waits for it.
    const Strings& strings() const;
    // One of the window's own texts (a "ui." key) in the current language.
    QString uiText(const std::string& key, const std::vector<std::string>& args = {}) const;

    // Each setter writes its key even when the value is unchanged; its signal fires only on a change.
    // Setting the language also reloads the string table, every time.
    void setLanguage(Language value);
    void setTextScale(double value);
    void setLineSpacing(double value);
    void setSystemFont(bool value);
    void setTextSpeed(TextSpeed value);
    void setHighContrast(bool value);
    void setPalette(PaletteMode value);
    void setReduceEffects(bool value);
    void setAnnounce(bool value);
    void setAppearance(Appearance value);
    void setHints(bool value);
    void setSuggestionMode(SuggestionMode value);
    void setHintMode(HintMode value);
    void setTalkMode(TalkMode value);
    void setOnboarded(bool value);
    void setSound(bool value);
    void setMasterVolume(double value);
    void setMusicVolume(double value);
    void setSfxVolume(double value);

    // Every setting but `onboarded` back to its default, and none of `keys` left in the store, so
    // the language and the two accessibility settings follow the desktop again.
    void resetToDefaults();

    // Moves the text size `step` places along `textScales`, staying within the four sizes.
    void bumpText(int step);

    // Sound on or off and the three volumes in one text that changes whenever one of them does.
    std::string audioSignature() const;

    const std::shared_ptr<Preferences>& store() const { return d_; }

signals:
    void languageChanged();
    void stringsChanged();
    void textScaleChanged();
    void lineSpacingChanged();
    void systemFontChanged();
    void textSpeedChanged();
    void highContrastChanged();
    void paletteChanged();
    void reduceEffectsChanged();
    void announceChanged();
    void appearanceChanged();
    void hintsChanged();
    void suggestionModeChanged();
    void hintModeChanged();
    void talkModeChanged();
    void onboardedChanged();
    void soundChanged();
    void masterVolumeChanged();
    void musicVolumeChanged();
    void sfxVolumeChanged();
    void audioSignatureChanged();
    // Any of the above.
    void changed();

private:
    template <typename T, typename Signal>
    void assign(T& field, T value, Signal signal);

    std::shared_ptr<Preferences> d_;
    SystemOptions system_;
    Language language_ = Language::en;
    double textScale_ = 1.0;
    double lineSpacing_ = 0;
    bool systemFont_ = false;
    TextSpeed textSpeed_ = TextSpeed::cinematic;
    bool highContrast_ = false;
    PaletteMode palette_ = PaletteMode::standard;
    bool reduceEffects_ = false;
    bool announce_ = true;
    Appearance appearance_ = Appearance::dark;
    bool hints_ = true;
    SuggestionMode suggestionMode_ = SuggestionMode::basic;
    HintMode hintMode_ = HintMode::limited;
    TalkMode talkMode_ = TalkMode::words;
    bool onboarded_ = false;
    bool sound_ = true;
    double masterVolume_ = 0.8;
    double musicVolume_ = 0.7;
    double sfxVolume_ = 0.8;
    mutable Strings strings_;
    mutable std::future<Strings> stringsRead_;
};

}  // namespace halvane
