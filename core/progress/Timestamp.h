#pragma once
// The wall-clock moments a save or the campaign remembers (when a game was saved, a chapter
// won, an achievement unlocked). Stored as UTC text with whole seconds: 2025-03-01T18:04:05Z.

#include "json/Decode.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace halvane {

using Timestamp = std::chrono::sys_seconds;

namespace timestamp {

// Now, cut to the whole second.
Timestamp now();

// "YYYY-MM-DDThh:mm:ssZ" in UTC.
std::string format(Timestamp t);

// Exactly the form `format` writes, with a real calendar date and time; anything else
// (fractions, offsets, lower-case letters, 24:00) is not a timestamp.
std::optional<Timestamp> parse(std::string_view text);

}  // namespace timestamp

namespace json {
// A stored date: a string in the form above.
void decode(const Value& v, Timestamp& out);
}  // namespace json

}  // namespace halvane
