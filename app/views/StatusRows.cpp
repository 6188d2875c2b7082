/*
 * Draws rows that pair a caption with values at the trailing edge: a line of mixed pieces, a bar
 * meter, a wrapping row and a button. The pieces are plain StatusItem values that measure
 * themselves, so size hints and painting work from the same numbers. Each widget's setters ignore
 * content equal to what they hold. In the line and the meter, a change takes the look on screen as
 * its starting point, stores the target and then starts a StatusBlend, whose steps repaint the
 * widget. Painting mixes start and target by the blend's fraction, which starting the blend
 * resets, so the starting point must be taken first.
 */
#include "views/StatusRows.h"

#include "platform/Symbols.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// Room kept below the attention bar for its glow.
constexpr double barGlowRoom = 5;
// Gap between a caption and its values. paintLine and the size hints of the line, the meter and
// the hunt row all count it.
constexpr double defaultSpace = 8;

// Mixes channel by channel in RGB, alpha included, so a colour can fade in from transparent. At or
// beyond either end it returns that colour untouched.
QColor mix(const QColor& a, const QColor& b, double f)
{
    if (f <= 0) return a;
    if (f >= 1) return b;
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    const auto lerp = [f](double u, double v) { return u + (v - u) * f; };
    return QColor::fromRgbF(float(lerp(x.redF(), y.redF())), float(lerp(x.greenF(), y.greenF())),
                            float(lerp(x.blueF(), y.blueF())), float(lerp(x.alphaF(), y.alphaF())));
}

// Scales the alpha the colour already has instead of replacing it: a half transparent colour at
// opacity 0.5 ends up at a quarter.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return color;
}

// A piece's space lies before it, so the first piece's space is left out here, just as paintLine
// skips it when it places the pieces.
double widthOf(const std::vector<StatusItem>& items)
{
    double width = 0;
    for (std::size_t i = 0; i < items.size(); ++i) width += (i ? items[i].space : 0) + items[i].measure().width();
    return width;
}

double heightOf(const StatusItem& caption, const std::vector<StatusItem>& items)
{
    double height = caption.measure().height();
    for (const StatusItem& item : items) height = std::max(height, item.measure().height());
    return height;
}

// The values as they look `f` of the way from `from` to `to`; a change of pieces shows `to`.
std::vector<StatusItem> blended(const std::vector<StatusItem>& from, const std::vector<StatusItem>& to, double f)
{
    // Pieces are paired by position, so lists of different lengths can't be mixed.
    if (f >= 1 || from.size() != to.size()) return to;
    // Starting from the target means text, font, size and spacing change at once; only the three
    // colours below move gradually.
    std::vector<StatusItem> out = to;
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (from[i].kind != to[i].kind) return to;
        out[i].color = mix(from[i].color, to[i].color, f);
        out[i].stroke = mix(from[i].stroke, to[i].stroke, f);
        out[i].glow = mix(from[i].glow, to[i].glow, f);
    }
    return out;
}

void paintItem(QPainter& painter, const StatusItem& item, const QRectF& box, const QString& shownText)
{
    switch (item.kind) {
    case StatusItem::Kind::text:
        painter.setFont(item.font);
        painter.setPen(item.color);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText);
        break;
    case StatusItem::Kind::dot: {
        QPainterPath shape;
        shape.addEllipse(box);
        // The glow goes first because its strokes straddle the outline; the solid dot then covers
        // the half that falls inside.
        paintGlow(painter, shape, item.glow, item.glowRadius);
        painter.fillPath(shape, item.color);
        break;
    }
    case StatusItem::Kind::cell: {
        QPainterPath shape;
        shape.addRoundedRect(box, 1.5, 1.5);
        painter.fillPath(shape, item.color);
        // A fully transparent stroke stands for no outline.
        if (item.stroke.alpha() > 0) {
            QPen pen(item.stroke, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.strokePath(shape, pen);
        }
        break;
    }
    case StatusItem::Kind::symbol:
        paintSymbol(painter, item.text, box, item.color);
        break;
    }
}

