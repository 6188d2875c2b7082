#include "platform/WindowStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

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

}  // namespace halvane
