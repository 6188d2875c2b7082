// The window's backdrop, its CRT glass and the pulse: which glows each stage shows and where,
// the red glow of danger easing in only with effects, frame timers that run only while something
// moves in an active window, the scanline rows, and pictures of the backdrop to look at.

#include "support/ActiveWindow.h"
#include "support/Looks.h"
#include "support/Pictures.h"
#include "support/TestSettings.h"

#include "settings/PanelFrame.h"
#include "views/Background.h"
#include "views/CRTOverlay.h"
#include "views/Pulse.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QtTest>

#include <cmath>

using namespace halvane;
using namespace halvane::testing;

namespace {

// A widget on its own shown and active window.
template <typename W>
struct Shown {
    // QVERIFY in a constructor returns from the constructor only. The test that made the struct
    // still runs on, with the failure already recorded.
    Shown()
    {
        // The window is the widget's parent and deletes it, so the raw pointer holds for as long
        // as the struct does.
        widget = new W(&window);
        window.resize(400, 300);
        // Nothing lays the widget out, so it takes the window's size by hand before the first
        // show.
        widget->resize(window.size());
        QVERIFY(showActive(window));
    }

    QWidget window;
    W* widget = nullptr;
};

}  // namespace

class BackdropTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the expected glows for one stage, contrast, danger and time. The function
    // under test is static and takes its time as an argument, so no timer or window is needed.
    void glowsFollowTheStage()
    {
        struct Case {
            std::int64_t stage;
            bool hc;
            double danger;
            double t;
            // Centres of the palette glows, then the red glow's strength.
            std::vector<QPointF> centres;
            double red;
        };
        const double t = 7.3;
        // Worked for stage 3 at t = 7.3: the first centre moves to 0.25 + 0.05 × sin(1.825), about
        // 0.298, and the second to 0.7 + 0.08 × cos(1.46), about 0.709. At t = 0 the sine is 0 and
        // the cosine 1, hence 0.25 and 0.78. High contrast drops the palette glows and lowers the
        // red from 0.22 to 0.14, and half danger halves that to 0.07.
        const std::vector<Case> cases = {
            {0, false, 0, t, {}, 0},
            {0, false, 1, t, {}, 0.22},
            {1, false, 0, t, {{0.25, 0.15}}, 0},
            {2, false, 1, t, {{0.25, 0.15}}, 0.22},
            // At rest (effects off, or no time yet) stage 3 shows both glows at their home.
            {3, false, 0, 0, {{0.25, 0.15}, {0.78, 0.8}}, 0},
            {3, false, 0, t, {{0.25 + 0.05 * std::sin(0.25 * t), 0.15}, {0.7 + 0.08 * std::cos(t / 5), 0.8}}, 0},
            {3, true, 1, t, {}, 0.14},
            {1, true, 0.5, t, {}, 0.07},
        };
        for (const Case& c : cases) {
            const Theme theme = themed(c.stage, c.hc);
            const auto glows = Background::glows(theme, c.danger, c.t);
            // The red glow is in the list even at strength 0, and it comes last. The extra one
            // counts it, and glows.back() below relies on that order.
            QCOMPARE(glows.size(), c.centres.size() + 1);
            for (std::size_t i = 0; i < c.centres.size(); ++i) {
                // Only x drifts, through a sine or cosine, so it gets a tolerance. The heights are
                // constants and must match exactly.
                QVERIFY(std::abs(glows[i].centre.x() - c.centres[i].x()) < 1e-9);
                QCOMPARE(glows[i].centre.y(), c.centres[i].y());
            }
            if (!c.centres.empty()) {
                QCOMPARE(glows[0].color, withOpacity(theme.p().fg, 0.12));
                QCOMPARE(glows[0].radius, 700.0);
            }
            if (c.centres.size() > 1) {
                QCOMPARE(glows[1].color, withOpacity(theme.p().voice, 0.06));
                QCOMPARE(glows[1].radius, 600.0);
            }
            const Background::Glow& red = glows.back();
            QCOMPARE(red.centre, QPointF(0.7, 0.6));
            // QColor stores alpha in whole steps, so the strength read back is only close to the
            // one asked for.
            QVERIFY(std::abs(red.color.alphaF() - c.red) < 0.005);
        }
    }

    // Drift needs stage 3, normal contrast, effects on and an active window. The test takes these
    // away one at a time and checks that the timer stops, and that it starts again when they
    // return.
    void driftRunsOnlyWhileItMovesInAnActiveWindow()
    {
        Shown<Background> shown;
        Background& backdrop = *shown.widget;
        QVERIFY(!backdrop.drifting());
        backdrop.setTheme(themed(3));
        QVERIFY(backdrop.drifting());
        // In turn: a stage whose glow stands still, high contrast, which has no palette glows to
        // move, and effects turned off.
        for (const Theme& still : {themed(2), themed(3, true), themed(3, false, false)}) {
            backdrop.setTheme(still);
            QVERIFY(!backdrop.drifting());
        }
        backdrop.setTheme(themed(3));
        QVERIFY(backdrop.drifting());
        QWidget other;
        QVERIFY(activateInstead(other, shown.window));
        QVERIFY(!backdrop.drifting());
        shown.window.activateWindow();
        // Activation reaches the window through the event loop, so the restart is polled for.
        // Hiding below must stop the drift at once.
        QTRY_VERIFY(backdrop.drifting());
        shown.window.hide();
        QVERIFY(!backdrop.drifting());
    }

    void driftRedrawsBehindAPanelOnlyOnceItsStepsAddUpToAShade()
    {
        // The default look's cards let 38 % of the backdrop through: behind them every third
        // step of the drift is drawn, in the open every step.
        QCOMPARE(Background::stepsBehind(1 - double(themed(3).panel().alphaF())), 3);
        // The values fit one divided by the share let through, taken to a whole step and capped at
        // six. A share of 0.2 gives 5, 0.1 would give 10 but stops at 6, and 0 gives 6 as well.
        for (const auto& [show, steps] : std::vector<std::pair<double, int>>{{1, 1}, {0.6, 2}, {0.2, 5}, {0.1, 6}, {0, 6}})
            QCOMPARE(Background::stepsBehind(show), steps);

        QWidget window;
        window.resize(400, 300);
        // Sibling widgets stack in the order they are made, so the backdrop has to come before the
        // panel to lie behind it.
        auto* backdrop = new Background(&window);
        backdrop->resize(window.size());
        auto* panel = new PanelFrame(new QLabel("transcript"), &window);
        panel->setTheme(themed(3));
        panel->setGeometry(40, 30, 200, 200);
        QVERIFY(showActive(window));
        backdrop->setTheme(themed(3));
        QVERIFY(backdrop->drifting());
        // The first full paint must be over before the filters go in, or it would count as a
        // redraw made by a step.
        QTest::qWait(50);  // the first picture

        // Collects the region of each paint event its widget receives. It returns false so that
        // the event still reaches the widget and the painting goes on as usual.
        struct Meter : QObject {
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
            QRegion painted;
        } backdropPaints, panelPaints;
        backdrop->installEventFilter(&backdropPaints);
        panel->installEventFilter(&panelPaints);
        // Twelve pixels in from each edge keeps clear of the rounded corners, which are redrawn at
        // every step. The backdrop starts at the window's origin, so this rectangle serves in its
        // coordinates too.
        const QRect inside = panel->geometry().adjusted(12, 12, -12, -12);
        int behind = 0;
        for (int step = 0; step < 6; ++step) {
            // Both regions start empty at each step, so what is found below belongs to this step
            // alone.
            backdropPaints.painted = panelPaints.painted = QRegion();
            backdrop->step();
            QTRY_VERIFY(!backdropPaints.painted.isEmpty());
            // The open ground is drawn at every step, the rounded corners of the card included.
            QVERIFY(backdropPaints.painted.contains(QRect(0, 0, 400, 30)));
            QVERIFY(backdropPaints.painted.contains(QPoint(40, 30)));
            if (backdropPaints.painted.intersects(inside)) {
                ++behind;
                // A redraw behind the card must cover all of its inside, since a partial one would
                // leave old and new shades side by side.
                QVERIFY(backdropPaints.painted.contains(inside));
            } else {
                // The card and what it holds are left alone, but for its open corners.
                QVERIFY(!panelPaints.painted.intersects(inside.translated(-panel->pos())));
            }
        }
        // With a card that lets 38 % through, every third step is drawn behind it, so six steps
        // give two redraws.
        QCOMPARE(behind, 2);
    }

    void dangerEasesInOnlyWithEffects()
    {
        Background backdrop;
        backdrop.setTheme(themed(1, false, true));
        backdrop.setDanger(true);
        // Read straight after the switch, a low level shows that the red has only begun to rise.
        // The next line then waits for it to arrive.
        QVERIFY(backdrop.dangerLevel() < 0.5);
        QTRY_COMPARE(backdrop.dangerLevel(), 1.0);
        backdrop.setDanger(false);
        QTRY_COMPARE(backdrop.dangerLevel(), 0.0);

        backdrop.setTheme(themed(1, false, false));
        backdrop.setDanger(true);
        // With effects off the level must jump, so it is compared at once with no waiting. It
        // starts from 0 because the fade above was waited out.
        QCOMPARE(backdrop.dangerLevel(), 1.0);
        backdrop.setDanger(false);
        QCOMPARE(backdrop.dangerLevel(), 0.0);
    }

    void scanlinesEveryThirdRowFromTheSecond()
    {
        struct Case {
            double height;
            std::vector<double> tops;
        };
        // A scanline is one unit high and is drawn only if it fits whole. Height 2 has no room for
        // the row from 2 to 3, height 5 would need 6 for its second row, and height 9 just holds
        // the row from 8 to 9.
        for (const Case& c : {Case{2, {}}, Case{3, {2}}, Case{5, {2}}, Case{9, {2, 5, 8}}}) {
            const QPainterPath path = CRTOverlay::scanlines(40, c.height);
            std::vector<double> tops;
            for (const QPolygonF& rect : path.toFillPolygons()) {
                QCOMPARE(rect.boundingRect().height(), 1.0);
                QCOMPARE(rect.boundingRect().width(), 40.0);
                tops.push_back(rect.boundingRect().top());
            }
            // The order in which the path hands out its polygons is no part of the check, so the
            // tops are sorted first.
            std::sort(tops.begin(), tops.end());
            QCOMPARE(tops, c.tops);
        }
        QCOMPARE(CRTOverlay::scanlineOpacity(0), 0.32);
        QCOMPARE(CRTOverlay::scanlineOpacity(1), 0.22);
        QCOMPARE(CRTOverlay::scanlineOpacity(3), 0.22);

        // Drawn over white: the scanline rows darken, the rows between stay as they were near the
        // middle, and the vignette darkens the far corners.
        QImage image(2400, 1600, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            CRTOverlay::paint(painter, QRectF(image.rect()), 0);
        }
        const QColor line = image.pixelColor(1200, 800);  // 800 = 2 + 3 × 266
        const QColor gap = image.pixelColor(1200, 801);
        // Stage 0 draws its lines at opacity 0.32, and over white that leaves 1 − 0.32 = 0.68.
        QVERIFY(std::abs(line.valueF() - 0.68) < 0.02);
        QCOMPARE(gap, QColor(Qt::white));
        // Row 1 lies above the first scanline, so the darkness here comes from the vignette alone.
        QVERIFY(image.pixelColor(1, 1).valueF() < 0.3);
    }

    void layersOnScreenLookAsTheirPaintDraws()
    {
        // The glass and the backdrop keep their wide gradients in small pictures stretched when
        // drawn: on screen each looks as its paint draws it, within three shades of 255, at the
        // window's first frame, at later ones, after a new stage and after a new size; and each
        // picture holds a sixteenth of the window's pixels.
        QWidget host;
        // The host paints itself white because the expected image also starts white, and both
        // layers are blended over that ground.
        host.setAutoFillBackground(true);
        QPalette white = host.palette();
        white.setColor(QPalette::Window, Qt::white);
        host.setPalette(white);
        host.resize(1280, 800);
        auto* backdrop = new Background(&host);
        backdrop->setGeometry(host.rect());
        // With effects off the danger reaches full strength at once and nothing drifts, which
        // matches the danger of 1 and time of 0 given to the paint below.
        backdrop->setTheme(themed(1, false, false));
        backdrop->setDanger(true);
        auto* overlay = new CRTOverlay(&host);
        overlay->setGeometry(host.rect());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        struct Step {
            std::int64_t stage;
            QSize size;
        };
        // The first step repeats the starting state, the next two change only the stage, and the
        // last changes the size to one that four does not divide.
        for (const Step& at : {Step{1, {1280, 800}}, Step{2, {1280, 800}}, Step{0, {1280, 800}}, Step{2, {1001, 613}}}) {
            host.resize(at.size);
            backdrop->setGeometry(host.rect());
            overlay->setGeometry(host.rect());
            backdrop->setTheme(themed(at.stage, false, false));
            overlay->setStage(at.stage);
            const QImage shown = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QImage expected(host.size(), QImage::Format_RGB32);
            expected.fill(Qt::white);
            {
                QPainter painter(&expected);
                // Backdrop first and glass second, the order in which the two child widgets are
                // stacked.
                Background::paint(painter, QRectF(expected.rect()), backdrop->theme(), 1, 0);
                CRTOverlay::paint(painter, QRectF(expected.rect()), at.stage);
            }
            // The loop runs over the bounds of one image and reads both, so equal sizes must be
            // settled first.
            QCOMPARE(shown.size(), expected.size());
            int worst = 0;
            for (int y = 0; y < shown.height(); ++y) {
                // Both images are Format_RGB32, four bytes a pixel, which is what lets a row be
                // read as QRgb.
                const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
                for (int x = 0; x < shown.width(); ++x) {
                    // Keeps the largest difference in any one channel, so a single bad pixel is
                    // enough to fail.
                    worst = std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                      std::abs(qBlue(a[x]) - qBlue(b[x]))});
                }
            }
            QVERIFY2(worst <= 3, qPrintable(QString("%1 shades apart").arg(worst)));
        }
        for (const QPixmap& picture : {backdrop->drawnPicture(), overlay->vignettePicture()})
            QCOMPARE(picture.size(), QSize(251, 154));  // 1001 × 613 a quarter each way, rounded up
    }

    void decorationTakesNoInputAndIsNotRead()
    {
        Background backdrop;
        CRTOverlay overlay;
        for (QWidget* layer : std::initializer_list<QWidget*>{&backdrop, &overlay}) {
            QVERIFY(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
            QCOMPARE(layer->focusPolicy(), Qt::NoFocus);
            // The layers are still known to accessibility, but a reader is told they are invisible
            // and finds no name to speak.
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(layer);
            QVERIFY(reader);
            QVERIFY(reader->state().invisible);
            QVERIFY(reader->text(QAccessible::Name).isEmpty());
        }
    }

    void pulseBreathesOnlyWhenOnAndActive()
    {
        struct Case {
            double t;
            double opacity;
        };
        // One beat lasts 2.2 seconds: full at the start, 0.45 halfway, and at a quarter the
        // midpoint (1 + 0.45) / 2 = 0.725. The case 400 beats later shows that the shape holds
        // after a long run.
        for (const Case c : {Case{0, 1.0}, Case{2.2, 1.0}, Case{1.1, 0.45}, Case{2.2 * 400 + 1.1, 0.45}, Case{0.55, 0.725}})
            QVERIFY(std::abs(Pulse::opacityAt(c.t) - c.opacity) < 1e-9);

        Shown<QLabel> shown;
        auto* pulse = new Pulse(shown.widget);
        // The pulse installs itself as the label's graphics effect, and a widget owns its effect,
        // so the test never deletes it.
        QCOMPARE(shown.widget->graphicsEffect(), pulse);
        QVERIFY(!pulse->beating());
        QVERIFY(!pulse->isEnabled());

        pulse->setOn(true);
        QVERIFY(pulse->beating());
        QVERIFY(pulse->isEnabled());
        // The phase depends on when the pulse is read, so only its range can be checked.
        QVERIFY(pulse->opacity() >= 0.45 && pulse->opacity() <= 1.0);
        QWidget other;
        QVERIFY(activateInstead(other, shown.window));
        QVERIFY(!pulse->beating());
        shown.window.activateWindow();
        QTRY_VERIFY(pulse->beating());

        pulse->setOn(false);
        QVERIFY(!pulse->beating());
        QVERIFY(!pulse->isEnabled());
        // Switching off must bring the opacity back to full, whatever point of the beat it stopped
        // at.
        QCOMPARE(pulse->opacity(), 1.0);
    }

    void picturesOfTheBackdrop()
    {
        TestStore store;
        const auto settings = store.settings();
        struct Shot {
            std::int64_t stage;
            bool danger;
            const char* file;
        };
        for (const Shot shot : {Shot{0, false, "backdrop-stage0.png"}, Shot{1, false, "backdrop-stage1.png"},
                                Shot{3, true, "backdrop-stage3-danger.png"}}) {
            const Theme theme(shot.stage, *settings);
            QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            // Time 0 puts the glows at their home, so the picture does not depend on when it is
            // taken.
            Background::paint(painter, QRectF(image.rect()), theme, shot.danger ? 1 : 0, 0);
            CRTOverlay::paint(painter, QRectF(image.rect()), shot.stage);
            // The painter has to finish with the image before the image is handed on.
            painter.end();
            QVERIFY(keepPicture(image, shot.file));
        }
    }
};

// The class is declared in a .cpp file, so the code moc generates for it is included here, after
// the declaration. Without it the Q_OBJECT members would have no definitions.
QTEST_MAIN(BackdropTest)
#include "BackdropTest.moc"
