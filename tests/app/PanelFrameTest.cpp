/*
 * Builds panel frames under chosen themes and checks the header's parts and colours, the layout
 * around the content, and the pixels the card leaves. Layout and click checks show the frame and
 * wait until it is exposed. Pixel checks render it into an image cleared to transparent, so
 * whatever the card leaves unpainted reads as alpha 0. Each test makes its own frame; the fonts
 * registered at the start are what the tests have in common.
 */
#include "support/Pictures.h"

#include "platform/GameFont.h"
#include "platform/Symbols.h"
#include "settings/PanelFrame.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

using namespace halvane;

namespace {

// Sets light from the appearance through isLight, so a test cannot ask for a theme in which the
// two disagree. Fields not set here keep the defaults of Theme.
Theme theme(std::int64_t stage, bool hc = false, Appearance appearance = Appearance::dark, double scale = 1.0)
{
    Theme t;
    t.stage = stage;
    t.hc = hc;
    t.appearance = appearance;
    t.light = isLight(appearance);
    t.textScale = scale;
    return t;
}

// Two decimals of alpha hide the rounding QColor applies when it stores a fraction, so an opacity
// can be written as 0.45 in a table row.
QString hex(const QColor& color)
{
    return color.name(QColor::HexRgb).toUpper() + "@" + QString::number(color.alphaF(), 'f', 2);
}

}  // namespace

