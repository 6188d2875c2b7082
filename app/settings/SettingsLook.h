#pragma once
// The settings screen's colour rules on top of the theme: its base text colour (monochrome in a
// stage-0 game, the palette's main colour otherwise), the muted opacity of titles and the fill
// of a focused row or tab.

#include "settings/Theme.h"

namespace halvane::settingsLook {

inline QColor base(const Theme& theme)
{
    return theme.fg();
}

inline double mutedOpacity(const Theme& theme)
{
    return theme.hc ? 0.85 : theme.light ? 0.7 : 0.45;
}

inline QColor muted(const Theme& theme)
{
    return withOpacity(base(theme), mutedOpacity(theme));
}

inline QColor focusFill(const Theme& theme)
{
    return withOpacity(base(theme), theme.hc ? 0.14 : 0.06);
}

// The screen's font: the game's monospaced face at `size` × the text scale.
inline QFont font(const Theme& theme, double size, QFont::Weight weight = QFont::Normal, double tracking = 0)
{
    QFont f = theme.monoFont(size, weight);
    if (tracking > 0) f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

}  // namespace halvane::settingsLook
