#pragma once
// One message in the side feed: who sent it, what it says, its look and the game time it was
// sent at ("··:··" for messages of a restored game, whose time is not known any more).

#include "engine/Event.h"

#include <QUuid>

#include <string>

namespace halvane {

struct FeedItem {
    QUuid id = QUuid::createUuid();
    // "hh:mm" of the game clock.
    std::string time;
    std::string who;
    std::string text;
    FeedStyle style = FeedStyle::normal;

    bool operator==(const FeedItem&) const = default;
};

}  // namespace halvane
