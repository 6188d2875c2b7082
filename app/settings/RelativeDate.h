#pragma once
// How long ago something happened, in words, as the settings screen says when a game was saved:
// "yesterday", "3 hours ago", "há 2 dias". Named words where the language has them, otherwise a
// count with the unit written out in full.

#include "progress/Timestamp.h"
#include "text/Language.h"

#include <string>

namespace halvane {

// The phrase for `then` seen from `now`; a moment not yet past reads as now.
std::string relativeDate(Timestamp then, Timestamp now, Language language);

}  // namespace halvane
