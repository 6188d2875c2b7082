#pragma once
// What the engine shows in the terminal: one line is a style and a text. The style decides the
// line's colour and font on screen and how it is typed out.

#include <string>

namespace halvane {

enum class LineStyle { plain, sys, ok, err, ravi, file, cmd, sentinel, dm, hl, big, huge };

struct Line {
    LineStyle style = LineStyle::plain;
    std::string text;

    bool operator==(const Line&) const = default;
};

}  // namespace halvane
