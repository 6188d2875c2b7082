#include "views/Transcript.h"

#include "model/GameViewModel.h"
#include "settings/AppSettings.h"
#include "text/Text.h"
#include "views/GlowingText.h"
#include "views/TranscriptAccessible.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

namespace halvane {

namespace {

QString shown(const std::string& text)
{
    // An empty line is drawn as one blank so it keeps its height. A line may hold several rows
    // of its own (a listing, the help): each newline breaks the row, one character for one, so
    // offsets into the text stay the same.
    if (text.empty()) return QStringLiteral(" ");
    QString rows = QString::fromStdString(text);
    rows.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return rows;
}

// Breaks `layout`'s text into rows no wider than `width`, at word boundaries where it can, each
// row `extra` pixels below the font's own line spacing from the one before. Returns the rows.
int breakIntoRows(QTextLayout& layout, int width, int extra)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int step = QFontMetrics(layout.font()).lineSpacing() + extra;
    layout.beginLayout();
    int rows = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, rows * step));
        ++rows;
    }
    layout.endLayout();
    return std::max(1, rows);
}

}  // namespace

std::optional<std::string> Transcript::speakerKey(LineStyle style)
{
    switch (style) {
    case LineStyle::err: return "ui.a11y.error";
    case LineStyle::ravi: return "ui.a11y.ravi";
    case LineStyle::cmd: return "ui.a11y.command";
    case LineStyle::sentinel: return "ui.a11y.sentinel";
    case LineStyle::dm: return "ui.a11y.dm";
    default: return std::nullopt;
    }
}

QString Transcript::accessibleLine(std::size_t index) const
{
    const auto& lines = vm_.lines();
    if (index >= lines.size()) return {};
    const DisplayLine& line = lines[index];
    const QString text = QString::fromStdString(line.text);
    const auto key = speakerKey(line.style);
    if (!key) return text;
    return QString::fromStdString(vm_.settings().strings().t(*key)) + ": " + text;
}

QRect Transcript::rowRect(std::size_t index) const
{
    if (index >= tops_.size()) return {};
    return QRect(padding, tops_[index], std::max(1, width() - 2 * padding), heights_[index]);
}

std::size_t Transcript::rowCount() const
{
    return std::min(vm_.lines().size(), tops_.size() - unplaced_);
}

Transcript::Transcript(GameViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::IBeamCursor);
    settling_.setSingleShot(true);
    settling_.setInterval(0);
    connect(&settling_, &QTimer::timeout, this, [this] {
        appendsThisTurn_ = 0;
        placeWaiting();
        settleInView();
        // A new layout's rest waits until a frame's time after its first frame (which starts it).
        if (held_ == Held::no) settleSome();
    });
    TranscriptAccessible::install();
}

void Transcript::setTheme(const Theme& theme)
{
    // The theme is handed down again whenever the game moves; only a new look lays out again.
    if (theme == theme_ && laidOutWidth_ == width()) return;
    theme_ = theme;
    relayout();
}

int Transcript::verticalPadding(LineStyle style)
{
    if (style == LineStyle::big) return 4;
    if (style == LineStyle::huge) return 14;
    return 0;
}

int Transcript::leadingPadding(LineStyle style)
{
    return style == LineStyle::file ? 12 : 0;
}

int Transcript::spacing() const
{
    return rowGap() + 3;
}

int Transcript::rowGap() const
{
    return int(vm_.settings().lineSpacing());
}

QRect Transcript::textRect(std::size_t index) const
{
    const LineStyle style = vm_.lines()[index].style;
    const int lead = leadingPadding(style);
    return QRect(padding + lead, tops_[index] + verticalPadding(style), textWidth(index),
                 heights_[index] - 2 * verticalPadding(style));
}

int Transcript::measure(std::size_t index, bool keep) const
{
    const DisplayLine& line = vm_.lines()[index];
    auto layout = std::make_unique<QTextLayout>();
    // A row about to be drawn keeps its layout, shaped, for its drawing.
    layout->setCacheEnabled(keep);
    const int rows = layOutRow(index, *layout);
    const int height = rows * QFontMetrics(layout->font()).lineSpacing() + (rows - 1) * rowGap();
    if (keep) shaped_.insert(line.id, layout.release());
    return height + 2 * verticalPadding(line.style);
}

