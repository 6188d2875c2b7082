#include "platform/WindowStyle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// A standard icon that asks the base style for itself the first time it is needed.
class LaterIcon final : public QIconEngine {
public:
    LaterIcon(QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(style), which_(which), widget_(const_cast<QWidget*>(widget))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("halvane-later"); }
    QIconEngine* clone() const override { return new LaterIcon(*this); }

private:
    const QIcon& icon()
    {
        if (!looked_) {
            looked_ = true;
            if (style_) real_ = style_->standardIcon(which_, nullptr, widget_);
        }
        return real_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    bool looked_ = false;
    QIcon real_;
};

// Where a label's marked letter stands once its marks are taken out ("&&" is a plain "&"), or -1
// when it marks none; `shown` receives the label as it reads.
qsizetype markedLetter(const QString& label, QString& shown)
{
    qsizetype letter = -1;
    shown.clear();
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == QLatin1Char('&') && i + 1 < label.size()) {
            ++i;
            if (label[i] != QLatin1Char('&') && letter < 0) letter = shown.size();
        }
        shown += label[i];
    }
    return letter;
}

}  // namespace

void WindowStyle::install()
{
    if (!qobject_cast<WindowStyle*>(QApplication::style())) QApplication::setStyle(new WindowStyle);
}

QIcon WindowStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // An option may shape the icon (its direction, its state); such asks are answered on the spot.
    if (option) return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new LaterIcon(baseStyle(), icon, widget));
}

void WindowStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                               const QString& text, QPalette::ColorRole role) const
{
    QString shown;
    const qsizetype letter = markedLetter(text, shown);
    const bool marks = (flags & Qt::TextShowMnemonic) && !(flags & Qt::TextHideMnemonic);
    if (!marks || letter < 0 || shown.contains(QLatin1Char('\n')) || !painter) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
        return;
    }
    // The label without Qt's line, then the line, under the letter and below every descender.
    const int plain = (flags & ~Qt::TextShowMnemonic) | Qt::TextHideMnemonic;
    QProxyStyle::drawItemText(painter, rect, plain, palette, enabled, text, role);
    const QFontMetricsF metrics(painter->font());
    const QRectF box = painter->boundingRect(QRectF(rect), plain, text);
    // As wide as the letter's advance or its ink, whichever reaches further (a j's hook).
    const QString mark = shown.mid(letter, 1);
    const QRectF ink = metrics.boundingRect(mark);
    const double origin = box.left() + metrics.horizontalAdvance(shown.left(letter));
    const double left = origin + std::min(0.0, ink.left());
    const double width = origin + std::max(metrics.horizontalAdvance(mark), ink.right()) - left;
    const double thickness = std::max(1.0, metrics.lineWidth());
    // One line's width of room between the deepest descender and the line.
    const double depth =
        std::max(metrics.underlinePos(), std::ceil(metrics.boundingRect(QStringLiteral("gjpqy")).bottom()) + thickness);
    // Below the text's own box where there is room for it, never where nothing would show.
    QRectF room(QPointF(0, 0), QSizeF(painter->device()->width(), painter->device()->height()));
    if (painter->hasClipping()) room = painter->clipBoundingRect();
    const double y = std::min(box.top() + metrics.ascent() + depth, room.bottom() - thickness);
    QColor colour = painter->pen().color();
    if (role != QPalette::NoRole) colour = enabled ? palette.brush(role).color() : palette.color(QPalette::Disabled, role);
    painter->fillRect(QRectF(left, y, width, thickness), colour);
}

}  // namespace halvane