// QtTest runs the private slots in order; a slot whose name ends in _data fills the table for its
// namesake, which then runs once per row.
class PanelFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests, so the header sizes they measure come from the game's own
    // fonts.
    void initTestCase() { GameFont::registerFonts(); }

    void headerColourFollowsContrastStageAndAppearance_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("hc");
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stage 0 dark") << 0 << false << int(Appearance::dark) << "#7D9B8E@0.45";
        // Below zero the fixed stage 0 colour still holds, so a test for exactly zero in
        // headerColor would fail here.
        QTest::newRow("negative stage") << -2 << false << int(Appearance::dark) << "#7D9B8E@0.45";
        QTest::newRow("stage 1 dark") << 1 << false << int(Appearance::dark) << hex(withOpacity(theme(1).p().fg, 0.45));
        QTest::newRow("stage 2 light") << 2 << false << int(Appearance::light)
                                       << hex(withOpacity(theme(2, false, Appearance::light).p().fg, 0.7));
        // Stage 0 again, yet the foreground at 0.85 is expected: high contrast has to be decided
        // before the stage.
        QTest::newRow("high contrast") << 0 << true << int(Appearance::dark)
                                       << hex(withOpacity(theme(0, true).p().fg, 0.85));
    }

    void headerColourFollowsContrastStageAndAppearance()
    {
        QFETCH(int, stage);
        QFETCH(bool, hc);
        QFETCH(int, appearance);
        QFETCH(QString, expected);
        QCOMPARE(hex(PanelFrame::headerColor(theme(stage, hc, Appearance(appearance)))), expected);
    }

    void headerHoldsOnlyWhatIsGiven()
    {
        PanelFrame frame(new QLabel("content"));
        frame.setTheme(theme(1));
        frame.setTitle("RAVI://TERMINAL");
        QCOMPARE(frame.title(), QString("RAVI://TERMINAL"));
        QVERIFY(!frame.trailing());
        QVERIFY(!frame.accessoryButton());

        int pressed = 0;
        frame.setTrailing(QString("00:42"));
        frame.setAccessory(PanelAccessory{"gearshape", "Settings", [&] { ++pressed; }});
        frame.resize(400, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.trailing(), std::optional<QString>("00:42"));
        QAbstractButton* button = frame.accessoryButton();
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QString("Settings"));
        QCOMPARE(button->toolTip(), QString("Settings"));
        // The click is delivered before mouseClick returns, so the count can be read at once.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        // The icon sits at the right end, inside the header's padding.
        const QRect icon = button->geometry().translated(button->parentWidget()->pos());
        // QRect::right() is the last column inside the rectangle, hence the 1 added to compare it
        // with a width.
        QCOMPARE(icon.right() + 1, frame.width() - PanelFrame::headerPaddingX);

        // An empty optional takes a part away again, and the button must be gone from the accessor
        // at once, without a turn of the event loop.
        frame.setAccessory(std::nullopt);
        frame.setTrailing(std::nullopt);
        QVERIFY(!frame.accessoryButton());
        QVERIFY(!frame.trailing());
    }

    void contentFillsBelowTheHeaderAndRule()
    {
        auto* content = new QLabel("content");
        PanelFrame frame(content);
        frame.setTheme(theme(1));
        frame.setTitle("STATUS");
        frame.resize(380, 260);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.content(), content);
        QCOMPARE(content->width(), 380);
        // A frame 260 tall has rows 0 to 259, and bottom() names the last of them, so the content
        // reaches the foot with no gap.
        QCOMPARE(content->geometry().bottom(), 259);
        // The header is at least its top and bottom padding plus a line of text, so the content
        // has to start lower than the two paddings alone.
        QVERIFY(content->y() > 2 * PanelFrame::headerPaddingY);
    }

    void headerFontScalesButPaddingAndTrackingDoNot()
    {
        PanelFrame frame(new QWidget);
        frame.setTheme(theme(1, false, Appearance::dark, 1.45));
        frame.setTitle("FEED");
        frame.setAccessory(PanelAccessory{"xmark", "Done", [] {}});
        // Finds the first label in the frame. The content is a plain QWidget here so that it
        // cannot be taken for the title.
        auto* title = frame.findChild<QLabel*>();
        QVERIFY(title);
        const QFont font = title->font();
        QCOMPARE(font.letterSpacing(), PanelFrame::headerTracking);
        // At scale 1.45 a base of 10 gives 14.5.
        QCOMPARE(QFontInfo(font).pixelSize(), 15);  // 14.5 rounded by the font engine
        // At the same scale a base of 12 gives 17.4. Rounding up keeps the icon from being cut
        // short.
        QCOMPARE(frame.accessoryButton()->height(), 18);  // 17.4 rounded up
        // The leading padding is added after the icon is scaled and rounded, so it stays the same
        // at every text size.
        QCOMPARE(frame.accessoryButton()->width(), 18 + PanelFrame::iconLeadingPadding);
    }

    void drawsTheCardWithItsBorderInside()
    {
        PanelFrame frame(new QWidget);
        const Theme look = theme(1, true);
        frame.setTheme(look);
        frame.setTitle("MAP");
        frame.setTrailing(QString("VOSTRAL CORP // LAB-7"));
        frame.setAccessory(PanelAccessory{"gearshape", "Settings", [] {}});
        frame.resize(420, 240);
        // A new QImage holds undefined pixels; without the fill below, the corner check would read
        // noise.
        QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        frame.render(&image, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        QVERIFY(testing::keepPicture(image, "panel-frame.png"));
        // Corners outside the rounded card stay clear; the middle of the left edge carries the
        // visible half of the border, the inside the opaque fill.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QColor edge = image.pixelColor(0, 120);
        const QColor inside = image.pixelColor(200, 200);
        // The point lies over the content, but a plain child QWidget paints no background of its
        // own, so the card's fill shows through it.
        QCOMPARE(inside.rgba(), look.panel().rgba());
        QVERIFY(edge != inside);
    }

    void theCardsEdgeIsWhatTracingItWholeDraws_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hc");
        // Even by even, even by odd and odd by odd, so that edges and corners laid down separately
        // have to meet at either parity.
        for (const QSize size : {QSize(834, 768), QSize(380, 131), QSize(97, 61)}) {
            const QString name = QString("%1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(name)) << size << false;
            QTest::newRow(qPrintable(name + " high contrast")) << size << true;
        }
    }

    void theCardsEdgeIsWhatTracingItWholeDraws()
    {
        // The card's fill and outline are laid down a straight edge or a corner at a time: along
        // its rim they are, pixel for pixel, the card traced and filled whole, the outline clipped
        // to the card.
        QFETCH(QSize, size);
        QFETCH(bool, hc);
        PanelFrame frame(new QWidget);
        const Theme look = theme(2, hc);
        frame.setTheme(look);
        frame.resize(size);
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        frame.render(&drawn, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        QImage traced(size, QImage::Format_ARGB32_Premultiplied);
        traced.fill(Qt::transparent);
        {
            // The inner block ends this painter before the traced pixels are read.
            QPainter painter(&traced);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath card;
            card.addRoundedRect(QRectF(traced.rect()), PanelFrame::cornerRadius, PanelFrame::cornerRadius);
            painter.fillPath(card, look.panel());
            // Set after the fill, so it cuts only the outline. The pen is centred on the path, so
            // the outer half of its width falls away and half of borderWidth stays visible.
            painter.setClipPath(card);
            QPen pen(look.border(), PanelFrame::borderWidth(look), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.drawPath(card);
        }
        // The header's rule crosses the card under the header: the rim is compared above it, in
        // the top corners, and below it.
        const int rim = int(PanelFrame::cornerRadius) + 2;
        // Rows from rim to 39 are left out, as the header's rule falls among them. No title is
        // set, so no lettering reaches the top corners.
        const int below = 40;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // A band three pixels deep on each side: at 97 by 61 that is columns 0 to 2 and 94
                // to 96, rows 0 to 2 and 58 to 60.
                const bool nearEdge = x < 3 || y < 3 || x >= size.width() - 3 || y >= size.height() - 3;
                const bool inCorner = (x < rim || x >= size.width() - rim) && (y < rim || y >= size.height() - rim);
                if ((!nearEdge && !inCorner) || (y >= rim && y < below)) continue;
                QVERIFY2(drawn.pixel(x, y) == traced.pixel(x, y), qPrintable(QString("at %1,%2").arg(x).arg(y)));
            }
    }

    void contentIsClippedToTheRoundedCard()
    {
        // Content that paints every pixel of its rectangle, to the card's foot.
        auto* content = new QWidget;
        // Makes a plain QWidget fill its whole rectangle with the palette's Window colour, square
        // corners included, so only the frame's clip can keep them clear.
        content->setAutoFillBackground(true);
        QPalette red = content->palette();
        red.setColor(QPalette::Window, Qt::red);
        content->setPalette(red);
        PanelFrame frame(content);
        frame.setTheme(theme(1));
        frame.setTitle("FEED");
        frame.resize(300, 200);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Moved and resized, as the board does, the clip follows.
        frame.resize(320, 180);
        // Lets anything the resize has queued run before the picture is taken.
        QApplication::processEvents();
        QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        frame.render(&image, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const auto red_ = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::red); };
        const int w = image.width(), h = image.height();
        QVERIFY(red_(w / 2, h - 20));  // the content shows
        // Only the lower corners are tried, since the header lies between the content and the
        // upper ones. At 320 by 180 the points are (0,179), (319,179), (1,178) and (318,178).
        for (const QPoint corner : {QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)})
            QVERIFY2(qAlpha(image.pixel(corner)) == 0,
                     qPrintable(QString("content painted outside the card at %1,%2").arg(corner.x()).arg(corner.y())));
    }

    void everySymbolDrawsSomething()
    {
        for (const char* name : {"gearshape", "xmark", "lightbulb.fill", "lightbulb.slash", "chevron.right", "cursorarrow"}) {
            QVERIFY(hasSymbol(name));
            QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paintSymbol(painter, name, QRectF(0, 0, 24, 24), Qt::white);
            // The painter is still in scope while the pixels are counted, so it is ended by hand.
            painter.end();
            int inked = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) inked += qAlpha(image.pixel(x, y)) > 0;
            // Any alpha above 0 counts, soft edges included; more than 20 of the 576 pixels rules
            // out a symbol that leaves only a speck.
            QVERIFY2(inked > 20, name);
        }
        // Shows that hasSymbol can say no, without which its yes for the names above would prove
        // nothing.
        QVERIFY(!hasSymbol("unknown"));
    }
};

// Creates the application object that widgets need before running the tests. Q_OBJECT stands in a
// .cpp file here, so the moc output is included after the class.
QTEST_MAIN(PanelFrameTest)
#include "PanelFrameTest.moc"