int Transcript::textWidth(std::size_t index) const
{
    return std::max(1, width() - 2 * padding - leadingPadding(vm_.lines()[index].style));
}

int Transcript::layOutRow(std::size_t index, QTextLayout& layout) const
{
    const DisplayLine& line = vm_.lines()[index];
    layout.setText(shown(line.text));
    layout.setFont(theme_.font(line.style));
    return breakIntoRows(layout, textWidth(index), rowGap());
}

int Transcript::haloRadius() const
{
    const double glow = theme_.glow();
    return glow > 0 ? std::max(1, int(glow / 3)) : 0;
}

void Transcript::relayout()
{
    const auto& lines = vm_.lines();
    rendered_.clear();
    shaped_.clear();
    if (anchor_ && (anchor_->row >= lines.size() || (focus_ && focus_->row >= lines.size()))) clearSelection();
    if (!isVisible()) {
        // Measured when shown, at the width it is shown at: a long restored session would
        // otherwise be laid out once at a width that is about to change.
        tops_.clear();
        heights_.clear();
        exact_.clear();
        waiting_ = 0;
        unplaced_ = 0;
        laidOutWidth_ = -1;
        return;
    }
    laidOutWidth_ = width();
    // A view that followed the newest line goes on following it: only the newest rows are seen.
    auto* area = parentWidget() ? qobject_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr;
    const bool following = area && area->verticalScrollBar()->value() >= area->verticalScrollBar()->maximum();
    heights_.resize(lines.size());
    tops_.resize(lines.size());
    exact_.assign(lines.size(), 0);
    waiting_ = lines.size();
    unplaced_ = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) heights_[i] = estimate(i);
    place(0);
    settleInView(following);
    updateHeight();
    update();
    // The rest is laid out once the rows in view have been drawn.
    held_ = waiting_ > 0 ? Held::untilPaint : Held::no;
}

void Transcript::placeWaiting()
{
    if (!unplaced_) return;
    const std::size_t from = tops_.size() - unplaced_;
    for (std::size_t i = from; i < tops_.size(); ++i) heights_[i] = estimate(i);
    unplaced_ = 0;
    place(from);
    updateHeight();
    update();
}

void Transcript::place(std::size_t from)
{
    for (std::size_t i = from; i < tops_.size(); ++i)
        tops_[i] = i == 0 ? padding : tops_[i - 1] + heights_[i - 1] + spacing();
}

int Transcript::estimate(std::size_t index) const
{
    const DisplayLine& line = vm_.lines()[index];
    // Each style's metrics are read once per look.
    auto& known = styleMetrics_[std::size_t(line.style)];
    if (!known || known->theme != theme_) {
        const QFontMetrics metrics(theme_.font(line.style));
        known = StyleMetrics{theme_, metrics.lineSpacing(), std::max(1, metrics.horizontalAdvance(QLatin1Char('0')))};
    }
    const int columns = std::max(1, textWidth(index) / known->advance);
    int rows = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(line.text.find('\n', start), line.text.size());
        const auto length = int(text::utf16LengthOfValid(std::string_view(line.text).substr(start, end - start)));
        rows += std::max(1, (length + columns - 1) / columns);
        if (end >= line.text.size()) break;
        start = end + 1;
    }
    return rows * known->lineSpacing + (rows - 1) * rowGap() + 2 * verticalPadding(line.style);
}

bool Transcript::settleRow(std::size_t i, bool keep)
{
    if (exact_[i]) return false;
    exact_[i] = 1;
    --waiting_;
    const int height = measure(i, keep);
    if (height == heights_[i]) return false;
    heights_[i] = height;
    return true;
}

bool Transcript::settleRows(std::size_t from, std::size_t to)
{
    std::size_t moved = tops_.size();
    for (std::size_t i = from; i < std::min(to, exact_.size()); ++i)
        if (settleRow(i, true)) moved = std::min(moved, i);
    if (moved == tops_.size()) return false;
    place(moved + 1);
    return true;
}

