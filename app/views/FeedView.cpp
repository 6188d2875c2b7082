/*
 * Shows the model's feed as a scrolling column of messages, each painted by its own row widget.
 * The view listens to the model and the settings: an appended message adds one row, a reset
 * rebuilds them, and a change of look hands the rows a new theme. These paths place the rows
 * through `relayout`, which waits while the list is hidden and is run again by the event filter
 * when it shows or resizes. `followEnd_` keeps the scroll bar at its end as the list grows, until
 * the player scrolls.
 */
#include "views/FeedView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "settings/AppSettings.h"

#include <QEasingCurve>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace halvane {

namespace {

constexpr int padding = 14;

QEasingCurve curveOf(Transition::Curve curve)
{
    switch (curve) {
    case Transition::Curve::easeIn: return QEasingCurve::InQuad;
    case Transition::Curve::easeOut: return QEasingCurve::OutQuad;
    default: return QEasingCurve::InOutQuad;
    }
}

}  // namespace

// ---- FeedRow ----

FeedRow::FeedRow(const FeedItem& item, const Theme& theme, QWidget* parent) : QWidget(parent), item_(item), theme_(theme)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(theme_.monoFont(12));
    // The row reads as one: time, sender and text together.
    setAccessibleName(QString::fromStdString(item_.time + " " + item_.who + " " + item_.text));
}

void FeedRow::setTheme(const Theme& theme)
{
    theme_ = theme;
    setFont(theme_.monoFont(12));
    updateGeometry();
    update();
}

std::vector<QColor> FeedRow::colors() const
{
    const Palette& p = theme_.p();
    if (theme_.monochrome())
        return {withOpacity(theme_.mono(), 0.4), theme_.mono(), withOpacity(theme_.mono(), 0.85)};
    return {withOpacity(p.fg, theme_.hc ? 0.75 : 0.4), FeedView::color(theme_, item_.style),
            withOpacity(p.fg, theme_.hc ? 1.0 : 0.85)};
}

bool FeedRow::entering() const
{
    return arrivalAnimation_ && arrivalAnimation_->state() == QAbstractAnimation::Running;
}

void FeedRow::enter(const Transition& transition)
{
    // Written as a negation so that a duration that is not a number also lands here, along with
    // zero and negative ones: the row stands in place at once.
    if (transition.curve == Transition::Curve::none || !(transition.seconds > 0)) {
        arrival_ = 1;
        update();
        return;
    }
    if (!arrivalAnimation_) {
        arrivalAnimation_ = new QVariantAnimation(this);
        arrivalAnimation_->setStartValue(0.0);
        arrivalAnimation_->setEndValue(1.0);
        connect(arrivalAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            arrival_ = value.toDouble();
            update();
        });
    }
    arrivalAnimation_->stop();
    arrivalAnimation_->setEasingCurve(curveOf(transition.curve));
    arrivalAnimation_->setDuration(int(std::lround(transition.seconds * 1000)));
    arrival_ = 0;
    arrivalAnimation_->start();
}

// Sets the three parts as one string, so they wrap together, and colours them by ranges. Measuring
// and painting both come through here, which keeps the height a row asks for in line with what it
// draws.
double FeedRow::layOut(QTextLayout& layout, double width) const
{
    const QString time = QString::fromStdString(item_.time) + ' ';
    const QString who = QString::fromStdString(item_.who) + ' ';
    const QString text = QString::fromStdString(item_.text);
    const std::vector<QColor> c = colors();
    layout.setText(time + who + text);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> ranges;
    // The offsets count the space added to the time and the sender. With "09:41" and "venn" the
    // sizes are 6 and 5, so the ranges start at 0, 6 and 11.
    const int starts[] = {0, int(time.size()), int(time.size() + who.size())};
    const int lengths[] = {int(time.size()), int(who.size()), int(text.size())};
    for (int i = 0; i < 3; ++i) {
        QTextLayout::FormatRange range;
        range.start = starts[i];
        range.length = lengths[i];
        range.format.setForeground(c[std::size_t(i)]);
        ranges << range;
    }
    layout.setFormats(ranges);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int FeedRow::heightForWidth(int width) const
{
    QTextLayout layout;
    // Rounded up, because a fraction cut off could clip the last line: 30.2 needs 31 pixels.
    return int(std::ceil(layOut(layout, width)));
}

QSize FeedRow::sizeHint() const
{
    return {200, heightForWidth(width() > 0 ? width() : 200)};
}

QSize FeedRow::minimumSizeHint() const
{
    return {40, heightForWidth(width() > 0 ? width() : 200)};
}

void FeedRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QTextLayout layout;
    layOut(layout, width());
    // Arriving rows rise from below their place while they fade in.
    painter.setOpacity(arrival_);
    // The offset shrinks from the row's full height to nothing: at an arrival of 0.25, a row 40
    // high draws its text 30 down. The widget itself stays put, so its neighbours keep their
    // places.
    layout.draw(&painter, QPointF(0, (1 - arrival_) * height()));
}

