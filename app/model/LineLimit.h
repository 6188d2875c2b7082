#pragma once
// The longest line the terminal takes. Far above any command or sentence a player types, and it
// keeps every save's log well inside what reading a save accepts: a longer line (a paste,
// usually) is refused with a line saying so, and nothing of it runs, is logged or is kept.

#include <cstddef>

namespace halvane {

inline constexpr std::size_t maxLineLength = 1000;

}  // namespace halvane
