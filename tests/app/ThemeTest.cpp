/*
 * Checks what a Theme resolves to for given inputs: palette, line colours, background, panel,
 * border, glow and fonts. The tests fill a Theme through theme(), turn its colours into text with
 * hex() and compare them with tables of literal values; the last one builds it from stored
 * settings instead. Palettes are compared by address, so those checks rest on the palette
 * accessors returning shared objects. The tests keep no state between them, but initTestCase() has
 * to run first, because it redirects the standard paths and loads the fixture strings.
 */
#include "settings/Theme.h"
#include "support/TestSettings.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStandardPaths>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// "#RRGGBB", with "@" and the opacity to two places where it is not 1.
QString hex(const QColor& color)
{
    // QColor::name() gives lower-case digits and leaves alpha out, so the text is raised to match
    // the tables and the opacity is added separately.
    QString text = color.name(QColor::HexRgb).toUpper();
    if (color.alphaF() < 0.999) text += "@" + QString::number(color.alphaF(), 'f', 2);
    return text;
}

// Sets the fields by hand, without a settings store. The light flag is a field of its own and has
// to be kept in step with the appearance here. Text scale, effects and system font keep Theme's
// defaults, so a test that depends on them sets them itself.
Theme theme(Appearance appearance, bool hc = false, PaletteMode mode = PaletteMode::standard,
            std::int64_t stage = 1)
{
    Theme t;
    t.stage = stage;
    t.hc = hc;
    t.palette = mode;
    t.appearance = appearance;
    t.light = isLight(appearance);
    return t;
}

constexpr auto appearances = allCases<Appearance>();
// Written out by hand, so a LineStyle added to the enum is covered by the loops below only once it
// is listed here too.
constexpr auto styles = {LineStyle::plain, LineStyle::sys,      LineStyle::ok, LineStyle::err,
                         LineStyle::ravi,  LineStyle::file,     LineStyle::cmd, LineStyle::sentinel,
                         LineStyle::dm,    LineStyle::hl,       LineStyle::big, LineStyle::huge};