// ---- FeedView ----

QColor FeedView::color(const Theme& theme, FeedStyle style)
{
    if (theme.monochrome()) return theme.mono();
    const Palette& p = theme.p();
    switch (style) {
    case FeedStyle::normal: return p.info;
    case FeedStyle::venn: return p.alert;
    case FeedStyle::dm: return p.voice;
    case FeedStyle::sentinel: return p.sentinel;
    }
    return p.info;
}

FeedView::FeedView(GameViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The panel's own fill shows through.
    QPalette clear = scroll_->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll_->setPalette(clear);
    scroll_->viewport()->setPalette(clear);
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget;
    list_->setPalette(clear);
    list_->setAutoFillBackground(false);
    list_->installEventFilter(this);
    scroll_->setWidget(list_);
    outer->addWidget(scroll_);

    QScrollBar* bar = scroll_->verticalScrollBar();
    // The bar's range is updated only after the list has been resized, so a jump to the end made
    // earlier falls short of the new row; this finishes it.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (followEnd_) bar->setValue(maximum);
    });
    // Emitted for the player's actions on the bar, not for `setValue`, so the view's own jumps
    // don't stop the following.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { followEnd_ = false; });

    connect(&vm_, &GameViewModel::feedAppended, this, &FeedView::append);
    connect(&vm_, &GameViewModel::feedReset, this, &FeedView::rebuild);
    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged})
        connect(&vm_, signal, this, &FeedView::restyle);
    connect(&vm_.settings(), &AppSettings::changed, this, &FeedView::restyle);

    restyle();
    rebuild();
}

int FeedView::spacing() const
{
    return int(std::lround(vm_.settings().lineSpacing() + 6));
}

void FeedView::restyle()
{
    const Theme theme(vm_.game().stage(), vm_.settings());
    const bool same = theme.stage == theme_.stage && theme.hc == theme_.hc && theme.appearance == theme_.appearance &&
                      theme.palette == theme_.palette && theme.textScale == theme_.textScale &&
                      theme.systemFont == theme_.systemFont && theme.effects == theme_.effects;
    theme_ = theme;
    const QString scrollStyle = theme_.scrollStyle();
    if (scroll_->styleSheet() != scrollStyle) scroll_->setStyleSheet(scrollStyle);
    if (!same)
        for (FeedRow* row : rows_) row->setTheme(theme_);
    // Runs even when the theme is the same, because the line spacing isn't part of that comparison
    // and may be what changed.
    relayout();
}

void FeedView::rebuild()
{
    for (FeedRow* row : rows_) delete row;
    rows_.clear();
    followEnd_ = false;
    for (const FeedItem& item : vm_.feed()) rows_.push_back(new FeedRow(item, theme_, list_));
    relayout();
    // A feed shown afresh (a restored game, a new panel) opens on its newest message.
    scrollToEnd();
}

void FeedView::append(int index)
{
    const auto& feed = vm_.feed();
    if (index < 0 || std::size_t(index) >= feed.size()) return;
    // In step, the new message's index equals the number of rows: with three rows, only index 3
    // may be appended.
    if (std::size_t(index) != rows_.size()) {
        // Out of step with the model: show the feed as it stands.
        rebuild();
        scrollToEnd();
        return;
    }
    auto* row = new FeedRow(feed[std::size_t(index)], theme_, list_);
    rows_.push_back(row);
    relayout();
    // Comes after `relayout` has shown the row, but before control returns to the event loop, so
    // the row isn't first painted in its final place.
    row->enter(theme_.effects ? vm_.transition() : Transition::none());
    scrollToEnd();
}

void FeedView::relayout()
{
    if (!list_->isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    const int width = std::max(1, list_->width() - 2 * padding);
    int y = padding;
    for (FeedRow* row : rows_) {
        const int height = row->heightForWidth(width);
        row->setGeometry(padding, y, width, height);
        if (row->isHidden()) row->show();
        y += height + spacing();
    }
    // After the loop `y` holds one spacing too many, which is taken off before the bottom padding
    // goes on. Two rows 20 high with a spacing of 10 leave `y` at 74, and 74 - 10 + 14 gives 78.
    const int end = rows_.empty() ? 2 * padding : y - spacing() + padding;
    // Changing the minimum height can resize the list and bring the event filter back here;
    // setting it only when it differs lets that settle.
    if (list_->minimumHeight() != end) list_->setMinimumHeight(end);
}

bool FeedView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && (event->type() == QEvent::Resize || (event->type() == QEvent::Show && stale_))) relayout();
    return QWidget::eventFilter(watched, event);
}

void FeedView::scrollToEnd()
{
    if (rows_.empty()) return;
    followEnd_ = true;
    QScrollBar* bar = scroll_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace halvane
