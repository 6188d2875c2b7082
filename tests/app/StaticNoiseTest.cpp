// The static of an absent signal: a fixed pattern with effects off, a new pattern every eighth of
// a second otherwise, a flicker that runs only while it is shown in an active window, and dots in
// the dim colour of the look.

#include "support/ActiveWindow.h"

#include "panels/StaticNoise.h"
#include "settings/Palette.h"

#include <QImage>
#include <QVBoxLayout>
#include <QtTest>

// Builds a StaticNoise widget under chosen themes and checks three things it exposes: the seed,
// the grabbed picture and the animating state. The tests of seeds, dots and colours need no shown
// window. The flicker test needs a real active one, and it spins the event loop to let activation
// changes arrive. Registering Theme as a metatype lets a data table carry whole themes in a
// column.
Q_DECLARE_METATYPE(halvane::Theme)

using namespace halvane;
using namespace halvane::testing;

namespace {

// The light flag is derived from the appearance, so a test can't build a theme in which the two
// disagree.
Theme look(bool effects, std::int64_t stage = 0, Appearance appearance = Appearance::dark, bool hc = false)
{
    Theme theme;
    theme.effects = effects;
    theme.stage = stage;
    theme.appearance = appearance;
    theme.light = appearance == Appearance::light;
    theme.hc = hc;
    return theme;
}

// Converting to one fixed format makes two pictures comparable pixel by pixel, whatever format the
// platform's grab returns.
QImage picture(StaticNoise& noise)
{
    return noise.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class StaticNoiseTest : public QObject {
    Q_OBJECT

private slots:
    void theStillPatternIsAlwaysTheSame()
    {
        StaticNoise::Dots dots(StaticNoise::stillSeed);
        const QSizeF size(1000, 500);
        // These points pin the generator itself. As fractions of the 1000 by 500 area, the first
        // dot lies 0.4774 across and 0.4153 down, so changing the seed or the arithmetic fails
        // here.
        const std::vector<QPointF> expected{{477.4, 207.65}, {119.6, 143.5}, {103.4, 489.75}};
        for (const QPointF& point : expected) {
            const QPointF dot = dots.next(size);
            QVERIFY2(std::abs(dot.x() - point.x()) < 1e-9 && std::abs(dot.y() - point.y()) < 1e-9,
                     qPrintable(QString("%1, %2").arg(dot.x()).arg(dot.y())));
        }

        StaticNoise noise;
        noise.resize(300, 120);
        noise.setTheme(look(false));
        QCOMPARE(noise.seed(), StaticNoise::stillSeed);
        const QImage first = picture(noise);
        QVERIFY(first != QImage(first.size(), first.format()));
        // Two paints must match, so each paint has to start its dots again from the seed instead
        // of continuing the sequence.
        QCOMPARE(picture(noise), first);
    }

    void aNewSeedEveryEighthOfASecond_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("same");
        const double t = 8.1e8;  // a time in 2026
        QTest::newRow("same eighth") << t << t + 0.1 << true;
        QTest::newRow("next eighth") << t << t + 0.125 << false;
        QTest::newRow("a second later") << t << t + 1.0 << false;
        // Times below zero share one seed. Scaled by eight these two would be -40 and -4, and an
        // unsigned seed can hold neither.
        QTest::newRow("before 2001, both") << -5.0 << -0.5 << true;
    }

    void aNewSeedEveryEighthOfASecond()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, same);
        QCOMPARE(StaticNoise::seedAt(a) == StaticNoise::seedAt(b), same);
        // Pins the scale as well as the changes: 8.1e8 seconds times 8 is 6,480,000,000, which no
        // longer fits in 32 bits.
        QCOMPARE(StaticNoise::seedAt(8.1e8), std::uint64_t(8.1e8 * 8));
    }

    void flickersOnlyWhileShownInAnActiveWindow()
    {
        QWidget window;
        auto* noise = new StaticNoise;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(noise);
        noise->setTheme(look(true));
        window.resize(300, 200);
        QVERIFY(showActive(window));
        QVERIFY(noise->animating());
        // The picture is the one of this eighth of a second, or of the one just gone when a new
        // eighth began between its last frame and this look.
        const std::uint64_t now = StaticNoise::seedAt(StaticNoise::clock());
        QVERIFY2(noise->seed() == now || noise->seed() + 1 == now, qPrintable(QString::number(noise->seed())));

        QWidget other;
        QVERIFY(activateInstead(other, window));
        // Activation reaches the widget through events, so this polls instead of checking at once.
        QTRY_VERIFY(!noise->animating());
        // Paused, the picture stays as it was.
        const std::uint64_t paused = noise->seed();
        // 300 ms spans at least two changes of an eighth (125 ms), so a flicker still running
        // would show up as a new seed.
        QTest::qWait(300);
        QCOMPARE(noise->seed(), paused);
        window.activateWindow();
        QTRY_VERIFY(noise->animating());
        // Running again isn't enough: the seed must also move on from the paused one, which may
        // take until the next frame.
        QTRY_VERIFY(noise->seed() != paused);

        // Hiding, showing and a theme change take effect within the call, so the checks from here
        // on don't wait.
        noise->hide();
        QVERIFY(!noise->animating());
        noise->show();
        QVERIFY(noise->animating());
        noise->setTheme(look(false));
        QVERIFY(!noise->animating());
        QCOMPARE(noise->seed(), StaticNoise::stillSeed);
    }

    void dotsTakeTheDimColourOfTheLook_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QColor>("dim");
        QTest::newRow("dark, stage 0") << look(true) << Palette::monoDim();
        QTest::newRow("light, stage 0") << look(true, 0, Appearance::light) << Palette::monoDimLight();
        QTest::newRow("light, stage 1") << look(true, 1, Appearance::light) << Palette::light().dim;
        // High contrast wins over the first stage: the dim colour comes from its palette, not from
        // the monochrome pair.
        QTest::newRow("high contrast, stage 0") << look(true, 0, Appearance::dark, true) << Palette::highContrast().dim;
    }

    void dotsTakeTheDimColourOfTheLook()
    {
        QFETCH(Theme, theme);
        QFETCH(QColor, dim);
        StaticNoise noise;
        noise.setTheme(theme);
        QCOMPARE(noise.dotColor(), withOpacity(dim, StaticNoise::dotOpacity));
    }

    void anEmptyAreaDrawsNothing()
    {
        StaticNoise noise;
        noise.setTheme(look(false));
        noise.resize(0, 0);
        QVERIFY(noise.grab().isNull());
        StaticNoise::Dots dots(1);
        // A dot's place scales with the area, so a zero size puts it at the origin; a NaN from
        // dividing by the size would fail the comparison.
        QCOMPARE(dots.next(QSizeF(0, 0)), QPointF(0, 0));
    }
};

QTEST_MAIN(StaticNoiseTest)
#include "StaticNoiseTest.moc"