// The order of the pointers is the column order of the table in paletteColours(), from fg first to
// ink last; reordering one without the other breaks each row. The "#" is cut off, while a
// translucent colour would keep its "@" suffix and so fail the comparison.
QStringList colours(const Palette& p)
{
    QStringList out;
    for (const QColor* c : {&p.fg, &p.dim, &p.voice, &p.alert, &p.info, &p.bright, &p.sentinel, &p.file, &p.ink})
        out << hex(*c).mid(1);
    return out;
}

}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Points QStandardPaths at test locations, so that nothing here reads or writes the user's
        // own files. It has to come before any code asks for a path.
        QStandardPaths::setTestModeEnabled(true);
        useFixtureStrings();
    }

    void paletteColours()
    {
        // Each string holds fg, dim, voice, alert, info, bright, sentinel, file and ink. In the
        // first row alert is therefore FF4D5E and ink FFFFFF.
        const std::vector<std::pair<const Palette*, QString>> table{
            {&Palette::standard(), "8FF5D2 3F7F6C FFB454 FF4D5E 5CCFE6 D4FFF0 FF7A88 C9E8DE FFFFFF"},
            {&Palette::colorblind(), "56B4E9 3A7699 F0E442 E69F00 CC79A7 E8F4FB FFB84D D6E9F5 FFFFFF"},
            {&Palette::highContrast(), "FFFFFF D0D0D0 FFD966 FF6B6B 7FDBFF FFFFFF FF9E9E FFFFFF FFFFFF"},
            {&Palette::highContrastColorblind(), "FFFFFF D0D0D0 F0E442 FFB000 8ECFFF FFFFFF FFC966 FFFFFF FFFFFF"},
            {&Palette::light(), "0B5A47 4F6E66 8F4F00 B3122B 0A5F7A 0B1A1C A3192E 1F3A34 050A0B"},
            {&Palette::lightColorblind(), "00578A 4D6473 7A5200 A34700 8A2F6B 0B1A1C A34700 1F3340 050A0B"},
            {&Palette::lightHighContrast(), "000000 2B2B2B 6B3A00 9E0018 00456B 000000 9E0018 000000 000000"},
            {&Palette::lightHighContrastColorblind(),
             "000000 2B2B2B 5C3D00 8A3B00 004C7A 000000 8A3B00 000000 000000"},
            {&Palette::night(), "BD93F9 8390C0 FFB86C FF5555 8BE9FD F8F8F2 FF7A8A E2E2DC FFFFFF"},
            {&Palette::graphite(), "A9B7C6 9298A0 FFC66D FF6B68 7AA6CC E8EDF2 E57373 C9D1D9 FFFFFF"},
            {&Palette::solar(), "1D6F6A 5C6D73 8A5A00 B8231F 1F5FA0 073642 A1215F 3B4F56 002B36"},
            {&Palette::cloud(), "0969DA 59636E 9A6700 CF222E 8250DF 1F2328 A40E26 24292F 1F2328"},
        };
        for (const auto& [palette, expected] : table) QCOMPARE(colours(*palette).join(" "), expected);
        QCOMPARE(hex(Palette::mono()), QString("#7D9B8E"));
        QCOMPARE(hex(Palette::monoDim()), QString("#4A5E55"));
        QCOMPARE(hex(Palette::monoLight()), QString("#3E4F49"));
        QCOMPARE(hex(Palette::monoDimLight()), QString("#6F7F79"));
        QCOMPARE(hex(Theme::darkBackground()), QString("#04070A"));
        QCOMPARE(hex(Theme::paper()), QString("#EEF1EC"));
        // paletteMatrix() tells palettes apart by address, which would fail if an accessor built a
        // new object on each call.
        QCOMPARE(&Palette::night(), &Palette::night());  // made once, shared
    }

    // Appearance × contrast × colour-blind mode picks the palette; the stage never does.
    void paletteMatrix()
    {
        using A = Appearance;
        // Restates the choice independently of Theme. The explicit reference return type matters:
        // with a deduced one the lambda would return a copy, and its address would match no shared
        // palette.
        const auto expected = [](A a, bool hc, bool cb) -> const Palette& {
            const bool lightFamily = a == A::light || a == A::solar || a == A::cloud;
            // Only with both options off does each appearance have a palette of its own. Once
            // either is on, just the light or dark family counts: solar with high contrast gives
            // lightHighContrast(), the same as cloud.
            if (!hc && !cb) {
                switch (a) {
                case A::dark: return Palette::standard();
                case A::night: return Palette::night();
                case A::graphite: return Palette::graphite();
                case A::light: return Palette::light();
                case A::solar: return Palette::solar();
                case A::cloud: return Palette::cloud();
                }
            }
            if (!hc) return lightFamily ? Palette::lightColorblind() : Palette::colorblind();
            if (!cb) return lightFamily ? Palette::lightHighContrast() : Palette::highContrast();
            return lightFamily ? Palette::lightHighContrastColorblind() : Palette::highContrastColorblind();
        };
        for (const A a : appearances)
            for (const bool hc : {false, true})
                for (const bool cb : {false, true})
                    for (const std::int64_t stage : {0, 1, 3}) {
                        const Theme t = theme(a, hc, cb ? PaletteMode::colorblind : PaletteMode::standard, stage);
                        // Addresses are compared rather than colours, so two palettes with equal
                        // values could not stand in for each other. The message names the
                        // combination, since the line number alone would not tell which turn of
                        // the loops failed.
                        QVERIFY2(&t.p() == &expected(a, hc, cb),
                                 qPrintable(QString("%1 hc=%2 cb=%3 stage=%4")
                                                .arg(rawValue(a).data())
                                                .arg(hc)
                                                .arg(cb)
                                                .arg(stage)));
                    }
    }

    void lineColoursFromStageOne()
    {
        // Solar with the colour-blind mode separates two sources: line colours come from a palette
        // shared by the light family, background and panel from the appearance itself.
        const Theme t = theme(Appearance::solar, false, PaletteMode::colorblind, 1);
        const Palette& p = Palette::lightColorblind();
        const std::vector<std::pair<LineStyle, QColor>> table{
            {LineStyle::plain, p.fg},  {LineStyle::ok, p.fg},       {LineStyle::sys, p.dim},
            {LineStyle::err, p.alert}, {LineStyle::ravi, p.voice},  {LineStyle::dm, p.voice},
            {LineStyle::file, p.file}, {LineStyle::cmd, p.ink},     {LineStyle::sentinel, p.sentinel},
            {LineStyle::hl, p.info},   {LineStyle::big, p.bright},  {LineStyle::huge, p.bright}};
        for (const auto& [style, colour] : table) QCOMPARE(hex(t.color(style)), hex(colour));
        // solar keeps its own background and panel under the colour-blind palette
        QCOMPARE(hex(t.bg()), QString("#FDF6E3"));
        QCOMPARE(hex(t.panel()), QString("#EEE8D5@0.70"));
    }

    void stageZeroIsMonochrome()
    {
        for (const Appearance a : appearances) {
            // A negative stage has to behave just like stage 0.
            for (const std::int64_t stage : {0, -2}) {
                const Theme t = theme(a, false, PaletteMode::standard, stage);
                const QString cmd = t.light ? hex(t.p().ink) : QString("#C8D5CF");
                for (const LineStyle style : styles) {
                    // Starts from the plain mono colour and lets the three exceptions replace it.
                    // At most one of them applies to a style, so their order doesn't matter.
                    // Appending "@0.80" to the alert colour works because the palette's own alert
                    // is opaque and carries no suffix.
                    QString want = hex(t.mono());
                    if (style == LineStyle::sys) want = hex(t.monoDim());
                    if (style == LineStyle::err) want = hex(t.p().alert) + "@0.80";
                    if (style == LineStyle::cmd) want = cmd;
                    QCOMPARE(hex(t.color(style)), want);
                }
                QCOMPARE(hex(t.bright()), t.light ? QString("#1C2724") : QString("#C8D5CF"));
            }
            // With high contrast the first stage shows the whole palette.
            const Theme hc = theme(a, true, PaletteMode::standard, 0);
            for (const LineStyle style : styles) QCOMPARE(hex(hc.color(style)), hex(theme(a, true).color(style)));
            QCOMPARE(hex(hc.bright()), hex(hc.p().bright));
        }
    }

    void monoFollowsTheAppearanceOnly()
    {
        // The colour-blind mode and both contrast settings are passed in below to show that they
        // change nothing. Stage 2 is included because mono() must still answer once the lines are
        // coloured.
        const std::vector<std::tuple<Appearance, QString, QString>> table{
            {Appearance::dark, "#7D9B8E", "#4A5E55"},  {Appearance::night, "#9A9DB0", "#6C7086"},
            {Appearance::graphite, "#9A9A9A", "#777777"}, {Appearance::light, "#3E4F49", "#6F7F79"},
            {Appearance::solar, "#5E6A6A", "#6E7777"}, {Appearance::cloud, "#59636E", "#6E7781"}};
        for (const auto& [a, mono, monoDim] : table)
            for (const bool hc : {false, true})
                for (const std::int64_t stage : {0, 2}) {
                    const Theme t = theme(a, hc, PaletteMode::colorblind, stage);
                    QCOMPARE(hex(t.mono()), mono);
                    QCOMPARE(hex(t.monoDim()), monoDim);
                }
    }

    void backgroundsPanelsAndBorders()
    {
        struct Row {
            Appearance a;
            bool hc;
            std::int64_t stage;
            QString bg, panel, border;
        };
        const QString fgStd = "#8FF5D2";
        // Without high contrast, the dark family's border at stage 0 is #7D9B8E at 0.14, even for
        // night and graphite, whose mono() differs; from stage 1 it is the palette's fg at 0.16.
        // The light family uses fg at 0.22 from the start. Only dark changes its panel with the
        // stage. High contrast makes background and panel opaque black or white and strengthens
        // the border to 0.55 or 0.70.
        const std::vector<Row> table{
            {Appearance::dark, false, 0, "#04070A", "#0A0E0D@0.80", "#7D9B8E@0.14"},
            {Appearance::dark, false, 1, "#04070A", "#08161A@0.62", fgStd + "@0.16"},
            {Appearance::night, false, 0, "#282A36", "#21222C@0.80", "#7D9B8E@0.14"},
            {Appearance::night, false, 2, "#282A36", "#21222C@0.80", "#BD93F9@0.16"},
            {Appearance::graphite, false, 0, "#2B2B2B", "#313335@0.80", "#7D9B8E@0.14"},
            {Appearance::graphite, false, 1, "#2B2B2B", "#313335@0.80", "#A9B7C6@0.16"},
            {Appearance::light, false, 0, "#EEF1EC", "#FFFFFF@0.60", "#0B5A47@0.22"},
            {Appearance::light, false, 1, "#EEF1EC", "#FFFFFF@0.60", "#0B5A47@0.22"},
            {Appearance::solar, false, 0, "#FDF6E3", "#EEE8D5@0.70", "#1D6F6A@0.22"},
            {Appearance::cloud, false, 3, "#FFFFFF", "#F6F8FA@0.90", "#0969DA@0.22"},
            {Appearance::dark, true, 0, "#000000", "#000000", "#FFFFFF@0.55"},
            {Appearance::night, true, 1, "#000000", "#000000", "#FFFFFF@0.55"},
            {Appearance::solar, true, 0, "#FFFFFF", "#FFFFFF", "#000000@0.70"},
            {Appearance::cloud, true, 2, "#FFFFFF", "#FFFFFF", "#000000@0.70"},
        };
        for (const auto& row : table) {
            const Theme t = theme(row.a, row.hc, PaletteMode::standard, row.stage);
            const QString what = QString("%1 hc=%2 stage=%3").arg(rawValue(row.a).data()).arg(row.hc).arg(row.stage);
            QVERIFY2(hex(t.bg()) == row.bg, qPrintable(what + " bg " + hex(t.bg())));
            QVERIFY2(hex(t.panel()) == row.panel, qPrintable(what + " panel " + hex(t.panel())));
            QVERIFY2(hex(t.border()) == row.border, qPrintable(what + " border " + hex(t.border())));
        }
        // night with high contrast draws from the high-contrast palette on black
        QCOMPARE(&theme(Appearance::night, true).p(), &Palette::highContrast());
    }

    void glow()
    {
        // No glow below stage 1, then 6, 7 and 9; stages past 3 stay at 9, as 40 shows.
        const std::vector<std::pair<std::int64_t, double>> table{{-1, 0}, {0, 0}, {1, 6}, {2, 7}, {3, 9}, {40, 9}};
        for (const auto& [stage, glow] : table) QCOMPARE(theme(Appearance::dark, false, {}, stage).glow(), glow);
    }

    void fontsAtTheFourTextScales()
    {
        for (const double scale : AppSettings::textScales) {
            for (const bool hc : {false, true}) {
                Theme t = theme(Appearance::dark, hc);
                t.textScale = scale;
                for (const LineStyle style : styles) {
                    // Sizes before scaling: 19 for big, 30 for huge, 14 for the rest. At a scale
                    // of 1.45 huge becomes 43.5 and plain 20.3.
                    const double base = style == LineStyle::big ? 19 : style == LineStyle::huge ? 30 : 14;
                    QCOMPARE(t.fontSize(style), base * scale);
                    const QFont font = t.font(style);
                    const bool italic = style == LineStyle::ravi || style == LineStyle::sentinel;
                    // Big and huge are bold whatever the contrast. The two italic styles stay at
                    // normal weight even with high contrast, and the remaining ones go from normal
                    // to medium.
                    const QFont::Weight weight = style == LineStyle::big || style == LineStyle::huge ? QFont::Bold
                                                 : italic || !hc                                      ? QFont::Normal
                                                                                                      : QFont::Medium;
                    QCOMPARE(font.italic(), italic);
                    QCOMPARE(font.weight(), weight);
                    QCOMPARE(font.families().value(0), QString("Halvane Mono"));
                    // one design point is one logical pixel on screen
                    QVERIFY2(std::abs(QFontInfo(font).pixelSize() - base * scale) <= 0.5 + 1e-9,
                             qPrintable(QString("%1 px for %2").arg(QFontInfo(font).pixelSize()).arg(base * scale)));
                }
            }
        }
        Theme t = theme(Appearance::dark);
        t.textScale = 1.45;
        QCOMPARE(t.fontSize(LineStyle::huge), 43.5);
        QVERIFY(qFuzzyCompare(t.fontSize(LineStyle::plain), 20.3));
        // The system font replaces the whole family list instead of being put in front of it, so
        // the list compared below has a single entry.
        t.systemFont = true;
        QCOMPARE(t.font(LineStyle::plain).families(),
                 QStringList{QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        // What the player sees of the system's monospace face: every character of a line takes
        // the same width, so columns line up. (Some faces, such as Noto Sans Mono, draw so
        // although Qt doesn't report them as fixed pitch.)
        const QFontMetricsF metrics(t.font(LineStyle::plain));
        const double width = metrics.horizontalAdvance(QChar('M'));
        // A face that measured zero for all characters would pass the comparison below without
        // lining anything up.
        QVERIFY(width > 0);
        for (const QChar c : QString("il.W@1 m|ã"))
            QVERIFY2(qAbs(metrics.horizontalAdvance(c) - width) < 0.01,
                     qPrintable(QString("'%1' is %2 wide, 'M' %3").arg(c).arg(metrics.horizontalAdvance(c)).arg(width)));
    }

    void builtFromTheSettings()
    {
        TestStore store;
        const auto s = store.settings();
        s->setHighContrast(true);
        s->setPalette(PaletteMode::colorblind);
        s->setReduceEffects(true);
        s->setTextScale(1.2);
        s->setAppearance(Appearance::cloud);
        s->setSystemFont(true);
        // The stage is an argument because it isn't a setting. Two fields are derived: effects is
        // the opposite of reduceEffects, and light follows from the cloud appearance. The palette
        // check at the end needs light, contrast and colour-blind mode all to have arrived.
        const Theme t(2, *s);
        QCOMPARE(t.stage, std::int64_t(2));
        QVERIFY(t.hc);
        QCOMPARE(t.palette, PaletteMode::colorblind);
        QVERIFY(!t.effects);
        QCOMPARE(t.textScale, 1.2);
        QVERIFY(t.light);
        QCOMPARE(t.appearance, Appearance::cloud);
        QVERIFY(t.systemFont);
        QCOMPARE(&t.p(), &Palette::lightHighContrastColorblind());
    }
};

// Supplies a main() that creates the application object, which Qt's font classes need before they
// are used.
QTEST_MAIN(ThemeTest)
#include "ThemeTest.moc"
