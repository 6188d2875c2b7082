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
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 8, 10, 8);
    titleLabel_ = new QLabel(this);
    trailingLabel_ = new QLabel(this);
    header->addWidget(titleLabel_);
    header->addStretch(1);
    header->addWidget(trailingLabel_);
    column->addLayout(header);
    content_->setParent(this);
    column->addWidget(content_, 1);
    restyle();
}

void PanelFrame::setTheme(const Theme& theme)
{
    theme_ = theme;
    restyle();
}

void PanelFrame::setTitle(const QString& title)
{
    title_ = title;
    titleLabel_->setText(title);
}

void PanelFrame::setTrailing(const std::optional<QString>& trailing)
{
    trailing_ = trailing;
    trailingLabel_->setText(trailing.value_or(QString()));
}

void PanelFrame::setAccessory(std::optional<PanelAccessory> accessory)
{
    accessory_ = std::move(accessory);
    delete button_;
    button_ = nullptr;
    if (!accessory_) return;
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8("✕"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(accessory_->label);
    button->setToolTip(accessory_->label);
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (accessory_ && accessory_->action) accessory_->action();
    });
    static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout())->addWidget(button);
    button_ = button;
    restyle();
}

void PanelFrame::restyle()
{
    const QFont font = theme_.monoFont(11, QFont::DemiBold);
    for (QLabel* label : {titleLabel_, trailingLabel_}) {
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, theme_.hc || theme_.stage > 0 ? theme_.p().fg : theme_.mono());
        label->setPalette(palette);
    }
    update();
}

void PanelFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, theme_.panel());
    painter.setPen(QPen(theme_.border(), 1));
    painter.drawPath(shape);
}

}  // namespace halvane
