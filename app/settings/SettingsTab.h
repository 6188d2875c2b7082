#pragma once
// The five tabs of the settings screen, in the order the tab bar shows them: text, vision,
// sound, game and data. Each is named by its raw value and titled by a string key.

#include "text/RawValue.h"

#include <array>
#include <string>
#include <string_view>

namespace halvane {

enum class SettingsTab { text, vision, sound, game, data };

template <>
inline constexpr std::array<std::string_view, 5> caseNames<SettingsTab>{"text", "vision", "sound", "game", "data"};

// The string key of the tab's title.
constexpr std::string_view titleKey(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::text: return "ui.settings.tab.text";
    case SettingsTab::vision: return "ui.settings.section.vision";
    case SettingsTab::sound: return "ui.settings.section.sound";
    case SettingsTab::game: return "ui.settings.tab.game";
    case SettingsTab::data: return "ui.settings.tab.data";
    }
    return "";
}

}  // namespace halvane
