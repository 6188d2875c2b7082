#pragma once
// The easing curves of the screen's motions: how a transition the model asks for (eased in, out
// or both) runs on a Qt animation.

#include "model/Transition.h"

#include <QEasingCurve>

namespace halvane {

inline QEasingCurve easing(Transition::Curve curve)
{
    switch (curve) {
    case Transition::Curve::easeIn: return QEasingCurve::InQuad;
    case Transition::Curve::easeOut: return QEasingCurve::OutQuad;
    case Transition::Curve::easeInOut: return QEasingCurve::InOutQuad;
    case Transition::Curve::none: break;
    }
    return QEasingCurve::Linear;
}

// True when the transition takes time at all.
inline bool moves(const Transition& transition)
{
    return transition.curve != Transition::Curve::none && transition.seconds > 0;
}

}  // namespace halvane
