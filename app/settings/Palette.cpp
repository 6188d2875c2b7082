/*
 * Builds the fixed colour sets and the two helpers that make and fade colours. Each accessor keeps
 * its result in a function-local static constant, so it is made on the first call, even with
 * several threads calling, and every later call returns a reference to the same object. The
 * palette initialisers are positional and must follow the field order of Palette: fg, dim, voice,
 * alert, info, bright, sentinel, file, ink. Reordering the fields would silently swap colours
 * here, as all nine share one type.
 */
#include "settings/Palette.h"

namespace halvane {
namespace {

// The toolkit's named white and black.
QColor white()
{
    return QColor(Qt::white);
}

QColor black()
{
    return QColor(Qt::black);
}

}  // namespace

QColor rgb(unsigned value)
{
    // fromRgb ignores the alpha byte and makes the colour opaque, so 0x8FF5D2 needs no leading FF.
    return QColor::fromRgb(QRgb(value));
}

QColor withOpacity(QColor color, double opacity)
{
    // Replaces the alpha rather than multiplying it: 0.5 applied twice still gives 0.5. The colour
    // came in by value, so a shared palette entry passed here stays unchanged.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

const Palette& Palette::standard()
{
    static const Palette p{rgb(0x8FF5D2), rgb(0x3F7F6C), rgb(0xFFB454), rgb(0xFF4D5E), rgb(0x5CCFE6),
                           rgb(0xD4FFF0), rgb(0xFF7A88), rgb(0xC9E8DE), white()};
    return p;
}

const Palette& Palette::colorblind()
{
    static const Palette p{rgb(0x56B4E9), rgb(0x3A7699), rgb(0xF0E442), rgb(0xE69F00), rgb(0xCC79A7),
                           rgb(0xE8F4FB), rgb(0xFFB84D), rgb(0xD6E9F5), white()};
    return p;
}

const Palette& Palette::highContrast()
{
    static const Palette p{white(), rgb(0xD0D0D0), rgb(0xFFD966), rgb(0xFF6B6B), rgb(0x7FDBFF),
                           white(), rgb(0xFF9E9E), white(),         white()};
    return p;
}

const Palette& Palette::highContrastColorblind()
{
    // Differs from highContrast only in voice, alert, info and sentinel; the dim grey and the four
    // whites are the same.
    static const Palette p{white(), rgb(0xD0D0D0), rgb(0xF0E442), rgb(0xFFB000), rgb(0x8ECFFF),
                           white(), rgb(0xFFC966), white(),         white()};
    return p;
}

const Palette& Palette::light()
{
    static const Palette p{rgb(0x0B5A47), rgb(0x4F6E66), rgb(0x8F4F00), rgb(0xB3122B), rgb(0x0A5F7A),
                           rgb(0x0B1A1C), rgb(0xA3192E), rgb(0x1F3A34), rgb(0x050A0B)};
    return p;
}

const Palette& Palette::lightColorblind()
{
    // Alert and sentinel share one colour here, as they do in both light high-contrast palettes.
    static const Palette p{rgb(0x00578A), rgb(0x4D6473), rgb(0x7A5200), rgb(0xA34700), rgb(0x8A2F6B),
                           rgb(0x0B1A1C), rgb(0xA34700), rgb(0x1F3340), rgb(0x050A0B)};
    return p;
}

const Palette& Palette::lightHighContrast()
{
    static const Palette p{black(), rgb(0x2B2B2B), rgb(0x6B3A00), rgb(0x9E0018), rgb(0x00456B),
                           black(), rgb(0x9E0018), black(),         black()};
    return p;
}

const Palette& Palette::lightHighContrastColorblind()
{
    static const Palette p{black(), rgb(0x2B2B2B), rgb(0x5C3D00), rgb(0x8A3B00), rgb(0x004C7A),
                           black(), rgb(0x8A3B00), black(),         black()};
    return p;
}

const Palette& Palette::night()
{
    static const Palette p{rgb(0xBD93F9), rgb(0x8390C0), rgb(0xFFB86C), rgb(0xFF5555), rgb(0x8BE9FD),
                           rgb(0xF8F8F2), rgb(0xFF7A8A), rgb(0xE2E2DC), white()};
    return p;
}

const Palette& Palette::graphite()
{
    static const Palette p{rgb(0xA9B7C6), rgb(0x9298A0), rgb(0xFFC66D), rgb(0xFF6B68), rgb(0x7AA6CC),
                           rgb(0xE8EDF2), rgb(0xE57373), rgb(0xC9D1D9), white()};
    return p;
}

const Palette& Palette::solar()
{
    static const Palette p{rgb(0x1D6F6A), rgb(0x5C6D73), rgb(0x8A5A00), rgb(0xB8231F), rgb(0x1F5FA0),
                           rgb(0x073642), rgb(0xA1215F), rgb(0x3B4F56), rgb(0x002B36)};
    return p;
}

const Palette& Palette::cloud()
{
    static const Palette p{rgb(0x0969DA), rgb(0x59636E), rgb(0x9A6700), rgb(0xCF222E), rgb(0x8250DF),
                           rgb(0x1F2328), rgb(0xA40E26), rgb(0x24292F), rgb(0x1F2328)};
    return p;
}

const QColor& Palette::mono()
{
    static const QColor c = rgb(0x7D9B8E);
    return c;
}

const QColor& Palette::monoDim()
{
    static const QColor c = rgb(0x4A5E55);
    return c;
}

const QColor& Palette::monoLight()
{
    static const QColor c = rgb(0x3E4F49);
    return c;
}

const QColor& Palette::monoDimLight()
{
    // The dim colour of this pair is the paler one, while monoDim is darker than mono.
    static const QColor c = rgb(0x6F7F79);
    return c;
}

}  // namespace halvane
