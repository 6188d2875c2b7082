#pragma once
// A screen or panel that the window hosts but that is drawn elsewhere: its widget, and how to hand
// it the look of the frame being shown (nothing for a view that builds its look itself).

#include "settings/Theme.h"

#include <QWidget>

#include <functional>

namespace halvane {

struct HostedView {
    QWidget* widget = nullptr;
    // Hands the view a new look; empty for a view that reads its look from the model itself.
    std::function<void(const Theme&)> setTheme;

    explicit operator bool() const { return widget != nullptr; }
};

}  // namespace halvane
