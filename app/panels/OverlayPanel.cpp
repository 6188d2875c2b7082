#include "panels/OverlayPanel.h"

#include "platform/ScreenReader.h"
#include "settings/PanelFrame.h"
#include "text/Text.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

QString prefixed(const QString& title)
{
    return "RAVI://" + QString::fromStdString(text::upper(title.toStdString()));
}

// The shadow of a rounded card of `card` size, centred in an image `margin` larger all round:
// black fading out as a Gaussian blur of the card's edge would.
QImage shadowImage(QSize card, int margin, double opacity)
{
    QImage image(card + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    const double sigma = margin / 2.0;
    const QRectF inner(margin, margin, card.width(), card.height());
    // From the outside in, each ring replacing the one around it.
    for (int d = margin; d >= 0; --d) {
        const double alpha = opacity * 0.5 * std::erfc(d / (sigma * std::sqrt(2.0)));
        const double radius = OverlayPanel::cornerRadius + d;
        QPainterPath ring;
        ring.addRoundedRect(inner.adjusted(-d, -d, d, d), radius, radius);
        painter.fillPath(ring, QColor::fromRgbF(0, 0, 0, float(alpha)));
    }
    return image;
}

QAccessibleInterface* cardAccessible(const QString&, QObject* object)
{
    if (auto* card = qobject_cast<OverlayPanel*>(object)) return new screenReader::ModalDialogAccessible(card);  // its title, list and buttons
    return nullptr;
}

}  // namespace

OverlayPanel::OverlayPanel(const Theme& theme, const QString& title, const std::optional<QString>& trailing,
                           const QString& closeLabel, QSizeF baseSize, Arrow onArrow, std::function<void()> onClose,
                           QWidget* content, QWidget* parent)
    : QWidget(parent), baseSize_(baseSize), onArrow_(std::move(onArrow)), onClose_(std::move(onClose))
{
    static const bool accessible = [] {
        QAccessible::installFactory(cardAccessible);
        return true;
    }();
    (void)accessible;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frame_ = new PanelFrame(content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    layout->setSpacing(0);
    layout->addWidget(frame_);
    setTitle(title);
    frame_->setTrailing(trailing);
    // The close symbol comes with its spoken name, or else as the card shows: it is named once.
    closeLabel_ = closeLabel;
    setTheme(theme);
}

OverlayPanel::~OverlayPanel() = default;

QSizeF OverlayPanel::cardSize(QSizeF baseSize, double scale)
{
    return {baseSize.width() * std::clamp(scale, 1.0, 1.25), baseSize.height() * std::clamp(scale, 1.0, 1.35)};
}

void OverlayPanel::setTheme(const Theme& theme)
{
    theme_ = theme;
    frame_->setTheme(theme_);
    content()->setFont(theme_.monoFont(12));
    resizeToTheme();
    update();
}

void OverlayPanel::setTitle(const QString& title)
{
    title_ = title;
    frame_->setTitle(prefixed(title));
    screenReader::setName(*this, prefixed(title));
}

void OverlayPanel::setTrailing(const std::optional<QString>& trailing)
{
    frame_->setTrailing(trailing);
}

void OverlayPanel::setCloseLabel(const QString& label)
{
    closeLabel_ = label;
    // The frame's button closes on the next turn of the event loop: the close may end the card,
    // and with it the button that is still in its click.
    frame_->setAccessory(PanelAccessory{"xmark", label, [this] {
        QTimer::singleShot(0, this, [this] { dismiss(); });
    }});
}

QWidget* OverlayPanel::readerFocus() const
{
    return frame_->accessoryButton();
}

QWidget* OverlayPanel::content() const
{
    return frame_->content();
}

QRect OverlayPanel::cardRect() const
{
    return rect().adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

bool OverlayPanel::holdsKeys() const
{
    return keys_.held();
}

QSize OverlayPanel::sizeHint() const
{
    return cardSize(baseSize_, theme_.textScale).toSize() + QSize(2 * shadowMargin, 2 * shadowMargin);
}

void OverlayPanel::resizeToTheme()
{
    // The card's size with its text, or less where the window is smaller: the layer it opens in
    // never gives it more room than the window has, and what it holds scrolls inside it.
    setMinimumSize(2 * shadowMargin, 2 * shadowMargin);
    setMaximumSize(sizeHint());
    updateGeometry();
}

bool OverlayPanel::isShortcut(const QKeyEvent& key)
{
    return key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

bool OverlayPanel::key(const QKeyEvent& key)
{
    if (isShortcut(key)) return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        dismiss();
        break;
    case Qt::Key_Down:
        if (onArrow_) onArrow_(+1);
        break;
    case Qt::Key_Up:
        if (onArrow_) onArrow_(-1);
        break;
    default:
        break;
    }
    return true;
}

void OverlayPanel::dismiss()
{
    // A copy: the close action may end this card, and the action with it.
    const std::function<void()> onClose = onClose_;
    if (onClose) onClose();
}

void OverlayPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double opacity = theme_.light ? 0.15 : 0.6;
    if (shadow_.size() != size() || shadowOpacity_ != opacity) {
        shadow_ = shadowImage(cardRect().size(), shadowMargin, opacity);
        shadowOpacity_ = opacity;
    }
    painter.drawImage(QPoint(0, 0), shadow_);
    QPainterPath card;
    card.addRoundedRect(QRectF(cardRect()), cornerRadius, cornerRadius);
    painter.fillPath(card, theme_.bg());
}

void OverlayPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!frame_->accessoryButton()) setCloseLabel(closeLabel_);
    // Coming up from the keyboard or the pointer, the card takes the reader along.
    if (!event->spontaneous()) screenReader::focus(readerFocus());
}

void OverlayPanel::mousePressEvent(QMouseEvent* event)
{
    // The card itself takes the press; its shadow leaves it to what lies below.
    if (cardRect().contains(event->position().toPoint())) event->accept();
    else event->ignore();
}

}  // namespace halvane
