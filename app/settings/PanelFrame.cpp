#include "settings/PanelFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace halvane {

PanelFrame::PanelFrame(QWidget* content, QWidget* parent) : QWidget(parent), content_(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(14, 10, 14, 10);
    title_ = new QLabel(header_);
    trailingLabel_ = new QLabel(header_);
    button_ = new QToolButton(header_);
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setStyleSheet("QToolButton { border: none; background: transparent; padding-left: 6px; }");
    connect(button_, &QToolButton::clicked, this, [this] {
        if (accessory_ && accessory_->action) accessory_->action();
    });
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(trailingLabel_);
    row->addWidget(button_);
    column->addWidget(header_);
    rule_ = new QWidget(this);
    rule_->setFixedHeight(1);
    rule_->setAutoFillBackground(true);
    column->addWidget(rule_);
    if (content_) {
        content_->setParent(this);
        column->addWidget(content_, 1);
    }
    trailingLabel_->hide();
    button_->hide();
    restyle();
}

void PanelFrame::setTheme(const Theme& theme)
{
    theme_ = theme;
    restyle();
}

void PanelFrame::setTitle(const QString& title)
{
    title_->setText(title);
}

QString PanelFrame::title() const
{
    return title_->text();
}

void PanelFrame::setTrailing(const std::optional<QString>& trailing)
{
    trailing_ = trailing;
    trailingLabel_->setText(trailing.value_or(QString()));
    trailingLabel_->setVisible(trailing.has_value());
}

void PanelFrame::setAccessory(std::optional<PanelAccessory> accessory)
{
    accessory_ = std::move(accessory);
    button_->setVisible(accessory_.has_value());
    if (accessory_) {
        button_->setToolTip(accessory_->label);
        button_->setAccessibleName(accessory_->label);
    }
    restyle();
}

QAbstractButton* PanelFrame::accessoryButton() const
{
    return accessory_ ? button_ : nullptr;
}

void PanelFrame::restyle()
{
    QColor ink = theme_.hc ? withOpacity(theme_.p().fg, 0.85)
                           : withOpacity(theme_.stage <= 0 ? theme_.mono() : theme_.p().fg, theme_.light ? 0.7 : 0.45);
    QFont font = theme_.monoFont(10);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(trailingLabel_)}) {
        w->setFont(font);
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, ink);
        w->setPalette(palette);
    }
    const int icon = int(12 * theme_.textScale + 0.5);
    QPixmap glyph(icon, icon);
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(2, 2), QPointF(icon - 2, icon - 2));
        p.drawLine(QPointF(icon - 2, 2), QPointF(2, icon - 2));
    }
    button_->setIcon(QIcon(glyph));
    button_->setIconSize(QSize(icon, icon));
    QPalette palette = rule_->palette();
    palette.setColor(QPalette::Window, theme_.border());
    rule_->setPalette(palette);
    update();
}

void PanelFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
}

void PanelFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = theme_.hc ? 1.5 : 1.0;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.setClipPath(card);
    painter.fillPath(card, theme_.panel());
    painter.setPen(QPen(theme_.border(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(card);
}

}  // namespace halvane
