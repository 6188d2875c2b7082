#pragma once
// One line of the terminal as the player sees it: its look and its text. A line being typed out
// is appended empty and grows in place; each line keeps an id of its own, so a view can follow it
// while its text changes.

#include "engine/Event.h"

#include <QUuid>

#include <string>

namespace halvane {

struct DisplayLine {
    QUuid id = QUuid::createUuid();
    LineStyle style = LineStyle::plain;
    // The only part that changes, while the line is typed.
    std::string text;

    bool operator==(const DisplayLine&) const = default;
};

}  // namespace halvane
