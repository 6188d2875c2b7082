#include "platform/Launch.h"

#include "platform/GameFont.h"
#include "settings/AppSettings.h"

#include <system_error>

namespace halvane {

Launch::Launch()
{
    try {
        fonts_ = std::async(std::launch::async, [] { GameFont::registerFonts(); });
    } catch (const std::system_error&) {
        // No thread to spare: the fonts are registered when the start is collected.
    }
}

Launch::~Launch()
{
    if (fonts_.valid()) fonts_.wait();
    if (start_.valid()) start_.wait();
}

void Launch::read(const AppSettings& settings)
{
    start_ = std::async(std::launch::async, &GameViewModel::readStart, settings.strings(), settings.hintMode());
}

GameViewModel::Start Launch::finish()
{
    if (fonts_.valid())
        fonts_.get();
    else
        GameFont::registerFonts();
    return start_.get();
}

}  // namespace halvane
