#pragma once
// What one "talk" command to VORAVEVI came to: the player's words, the story topic they were
// matched to (none for a generic reply), VORAVEVI's reply line and an optional tip. The
// presentation model reads it after the command, for instance to let a classifier pick a topic.

#include "engine/Event.h"

#include <optional>
#include <string>

namespace halvane {

struct TalkResult {
    std::string heard;
    std::optional<std::string> topic;
    Line line;
    std::optional<Line> tip;

    bool operator==(const TalkResult&) const = default;
};

}  // namespace halvane
