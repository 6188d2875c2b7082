#pragma once
// The program's start-up up to its window, the same for the entry and for the probe that times
// it. The font library sets itself up on a thread of its own from the first moment and takes the
// game's font files in; once the application object exists, Qt's font database is filled there,
// the game's family with the rest (it may be filled from any thread). The chapter catalogue is
// read from the chapters' headings on another thread as soon as the language is known (the model
// checks it against the whole files once the window is up);
// the saves and the campaign are read once no other copy of the game is running. Everything is
// in before the first widget is made.

#include "model/GameViewModel.h"

#include <future>

namespace halvane {

class AppSettings;

class Launch {
public:
    // Starts the font library's set-up; no application object is needed yet.
    Launch();
    // Waits for whatever is still running.
    ~Launch();

    // Starts reading the catalogue's headings in the language `settings` hold now.
    void readCatalogue(const AppSettings& settings);
    // The application object exists and this copy is the one that runs: the fonts may be
    // registered. A copy that leaves without saying so registers none with the font database.
    void applicationReady();
    // Starts reading the saves, the campaign and the first game with the string table and hints
    // `settings` hold now.
    void read(const AppSettings& settings);
    // What the model starts from, once the fonts are in too.
    GameViewModel::Start finish();

private:
    std::promise<bool> application_;
    bool told_ = false;
    std::future<void> fonts_;
    std::future<GameViewModel::Catalogue> catalogue_;
    std::future<GameViewModel::Start> start_;
};

}  // namespace halvane
