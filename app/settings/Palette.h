#pragma once
// The nine colours a look draws with: main text, dimmed text, RAVI's voice, alerts, highlights,
// emphasis, VORAVEVI, file contents and the player's own typing. Twelve fixed palettes cover the
// appearances, high contrast and the colour-blind mode; each is made once and shared.

#include <QColor>

namespace halvane {

struct Palette {
    QColor fg;        // plain and ok lines; the base of panel borders and headers
    QColor dim;       // sys lines
    QColor voice;     // ravi and dm lines
    QColor alert;     // err lines
    QColor info;      // hl lines
    QColor bright;    // big and huge lines
    QColor sentinel;  // sentinel lines
    QColor file;      // file lines
    QColor ink;       // cmd lines and the command input

    static const Palette& standard();
    static const Palette& colorblind();
    static const Palette& highContrast();
    static const Palette& highContrastColorblind();
    static const Palette& light();
    static const Palette& lightColorblind();
    static const Palette& lightHighContrast();
    static const Palette& lightHighContrastColorblind();
    static const Palette& night();
    static const Palette& graphite();
    static const Palette& solar();
    static const Palette& cloud();

    // The near-monochrome text of the story's first stage.
    static const QColor& mono();
    static const QColor& monoDim();
    static const QColor& monoLight();
    static const QColor& monoDimLight();
};

// An sRGB colour from its #RRGGBB value, fully opaque.
QColor rgb(unsigned value);
// `color` at the given opacity.
QColor withOpacity(QColor color, double opacity);

}  // namespace halvane
