#include "platform/Launch.h"

#include "platform/GameFont.h"
#include "settings/AppSettings.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace halvane {

Launch::Launch()
{
    try {
        fonts_ = std::async(std::launch::async, [ready = application_.get_future()]() mutable {
            // The system's font configuration and font list, which Qt's font database is built on,
            // with the game's files among them while the application object is being made.
            FcInit();
            const bool configured = GameFont::addToFontConfig();
            // The database is filled here; files it didn't find that way are registered with it.
            if (ready.get() && (!configured || !GameFont::known())) GameFont::registerFonts();
        });
    } catch (const std::system_error&) {
        // No thread to spare: the fonts are registered when the start is collected.
    }
}

Launch::~Launch()
{
    // A copy that leaves early (another is running) registers nothing.
    if (!told_) application_.set_value(false);
    if (fonts_.valid()) fonts_.wait();
    if (catalogue_.valid()) catalogue_.wait();
    if (start_.valid()) start_.wait();
}

void Launch::readCatalogue(const AppSettings& settings)
{
    try {
        catalogue_ = std::async(std::launch::async, &GameViewModel::readHeadings, settings.language());
    } catch (const std::system_error&) {
        // Read with the saves instead.
    }
}

void Launch::applicationReady()
{
    if (told_) return;
    told_ = true;
    application_.set_value(true);
}

void Launch::read(const AppSettings& settings)
{
    start_ = std::async(std::launch::async, &GameViewModel::readStart, settings.strings(), settings.hintMode(),
                        std::move(catalogue_));
}

GameViewModel::Start Launch::finish()
{
    applicationReady();
    if (fonts_.valid())
        fonts_.get();
    else
        GameFont::registerFonts();
    return start_.get();
}

}  // namespace halvane
