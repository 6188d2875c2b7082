#include "views/Transcript.h"

#include "model/GameViewModel.h"
#include "settings/AppSettings.h"
#include "views/TranscriptAccessible.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace halvane {

namespace {

QString shown(const std::string& text)
{
    // An empty line is drawn as one blank so it keeps its height.
    return text.empty() ? QStringLiteral(" ") : QString::fromStdString(text);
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
    return std::min(vm_.lines().size(), tops_.size());
}

Transcript::Transcript(GameViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    TranscriptAccessible::install();
}

void Transcript::setTheme(const Theme& theme)
{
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
    return QRect(padding + lead, tops_[index] + verticalPadding(style), std::max(1, width() - 2 * padding - lead),
                 heights_[index] - 2 * verticalPadding(style));
}

int Transcript::measure(std::size_t index) const
{
    const DisplayLine& line = vm_.lines()[index];
    const QFont font = theme_.font(line.style);
    const int available = std::max(1, width() - 2 * padding - leadingPadding(line.style));
    QTextLayout layout(shown(line.text), font);
    const int rows = breakIntoRows(layout, available, rowGap());
    const int height = rows * QFontMetrics(font).lineSpacing() + (rows - 1) * rowGap();
    return height + 2 * verticalPadding(line.style);
}

void Transcript::relayout()
{
    const auto& lines = vm_.lines();
    tops_.assign(lines.size(), 0);
    heights_.assign(lines.size(), 0);
    int y = padding;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        tops_[i] = y;
        heights_[i] = measure(i);
        y += heights_[i] + spacing();
    }
    laidOutWidth_ = width();
    updateHeight();
    update();
}

void Transcript::lineUpdated(int index)
{
    const auto i = std::size_t(index);
    if (i >= vm_.lines().size() || i > tops_.size()) {
        relayout();
        return;
    }
    if (i == tops_.size()) {
        const int top = i == 0 ? padding : tops_[i - 1] + heights_[i - 1] + spacing();
        tops_.push_back(top);
        heights_.push_back(measure(i));
        updateHeight();
        update(0, top, width(), heights_[i]);
        return;
    }
    const int height = measure(i);
    if (height != heights_[i]) {
        // The line wrapped onto a new row: everything below moves.
        heights_[i] = height;
        for (std::size_t j = i + 1; j < tops_.size(); ++j) tops_[j] = tops_[j - 1] + heights_[j - 1] + spacing();
        updateHeight();
        update(0, tops_[i], width(), this->height() - tops_[i]);
        return;
    }
    update(0, tops_[i], width(), heights_[i]);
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

void Transcript::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto& lines = vm_.lines();
    const QRect dirty = event->rect();
    painter.fillRect(dirty, theme_.bg());
    const double glow = theme_.glow();
    const std::size_t count = std::min(lines.size(), tops_.size());
    // Rows are in order: find the first that reaches the dirty rectangle.
    auto first = std::size_t(std::upper_bound(tops_.begin(), tops_.begin() + long(count), dirty.top()) - tops_.begin());
    if (first > 0) --first;
    for (std::size_t i = first; i < count; ++i) {
        if (tops_[i] > dirty.bottom()) break;
        const DisplayLine& line = lines[i];
        const QRect rect = textRect(i);
        const QColor colour = theme_.color(line.style);
        QTextLayout layout(shown(line.text), theme_.font(line.style));
        breakIntoRows(layout, rect.width(), rowGap());
        if (line.style == LineStyle::file)
            painter.fillRect(QRect(padding, tops_[i], 2, heights_[i]), theme_.border());
        if (glow > 0) {
            // A soft halo: the text repeated around itself, faintly, out to the glow radius.
            QColor halo = colour;
            halo.setAlphaF(float(0.55 / 10));
            painter.setPen(halo);
            const int r = std::max(1, int(glow / 3));
            for (int dx = -r; dx <= r; dx += r)
                for (int dy = -r; dy <= r; dy += r)
                    if (dx || dy) layout.draw(&painter, rect.topLeft() + QPoint(dx, dy));
        }
        painter.setPen(colour);
        layout.draw(&painter, rect.topLeft());
    }
}

}  // namespace halvane
