/*
 * Renders the window in two passes: once as a finished picture at double resolution, then widget
 * by widget into a paint device that keeps only the text calls. Each text kept is placed in window
 * coordinates, its ground is sampled from the picture around that place, and its ink is blended
 * over that ground before the two give a ratio. The picture must come first, because child effects
 * are switched off for the second pass and back on at the end.
 */
#include "support/TextContrast.h"

#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QPointer>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace halvane::testing {

namespace {

// Undoes the sRGB encoding of one channel, 0 to 1, since luminance adds up only in linear light:
// an encoded 0.5 becomes about 0.214.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// A paint device that draws nothing and writes down every text item with its place and pen.
class TextRecorder final : public QPaintDevice {
public:
    struct Item {
        QString text;
        QRectF rect;
        QColor pen;
        double opacity;
        double pixelSize;
        bool bold;
    };

    explicit TextRecorder(QSize size) : size_(size), engine_(*this) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    QList<Item> items;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        // Millimetres at 96 dpi in whole numbers, 25.4 / 96 scaled by ten: 1280 px give 338 mm.
        // This has to agree with the dpi answers below.
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& state) override
        {
            // Only the flagged parts of the state are valid to read, so the rest keeps its value
            // from earlier calls.
            const QPaintEngine::DirtyFlags dirty = state.state();
            if (dirty & DirtyTransform) transform_ = state.transform();
            if (dirty & DirtyPen) pen_ = state.pen().color();
            if (dirty & DirtyOpacity) opacity_ = state.opacity();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QString text = item.text().trimmed();
            if (text.isEmpty() || pen_.alpha() == 0 || opacity_ <= 0) return;
            // `p` lies on the baseline, so the box starts one ascent above it: baseline 20, ascent
            // 12 and descent 3 give a box from 8 to 23.
            const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            const QFont font = item.font();
            // A font set in points reports a pixel size of -1, so points are converted at the
            // device's 96 dpi: 12 pt is 16 px. The painter's vertical scale is applied on the next
            // line.
            const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
            device_.items.append({text, transform_.mapRect(box), pen_, opacity_, px * transform_.m22(),
                                  font.weight() >= QFont::Bold});
        }

    private:
        TextRecorder& device_;
        QTransform transform_;
        QColor pen_ = Qt::black;
        double opacity_ = 1;
    };

    QSize size_;
    mutable Engine engine_;
};

// How much the widget's own and its parents' fades let through.
double fading(const QWidget* widget, const QWidget* window)
{
    double opacity = 1;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()); fade && fade->isEnabled())
            opacity *= fade->opacity();
        if (w == window) break;
    }
    return opacity;
}

// The most common colour in a ring round `box` in the picture: what the text sits on.
QColor groundAround(const QImage& picture, const QRectF& box)
{
    const double scale = picture.devicePixelRatio();
    // The box is in logical units and the picture in device pixels. At scale 2 a box at (10, 10)
    // of 50 x 15 becomes 100 x 30 at (20, 20), `outer` 106 x 34 at (17, 18) and `inner` 102 x 32
    // at (19, 19). The ring between them stays one pixel clear of the box, so glyph edges are not
    // counted.
    const QRect outer = QRectF(box.x() * scale - 3, box.y() * scale - 2, box.width() * scale + 6, box.height() * scale + 4)
                            .toAlignedRect()
                            .intersected(picture.rect());
    const QRect inner = outer.adjusted(2, 1, -2, -1);
    QHash<QRgb, int> counts;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!inner.contains(x, y)) ++counts[picture.pixel(x, y)];
    // With the box wholly outside the picture nothing is counted, and the ground comes out black.
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

QColor over(const QColor& ink, double alpha, const QColor& ground)
{
    // Alpha 1 gives the ink, 0 the ground; black at 0.5 on white gives mid grey.
    const auto mix = [&](double a, double b) { return a * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(float(mix(ink.redF(), ground.redF())), float(mix(ink.greenF(), ground.greenF())),
                            float(mix(ink.blueF(), ground.blueF())));
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of arguments doesn't matter: white and black
    // give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<TextSample> measureTexts(QWidget& window)
{
    QImage picture(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    // A new image holds undefined pixels; black is what remains wherever the window paints
    // nothing.
    picture.fill(Qt::black);
    window.render(&picture);

    // Texts one widget at a time, fades off, so each text is known by the widget that drew it.
    QList<QPointer<QGraphicsEffect>> paused;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (QGraphicsEffect* effect = w->graphicsEffect(); effect && effect->isEnabled()) {
            // An enabled effect may paint its widget as a pixmap, which the recorder drops along
            // with the text in it.
            effect->setEnabled(false);
            paused << effect;
        }
    QList<TextSample> samples;
    QList<QWidget*> widgets{&window};
    widgets += window.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(&window) && w != &window) continue;
        const double fade = fading(w, &window);
        if (fade <= 0.01) continue;
        TextRecorder recorder(window.size());
        {
            QPainter painter(&recorder);
            // Without the flag that draws children, a widget records just its own text, and no
            // text is counted twice. The offset puts the items in window coordinates, where
            // `picture` is sampled.
            w->render(&painter, w->mapTo(&window, QPoint(0, 0)), QRegion(), QWidget::RenderFlags());
        }
        for (const TextRecorder::Item& item : recorder.items) {
            // Clipped away by a parent: not on screen.
            const QRect visible = w->visibleRegion().boundingRect().translated(w->mapTo(&window, QPoint(0, 0)));
            // A partial overlap is enough to keep a text.
            if (!visible.intersects(item.rect.toAlignedRect())) continue;
            TextSample sample;
            sample.text = item.text;
            sample.widget = w->metaObject()->className();
            sample.rect = item.rect;
            sample.ground = groundAround(picture, item.rect);
            sample.ink = over(item.pen, item.pen.alphaF() * item.opacity * fade, sample.ground);
            // 14 pt bold is 18.667 px, so the limit sits just under it.
            sample.large = item.pixelSize >= 24 || (item.bold && item.pixelSize >= 18.66);
            sample.ratio = contrastRatio(sample.ink, sample.ground);
            samples << sample;
        }
    }
    for (const QPointer<QGraphicsEffect>& effect : paused)
        if (effect) effect->setEnabled(true);
    return samples;
}

QStringList failingTexts(const QList<TextSample>& samples)
{
    // A ratio exactly at the limit passes. The unrounded value is compared, so a small text at
    // 4.496 is listed although it prints as 4.50.
    QStringList out;
    for (const TextSample& s : samples)
        if (s.ratio < (s.large ? 3.0 : 4.5))
            out << QString("%1 '%2': %3:1, %4 on %5").arg(s.widget, s.text.left(40)).arg(s.ratio, 0, 'f', 2)
                       .arg(s.ink.name(), s.ground.name());
    return out;
}

}  // namespace halvane::testing
