// With increase contrast on, every text the window draws stands out from what it is drawn on by
// WCAG AA (4.5:1, large text 3:1): the title screen, the first-run form, the settings overlay, a
// confirmation, and the game screen from the prologue to the board, in the dark and the light
// look, with either palette.

#include "support/Animations.h"
#include "support/TextContrast.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "platform/GameFont.h"
#include "views/RootView.h"

#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// Opens the whole window with increased contrast and measures the text on each screen against its
// background. Bench applies the settings first, then builds the model and the root view from them,
// and its failing() lets the window come to rest before it samples. The caller moves the model
// from screen to screen and collects the failing lines under a label for each. Transcript colours
// are compared through Theme alone, without a window, and the ratio function is itself checked
// against known values.
struct Bench {
    Bench(Appearance appearance, PaletteMode palette, bool onboarded = true) : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setHighContrast(true);
        rig.settings->setAppearance(appearance);
        rig.settings->setPalette(palette);
        // Reduced effects and instant text help each screen reach its final state, so that colours
        // are not sampled halfway through a fade or a line still being typed.
        rig.settings->setReduceEffects(true);
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.settings->setOnboarded(onboarded);
        rig.model();
        root = std::make_unique<RootView>(*rig.settings, rig.model());
        root->resize(1280, 800);
        root->show();
        // QVERIFY returns from the function it stands in. Inside the lambda it leaves only the
        // lambda, so settle() still runs after a failure.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(root.get())); }();
        settle();
    }
    // Events are processed last, so that what the rig and the finished animations posted is
    // handled before anything is measured.
    void settle()
    {
        rig.settle();
        finishAnimations(*root);
        QCoreApplication::processEvents();
    }
    // What fails on the window now, each line prefixed with `where`.
    QStringList failing(const QString& where)
    {
        settle();
        const QList<TextSample> samples = measureTexts(*root);
        QStringList out;
        // A screen with no samples is reported as a failure; otherwise a blank window would pass.
        if (samples.isEmpty()) out << where + ": no text measured";
        for (const QString& line : failingTexts(samples)) out << where + ": " + line;
        return out;
    }

    ViewModelRig rig;
    // Declared after the rig so that it is destroyed first, since the view is built on the rig's
    // settings and model.
    std::unique_ptr<RootView> root;
};

}  // namespace

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { GameFont::registerFonts(HALVANE_FONT_DIR); }

    void ratiosFollowTheFormula()
    {
        // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the
        // highest there is.
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::white), 1.0);
        // This grey has a luminance of about 0.184, giving 1.05 / 0.234, or 4.48: just under the
        // 4.5 limit, where a small error in the formula would matter.
        QVERIFY(std::abs(contrastRatio(QColor("#777777"), Qt::white) - 4.48) < 0.01);
    }

    // The transcript draws its rows into cached pictures the measure above cannot read: its line
    // colours are checked against the terminal's ground directly, at every stage.
    void transcriptLinesMeetAA()
    {
        // The list is written by hand, so a new line style is checked only once it is added here.
        // Its 12 styles under 6 appearances, 2 palettes and 3 stages make 432 ratios.
        const std::vector<LineStyle> styles{LineStyle::plain, LineStyle::ok,  LineStyle::sys,  LineStyle::err,
                                            LineStyle::ravi,  LineStyle::dm,  LineStyle::file, LineStyle::cmd,
                                            LineStyle::sentinel, LineStyle::hl, LineStyle::big, LineStyle::huge};
        ViewModelRig rig;
        AppSettings& s = *rig.settings;
        s.setHighContrast(true);
        for (Appearance appearance : {Appearance::dark, Appearance::night, Appearance::graphite, Appearance::light,
                                      Appearance::solar, Appearance::cloud})
            for (PaletteMode palette : {PaletteMode::standard, PaletteMode::colorblind})
                for (std::int64_t stage : {0, 1, 3}) {
                    s.setAppearance(appearance);
                    s.setPalette(palette);
                    // The theme is built after both settings are changed, anew for each
                    // combination, because it takes its colours from them.
                    const Theme theme(stage, s);
                    for (LineStyle style : styles) {
                        const double ratio = contrastRatio(theme.color(style), theme.bg());
                        // The large styles are held to 4.5 here too, without the 3:1 allowance for
                        // large text.
                        QVERIFY2(ratio >= 4.5, qPrintable(QString("style %1, stage %2: %3:1")
                                                              .arg(int(style)).arg(stage).arg(ratio)));
                    }
                }
    }

    void everyTextMeetsAA_data()
    {
        // The enums travel as ints, which Qt Test can store without a metatype declaration, and
        // are cast back in the test.
        QTest::addColumn<int>("appearance");
        QTest::addColumn<int>("palette");
        QTest::newRow("dark") << int(Appearance::dark) << int(PaletteMode::standard);
        QTest::newRow("dark, colour-blind") << int(Appearance::dark) << int(PaletteMode::colorblind);
        QTest::newRow("light") << int(Appearance::light) << int(PaletteMode::standard);
        QTest::newRow("light, colour-blind") << int(Appearance::light) << int(PaletteMode::colorblind);
        QTest::newRow("night") << int(Appearance::night) << int(PaletteMode::standard);
        QTest::newRow("solar") << int(Appearance::solar) << int(PaletteMode::standard);
    }

    void everyTextMeetsAA()
    {
        QFETCH(int, appearance);
        QFETCH(int, palette);
        QStringList failing;
        {
            // The inner scope destroys the first-run window before the next one opens. The last
            // argument leaves the player not onboarded, which brings up the form.
            Bench first{Appearance(appearance), PaletteMode(palette), false};
            failing += first.failing("first run");
        }
        Bench bench{Appearance(appearance), PaletteMode(palette)};
        GameViewModel& model = bench.rig.model();
        failing += bench.failing("title");
        model.setShowingSettings(true);
        failing += bench.failing("settings");
        model.setShowingSettings(false);
        // The question gets no action because it is never answered: it is measured and then taken
        // down by clearing the model.
        Confirmation question;
        question.title = "New game?";
        question.body = "This chapter's saved progress will be lost.";
        question.ok = "Start over";
        model.setConfirm(question);
        failing += bench.failing("confirmation");
        model.setConfirm(std::nullopt);
        for (const char* chapter : {"chapter1", "chapter2", "chapter3"}) {
            // The chapters are entered one after another in the same window, so each is also
            // measured after a change from the screen before it.
            model.enter(chapter, true, std::nullopt);
            failing += bench.failing(chapter);
        }
        // The only assertion comes at the end, so one run lists the failures of every screen, each
        // on its own line.
        QVERIFY2(failing.isEmpty(), qPrintable("\n" + failing.join("\n")));
    }
};

QTEST_MAIN(ContrastTest)
#include "ContrastTest.moc"
