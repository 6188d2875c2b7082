#pragma once
// How a change of the model should reach the screen: at once, or eased over a short time (the
// glitch flaring up, the blackout falling, the board sliding in). The model never animates
// anything; it says how, and the views that follow the change do it.

namespace halvane {

struct Transition {
    enum class Curve { none, easeIn, easeOut, easeInOut };

    Curve curve = Curve::none;
    double seconds = 0;

    static Transition none() { return {}; }
    static Transition easeIn(double seconds) { return {Curve::easeIn, seconds}; }
    static Transition easeOut(double seconds) { return {Curve::easeOut, seconds}; }
    static Transition easeInOut(double seconds) { return {Curve::easeInOut, seconds}; }

    bool operator==(const Transition&) const = default;
};

}  // namespace halvane
