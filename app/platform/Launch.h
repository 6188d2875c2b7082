#pragma once
// The program's start-up between its application object and its window, the same for the entry
// and for the probe that times it: the game's fonts are registered on one thread (Qt's font
// database may be filled from any thread) and the saves, the campaign and the first game read on
// another, while the caller makes the settings and the update service. Both are in before the
// first widget is made.

#include "model/GameViewModel.h"

#include <future>

namespace halvane {

class AppSettings;

class Launch {
public:
    // Starts registering the fonts; the application object must exist.
    Launch();
    // Waits for whatever is still running.
    ~Launch();

    // Starts reading the saves, the campaign and the first game in the language and with the
    // hints `settings` hold now.
    void read(const AppSettings& settings);
    // What the model starts from, once the fonts are in too.
    GameViewModel::Start finish();

private:
    std::future<void> fonts_;
    std::future<GameViewModel::Start> start_;
};

}  // namespace halvane
