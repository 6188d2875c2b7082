#pragma once
// The named choices among the player's settings: how fast story text types out, the look of the
// window, which suggestions and how many hints are offered, the colour-blind palette and how free
// talk is understood. Each is stored and typed by its raw value, which equals the case name.

#include "text/RawValue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace halvane {

enum class TextSpeed { cinematic, fast, instant };
enum class Appearance { dark, night, graphite, light, solar, cloud };
enum class SuggestionMode { basic, full, off };
enum class HintMode { limited, unlimited };
enum class PaletteMode { standard, colorblind };
// How free talk with VORAVEVI is understood: the on-device model where there is one, or keywords.
enum class TalkMode { ai, words };

template <>
inline constexpr std::array<std::string_view, 3> caseNames<TextSpeed>{"cinematic", "fast", "instant"};
template <>
inline constexpr std::array<std::string_view, 6> caseNames<Appearance>{"dark",  "night", "graphite",
                                                                       "light", "solar", "cloud"};
template <>
inline constexpr std::array<std::string_view, 3> caseNames<SuggestionMode>{"basic", "full", "off"};
template <>
inline constexpr std::array<std::string_view, 2> caseNames<HintMode>{"limited", "unlimited"};
template <>
inline constexpr std::array<std::string_view, 2> caseNames<PaletteMode>{"standard", "colorblind"};
template <>
inline constexpr std::array<std::string_view, 2> caseNames<TalkMode>{"ai", "words"};

// The light looks: light, solar and cloud.
constexpr bool isLight(Appearance appearance)
{
    return appearance == Appearance::light || appearance == Appearance::solar || appearance == Appearance::cloud;
}

}  // namespace halvane
