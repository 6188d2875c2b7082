/*
 * One number, presence_, drives the layer: the animation writes it, and paintEvent takes from it
 * the backdrop's strength and the panel picture's opacity and scale. A timed open shows a grabbed
 * picture while the real panel sits under a zero-opacity effect, and the finished handler drops
 * both. Closing is one-way: it gives up the panel, runs presence_ back to 0 from wherever it
 * stands, and then the layer deletes itself.
 */
#include "views/ModalLayer.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace halvane {

ModalLayer::ModalLayer(QWidget* panel, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), panel_(panel), dismiss_(std::move(dismiss))
{
    setAttribute(Qt::WA_NoSystemBackground);
    motion_ = new QVariantAnimation(this);
    motion_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPresence(v.toDouble()); });
    connect(motion_, &QVariantAnimation::finished, this, [this] {
        // The same signal ends both directions; closing_ tells them apart, so only a layer on its
        // way out deletes itself.
        if (closing_) {
            hide();
            deleteLater();
            return;
        }
        picture_ = {};
        if (panel_) panel_->setGraphicsEffect(nullptr);
        update();
    });
    if (panel_) {
        panel_->setParent(this);
        panel_->hide();
    }
}

ModalLayer::~ModalLayer() = default;

void ModalLayer::setTheme(const Theme& theme)
{
    theme_ = theme;
    update();
}

double ModalLayer::dim() const
{
    return theme_.light ? lightDim : darkDim;
}

void ModalLayer::open(double seconds)
{
    if (panel_) {
        panel_->setGeometry(panelRect());
        panel_->show();
    }
    // Without a fade the finished handler does not run, so this path leaves before making a
    // picture or veil that would need clearing.
    if (seconds <= 0) {
        setPresence(1);
        return;
    }
    if (panel_) {
        // While it comes in the panel is drawn as a picture; the panel itself, already holding the
        // keyboard, stays unseen until the picture has reached its place.
        pictureRect_ = panel_->geometry();
        picture_ = panel_->grab();
        auto* veil = new QGraphicsOpacityEffect(panel_);
        veil->setOpacity(0);
        panel_->setGraphicsEffect(veil);
    }
    run(0, 1, seconds);
}

void ModalLayer::close(double seconds)
{
    if (closing_) return;
    closing_ = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (panel_) {
        // A close that interrupts the opening finds the picture already made and carries on with
        // it.
        if (seconds > 0 && picture_.isNull()) {
            pictureRect_ = panel_->geometry();
            panel_->setGraphicsEffect(nullptr);
            picture_ = panel_->grab();
        }
        panel_->hide();
        // Deleted later, not here, because the close may have been asked for from one of the
        // panel's own handlers.
        panel_->deleteLater();
        panel_ = nullptr;
    }
    if (seconds <= 0) {
        hide();
        deleteLater();
        return;
    }
    // A layer caught halfway leaves in proportion: with presence_ at 0.4 and 0.2 seconds asked
    // for, it fades for 0.08.
    run(presence_, 0, seconds * presence_);
}

void ModalLayer::run(double from, double to, double seconds)
{
    motion_->stop();
    motion_->setStartValue(from);
    motion_->setEndValue(to);
    motion_->setDuration(std::max(1, int(std::lround(seconds * 1000))));
    setPresence(from);
    motion_->start();
}

void ModalLayer::setPresence(double presence)
{
    presence_ = presence;
    update();
}

QRect ModalLayer::panelRect() const
{
    if (!panel_) return {};
    // Equal minimum and maximum sizes mean a fixed size, which overrides the hint. A fixed 600 by
    // 400 panel in a 1000 by 700 layer stands at (200, 150).
    QSize size = panel_->minimumSize() == panel_->maximumSize() ? panel_->minimumSize()
                                                                : panel_->sizeHint().expandedTo(panel_->minimumSize());
    if (!size.isValid()) size = this->size();
    size = size.boundedTo(this->size());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ModalLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor backdrop = theme_.bg();
    backdrop.setAlphaF(float(dim() * presence_));
    painter.fillRect(rect(), backdrop);
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(presence_);
    // At presence_ 0.5 the scale is 0.99, so a picture 600 wide is drawn 594 wide about the same
    // centre.
    const double scale = startScale + (1 - startScale) * presence_;
    const QPointF centre = QRectF(pictureRect_).center();
    const QSizeF size = QSizeF(pictureRect_.size()) * scale;
    painter.drawPixmap(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), picture_, picture_.rect());
}

void ModalLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (panel_) panel_->setGeometry(panelRect());
}

bool ModalLayer::event(QEvent* event)
{
    // A panel that changed its size (a new text size) stays in the middle.
    if (event->type() == QEvent::LayoutRequest && panel_) panel_->setGeometry(panelRect());
    return QWidget::event(event);
}

void ModalLayer::mousePressEvent(QMouseEvent* event)
{
    // Only a click that begins and ends on the dimmed area dismisses the layer.
    pressedOutside_ = event->button() == Qt::LeftButton && !closing_;
    event->accept();
}

void ModalLayer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool dismiss = pressedOutside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the callback, which may lead straight into close().
    pressedOutside_ = false;
    if (dismiss && dismiss_) dismiss_();
}

}  // namespace halvane
