/*
 * Turns effects into names and back, and gives each its number of variants.
 */
#include "sound/Sfx.h"

namespace halvane::sfx {

namespace {

// In the enum's order, since the ordinal indexes this table: a case moved there needs its name
// moved here.
constexpr std::array<std::string_view, count> names{
    "key",   "enter",   "tick",      "done", "fragment", "error",  "glitch", "alarm",
    "purge", "stageUp", "stageDown", "ping", "voice",    "impact", "win",
};

}  // namespace

std::string_view rawValue(Sfx s) { return names[ordinal(s)]; }

std::optional<Sfx> fromRaw(std::string_view raw)
{
    for (Sfx s : allCases)
        if (names[ordinal(s)] == raw) return s;
    return std::nullopt;
}

int variantCount(Sfx s)
{
    switch (s) {
    case Sfx::key: return 5;
    case Sfx::voice: return 4;
    default: return 1;
    }
}

}  // namespace halvane::sfx
