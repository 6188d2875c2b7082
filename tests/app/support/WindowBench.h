#pragma once
// The game's real window over the real content on the virtual clock, showing the title screen.
// Saves, campaign and settings are laid out on the rig by `lay` before the model reads them.

#include "support/Animations.h"
#include "support/ViewModelRig.h"

#include "platform/AppWindow.h"

#include <QApplication>
#include <QtTest>

#include <functional>
#include <memory>

namespace halvane::testing {

struct WindowBench {
    explicit WindowBench(const std::function<void(ViewModelRig&)>& lay = {}) : rig(HALVANE_CONTENT_DIR)
    {
        if (lay) lay(rig);
        rig.model();
        window = std::make_unique<AppWindow>(*rig.settings, rig.model());
        window->show();
        window->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
    }

    GameViewModel& model() { return rig.model(); }

    // Lets what the last key started play out: the model's timers, the animations, the widgets
    // thrown away.
    void settle()
    {
        QApplication::processEvents();
        rig.settle();
        finishAnimations(*window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    ViewModelRig rig;
    std::unique_ptr<AppWindow> window;
};

}  // namespace halvane::testing
