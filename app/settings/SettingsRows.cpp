// The rows of the settings screen's setting tabs and of the first-run list.

#include "dialogue/TalkAI.h"
#include "settings/SettingsView.h"

namespace halvane {

namespace {

// Labels of an enumeration's values: "ui." + `middle` + the value's raw name.
template <typename E>
std::vector<std::pair<E, std::string>> named(const Strings& s, const std::string& middle)
{
    // The order of allCases becomes the order in which the row steps through the values. With the
    // middle "settings.talk.", each key is "ui.settings.talk." followed by the raw name.
    std::vector<std::pair<E, std::string>> options;
    for (E value : allCases<E>()) options.emplace_back(value, s.t("ui." + middle + std::string(rawValue(value))));
    return options;
}

}  // namespace

// Builds every row of a tab anew from the current settings. The ids matter beyond this method:
// command() looks up the `set` option by them, and focusRow matches the hovered or selected row
// against them. The order matters too, because onboardingRows takes rows of the text and vision
// tabs by position.
std::vector<SettingsView::Row> SettingsView::rows(Tab tab)
{
    AppSettings& a = settings_;
    const Strings& s = a.strings();
    switch (tab) {
    case Tab::text: {
        std::vector<std::pair<Language, std::string>> languages;
        // Each language is named in its own words and not through the string table, so its label
        // reads the same whichever language is active.
        for (Language l : language::allCases)
            languages.emplace_back(l, l == Language::ptBR ? "Português (Brasil)" : "English (US)");
        // pick compares doubles exactly, so the options use the settings' own constants instead of
        // retyped numbers. A stored size equal to none of them would show as the small one.
        const auto& scales = AppSettings::textScales;
        const auto& spacings = AppSettings::spacings;
        return {
            pick<Language>(a, "lang", s.t("ui.settings.language"), {&AppSettings::language, &AppSettings::setLanguage},
                           languages, s.t("ui.settings.languageNote")),
            pick<double>(a, "text", s.t("ui.settings.textSize"), {&AppSettings::textScale, &AppSettings::setTextScale},
                         {{scales[0], s.t("ui.size.small")},
                          {scales[1], s.t("ui.size.medium")},
                          {scales[2], s.t("ui.size.large")},
                          {scales[3], s.t("ui.size.xlarge")}},
                         s.t("ui.settings.textSizeNote")),
            pick<double>(a, "spacing", s.t("ui.settings.lineSpacing"),
                         {&AppSettings::lineSpacing, &AppSettings::setLineSpacing},
                         {{spacings[0], s.t("ui.spacing.normal")},
                          {spacings[1], s.t("ui.spacing.relaxed")},
                          {spacings[2], s.t("ui.spacing.wide")}},
                         s.t("ui.settings.lineSpacingNote")),
            pick<bool>(a, "typeface", s.t("ui.settings.font"), {&AppSettings::systemFont, &AppSettings::setSystemFont},
                       {{false, s.t("ui.font.game")}, {true, s.t("ui.font.system")}}, s.t("ui.settings.fontNote")),
            pick<TextSpeed>(a, "speed", s.t("ui.settings.textSpeed"), {&AppSettings::textSpeed, &AppSettings::setTextSpeed},
                            named<TextSpeed>(s, "settings.speed."), s.t("ui.settings.textSpeedNote")),
            onOff(a, "voiceover", s.t("ui.settings.announce"), {&AppSettings::announce, &AppSettings::setAnnounce},
                  s.t("ui.settings.announceNote")),
        };
    }
    case Tab::vision:
        return {
            pick<Appearance>(a, "theme", s.t("ui.settings.appearance"),
                             {&AppSettings::appearance, &AppSettings::setAppearance},
                             named<Appearance>(s, "settings.appearance."), s.t("ui.settings.appearanceNote")),
            onOff(a, "contrast", s.t("ui.settings.contrast"), {&AppSettings::highContrast, &AppSettings::setHighContrast},
                  s.t("ui.settings.contrastNote")),
            pick<PaletteMode>(a, "palette", s.t("ui.settings.palette"), {&AppSettings::palette, &AppSettings::setPalette},
                              {{PaletteMode::standard, s.t("ui.settings.palette.default")},
                               {PaletteMode::colorblind, s.t("ui.settings.palette.colorblind")}},
                              s.t("ui.settings.paletteNote")),
            onOff(a, "effects", s.t("ui.settings.reduceEffects"),
                  {&AppSettings::reduceEffects, &AppSettings::setReduceEffects}, s.t("ui.settings.reduceEffectsNote")),
        };
    case Tab::sound:
        // Every volume row reads the sound switch for its enabled state, so after the switch
        // changes they follow only once the rows are built again.
        return {
            onOff(a, "sound", s.t("ui.settings.sound"), {&AppSettings::sound, &AppSettings::setSound},
                  s.t("ui.settings.soundNote")),
            vol(a, "volume", s.t("ui.settings.volume.master"), {&AppSettings::masterVolume, &AppSettings::setMasterVolume}),
            vol(a, "music", s.t("ui.settings.volume.music"), {&AppSettings::musicVolume, &AppSettings::setMusicVolume}),
            vol(a, "sfx", s.t("ui.settings.volume.sfx"), {&AppSettings::sfxVolume, &AppSettings::setSfxVolume}),
        };
    case Tab::game: {
        // The row is built ahead of the list because its warning has to be added after pick
        // returns.
        Row talk = pick<TalkMode>(a, "talk", s.t("ui.settings.talk"), {&AppSettings::talkMode, &AppSettings::setTalkMode},
                                  named<TalkMode>(s, "settings.talk."), s.t("ui.settings.talkNote"));
        // The warning appears only while the AI mode is the chosen one and a reason exists; the
        // setting itself is left alone. The reason is a string key, so it is translated first and
        // then put into the warning's sentence.
        if (a.talkMode() == TalkMode::ai)
            if (const auto reason = TalkAI::unavailableReason(a.language()))
                talk.warning = s.t("ui.settings.talkUnavailable", {s.t(*reason)});
        return {
            onOff(a, "hints", s.t("ui.settings.hints"), {&AppSettings::hints, &AppSettings::setHints},
                  s.t("ui.settings.hintsNote")),
            pick<HintMode>(a, "hintmode", s.t("ui.settings.hintMode"), {&AppSettings::hintMode, &AppSettings::setHintMode},
                           named<HintMode>(s, "settings.hintMode."), s.t("ui.settings.hintModeNote")),
            pick<SuggestionMode>(a, "suggestions", s.t("ui.settings.suggestions"),
                                 {&AppSettings::suggestionMode, &AppSettings::setSuggestionMode},
                                 named<SuggestionMode>(s, "settings.suggestions."), s.t("ui.settings.suggestionsNote")),
            std::move(talk),
        };
    }
    case Tab::data: return dataRows();
    }
    // Every tab returns inside the switch, so this is reached only by a value outside the
    // enumeration.
    return {};
}

// Assembles the short first-run list from the ordinary rows, so a step here changes the same
// settings as on the tabs. The order is language, appearance, text size and start. Reordering the
// first two text rows or the first vision row in rows() would silently change what appears here.
std::vector<SettingsView::Row> SettingsView::onboardingRows()
{
    const Strings& s = settings_.strings();
    std::vector<Row> text = rows(Tab::text);
    std::vector<Row> vision = rows(Tab::vision);
    Row start;
    start.id = "start";
    start.title = s.t("ui.onboarding.start");
    start.value = s.t("ui.onboarding.go") + "  \u203A";
    start.note = s.t("ui.onboarding.startNote");
    // Marks the row as a command, which takes away its arrows and the increase and decrease
    // actions.
    start.action = true;
    // The direction is ignored: any step closes the screen. The lambda holds this view, so the row
    // must not outlive it.
    start.step = [this](int) { closeScreen(); };
    return {std::move(text[0]), std::move(vision[0]), std::move(text[1]), std::move(start)};
}

// Drawing and lookup should both go through this choice: during onboarding the current tab is not
// consulted at all.
std::vector<SettingsView::Row> SettingsView::shownRows()
{
    return onboarding_ ? onboardingRows() : rows(tab_);
}

// Finds the row to describe, with the pointer taking precedence over the keyboard. With "volume"
// selected and "music" hovered on the sound tab, the result is the music row; once the hover ends
// it is volume again.
std::optional<SettingsView::Row> SettingsView::focusRow()
{
    // The tab bar is not among the shown rows, so it gets a row made here with just an id and a
    // note. It has no step, and any hovered row hides it.
    if (!hovered_ && selected_ == tabsId) {
        Row tabs;
        tabs.id = tabsId;
        tabs.note = settings_.strings().t("ui.settings.tabsNote");
        return tabs;
    }
    std::vector<Row> shown = shownRows();
    const std::optional<std::string>& wanted = hovered_ ? hovered_ : selected_;
    // The list is a local built for this call, so the match can be moved out of it without
    // disturbing anything on screen.
    for (Row& row : shown)
        if (wanted && row.id == *wanted) return std::move(row);
    // An id that matches no shown row, such as one belonging to another tab, falls back to the
    // first row. Nothing is returned only when the list is empty.
    if (shown.empty()) return std::nullopt;
    return std::move(shown.front());
}

}  // namespace halvane
