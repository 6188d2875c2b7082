#pragma once
// Measures every text a window draws against what lies under it, as WCAG does: each text's colour
// (with its pen's, painter's and fading parents' opacity) over the colour around it in the finished
// picture, as a contrast ratio. Large text (24 px, or 18.7 px bold) needs 3:1, the rest 4.5:1.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

namespace halvane::testing {

struct TextSample {
    QString text;
    QString widget;  // the class that drew it
    QRectF rect;     // in the window's coordinates
    QColor ink;      // the text's colour as composed over the ground
    QColor ground;
    bool large = false;
    double ratio = 0;
};

// WCAG's contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// Every visible text of `window` (shown, laid out) with its contrast.
QList<TextSample> measureTexts(QWidget& window);

// The samples below the ratio they need, one line each; empty when all pass.
QStringList failingTexts(const QList<TextSample>& samples);

}  // namespace halvane::testing
