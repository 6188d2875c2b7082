/*
 * Turns the game stage and the player's display settings into the colours, fonts and glow used for
 * drawing. The constructor copies the settings, so a Theme is a snapshot: after a change a new one
 * has to be built, as SettingsView::theme() does for each redraw. Colours are decided in order of
 * precedence, with high contrast ahead of the chosen appearance, and p() picks the colour table
 * that most other colours are read from. In monochrome, text uses greys chosen by appearance
 * instead. Sizes are design pixels until monoFont() scales them and converts them to points.
 */
#include "settings/Theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace halvane {
namespace {

// Font point sizes per logical pixel: a point size is rendered at (points × DPI / 72) pixels.
double pointsPerPixel()
{
    // Without a screen 96 DPI is assumed, giving 72 / 96 = 0.75, the same value used when the
    // reported DPI is not positive. At 96 DPI, 14 pixels become 10.5 points.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 72.0 / dpi : 0.75;
}

// Design size of a terminal line style.
double baseSize(LineStyle style)
{
    return style == LineStyle::big ? 19 : style == LineStyle::huge ? 30 : 14;
}

}  // namespace

Theme::Theme(std::int64_t stage, const AppSettings& settings)
    : stage(stage),
      hc(settings.highContrast()),
      palette(settings.palette()),
      effects(!settings.reduceEffects()),
      textScale(settings.textScale()),
      light(isLight(settings.appearance())),
      appearance(settings.appearance()),
      systemFont(settings.systemFont())
{
}

// The four appearances with tables of their own use them only in the standard palette mode without
// high contrast. Any other combination falls through to the shared tables, chosen by light, high
// contrast and colorblind mode, so an appearance counted as light gets lightColorblind() when only
// that mode is on.
const Palette& Theme::p() const
{
    if (!hc && palette == PaletteMode::standard) {
        switch (appearance) {
        case Appearance::night: return Palette::night();
        case Appearance::graphite: return Palette::graphite();
        case Appearance::solar: return Palette::solar();
        case Appearance::cloud: return Palette::cloud();
        case Appearance::dark:
        case Appearance::light: break;
        }
    }
    const bool colorblind = palette == PaletteMode::colorblind;
    if (light) {
        if (hc) return colorblind ? Palette::lightHighContrastColorblind() : Palette::lightHighContrast();
        return colorblind ? Palette::lightColorblind() : Palette::light();
    }
    if (hc) return colorblind ? Palette::highContrastColorblind() : Palette::highContrast();
    return colorblind ? Palette::colorblind() : Palette::standard();
}

// Colorblind mode plays no part here: the appearance keeps its own background even when p() has
// switched to a shared table.
QColor Theme::bg() const
{
    if (hc) return light ? QColor(Qt::white) : QColor(Qt::black);
    switch (appearance) {
    case Appearance::dark: return darkBackground();
    case Appearance::night: return rgb(0x282A36);
    case Appearance::graphite: return rgb(0x2B2B2B);
    case Appearance::light: return paper();
    case Appearance::solar: return rgb(0xFDF6E3);
    case Appearance::cloud: return QColor(Qt::white);
    }
    return darkBackground();
}

// Outside high contrast the colour is translucent, so what lies behind the panel shows through.
QColor Theme::panel() const
{
    if (hc) return light ? QColor(Qt::white) : QColor(Qt::black);
    switch (appearance) {
    case Appearance::cloud: return withOpacity(rgb(0xF6F8FA), 0.9);
    case Appearance::solar: return withOpacity(rgb(0xEEE8D5), 0.7);
    case Appearance::light: return withOpacity(QColor(Qt::white), 0.6);
    case Appearance::night: return withOpacity(rgb(0x21222C), 0.8);
    case Appearance::graphite: return withOpacity(rgb(0x313335), 0.8);
    case Appearance::dark: break;
    }
    // Only the dark appearance gets here, and it alone has a panel that changes with the stage.
    return stage >= 1 ? withOpacity(rgb(0x08161A), 0.62) : withOpacity(rgb(0x0A0E0D), 0.8);
}

QColor Theme::border() const
{
    // High contrast is tested first and uses far stronger opacity, 0.7 or 0.55 against at most
    // 0.22 below, so the frame stays clearly visible.
    if (hc) return light ? withOpacity(QColor(Qt::black), 0.7) : withOpacity(QColor(Qt::white), 0.55);
    if (light) return withOpacity(p().fg, 0.22);
    if (stage <= 0) return withOpacity(Palette::mono(), 0.14);
    return withOpacity(p().fg, 0.16);
}

