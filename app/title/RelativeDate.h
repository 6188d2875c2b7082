#pragma once
// When a game was saved, said the way a person says it: "2 hours ago", "yesterday", "last
// week", "há 3 dias". The largest whole unit of the distance is named; a distance of one day,
// week, month or year has its own word.

#include "progress/Timestamp.h"
#include "text/Language.h"

#include <string>

namespace halvane {

std::string relativeDate(Timestamp then, Timestamp now, Language language);

}  // namespace halvane
