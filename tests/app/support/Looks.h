#pragma once
// Looks for view tests: the default theme at a story stage, with or without high contrast and effects.

#include "settings/Theme.h"

#include <cstdint>

namespace halvane::testing {

inline Theme themed(std::int64_t stage, bool hc = false, bool effects = true)
{
    Theme theme;
    theme.stage = stage;
    theme.hc = hc;
    theme.effects = effects;
    return theme;
}

}  // namespace halvane::testing