void Transcript::settleInView(bool newestOnly)
{
    if (!waiting_ || tops_.empty()) return;
    const QWidget* port = parentWidget();
    const int screen = port ? std::max(port->height(), 100) : 800;
    // The rows in view and a screen on either side.
    const QRect seen = visibleRegion().boundingRect().adjusted(0, -screen, 0, screen);
    if (!newestOnly && !seen.isEmpty()) {
        const auto first = std::size_t(std::upper_bound(tops_.begin(), tops_.end(), seen.top()) - tops_.begin());
        const auto last = std::size_t(std::upper_bound(tops_.begin(), tops_.end(), seen.bottom()) - tops_.begin());
        if (settleRows(first > 0 ? first - 1 : 0, last)) updateHeight();
    }
    // The newest rows, where the view goes after every line: a screen of them when only they are
    // seen (a new layout's first frame), two otherwise.
    std::size_t from = tops_.size();
    const int newest = newestOnly ? screen : 2 * screen;
    for (int reach = 0; from > 0 && reach < newest;) reach += heights_[--from] + spacing();
    if (settleRows(from, tops_.size())) updateHeight();
}

void Transcript::settleSome()
{
    if (!waiting_) return;
    auto* area = parentWidget() ? qobject_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr;
    QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
    const bool atEnd = !bar || bar->value() >= bar->maximum();
    // The row at the top of the view, and how far into it the view starts.
    const int top = bar ? bar->value() : 0;
    auto anchor = std::size_t(std::upper_bound(tops_.begin(), tops_.end(), top) - tops_.begin());
    if (anchor > 0) --anchor;
    const int into = anchor < tops_.size() ? top - tops_[anchor] : 0;

    QElapsedTimer slice;
    slice.start();
    std::size_t lowest = tops_.size();
    for (std::size_t i = exact_.size(); i-- > 0 && waiting_ && slice.elapsed() < 4;)
        if (settleRow(i, false)) lowest = i;
    const bool moved = lowest < tops_.size();
    if (moved) place(lowest + 1);
    if (moved) {
        updateHeight();
        if (area) {
            // The scroll range follows the new height at once, then the view goes back where it was.
            resize(width(), std::max(minimumHeight(), area->viewport()->height()));
            if (atEnd) bar->setValue(bar->maximum());
            else if (anchor < tops_.size()) bar->setValue(tops_[anchor] + into);
        }
        update();
    }
    if (waiting_) settling_.start();
}

void Transcript::lineUpdated(int index)
{
    const auto i = std::size_t(index);
    if (!isVisible() || i >= vm_.lines().size() || i > tops_.size()) {
        relayout();
        return;
    }
    rendered_.remove(i);
    shaped_.remove(vm_.lines()[i].id);
    if (i == tops_.size()) {
        // A few lines at a time are laid out as they come; a flood of them waits its turn, and
        // even its rows' first guesses are made together once it is over.
        if (++appendsThisTurn_ > eagerAppends || unplaced_) {
            tops_.push_back(0);
            heights_.push_back(0);
            exact_.push_back(0);
            ++waiting_;
            ++unplaced_;
            if (!settling_.isActive()) settling_.start();
            return;
        }
        tops_.push_back(i == 0 ? padding : tops_[i - 1] + heights_[i - 1] + spacing());
        heights_.push_back(measure(i, true));
        exact_.push_back(1);
        if (!settling_.isActive()) settling_.start();
        updateHeight();
        update(rowArea(i));
        return;
    }
    placeWaiting();
    const int height = measure(i, true);
    if (!exact_[i]) {
        exact_[i] = 1;
        --waiting_;
    }
    if (height != heights_[i]) {
        // The line wrapped onto a new row: everything below moves.
        heights_[i] = height;
        place(i + 1);
        updateHeight();
        const int from = rowArea(i).top();
        update(0, from, width(), this->height() - from);
        return;
    }
    update(rowArea(i));
}

QRect Transcript::rowArea(std::size_t index) const
{
    // The row and its halo, which reaches a few pixels past it.
    const int r = haloRadius();
    return QRect(0, tops_[index] - r, width(), heights_[index] + 2 * r);
}

void Transcript::updateHeight()
{
    const int total = tops_.empty() ? 2 * padding : tops_.back() + heights_.back() + padding;
    // One clear point below the padded lines: the end the view scrolls to.
    setMinimumHeight(total + 1);
    updateGeometry();
}

QSize Transcript::sizeHint() const
{
    return {400, minimumHeight()};
}

void Transcript::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != laidOutWidth_) relayout();
}

void Transcript::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (width() != laidOutWidth_) relayout();
}

