#pragma once
// A yes-or-no question put to the player before something that loses progress, such as starting
// a chapter over. Its texts are already in the player's language; confirming runs the action.

#include <QUuid>

#include <functional>
#include <string>

namespace halvane {

struct Confirmation {
    // New for every question; the panel is keyed on it.
    QUuid id = QUuid::createUuid();
    std::string title;
    std::string body;
    // The label of the confirming button.
    std::string ok;
    std::function<void()> action;
};

}  // namespace halvane
