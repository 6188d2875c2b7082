// The title screen as it is drawn and as its intro plays: the scale factor and the sizes it
// gives, the colours and glows of the title's letters, the animated, calm and left-out intros on
// the virtual clock with their sounds, ending the intro early, the saved-game lines, and a picture
// of the finished screen to look at.

#include "support/TitleBench.h"

#include "engine/Game.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "progress/SaveSlots.h"
#include "title/Glow.h"
#include "title/MenuButton.h"
#include "title/TitleWord.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

#include <array>
#include <cmath>

using namespace halvane;
using namespace halvane::testing;
using namespace std::chrono_literals;

namespace {

// The fixture tables have no title texts: the screen shows their keys, so the intro types those.
const int creditLength = int(QString("ui.splash.presents").size());
// Counted from the key itself, 17 characters, as the credit's key gives 18. The times below follow
// from these lengths.
const int taglineLength = int(QString("ui.splash.tagline").size());
// Checked against the real title in initTestCase. The letters fall into a head of four, the ghost
// at index letters - 3 and a tail of two.
const int letters = 7;  // "HALVANE"

// When each sound of the animated intro starts, in milliseconds from the screen's appearance.
struct Timeline {
    // Each time builds on the ones above it, so the members must stay in this order for their
    // initialisers to work.
    int firstKey = 700;
    // The credit's typing, then two pauses: 700 + 18 * 55 + 1100 + 1000 = 3790.
    int stageUp = firstKey + creditLength * 55 + 1100 + 1000;
    int firstTick = stageUp + 1100;
    // Five ticks have four gaps between them, so the last is at 4890 + 4 * 110 = 5330, and the
    // tail follows 650 later, at 5980.
    int fragment = firstTick + (letters - 3) * 110 + 650;
    int firstTaglineKey = fragment + 900;
    // The tagline starts at 5980 + 900 = 6880 and needs 17 * 75 = 1275, so the intro ends at 6880
    // + 1275 + 800 = 8955.
    int done = firstTaglineKey + taglineLength * 75 + 800;
};

// Colours keep their opacity in sixteen bits.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-3;
}

// Something brighter than the backdrop is drawn in the picture.
bool lit(const QImage& picture)
{
    // Stops at the first pixel with a grey value above 40, so the limit must stay above the
    // backdrop's own brightness or the check would pass on an empty area.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > 40) return true;
    return false;
}

// The glow's softening written the plain way: three box passes a Gaussian's width, each along every
// row, then down every column, dividing each window's sum.
void plainBlur(QImage& image, double radius)
{
    // Below half a pixel the image stays as it is. Written as a negation, the test also returns
    // for a radius that is not a number.
    if (!(radius >= 0.5)) return;
    const double sigma = radius / 2;
    // The box width at which three passes spread as much as the Gaussian. It is seldom a whole odd
    // number, so two neighbouring odd widths are mixed below.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Widths are kept odd so that the window has a centre pixel and the picture does not shift.
    if (lower % 2 == 0) --lower;
    // The number of passes that use the smaller width. For radius 14, sigma is 7, the ideal width
    // about 14.04 and lower 13; m is -84 / -56 = 1.5, rounded to 2. The passes are then 13, 13 and
    // 15 wide.
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    for (int pass = 0; pass < 3; ++pass) {
        // Reach on either side of the centre: width 13 gives 6, width 15 gives 7.
        const int r = ((pass < m ? lower : lower + 2) - 1) / 2;
        for (const bool rows : {true, false}) {
            // Windows are read from this copy, because pixels already written in the same
            // direction would otherwise feed into their neighbours.
            const QImage before = image;
            const int length = rows ? image.width() : image.height();
            const int window = 2 * r + 1;
            for (int line = 0; line < (rows ? image.height() : image.width()); ++line)
                for (int i = 0; i < length; ++i) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int j = i - r; j <= i + r; ++j) {
                        // Positions outside the image add nothing, yet the divisor stays the full
                        // window, so the picture fades towards its edges as if surrounded by clear
                        // pixels.
                        if (j < 0 || j >= length) continue;
                        const QRgb p = rows ? before.pixel(j, line) : before.pixel(line, j);
                        sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
                    }
                    // Integer division drops the fraction of each channel. The blur under test has
                    // to round down in the same way, as the images are compared for equality.
                    const QRgb out = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
                    // The indices swap with the direction: along rows the line is y and i is x,
                    // along columns the other way round.
                    reinterpret_cast<QRgb*>(image.scanLine(rows ? line : i))[rows ? i : line] = out;
                }
        }
    }
}

