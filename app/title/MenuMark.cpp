/*
 * Keeps a small glyph widget lined up beside a row that a layout may move. An event filter on the
 * row, a change of state and a change of theme all lead to follow(), which hides the mark or
 * measures, places and raises it. The mark takes no mouse input, so clicks reach what lies
 * beneath.
 */
#include "title/MenuMark.h"

#include "title/MenuButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace halvane {

// The row must already have its parent: the mark joins that parent here, and follow() then uses
// the row's coordinates unchanged.
MenuMark::MenuMark(QWidget* row) : QWidget(row->parentWidget()), row_(row)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    row->installEventFilter(this);
    connect(row, &QObject::destroyed, this, &QObject::deleteLater);
    hide();
}

void MenuMark::setOn(bool on)
{
    if (on == on_) return;
    on_ = on;
    follow();
}

void MenuMark::setTheme(const Theme& theme)
{
    theme_ = theme;
    // Emptied so that follow() measures again in the new font.
    glyphSize_ = QSize();
    follow();
    update();
}

bool MenuMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == row_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MenuMark::follow()
{
    if (!row_) return;
    // A mark out of sight is placed when it comes back.
    if (!on_ || !row_->isVisibleTo(parentWidget())) {
        hide();
        return;
    }
    if (glyphSize_.isEmpty()) {
        const QFontMetricsF metrics(theme_.monoFont(13, QFont::DemiBold));
        glyphSize_ = QSize(int(std::ceil(metrics.horizontalAdvance(QString::fromUtf8(glyph)))) + 2,
                           int(std::ceil(metrics.height())));
    }
    const double scale = theme_.textScale;
    double left = row_->x();
    if (const auto* button = qobject_cast<const MenuButton*>(row_.data())) left += button->textLeft();
    const int w = glyphSize_.width();
    // A row lower than the glyph must not cut it off: with a row of 12 and a glyph of 17, the mark
    // is 17 high and starts 2 above the row.
    const int h = std::max(row_->height(), glyphSize_.height());
    setGeometry(int(std::round(left - 16 * scale)), row_->y() + (row_->height() - h) / 2, w, h);
    show();
    raise();
}

void MenuMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = theme_.monoFont(13, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(theme_.p().info);
    painter.drawText(QPointF(0, (height() - metrics.height()) / 2 + metrics.ascent()), QString::fromUtf8(glyph));
}

}  // namespace halvane