// The border colour is written with its alpha (#AARRGGBB). The default name() would drop the alpha
// and make the scroll handle opaque.
QString Theme::scrollStyle() const
{
    return QString("QScrollArea { background: transparent; }"
                   "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 2px 4px 0; }"
                   "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                   "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                   "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(border().name(QColor::HexArgb));
}

QColor Theme::bright() const
{
    if (monochrome()) return light ? rgb(0x1C2724) : rgb(0xC8D5CF);
    return p().bright;
}

// Depends on the appearance alone, not on high contrast or palette mode; monoDim() is chosen the
// same way.
QColor Theme::mono() const
{
    switch (appearance) {
    case Appearance::dark: return Palette::mono();
    case Appearance::night: return rgb(0x9A9DB0);
    case Appearance::graphite: return rgb(0x9A9A9A);
    case Appearance::light: return Palette::monoLight();
    case Appearance::solar: return rgb(0x5E6A6A);
    case Appearance::cloud: return rgb(0x59636E);
    }
    return Palette::mono();
}

QColor Theme::monoDim() const
{
    switch (appearance) {
    case Appearance::dark: return Palette::monoDim();
    case Appearance::night: return rgb(0x6C7086);
    case Appearance::graphite: return rgb(0x777777);
    case Appearance::light: return Palette::monoDimLight();
    case Appearance::solar: return rgb(0x6E7777);
    case Appearance::cloud: return rgb(0x6E7781);
    }
    return Palette::monoDim();
}

// In monochrome most styles share one grey. Errors keep the alert colour, slightly faded, and
// system and command lines keep shades of their own, so these can still be told apart.
QColor Theme::color(LineStyle style) const
{
    const Palette& palette = p();
    if (monochrome()) {
        switch (style) {
        case LineStyle::err: return withOpacity(palette.alert, 0.8);
        case LineStyle::sys: return monoDim();
        case LineStyle::cmd: return light ? palette.ink : rgb(0xC8D5CF);
        default: return mono();
        }
    }
    // There is no default case, so a compiler that checks enum switches can point out a style
    // added later; the return after the switch covers values outside the enum.
    switch (style) {
    case LineStyle::plain:
    case LineStyle::ok: return palette.fg;
    case LineStyle::sys: return palette.dim;
    case LineStyle::err: return palette.alert;
    case LineStyle::ravi:
    case LineStyle::dm: return palette.voice;
    case LineStyle::file: return palette.file;
    case LineStyle::cmd: return palette.ink;
    case LineStyle::sentinel: return palette.sentinel;
    case LineStyle::hl: return palette.info;
    case LineStyle::big:
    case LineStyle::huge: return palette.bright;
    }
    return palette.fg;
}

// In logical pixels, not points.
double Theme::fontSize(LineStyle style) const
{
    return baseSize(style) * textScale;
}

// Passes the unscaled size, because monoFont() applies textScale itself; passing fontSize() would
// scale twice. The heavier weight for high contrast reaches only styles without a fixed weight of
// their own.
QFont Theme::font(LineStyle style) const
{
    const double base = baseSize(style);
    switch (style) {
    case LineStyle::ravi:
    case LineStyle::sentinel: return monoFont(base, QFont::Normal, true);
    case LineStyle::big:
    case LineStyle::huge: return monoFont(base, QFont::Bold);
    default: return monoFont(base, hc ? QFont::Medium : QFont::Normal);
    }
}

QFont Theme::monoFont(double designSize, QFont::Weight weight, bool italic) const
{
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font;
    // Families are tried in order, so the system's fixed font also steps in when the program's own
    // face is not available.
    font.setFamilies(systemFont ? QStringList{fixed} : QStringList{fontFamily, fixed});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Drawn as written: a system face's ligatures would join "->" or "-<" into one picture. Only
    // scripts that need shaping to be read are still shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // A damaged scale must not give an unusable font: keep at least one pixel.
    double pixels = designSize * textScale;
    // The finiteness test is needed as well: comparing NaN with 1 is false and would let it
    // through.
    if (!std::isfinite(pixels) || pixels < 1) pixels = 1;
    // For example, design size 14 at scale 1.5 is 21 pixels, which at 96 DPI is 15.75 points.
    font.setPointSizeF(pixels * pointsPerPixel());
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

// Grows with the stage and stays at 9 from stage 3 on. The stage is limited before it is used as
// an index, so stage 7 reads entry 3, and zero or negative stages return early.
double Theme::glow() const
{
    constexpr double glows[] = {0, 6, 7, 9};
    if (stage <= 0) return 0;
    return glows[std::min<std::int64_t>(stage, 3)];
}

// Built on first use and kept until the program ends, so the returned reference stays valid;
// paper() works the same way.
const QColor& Theme::darkBackground()
{
    static const QColor c = rgb(0x04070A);
    return c;
}

const QColor& Theme::paper()
{
    static const QColor c = rgb(0xEEF1EC);
    return c;
}

}  // namespace halvane
