#pragma once
// Windows on the offscreen screen made active, or made to lose the activation to another window,
// as the player switching between programs would: what starts and stops the views' motion.

#include <QWidget>
#include <QtTest>

namespace halvane::testing {

// Shows `window` and waits until it is the active window.
[[nodiscard]] inline bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Shows `other` and makes it the active window, then waits until `window` knows it lost the activation.
[[nodiscard]] inline bool activateInstead(QWidget& other, const QWidget& window)
{
    return showActive(other) && QTest::qWaitFor([&] { return !window.isActiveWindow(); });
}

}  // namespace halvane::testing