// A caption at the leading edge of `rect` and `values` at its trailing edge, all centred
// vertically. When the row is too narrow the longest text among the values is shortened.
// `previous`, when given, is drawn underneath, faded out by `f`, where a symbol changed.
void paintLine(QPainter& painter, const QRectF& rect, const StatusItem& caption, const std::vector<StatusItem>& values,
               const std::vector<StatusItem>* previous = nullptr, double f = 1)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF captionSize = caption.measure();
    paintItem(painter, caption, QRectF(rect.left(), rect.top(), std::min(captionSize.width(), rect.width()), rect.height()),
              caption.text);

    std::vector<QString> shown;
    std::vector<double> widths;
    for (const StatusItem& item : values) {
        shown.push_back(item.text);
        widths.push_back(item.measure().width());
    }
    double total = widthOf(values);
    // What is left for the values once the caption and the gap are taken off. It can be negative
    // in a very narrow row, which the lower limit of zero on the shortened text allows for.
    const double room = rect.width() - captionSize.width() - defaultSpace;
    if (total > room) {
        // The list's size serves as "none found": with no text among the values nothing is
        // shortened, since dots, cells and symbols keep their size.
        std::size_t longest = values.size();
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i].kind == StatusItem::Kind::text && (longest == values.size() || widths[i] > widths[longest]))
                longest = i;
        if (longest < values.size()) {
            // The longest text gives up the whole excess. In a row 200 wide with a caption of 60,
            // room is 132; values totalling 150 are 18 over, so a text of 90 keeps 72 and the
            // total becomes 132.
            const double keep = std::max(0.0, widths[longest] - (total - room));
            shown[longest] = QFontMetricsF(values[longest].font).elidedText(values[longest].text, Qt::ElideRight, keep);
            total -= widths[longest] - keep;
            widths[longest] = keep;
        }
    }

    // The values are laid out left to right from here, so the last one ends at the right edge. In
    // the example above they start at 200 - 132 = 68.
    double x = rect.right() - total;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) x += values[i].space;
        const StatusItem& item = values[i];
        const double h = item.measure().height();
        const QRectF box(x, rect.center().y() - h / 2, widths[i], h);
        // Indexing `previous` by the same position needs a list as long as `values`; StatusLine
        // passes null when the lengths differ.
        if (previous && f < 1 && item.kind == StatusItem::Kind::symbol && (*previous)[i].text != item.text) {
            StatusItem before = (*previous)[i];
            // The two symbols cross-fade in one box, measured for the new one: at f = 0.25 the old
            // symbol has 75% of its alpha and the new one 25%.
            before.color = faded(before.color, 1 - f);
            paintItem(painter, before, box, before.text);
            StatusItem after = item;
            after.color = faded(after.color, f);
            paintItem(painter, after, box, after.text);
        } else {
            paintItem(painter, item, box, shown[i]);
        }
        x += widths[i];
    }
}

}  // namespace

// ---- StatusItem ----

StatusItem StatusItem::label(const QString& text, const QFont& font, const QColor& color, double space)
{
    StatusItem item;
    item.text = text;
    item.font = font;
    item.color = color;
    item.space = space;
    return item;
}

StatusItem StatusItem::mark(Kind kind, double size, const QColor& fill, double space)
{
    // Text, stroke and glow are left for the caller to set. A symbol needs its text, because that
    // is what paintItem hands to paintSymbol.
    StatusItem item;
    item.kind = kind;
    item.size = size;
    item.color = fill;
    item.space = space;
    return item;
}

