// Glowing text drawn with one faint picture laid around it is, pixel for pixel, the text drawn
// nine times: in every face of the game's font, italic letters leaning into each other included,
// at whole and fractional pixel ratios, with and without glow.

#include "platform/GameFont.h"
#include "settings/Theme.h"
#include "views/GlowingText.h"

#include <QPainter>
#include <QPixmap>
#include <QTextLayout>
#include <QtTest>

#include <cmath>

using namespace halvane;

namespace {

// The halo as it was first drawn: the text itself, eight times around, then once in full.
QImage drawnNineTimes(const QTextLayout& layout, QSize size, qreal ratio, const QColor& colour, int radius)
{
    QPixmap target(size * ratio);
    target.setDevicePixelRatio(ratio);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor halo = colour;
    halo.setAlphaF(float(haloStrength));
    painter.setPen(halo);
    if (radius > 0)
        for (int dx = -radius; dx <= radius; dx += radius)
            for (int dy = -radius; dy <= radius; dy += radius)
                if (dx || dy) layout.draw(&painter, QPointF(radius + dx, radius + dy));
    painter.setPen(colour);
    layout.draw(&painter, QPointF(radius, radius));
    painter.end();
    return target.toImage();
}

}  // namespace

class GlowingTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { GameFont::registerFonts(HALVANE_FONT_DIR); }

    void oneFaintPictureLooksAsTheTextDrawnNineTimes()
    {
        const Theme theme;
        const QString text = QString::fromUtf8("ravi@lab:~$ read readme.txt — ação, VORAVEVI wm//Ww %&@ 0123");
        struct Face {
            QFont::Weight weight;
            bool italic;
            double size;
        };
        const Face faces[] = {{QFont::Normal, false, 13}, {QFont::Bold, false, 13}, {QFont::Medium, false, 18},
                              {QFont::Normal, true, 13}, {QFont::Bold, true, 24}};
        for (const Face& face : faces)
            for (const qreal ratio : {1.0, 2.0, 1.25, 1.5})
                for (const int radius : {0, 2, 3}) {
                    QTextLayout layout(text, theme.monoFont(face.size, face.weight, face.italic));
                    layout.beginLayout();
                    QTextLine line = layout.createLine();
                    line.setLineWidth(300);  // wraps onto a second row
                    QTextLine next = layout.createLine();
                    next.setLineWidth(300);
                    next.setPosition(QPointF(0, line.height() + 4));
                    layout.endLayout();
                    const QSize size(300 + 2 * radius, int(std::ceil(next.y() + next.height())) + 2 * radius);
                    const QColor colour(120, 255, 170);

                    QPixmap glowing(size * ratio);
                    glowing.setDevicePixelRatio(ratio);
                    glowing.fill(Qt::transparent);
                    drawGlowing(glowing, layout, colour, radius);
                    if (glowing.toImage() != drawnNineTimes(layout, size, ratio, colour, radius))
                        QFAIL(qPrintable(QString("weight %1, italic %2, ratio %3, radius %4: the glow differs")
                                             .arg(face.weight).arg(face.italic).arg(ratio).arg(radius)));
                }
    }
};

QTEST_MAIN(GlowingTextTest)
#include "GlowingTextTest.moc"
