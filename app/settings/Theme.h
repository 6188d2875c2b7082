#pragma once
// The look of one frame: the player's look settings and the story's stage turned into every
// colour and font the screen draws with. The first stage is near-monochrome; the palette's
// colours come in from stage 1. Rebuilt on every render, copied freely.
//
// Sizes are design sizes in logical pixels: one design point is one logical pixel on screen,
// whatever the screen's DPI, and every size is multiplied by `textScale`.

#include "engine/Event.h"
#include "settings/AppSettings.h"
#include "settings/Palette.h"

#include <QColor>
#include <QString>
#include <QFont>

#include <cstdint>

namespace halvane {

struct Theme {
    static constexpr const char* fontFamily = "Halvane Mono";

    std::int64_t stage = 0;
    bool hc = false;  // high contrast
    PaletteMode palette = PaletteMode::standard;
    bool effects = true;  // animated effects allowed; read by the views
    double textScale = 1.0;
    bool light = false;
    Appearance appearance = Appearance::dark;
    bool systemFont = false;

    Theme() = default;
    // The look of `stage` with the player's settings: high contrast, palette, effects, text
    // size, appearance and typeface.
    Theme(std::int64_t stage, const AppSettings& settings);

    bool operator==(const Theme&) const = default;

    // The palette the settings select.
    const Palette& p() const;

    QColor bg() const;      // window background
    QColor panel() const;   // panel fill
    QColor border() const;  // panel border, dividers and outlines
    QColor bright() const;  // emphasis
    QColor mono() const;    // monochrome text
    QColor monoDim() const; // dimmed monochrome text

    // The first stage without high contrast draws its text in the monochrome colours.
    bool monochrome() const { return !hc && stage < 1; }
    // Text and dimmed text: the monochrome colours or the palette's.
    QColor fg() const { return monochrome() ? mono() : p().fg; }
    QColor dim() const { return monochrome() ? monoDim() : p().dim; }

    // Colour, size and font of a terminal line of `style`.
    QColor color(LineStyle style) const;
    double fontSize(LineStyle style) const;
    QFont font(LineStyle style) const;

    // The game's monospaced font at `designSize` × `textScale`: "Halvane Mono", or the system's
    // monospaced font when that setting is on or the game's font is missing.
    QFont monoFont(double designSize, QFont::Weight weight = QFont::Normal, bool italic = false) const;

    // Glow radius of the stage's text: 0, 6, 7, 9 for stages 0 to 3 and beyond.
    double glow() const;

    // The style of a scroll area inside a panel: a clear ground, and a thin bar in the border
    // colour on a clear groove, never the desktop's stock bar.
    QString scrollStyle() const;

    // Window backgrounds of the dark and the light appearance.
    static const QColor& darkBackground();
    static const QColor& paper();
};

}  // namespace halvane