QSizeF StatusItem::measure() const
{
    // Everything but text takes up a square of side `size`; text ignores that field and is
    // measured from its font.
    if (kind != Kind::text) return {size, size};
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void paintGlow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius)
{
    // Written as a negated comparison so that a radius that is not a number also draws nothing.
    if (!(radius > 0) || color.alpha() == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Rings of falling strength: each one wider and as faint as the others, so where they pile
    // up near the shape the halo is strongest.
    const int steps = std::max(3, int(std::ceil(radius)));
    // A pen is centred on the outline, so a width of 2 * radius reaches `radius` outwards. Radius
    // 6 gives six rings, 12 down to 2 wide, each at 0.55 / 6, about 9% of the colour's alpha.
    for (int k = steps; k >= 1; --k) {
        QPen pen(faded(color, 0.55 / steps), 2.0 * radius * k / steps, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(shape, pen);
    }
    painter.restore();
}

// ---- StatusBlend ----

StatusBlend::StatusBlend(QWidget* owner) : owner_(owner) {}

StatusBlend::~StatusBlend()
{
    // The animation is created without a parent, so it has to be deleted here. Its steps use this
    // object, so it must not outlive it.
    delete animation_;
}

bool StatusBlend::running() const
{
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void StatusBlend::start(const Transition& transition)
{
    // An earlier run must stop before the fraction is set below, or its next step would overwrite
    // the new value.
    if (animation_) animation_->stop();
    if (transition.curve == Transition::Curve::none || !(transition.seconds > 0)) {
        // With no curve or no duration the target shows at once, on the next repaint.
        fraction_ = 1;
        owner_->update();
        return;
    }
    // Created on the first real transition and reused afterwards; it runs from 0 to 1 each time,
    // and only the curve and duration change.
    if (!animation_) {
        animation_ = new QVariantAnimation();
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        QObject::connect(animation_, &QVariantAnimation::valueChanged, owner_, [this](const QVariant& value) {
            fraction_ = value.toDouble();
            owner_->update();
        });
    }
    switch (transition.curve) {
    case Transition::Curve::easeIn: animation_->setEasingCurve(QEasingCurve::InQuad); break;
    case Transition::Curve::easeOut: animation_->setEasingCurve(QEasingCurve::OutQuad); break;
    default: animation_->setEasingCurve(QEasingCurve::InOutQuad); break;
    }
    animation_->setDuration(int(std::lround(transition.seconds * 1000)));
    // Set by hand so that anything reading the fraction before the first step sees the start of
    // the new blend, not the end of the last.
    fraction_ = 0;
    animation_->start();
}

// ---- StatusLine ----

StatusLine::StatusLine(QWidget* parent) : QWidget(parent), blend_(this)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusLine::setCaption(const StatusItem& caption)
{
    if (caption == caption_) return;
    caption_ = caption;
    updateGeometry();
    update();
}

void StatusLine::setValues(std::vector<StatusItem> values, const Transition& transition)
{
    // The comparison is with the target, so passing the same values again in mid-blend lets the
    // blend run on undisturbed.
    if (values == values_) return;
    // Takes the colours as they look at this moment, so a change in mid-blend goes on from there
    // without a jump. It must come before `values_` is replaced and before start() resets the
    // fraction.
    from_ = blended(from_, values_, blend_.fraction());
    values_ = std::move(values);
    blend_.start(transition);
    updateGeometry();
    update();
}

QString StatusLine::valueText() const
{
    // Reads the target values in full, so neither a running blend nor shortening for a narrow row
    // affects the result.
    QStringList texts;
    for (const StatusItem& item : values_)
        if (item.kind == StatusItem::Kind::text) texts << item.text;
    return texts.join(' ');
}

QSize StatusLine::sizeHint() const
{
    const double width = caption_.measure().width() + defaultSpace + widthOf(values_);
    return {int(std::ceil(width)), int(std::ceil(heightOf(caption_, values_)))};
}

QSize StatusLine::minimumSizeHint() const
{
    // Only the caption claims a minimum width; paintLine shortens the longest text when the values
    // don't fit.
    return {int(std::ceil(caption_.measure().width())), sizeHint().height()};
}

void StatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double f = blend_.fraction();
    const std::vector<StatusItem> shown = blended(from_, values_, f);
    // The old values are passed along only when the counts match, as paintLine looks them up by
    // position.
    paintLine(painter, QRectF(rect()), caption_, shown, from_.size() == values_.size() ? &from_ : nullptr, f);
}

// ---- AttentionMeter ----

AttentionMeter::AttentionMeter(QWidget* parent) : QWidget(parent), blend_(this)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AttentionMeter::setHeader(const StatusItem& caption, const StatusItem& value)
{
    if (caption == caption_ && value == value_) return;
    caption_ = caption;
    value_ = value;
    updateGeometry();
    update();
}

void AttentionMeter::setLook(const Look& look)
{
    if (look == look_) return;
    look_ = look;
    updateGeometry();
    update();
}

void AttentionMeter::setLevel(double attention, const Transition& transition)
{
    // Checked before the clamp, which would let a value that is not a number through.
    if (!std::isfinite(attention)) attention = 0;
    attention = std::clamp(attention, 0.0, 100.0);
    if (attention == level_) return;
    // Starts from the level now on show: halfway from 20 to 60, a new target of 80 starts from 40.
    // This needs the old target and the old fraction, so it comes before both change.
    fromLevel_ = fromLevel_ + (level_ - fromLevel_) * blend_.fraction();
    level_ = attention;
    blend_.start(transition);
}

double AttentionMeter::fillWidth(double width) const
{
    // Percent of the width: level 40 in a bar 200 wide fills 80.
    const double level = fromLevel_ + (level_ - fromLevel_) * blend_.fraction();
    return width * level / 100.0;
}

QSize AttentionMeter::sizeHint() const
{
    const double header = heightOf(caption_, {value_});
    const double width = caption_.measure().width() + defaultSpace + value_.measure().width();
    // The 6 is the gap between header and bar, and paintEvent places the bar with the same number;
    // change both together.
    return {int(std::ceil(width)), int(std::ceil(header + 6 + look_.height + barGlowRoom))};
}

QSize AttentionMeter::minimumSizeHint() const
{
    return {int(std::ceil(caption_.measure().width())), sizeHint().height()};
}

void AttentionMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double header = heightOf(caption_, {value_});
    paintLine(painter, QRectF(0, 0, width(), header), caption_, {value_});

    const double h = look_.height;
    const QRectF bar(0, header + 6, width(), h);
    QPainterPath track;
    track.addRoundedRect(bar, h / 2, h / 2);
    painter.fillPath(track, look_.track);

    const double fill = fillWidth(bar.width());
    // Leaves before the glow as well, so an empty meter shows just its track.
    if (fill <= 0) return;
    QPainterPath shape;
    const QRectF filled(bar.left(), bar.top(), fill, h);
    // The radius shrinks with a short fill to keep its ends round: with a bar 6 high, a fill of 2
    // gets radius 1 instead of 3.
    const double r = std::min(h, fill) / 2;
    shape.addRoundedRect(filled, r, r);
    paintGlow(painter, shape, look_.glow, 6);
    // The gradient spans the filled part, not the track, so its end colour sits at the tip
    // whatever the level.
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    gradient.setColorAt(0, look_.from);
    gradient.setColorAt(1, look_.to);
    painter.fillPath(shape, gradient);
}

// ---- HuntRow ----

HuntRow::HuntRow(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The text wraps, so the height depends on the width; this flag makes layouts ask
    // heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HuntRow::setContent(const StatusItem& caption, const StatusItem& now, const std::optional<StatusItem>& next)
{
    if (caption == caption_ && now == now_ && next == next_) return;
    caption_ = caption;
    now_ = now;
    next_ = next;
    updateGeometry();
    update();
}

QRectF HuntRow::nowBox(double width) const
{
    const double left = caption_.measure().width() + defaultSpace;
    // At least 1, so that a row narrower than its caption still gives the text a valid width to
    // wrap in.
    const double room = std::max(1.0, width - left);
    // The huge height leaves the wrapped text free to take as many lines as it needs; only the
    // width and height of the result are used.
    const QRectF bounds = QFontMetricsF(now_.font).boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap | Qt::AlignRight,
                                                                now_.text);
    const double w = std::min(room, bounds.width());
    // Set against the right edge: in a row 200 wide with a caption of 60, room is 132, and text
    // 100 wide gets a box from 100 to 200.
    return {width - w, 0, w, bounds.height()};
}

int HuntRow::heightForWidth(int width) const
{
    // The first block is as tall as the taller of the caption and the wrapped text. The second
    // text goes below it, 2 lower and over the full width; paintEvent repeats this arithmetic and
    // must stay in step.
    double height = std::max(caption_.measure().height(), nowBox(width).height());
    if (next_) {
        const QRectF bounds = QFontMetricsF(next_->font).boundingRect(QRectF(0, 0, std::max(1, width), 1e6),
                                                                      Qt::TextWordWrap | Qt::AlignLeft, next_->text);
        height += 2 + bounds.height();
    }
    return int(std::ceil(height));
}

QSize HuntRow::sizeHint() const
{
    // The width at which the first text fits beside the caption on one line; the second text
    // doesn't widen the row but wraps to this width.
    const double width = caption_.measure().width() + defaultSpace + now_.measure().width();
    return {int(std::ceil(width)), heightForWidth(int(std::ceil(width)))};
}

QSize HuntRow::minimumSizeHint() const
{
    // The height is worked out for the width the row has now, not for the caption's width returned
    // beside it, where the text would wrap into far more lines.
    return {int(std::ceil(caption_.measure().width())), heightForWidth(width())};
}

void HuntRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF now = nowBox(width());
    const double top = std::max(caption_.measure().height(), now.height());
    // The caption's box is only as tall as the caption, so it stays level with the top of the text
    // when that wraps.
    paintItem(painter, caption_, QRectF(0, 0, caption_.measure().width(), caption_.measure().height()), caption_.text);
    painter.setFont(now_.font);
    painter.setPen(now_.color);
    painter.drawText(now, Qt::TextWordWrap | Qt::AlignRight | Qt::AlignTop, now_.text);
    if (next_) {
        painter.setFont(next_->font);
        painter.setPen(next_->color);
        painter.drawText(QRectF(0, top + 2, width(), height() - top - 2), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         next_->text);
    }
}

// ---- SkillsButton ----

SkillsButton::SkillsButton(QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void SkillsButton::setContent(const StatusItem& caption, std::vector<StatusItem> values)
{
    if (caption == caption_ && values == values_) return;
    caption_ = caption;
    values_ = std::move(values);
    updateGeometry();
    update();
}

QSize SkillsButton::sizeHint() const
{
    const double width = caption_.measure().width() + 6 + widthOf(values_);
    return {int(std::ceil(width)), int(std::ceil(heightOf(caption_, values_)))};
}

QSize SkillsButton::minimumSizeHint() const
{
    return {int(std::ceil(caption_.measure().width())), sizeHint().height()};
}

void SkillsButton::paintEvent(QPaintEvent*)
{
    // The opacity belongs to this painter, so it dims caption and values alike and is gone by the
    // next paint.
    QPainter painter(this);
    // A plain button only dims while it is held down.
    if (isDown()) painter.setOpacity(0.6);
    paintLine(painter, QRectF(rect()), caption_, values_);
}

}  // namespace halvane