QPixmap Transcript::renderRow(std::size_t index) const
{
    const DisplayLine& line = vm_.lines()[index];
    const QRect rect = textRect(index);
    const int r = haloRadius();
    const qreal ratio = devicePixelRatioF();
    // The row is drawn more than once (its halo): shaped once, not once a time, and only once if
    // it was measured just before.
    std::unique_ptr<QTextLayout> kept(shaped_.take(line.id));
    if (!kept) {
        kept = std::make_unique<QTextLayout>();
        kept->setCacheEnabled(true);
        layOutRow(index, *kept);
    }
    QTextLayout& layout = *kept;
    // Only as wide as the text reaches (most lines are short), with room for a glyph that leans
    // past its advance.
    qreal reach = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        reach = std::max(reach, layout.lineAt(i).x() + layout.lineAt(i).naturalTextWidth());
    const int overhang = QFontMetrics(layout.font()).height() / 2;
    const int width = std::min(rect.width(), int(std::ceil(reach)) + overhang);
    QPixmap pixmap(QSize(width + 2 * r, rect.height() + 2 * r) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    // A soft halo: the text repeated around itself, faintly, out to the glow radius.
    drawGlowing(pixmap, layout, theme_.color(line.style), r);
    return pixmap;
}

void Transcript::paintEvent(QPaintEvent* event)
{
    placeWaiting();
    if (const qint64 budget = rowCacheBudget(); budget != rendered_.maxCost()) rendered_.setMaxCost(budget);
    QPainter painter(this);
    const auto& lines = vm_.lines();
    const QRect dirty = event->rect();
    painter.fillRect(dirty, theme_.bg());
    const int r = haloRadius();
    const std::size_t count = std::min(lines.size(), tops_.size());
    // Rows are in order: find the first that reaches the dirty rectangle (its halo included).
    auto first = std::size_t(std::upper_bound(tops_.begin(), tops_.begin() + long(count), dirty.top() - r) - tops_.begin());
    if (first > 0) --first;
    if (waiting_) {
        // Rows scrolled into view before their turn are laid out now; if they grew, the rows
        // below move and are drawn where they now are.
        const auto last = std::size_t(std::upper_bound(tops_.begin(), tops_.begin() + long(count), dirty.bottom() + r) - tops_.begin());
        if (settleRows(first, last)) {
            updateHeight();
            settling_.start();
        }
    }
    for (std::size_t i = first; i < count; ++i) {
        if (tops_[i] - r > dirty.bottom()) break;
        const DisplayLine& line = lines[i];
        if (line.style == LineStyle::file)
            painter.fillRect(QRect(padding, tops_[i], 2, heights_[i]), theme_.border());
        if (const auto range = selectedRange(i)) paintSelection(painter, i, *range);
        // Each row is drawn once into a picture and reused while it is unchanged, so scrolling
        // and typing redraw only pictures.
        const QPoint at = textRect(i).topLeft() - QPoint(r, r);
        if (const DrawnRow* row = rendered_.object(i); row && row->id == line.id) {
            painter.drawPixmap(at, row->picture);
            continue;
        }
        auto made = std::make_unique<DrawnRow>(DrawnRow{line.id, renderRow(i)});
        painter.drawPixmap(at, made->picture);
        const qint64 kilobytes = qint64(made->picture.width()) * made->picture.height() * 4 / 1024 + 1;
        if (kilobytes <= rendered_.maxCost()) rendered_.insert(i, made.release(), kilobytes);
        else rendered_.remove(i);
    }
    forgetRowsOutside(viewArea());
    if (held_ == Held::untilPaint) {
        // The frame reaches the screen before the first slice of the rest begins.
        held_ = Held::untilDelay;
        QTimer::singleShot(settleDelay, this, [this] {
            if (held_ != Held::untilDelay) return;
            held_ = Held::no;
            if (waiting_ && !settling_.isActive()) settling_.start();
        });
    }
}

QRect Transcript::viewArea() const
{
    const QWidget* port = parentWidget();
    if (!port) return rect();
    return QRect(mapFrom(port, QPoint(0, 0)), port->size()) & rect();
}

void Transcript::forgetRowsOutside(const QRect& area)
{
    const int r = haloRadius();
    const std::size_t count = std::min(vm_.lines().size(), tops_.size());
    const auto end = tops_.begin() + long(count);
    // The rows whose halo reaches the area: [first, last).
    auto first = std::size_t(std::upper_bound(tops_.begin(), end, area.top() - r) - tops_.begin());
    if (first > 0) --first;
    auto last = std::size_t(std::upper_bound(tops_.begin(), end, area.bottom() + r) - tops_.begin());
    if (area.isEmpty()) first = last = 0;
    for (const std::size_t row : rendered_.keys())
        if (row < first || row >= last || rowArea(row).intersected(area).isEmpty()) rendered_.remove(row);
}

bool Transcript::keepsRow(std::size_t index) const
{
    const DrawnRow* row = index < vm_.lines().size() ? rendered_.object(index) : nullptr;
    return row && row->id == vm_.lines()[index].id;
}

qint64 Transcript::rowCacheBudget() const
{
    // The view the transcript scrolls in; the transcript itself when it stands alone.
    const QWidget* view = parentWidget() ? parentWidget() : this;
    const qreal ratio = devicePixelRatioF();
    const qint64 pixels = qint64(view->width() * ratio) * qint64(view->height() * ratio);
    return std::max<qint64>(256, 3 * pixels * 4 / 2 / 1024);
}

std::optional<Transcript::Spot> Transcript::spotAt(QPoint point) const
{
    const std::size_t count = rowCount();
    if (count == 0) return std::nullopt;
    auto after = std::size_t(std::upper_bound(tops_.begin(), tops_.begin() + long(count), point.y()) - tops_.begin());
    const std::size_t row = after == 0 ? 0 : after - 1;
    const QRect rect = textRect(row);
    if (point.y() < rect.top()) return Spot{row, 0};
    QTextLayout layout;
    layOutRow(row, layout);
    const double y = point.y() - rect.top();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (y < line.y() + line.height() + rowGap())
            return Spot{row, line.xToCursor(point.x() - rect.left())};
    }
    return Spot{row, int(layout.text().size())};
}

