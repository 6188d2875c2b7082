#pragma once
// What the desktop says about its user right now: the preferred interface languages, and the
// display options for more contrast and less motion that two settings start from. Each is asked
// afresh whenever a default is needed; tests hand in their own answers.

#include <functional>
#include <string>
#include <vector>

namespace halvane {

struct SystemOptions {
    std::function<std::vector<std::string>()> preferredLanguages;
    std::function<bool()> increaseContrast;
    std::function<bool()> reduceMotion;

    // The running desktop: the locale's interface languages. Linux desktops publish no
    // increase-contrast or reduce-motion option that Qt can read, so both are off.
    static SystemOptions current();
};

}  // namespace halvane
