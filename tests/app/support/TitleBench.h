#pragma once
// The title screen on a test bench: a shown window over a model on the virtual clock, with the
// screen reader silent unless asked for, so the intro plays. Saves and the campaign are laid out
// on the rig before `open` builds the model.

#include "support/ViewModelRig.h"

#include "title/SplashView.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <filesystem>

namespace halvane::testing {

struct TitleBench {
    explicit TitleBench(std::filesystem::path chapters = {}) : rig(std::move(chapters)) {}

    // Builds the model and shows the title screen in a window of `size`.
    SplashView& open(bool screenReader = false, QSize size = {1280, 800})
    {
        GameViewModel& model = rig.model();
        rig.announcer->running = screenReader;
        view = new SplashView(model, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(size);
        window.show();
        window.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
        return *view;
    }

    // Ends the intro and lets the menu fade in.
    void finishIntro()
    {
        view->skip();
        rig.advance(300);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view, key, modifiers);
    }

    ViewModelRig rig;
    QWidget window;
    SplashView* view = nullptr;
};

}  // namespace halvane::testing
