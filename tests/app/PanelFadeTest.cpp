// A panel drawn at part strength a strip at a time looks exactly as the same panel drawn whole
// into one picture and laid down at that strength: on the screen, in a picture of the screen,
// and where only part of it is drawn again.

#include "views/PanelFade.h"
#include "views/RowStrip.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <utility>

using namespace halvane;

namespace {

// Lettering in changing colours, many strips tall.
class Lines : public QWidget {
public:
    using QWidget::QWidget;
    QColor ink = QColor(240, 230, 120);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int y = 10; y < height(); y += 7) {
            p.setPen(QColor(ink.red(), (y * 3) % 256, ink.blue(), 200));
            p.drawText(QPointF(y % 23, y), QString("line %1 of the card").arg(y));
        }
    }
};

// A translucent rounded card with a solid block and the lettering over it.
class Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        block->setGeometry(20, 40, 200, 90);
        lines->setGeometry(40, 100, 300, 3 * RowStrip::rowsFor(400, 1.0, 1));
        resize(400, lines->geometry().bottom() + 20);
    }

    // Filled by its own drawing: a child the window takes for opaque leaves the ground under it
    // undrawn, whatever shows through it.
    class Block : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(30, 160, 90)); }
    };
    Block* block = new Block(this);
    Lines* lines = new Lines(this);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 60, 60, 140));
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
};

// A patterned ground with the card on it.
struct Scene {
    QWidget ground;
    Card* card = new Card(&ground);

    Scene()
    {
        ground.setAutoFillBackground(true);
        QPalette palette;
        palette.setBrush(QPalette::Window, QBrush(QColor(20, 40, 120), Qt::Dense4Pattern));
        ground.setPalette(palette);
        ground.resize(460, card->height() + 40);
        card->move(30, 20);
    }

    QImage screen() const
    {
        return ground.screen()->grabWindow(ground.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The window as first drawn, then once the lettering changed and only its part was drawn again.
    std::pair<QImage, QImage> shown()
    {
        ground.show();
        if (!QTest::qWaitForWindowExposed(&ground)) return {};
        QCoreApplication::processEvents();
        const QImage first = screen();
        card->lines->ink = QColor(90, 200, 250);
        card->update(QRect(50, 140, 200, 60));
        QCoreApplication::processEvents();
        const QImage second = screen();
        ground.hide();
        return {first, second};
    }
};

}  // namespace

class PanelFadeTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsAPanelFadedWhole_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::newRow("nearly gone") << 0.05;
        QTest::newRow("part way") << 0.37;
        QTest::newRow("nearly there") << 0.93;
        QTest::newRow("gone") << 0.0;
        QTest::newRow("whole") << 1.0;
    }

    void looksAsAPanelFadedWhole()
    {
        QFETCH(double, opacity);
        Scene whole, strips;
        auto* effect = new QGraphicsOpacityEffect;
        effect->setOpacity(opacity);
        whole.card->setGraphicsEffect(effect);
        PanelFade::on(strips.card)->setOpacity(opacity);

        // In a picture of the screen, all of it and a part across the card's edge.
        for (const QRect part : {QRect(QPoint(0, 0), QSize(-1, -1)), QRect(10, 70, 300, 150)})
            QCOMPARE(strips.ground.grab(part).toImage(), whole.ground.grab(part).toImage());

        // On the screen.
        const auto [wholeFirst, wholeSecond] = whole.shown();
        const auto [stripsFirst, stripsSecond] = strips.shown();
        QVERIFY(!wholeFirst.isNull());
        QCOMPARE(stripsFirst, wholeFirst);
        QCOMPARE(stripsSecond, wholeSecond);
        QCOMPARE(wholeFirst != wholeSecond, opacity > 0);
    }
};

QTEST_MAIN(PanelFadeTest)
#include "PanelFadeTest.moc"
