#pragma once
// The fifteen sound effects of the game, named as the story and the screens ask for them.
// Every one is synthesised at start-up; `key` and `voice` come in several variants.

#include <array>
#include <optional>
#include <string_view>

namespace halvane {

enum class Sfx {
    key,
    enter,
    tick,
    done,
    fragment,
    error,
    glitch,
    alarm,
    purge,
    stageUp,
    stageDown,
    ping,
    voice,
    impact,
    win,
};

namespace sfx {

inline constexpr std::size_t count = 15;

inline constexpr std::array<Sfx, count> allCases{
    Sfx::key,  Sfx::enter,   Sfx::tick,      Sfx::done, Sfx::fragment, Sfx::error,  Sfx::glitch, Sfx::alarm,
    Sfx::purge, Sfx::stageUp, Sfx::stageDown, Sfx::ping, Sfx::voice,    Sfx::impact, Sfx::win,
};

// The effect's position in `allCases`.
constexpr std::size_t ordinal(Sfx s) { return static_cast<std::size_t>(s); }

std::string_view rawValue(Sfx s);

// Exactly a case name, letter case included.
std::optional<Sfx> fromRaw(std::string_view raw);

// How many variants the audio engine renders: 5 for `key`, 4 for `voice`, 1 for the rest.
int variantCount(Sfx s);

}  // namespace sfx
}  // namespace halvane
