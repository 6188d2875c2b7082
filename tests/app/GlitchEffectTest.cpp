// The glitch on real widgets: below 0.01 the view is drawn untouched and no timer runs; above it
// bands slide sideways by at most 40 × amount pixels, inside the view's own bounds, the same way
// for every view at the same moment.

#include "panels/GlitchEffect.h"
#include "views/RowStrip.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <cmath>

using namespace halvane;

namespace {

// A picture whose every column differs, so any sideways shift shows.
class Stripes : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int x = 0; x < width(); ++x) p.fillRect(x, 0, 1, height(), QColor(x * 7 % 256, x * 13 % 256, 90));
    }
};

// The stripes inside a plain frame, with room around them. The effect tears the view it belongs
// to, as the terminal and the map set it up; `owned` false sets up one that belongs to nothing,
// which tears from one picture of the whole view.
struct Scene {
    QWidget frame;
    Stripes* stripes = new Stripes(&frame);
    GlitchEffect* effect;

    explicit Scene(bool owned = true, int height = 160) : effect(owned ? new GlitchEffect(stripes) : new GlitchEffect)
    {
        frame.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        frame.setPalette(palette);
        frame.resize(300, height + 40);
        stripes->setGeometry(50, 20, 200, height);
        stripes->setGraphicsEffect(effect);
    }

    QImage picture() { return frame.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

}  // namespace

class GlitchEffectTest : public QObject {
    Q_OBJECT

private slots:
    void theTimerRunsOnlyFromTheThreshold()
    {
        GlitchEffect effect;
        QVERIFY(!effect.animating());
        effect.setAmount(0.0099);
        QVERIFY(!effect.animating());
        effect.setAmount(0.01);
        QVERIFY(effect.animating());
        effect.setAmount(1.0);
        QVERIFY(effect.animating());
        effect.setAmount(0.0);
        QVERIFY(!effect.animating());
        // A negative or undefined amount is calm.
        effect.setAmount(-0.5);
        QVERIFY(!effect.animating());
        QCOMPARE(effect.amount(), 0.0);
        effect.setAmount(std::nan(""));
        QVERIFY(!effect.animating());
    }

    void belowTheThresholdTheViewIsUntouched()
    {
        Scene plain;
        plain.stripes->setGraphicsEffect(nullptr);
        Scene calm;
        calm.effect->setAmount(0.0099);
        QCOMPARE(calm.picture(), plain.picture());
    }

    void bandsCoverTheViewAndStayWithinReach_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("threshold") << 0.01;
        QTest::newRow("floor near VORAVEVI") << 0.3;
        QTest::newRow("full pulse") << 1.0;
    }

    void bandsCoverTheViewAndStayWithinReach()
    {
        QFETCH(double, amount);
        const double reach = GlitchEffect::maxShift * amount;
        bool anyShift = false;
        // A second of frames.
        for (int frame = 0; frame < 30; ++frame) {
            const double time = 512.0 + frame / 30.0;
            const auto bands = GlitchEffect::bands(time, amount, 400);
            int next = 0;
            for (const auto& band : bands) {
                QCOMPARE(band.top, next);
                QVERIFY(band.height > 0);
                QVERIFY(std::abs(band.shift) <= std::lround(reach));
                anyShift = anyShift || band.shift != 0;
                next += band.height;
            }
            QCOMPARE(next, 400);
        }
        QCOMPARE(anyShift, reach >= 1);
        QVERIFY(GlitchEffect::bands(512.0, 0.0099, 400).empty());
    }

    void viewsGlitchInStep()
    {
        const auto a = GlitchEffect::bands(77.7, 0.6, 300);
        const auto b = GlitchEffect::bands(77.7, 0.6, 300);
        QCOMPARE(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i].top, b[i].top);
            QCOMPARE(a[i].shift, b[i].shift);
        }
        // The next frame tears differently.
        const auto c = GlitchEffect::bands(77.7 + 1.0 / 30, 0.6, 300);
        bool differs = a.size() != c.size();
        for (size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].shift != c[i].shift;
        QVERIFY(differs);
    }

    void tearsDrawnStripByStripMatchOneWholePicture()
    {
        // A view many strips tall, torn strip by strip and torn from one picture of all of it,
        // in the same frame: the same bands, pixel for pixel, whichever part is drawn.
        const int height = 3 * RowStrip::rowsFor(200, 1.0, GlitchEffect::tallestBand) + 37;
        Scene strips(true, height), whole(false, height);
        strips.effect->setAmount(0.8);
        whole.effect->setAmount(0.8);
        for (const QRect part : {QRect(QPoint(0, 0), QSize(-1, -1)), QRect(0, 30, 300, 170), QRect(60, height / 2, 100, 41)}) {
            bool same = false;
            // The clock may turn a frame between two pictures: the pair is taken again.
            for (int attempt = 0; attempt < 20 && !same; ++attempt) {
                const QImage before = strips.frame.grab(part).toImage();
                const QImage torn = whole.frame.grab(part).toImage();
                const QImage after = strips.frame.grab(part).toImage();
                if (before != after) continue;
                QCOMPARE(before, torn);
                same = true;
            }
            QVERIFY(same);
        }
    }

    void aPulseTearsOnlyInsideTheView()
    {
        Scene plain;
        plain.stripes->setGraphicsEffect(nullptr);
        const QImage before = plain.picture();

        Scene torn;
        torn.effect->setAmount(1.0);
        const QImage after = torn.picture();
        QCOMPARE(after.size(), before.size());

        const QRect inside(50, 20, 200, 160);
        bool changed = false;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (inside.contains(x, y))
                    changed = changed || after.pixel(x, y) != before.pixel(x, y);
                else
                    QCOMPARE(after.pixel(x, y), before.pixel(x, y));
            }
        }
        QVERIFY(changed);
    }
};

QTEST_MAIN(GlitchEffectTest)
#include "GlitchEffectTest.moc"
