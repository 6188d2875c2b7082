#pragma once
// The game's own monospaced face, "Halvane Mono", travels as font files in the content bundle.
// Registering them at start-up lets every screen ask for the family by name; a file that will not
// load costs one log line, and the screens fall back to the system's monospaced font.

#include <QString>
#include <QStringList>

namespace halvane {

class GameFont {
public:
    static constexpr const char* family = "Halvane Mono";

    // Registers the font files of the bundle's "fonts" folder for this process. Called once at
    // start-up, before any screen exists, from any thread.
    static void registerFonts();

    // Hands the bundle's font files to the system's font configuration for this process, which
    // needs no application object: the font database finds them among the system's fonts when it
    // is first filled. False unless every file was taken.
    static bool addToFontConfig();
    // Whether the font database knows the family (filling it if it is empty).
    static bool known();

    // Registers, in name order, the files directly in `folder` whose names begin "HalvaneMono"
    // and end ".ttf"; others are skipped. Returns the names of the files that loaded.
    static QStringList registerFonts(const QString& folder);
};

}  // namespace halvane