// Passes the count on without converting it, so it relies on the scheduler's duration being in
// milliseconds. The fixed type lets QCOMPARE match it with the expected times.
long long ms(Scheduler::Duration d)
{
    return static_cast<long long>(d.count());
}

}  // namespace

// Each test opens its own bench, so clock, settings and recorded sounds start afresh. Time moves
// when a test advances the virtual clock, which is why moments can be checked to the millisecond.
class SplashViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The ghost and tail positions and the whole timeline are worked out from this count, so a
        // changed title fails here first.
        QCOMPARE(int(SplashView::title.size()), letters);
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    // The factor is the smaller of width / 860 and height / 600, held between 1 and 1.9. 1720 x
    // 1200 would give 2 and is cut to 1.9; 700 x 500 would give about 0.81 and is raised to 1;
    // 1290 x 600 gives 1.5 and 1, so 1.
    void scaleFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("k");
        QTest::newRow("design size") << QSize(860, 600) << 1.0;
        QTest::newRow("smaller") << QSize(700, 500) << 1.0;
        QTest::newRow("clamped at 1.9") << QSize(1720, 1200) << 1.9;
        QTest::newRow("smaller ratio wins") << QSize(1290, 600) << 1.0;
        QTest::newRow("one and a half") << QSize(1290, 900) << 1.5;
    }

    void scaleFollowsTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(double, k);
        QCOMPARE(SplashView::scaleFor(size), k);
    }

    // At 1290 x 900 the factor is 1.5. With a text size of 1.2 the menu's font is scaled by 1.5 *
    // 1.2 = 1.8, while the title stays at 1.5.
    void scaleEnlargesTitleAndTextsTogether()
    {
        TitleBench bench;
        bench.rig.settings->setTextScale(1.2);
        SplashView& view = bench.open(true, {1290, 900});
        QCOMPARE(view.k(), 1.5);
        // The title follows k alone; the menu's texts follow k and the text size.
        QCOMPARE(view.word().letterFont().pointSizeF(), Theme().monoFont(52 * 1.5).pointSizeF());
        QCOMPARE(view.button("main")->labelFont().pointSizeF(), Theme().monoFont(13 * 1.8).pointSizeF());
        QCOMPARE(view.word().tracking(), 12 * 1.5);

        bench.window.resize(860, 600);
        // Retried, because the new size may reach the view through a later event and not within
        // resize() itself.
        QTRY_COMPARE(view.k(), 1.0);
        QCOMPARE(view.word().letterFont().pointSizeF(), Theme().monoFont(52).pointSizeF());
    }

    // High contrast makes the ghost letter stronger, from 0.32 to 0.55 in the dark and from 0.22
    // to 0.4 in the light look. Glows remain in plain dark alone.
    void lettersTakeTheirRolesColours_data()
    {
        QTest::addColumn<bool>("highContrast");
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<bool>("glows");
        QTest::addColumn<double>("ghostOpacity");
        QTest::newRow("dark") << false << Appearance::dark << true << 0.32;
        QTest::newRow("dark, high contrast") << true << Appearance::dark << false << 0.55;
        QTest::newRow("light") << false << Appearance::light << false << 0.22;
        QTest::newRow("light, high contrast") << true << Appearance::light << false << 0.4;
    }

    void lettersTakeTheirRolesColours()
    {
        QFETCH(bool, highContrast);
        QFETCH(Appearance, appearance);
        QFETCH(bool, glows);
        QFETCH(double, ghostOpacity);
        TitleBench bench;
        // Set before the screen is opened, so that it is built with this look from the start.
        bench.rig.settings->setHighContrast(highContrast);
        bench.rig.settings->setAppearance(appearance);
        // Opened as for a screen reader, which leaves the intro out: the letters have their final
        // colours at once, though no time has passed.
        SplashView& view = bench.open(true);
        QVERIFY(view.done());
        const Theme theme = view.theme();

        const auto& shown = view.word().letters();
        QCOMPARE(view.word().text(), SplashView::title);
        // Indices 0 to 3 are the bright head, 4 is the ghost and 5 and 6 take the voice colour.
        for (int i = 0; i < letters - 3; ++i) QCOMPARE(shown[std::size_t(i)].colour, theme.bright());
        QVERIFY(near(shown[std::size_t(letters - 3)].colour.alphaF(), ghostOpacity));
        QCOMPARE(shown[std::size_t(letters - 2)].colour, theme.p().voice);
        QCOMPARE(shown[std::size_t(letters - 1)].colour, theme.p().voice);

        // Head and tail glow in the dark look only; the ghost never does.
        for (int i = 0; i < letters; ++i) {
            const bool expected = glows && i != letters - 3;
            QCOMPARE(shown[std::size_t(i)].glow.alpha() > 0, expected);
        }
        if (glows) {
            // rgb() ignores the opacity, so the hue is compared exactly and the opacity
            // separately, within the tolerance.
            QCOMPARE(shown[0].glow.rgb(), theme.p().fg.rgb());
            QVERIFY(near(shown[0].glow.alphaF(), 0.7));
            QVERIFY(near(shown[std::size_t(letters - 1)].glow.alphaF(), 0.6));
        }
        QCOMPARE(view.button("main")->shadow().alpha() > 0, glows);
    }

    // Walks one bench through the whole intro, stopping just before and exactly at the turning
    // points, and finally compares the recorded sounds with a list built from the timeline.
    void animatedIntroFollowsItsTimeline()
    {
        TitleBench bench;
        SplashView& view = bench.open();
        RecordingSound& sound = *bench.rig.sound;
        const Timeline at;
        QVERIFY(!view.done());
        QCOMPARE(view.menuOpacity(), 0.0);

        // One millisecond short of the first key nothing may have happened; the next millisecond
        // types the first letter and no more.
        bench.rig.advance(at.firstKey - 1);
        QVERIFY(sound.plays.empty());
        QCOMPARE(view.creditLine().text(), QString());
        bench.rig.advance(1);
        QCOMPARE(view.presents(), 1);
        QCOMPARE(view.creditLine().text(), QString("u"));

        // The credit line has gone when the title comes in as flickering glyphs.
        bench.rig.advance(at.stageUp - at.firstKey);
        QVERIFY(view.presentsGone());
        QVERIFY(view.titleIn());
        const QString first = view.noise();
        for (const QChar c : first) QVERIFY(SplashView::glyphs.contains(c));
        QCOMPARE(view.word().text(), first);
        // Long enough for the scramble to draw new glyphs, and far from the first letter's
        // resolution 1100 after the title appears.
        bench.rig.advance(45);
        QVERIFY(view.noise() != first);
        QCOMPARE(view.word().text(), view.noise());
        bench.rig.advance(700);
        QVERIFY(view.word().opacity() > 0 && view.word().opacity() < 1);
        QVERIFY(view.word().blurRadius() > 0);

        // Letters resolve one by one; the long pause follows the ghost letter, then the tail
        // comes in whole.
        bench.rig.advance(at.firstTick - bench.rig.clock->now().count());
        QCOMPARE(view.resolved(), 1);
        QCOMPARE(view.word().text().left(1), QString("H"));
        // Steps are taken relative to the clock's present time, so the target stays right even if
        // the waits above change.
        bench.rig.advance(at.fragment - 1 - bench.rig.clock->now().count());
        // Five letters have resolved singly, the four of the head and the ghost. One millisecond
        // later the count goes from 5 to 7, with one fragment sound and no more ticks.
        QCOMPARE(view.resolved(), letters - 2);
        QCOMPARE(view.word().text().left(letters - 2), SplashView::title.left(letters - 2));
        bench.rig.advance(1);
        QCOMPARE(view.resolved(), letters);
        QCOMPARE(view.word().text(), SplashView::title);
        QVERIFY(view.tailGlow());

        bench.rig.advance(at.done - 1 - bench.rig.clock->now().count());
        QVERIFY(!view.done());
        QCOMPARE(view.tagline(), taglineLength);
        // The credit line had gone before the title appeared; by the end of the intro it is shown
        // again.
        QVERIFY(!view.presentsGone());
        bench.rig.advance(1);
        QVERIFY(view.done());
        QVERIFY(view.pulse());
        // The menu fades in after the screen counts as done, so its opacity is checked a little
        // later.
        bench.rig.advance(250);
        QCOMPARE(view.menuOpacity(), 1.0);
        QCOMPARE(view.word().blurRadius(), 0.0);
        QCOMPARE(view.word().scale(), 1.0);
        QCOMPARE(view.word().tracking(), 12 * view.k());
        // Nothing is left waiting once the intro is over.
        QVERIFY(bench.rig.clock->advanceUntilIdle());

        // Every sound, in order and on time.
        std::vector<std::pair<Sfx, long long>> expected;
        // Keys fall at 700, 755 and so on up to 1635. With the 5 ticks, 17 tagline keys, stageUp
        // and fragment, the list has 18 + 1 + 5 + 1 + 17 = 42 sounds.
        for (int i = 0; i < creditLength; ++i) expected.push_back({Sfx::key, at.firstKey + i * 55});
        expected.push_back({Sfx::stageUp, at.stageUp});
        for (int i = 0; i < letters - 2; ++i) expected.push_back({Sfx::tick, at.firstTick + i * 110});
        expected.push_back({Sfx::fragment, at.fragment});
        for (int i = 0; i < taglineLength; ++i) expected.push_back({Sfx::key, at.firstTaglineKey + i * 75});
        // Sizes are compared first, so the loop cannot read past the end of the recorded list.
        QCOMPARE(sound.plays.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(sound.plays[i].sfx, expected[i].first);
            QCOMPARE(ms(sound.plays[i].at), expected[i].second);
            QVERIFY(!sound.plays[i].variant);
        }
        QCOMPARE(sound.of(Sfx::key).front().minGap, 0.02);
        QCOMPARE(sound.of(Sfx::tick).front().minGap, 0.03);
        QCOMPARE(sound.of(Sfx::fragment).front().minGap, 0.0);
    }

    // With effects reduced the texts stand complete and the parts fade in on a shorter schedule:
    // the title at 2100 and the end at 5400, against 3790 and 8955 in the animated intro.
    void calmIntroOnlyFades()
    {
        TitleBench bench;
        bench.rig.settings->setReduceEffects(true);
        SplashView& view = bench.open();
        // Resolved and glowing from the start; nothing flickers.
        QCOMPARE(view.resolved(), letters);
        QVERIFY(view.tailGlow());
        QCOMPARE(view.word().opacity(), 0.0);

        bench.rig.advance(2099);
        QVERIFY(bench.rig.sound->plays.empty());
        QCOMPARE(view.presents(), creditLength);
        QVERIFY(!view.presentsGone());
        bench.rig.advance(1);
        QCOMPARE(bench.rig.sound->effects(), std::vector<Sfx>{Sfx::stageUp});
        bench.rig.advance(700);
        // In by opacity alone.
        QVERIFY(view.word().opacity() > 0 && view.word().opacity() < 1);
        QCOMPARE(view.word().blurRadius(), 0.0);
        QCOMPARE(view.word().scale(), 1.0);
        QCOMPARE(view.word().tracking(), 12 * view.k());

        // The clock stands at 2099 + 1 + 700 = 2800, so this step stops one millisecond before the
        // end.
        bench.rig.advance(5399 - 2800);
        QVERIFY(!view.done());
        QCOMPARE(view.tagline(), taglineLength);
        bench.rig.advance(1);
        QVERIFY(view.done());
        QVERIFY(!view.pulse());
        QVERIFY(bench.rig.clock->advanceUntilIdle());
        // Still the single sound, so neither letters nor tagline made any on the way.
        QCOMPARE(bench.rig.sound->effects(), std::vector<Sfx>{Sfx::stageUp});
        // The noise still holds seven blanks, which shows that the scramble never drew a glyph.
        QCOMPARE(view.noise(), QString(letters, QChar(' ')));
    }

    // Three separate reasons to leave the intro out, with the last again under reduced effects,
    // where the finished screen must not pulse.
    void introIsLeftOutWhenAskedFor_data()
    {
        QTest::addColumn<bool>("instantSpeed");
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<bool>("backFromChapter");
        QTest::addColumn<bool>("reduceEffects");
        QTest::newRow("instant text") << true << false << false << false;
        QTest::newRow("screen reader") << false << true << false << false;
        QTest::newRow("back from a chapter") << false << false << true << false;
        QTest::newRow("back, effects off") << false << false << true << true;
    }

    void introIsLeftOutWhenAskedFor()
    {
        QFETCH(bool, instantSpeed);
        QFETCH(bool, screenReader);
        QFETCH(bool, backFromChapter);
        QFETCH(bool, reduceEffects);
        TitleBench bench;
        if (instantSpeed) bench.rig.settings->setTextSpeed(TextSpeed::instant);
        bench.rig.settings->setReduceEffects(reduceEffects);
        // A real trip into a chapter and back sets the model's skip. Sounds played on the way are
        // cleared, because the test later expects none from the title screen.
        if (backFromChapter) {
            GameViewModel& model = bench.rig.model();
            model.enter("chapter1", true, std::nullopt);
            bench.rig.settle();
            model.backToMenu();
            bench.rig.settle();
            bench.rig.sound->plays.clear();
        }
        SplashView& view = bench.open(screenReader);
        QVERIFY(view.done());
        QCOMPARE(view.pulse(), !reduceEffects);
        QCOMPARE(view.menuOpacity(), 1.0);
        QCOMPARE(view.word().text(), SplashView::title);
        // Opening the screen uses up the skip, even when another reason would have left the intro
        // out.
        QVERIFY(!bench.rig.model().skipIntro());
        QVERIFY(bench.rig.clock->advanceUntilIdle());
        QVERIFY(bench.rig.sound->plays.empty());

        // The skip is used once: the next title screen plays its intro again.
        if (backFromChapter) {
            // Built on the same model without a screen reader or instant text, so a skip still in
            // force would be the one thing to finish it at once.
            SplashView again(bench.rig.model(), &bench.window);
            again.show();
            QVERIFY(!again.done());
        }
    }

    void aKeyDuringTheCreditLineFinishesTheScreen()
    {
        TitleBench bench;
        SplashView& view = bench.open();
        // Keys at 700, 755, 810 and 865 have typed four of the 18 letters, so the press lands in
        // the middle of the line.
        bench.rig.advance(900);
        QVERIFY(view.presents() > 0 && view.presents() < creditLength);
        // Remembered so that the end can show no further sound, neither from the typing cut short
        // nor from the steps jumped over.
        const std::size_t heard = bench.rig.sound->plays.size();

        bench.key(Qt::Key_A);
        QVERIFY(view.done());
        QCOMPARE(view.creditLine().text(), QString("ui.splash.presents"));
        QCOMPARE(view.taglineLine().text(), QString("ui.splash.tagline"));
        QCOMPARE(view.word().text(), SplashView::title);
        QVERIFY(view.word().letters().back().glow.alpha() == 0);  // the tail's glow eases in
        bench.rig.advance(250);
        QCOMPARE(view.menuOpacity(), 1.0);
        QVERIFY(view.word().letters().back().glow.alpha() > 0);
        QVERIFY(bench.rig.clock->advanceUntilIdle());
        QCOMPARE(bench.rig.sound->plays.size(), heard);
        // The key that ends the intro is used up by that and does not also start the game.
        QVERIFY(!bench.rig.model().started());
    }

    void aClickOnTheBackgroundEndsTheScramble()
    {
        TitleBench bench;
        SplashView& view = bench.open();
        const Timeline at;
        // 200 after the title appears and 900 before the first tick, so glyphs flicker and no
        // letter has resolved.
        bench.rig.advance(at.stageUp + 200);
        QVERIFY(view.titleIn() && view.resolved() == 0);

        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(view.done());
        QCOMPARE(view.word().text(), SplashView::title);
        // The scramble stops with the intro: nothing is left waiting.
        QVERIFY(bench.rig.clock->advanceUntilIdle());
        // The last sound is still the title's own, so no tick or fragment followed the click.
        QCOMPARE(bench.rig.sound->effects().back(), Sfx::stageUp);

        // Once the screen is finished, a click does nothing.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(view.done());
        QCOMPARE(view.sel(), QString("main"));
        QVERIFY(!bench.rig.model().started());
    }

    // Hiding is not the same as skipping: keys, timers and sounds stop, but the intro is not
    // carried to its end and done() stays false.
    void hidingTheScreenStopsItsIntroAndKeys()
    {
        TitleBench bench;
        SplashView& view = bench.open();
        QVERIFY(view.keysInstalled());
        bench.rig.advance(Timeline().stageUp + 100);
        const std::size_t heard = bench.rig.sound->plays.size();
        view.hide();
        QVERIFY(!view.keysInstalled());
        QVERIFY(bench.rig.clock->advanceUntilIdle());
        QCOMPARE(bench.rig.sound->plays.size(), heard);
        QVERIFY(!view.done());
    }

    void savedGameLinesShowTheChapterAndWhen()
    {
        // The save is written before the screen opens, so the menu finds it while being built. Its
        // 125 seconds of play read as 02:05, and two hours back as "2 hours ago".
        TitleBench bench;
        SaveSlots(bench.rig.savesFolder())
            .write(SaveGame("chapter1", Language::en, {"ls"}, 125, std::nullopt, timestamp::now() - 2h));
        SplashView& view = bench.open(true);
        QCOMPARE(view.button("main")->text(), QString("ui.splash.continue"));
        QCOMPARE(view.menuTexts(), (QStringList{"Wake", "02:05 · saved 2 hours ago"}));
        QVERIFY(view.button("new"));
        QVERIFY(view.button("new")->underline());
    }

    // The glow's softening, at the radii the title uses and at the image's edges, is the plain box
    // blur's, pixel for pixel.
    void blurIsThePlainBoxBlur()
    {
        // A fixed seed, so a failing picture comes out the same on the next run.
        QRandomGenerator random(29);
        // The smallest sizes are narrower than the widest windows, 27 and 29 pixels at radius 28,
        // so both edges fall inside one window. Radius 0.4 covers the case that changes nothing.
        for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(61, 40), QSize(200, 97)})
            for (const double radius : {0.4, 1.0, 3.0, 7.5, 14.0, 28.0}) {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x) {
                        // Sparse, premultiplied, some fully opaque: letters on a clear ground.
                        const int a = random.bounded(4) == 0 ? (random.bounded(3) == 0 ? 255 : random.bounded(256)) : 0;
                        // Each colour is drawn from 0 up to the alpha, as a premultiplied pixel
                        // requires; with alpha 0 the pixel is wholly clear.
                        image.setPixel(x, y, qRgba(random.bounded(a + 1), random.bounded(a + 1), random.bounded(a + 1), a));
                    }
                QImage expected = image;
                plainBlur(expected, radius);
                blur(image, radius);
                QVERIFY2(image == expected, qPrintable(QString("%1x%2 at %3").arg(size.width()).arg(size.height()).arg(radius)));
            }
    }

    // The name drawn through a scramble, a resolution and the tail's glow coming on looks, at every
    // step, as a name drawn once with those letters.
    void theNameDrawsAsNewAtEveryStep()
    {
        const QColor bright(0xE8, 0xF4, 0xEE), voice(0x7F, 0xD8, 0xC0), dim(0x5A, 0x6B, 0x66, 140);
        QFont font("Halvane Mono");
        font.setBold(true);
        font.setPixelSize(69);
        // Builds the letters of one step: title letters below the resolved count, then noise in
        // the dim colour without glow. The tail argument runs from 0 to 1 and scales the glow of
        // the last two letters.
        const auto lettersAt = [&](int resolved, const QString& noise, double tail) {
            std::vector<TitleWord::Letter> out;
            for (int i = 0; i < letters; ++i) {
                if (i >= resolved) {
                    out.push_back({noise[i], dim, Qt::transparent});
                    continue;
                }
                QColor glow = i < letters - 3 ? QColor(0xC8, 0xD5, 0xCF, 178) : Qt::transparent;
                // The full glow of 153 out of 255 is an opacity of 0.6; at 0.3 it is 45.9, cut to
                // 45.
                if (i >= letters - 2) glow = QColor(voice.red(), voice.green(), voice.blue(), int(153 * tail));
                out.push_back({SplashView::title[i], i < letters - 2 ? bright : voice, glow});
            }
            return out;
        };
        const auto picture = [&](TitleWord& word) { return word.grab().toImage(); };
        // This one widget lives through all the steps, so anything it keeps from an earlier
        // drawing would show up against the fresh widget of the same step.
        TitleWord word;
        word.setLetterFont(font);
        word.setTracking(16);
        word.resize(word.sizeHint());
        // Several steps change one thing alone, the noise, the resolved count or the tail's glow,
        // so a redraw that overlooks one of them leaves a stale picture.
        const std::vector<std::tuple<int, QString, double>> steps{
            {0, "A<3#F9=", 0}, {2, "A<3#F9=", 0}, {2, "77/|+E0", 0}, {2, "1B%*>C\\", 0},
            {5, "1B%*>C\\", 0}, {5, "D2=#0A8", 0}, {7, "D2=#0A8", 0.3}, {7, "D2=#0A8", 1}};
        for (const auto& [resolved, noise, tail] : steps) {
            word.setLetters(lettersAt(resolved, noise, tail));
            TitleWord fresh;
            fresh.setLetterFont(font);
            fresh.setTracking(16);
            // Takes the long-lived widget's size, because pictures of different sizes would never
            // be equal.
            fresh.resize(word.size());
            fresh.setLetters(lettersAt(resolved, noise, tail));
            QCOMPARE(picture(word), picture(fresh));
        }
    }

    void picturesOfTheTitleScreen()
    {
        TitleBench bench(HALVANE_CONTENT_DIR);
        SaveSlots(bench.rig.savesFolder())
            .write(SaveGame("chapter1", Language::en, {"help"}, 125, std::nullopt, timestamp::now() - 26h));
        // The backdrop is not the title's own: a plain one in the window's colour stands in.
        QPalette palette = bench.window.palette();
        palette.setColor(QPalette::Window, Theme(1, *bench.rig.settings).bg());
        bench.window.setPalette(palette);
        bench.window.setAutoFillBackground(true);
        SplashView& view = bench.open();
        // Saving does not create folders, so the output folder must exist before the first
        // picture.
        QDir().mkpath(HALVANE_TEST_OUTPUT_DIR);
        const QDir out(HALVANE_TEST_OUTPUT_DIR);

        // Mid-intro: the glyph block coming in, two letters resolved.
        const Timeline at;
        bench.rig.advance(at.firstTick + 150 + 400);
        QCoreApplication::processEvents();
        QVERIFY(bench.window.grab().save(out.filePath("title-intro.png")));

        // Runs the rest of the intro, so the next picture shows the finished screen.
        QVERIFY(bench.rig.clock->advanceUntilIdle());
        QVERIFY(view.done());
        QCoreApplication::processEvents();
        const QImage picture = bench.window.grab().toImage();
        QCOMPARE(picture.size(), QSize(1280, 800));
        QVERIFY(picture.save(out.filePath("title.png")));

        // The mark on the new-game item; the main item breathes, and stays drawn.
        bench.key(Qt::Key_Down);
        QCoreApplication::processEvents();
        const QImage selection = bench.window.grab().toImage();
        QVERIFY(selection.save(out.filePath("title-selection.png")));
        // The button's geometry is relative to its parent, so it is shifted by the parent's place
        // in the window to cut the right area from the window's picture.
        const QRect main = view.button("main")->geometry().translated(view.button("main")->parentWidget()->mapTo(&bench.window, QPoint()));
        // The selection has moved to the other item, so this checks that the main button is still
        // drawn while not selected.
        QVERIFY(lit(selection.copy(main)));
    }
};

QTEST_MAIN(SplashViewTest)
#include "SplashViewTest.moc"