std::optional<std::pair<int, int>> Transcript::selectedRange(std::size_t row) const
{
    if (!anchor_ || !focus_ || *anchor_ == *focus_) return std::nullopt;
    const Spot from = std::min(*anchor_, *focus_);
    const Spot to = std::max(*anchor_, *focus_);
    if (row < from.row || row > to.row || row >= vm_.lines().size()) return std::nullopt;
    const int length = int(QString::fromStdString(vm_.lines()[row].text).size());
    const int start = row == from.row ? std::min(from.offset, length) : 0;
    const int end = row == to.row ? std::min(to.offset, length) : length;
    if (start >= end) return std::nullopt;
    return std::pair{start, end};
}

void Transcript::paintSelection(QPainter& painter, std::size_t row, std::pair<int, int> range) const
{
    const QRect rect = textRect(row);
    QTextLayout layout;
    layOutRow(row, layout);
    QColor mark = theme_.color(vm_.lines()[row].style);
    mark.setAlphaF(0.28f);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine piece = layout.lineAt(i);
        const int start = std::max(range.first, piece.textStart());
        const int end = std::min(range.second, piece.textStart() + piece.textLength());
        if (start >= end) continue;
        const double left = piece.cursorToX(start);
        const double right = piece.cursorToX(end);
        painter.fillRect(QRectF(rect.left() + left, rect.top() + piece.y(), right - left, piece.height()), mark);
    }
}

QString Transcript::selectedText() const
{
    if (!anchor_ || !focus_) return {};
    QStringList parts;
    const std::size_t last = std::max(anchor_->row, focus_->row);
    for (std::size_t row = std::min(anchor_->row, focus_->row); row <= last && row < vm_.lines().size(); ++row) {
        const auto range = selectedRange(row);
        const QString text = QString::fromStdString(vm_.lines()[row].text);
        parts << (range ? text.mid(range->first, range->second - range->first) : QString());
    }
    const QString joined = parts.join('\n');
    return joined.trimmed().isEmpty() ? QString() : joined;
}

void Transcript::clearSelection()
{
    if (!anchor_ && !focus_) return;
    anchor_.reset();
    focus_.reset();
    update();
}

void Transcript::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    anchor_ = spotAt(event->position().toPoint());
    focus_ = anchor_;
    update();
}

void Transcript::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !anchor_) return QWidget::mouseMoveEvent(event);
    const auto spot = spotAt(event->position().toPoint());
    if (spot == focus_) return;
    focus_ = spot;
    update();
}

}  // namespace halvane
