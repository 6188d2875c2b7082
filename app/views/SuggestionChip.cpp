#include "views/SuggestionChip.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace halvane {

namespace {
constexpr int padX = 10;
constexpr int padY = 5;
constexpr double radius = 5;
}  // namespace

SuggestionChip::SuggestionChip(std::string command, const QString& label, QWidget* parent)
    : QAbstractButton(parent), command_(std::move(command))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SuggestionChip::setTheme(const Theme& theme)
{
    theme_ = theme;
    setFont(theme_.monoFont(12));
    updateGeometry();
    update();
}

QSize SuggestionChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void SuggestionChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor c = (theme_.hc || theme_.stage > 0) ? theme_.p().fg : theme_.mono();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor fill = c;
    fill.setAlphaF(isDown() ? 0.16f : 0.07f);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(theme_.border(), 1));
    painter.drawPath(shape);
    painter.setPen(c);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

ChipFit::ChipFit(QWidget& bar) : QObject(&bar), bar_(bar)
{
    bar_.installEventFilter(this);
}

bool ChipFit::eventFilter(QObject* watched, QEvent* event)
{
    // Chips come and go and change their font through the bar's layout, which asks to be laid
    // out again; the chips that fit are settled before it is.
    if (watched == &bar_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) fit();
    return false;
}

void ChipFit::fit()
{
    QLayout* row = bar_.layout();
    if (!row) return;
    const QMargins margins = row->contentsMargins();
    const int room = bar_.width() - margins.left() - margins.right();
    int used = 0;
    bool full = false;
    for (int i = 0; i < row->count(); ++i) {
        auto* chip = qobject_cast<SuggestionChip*>(row->itemAt(i)->widget());
        if (!chip) continue;
        const int width = chip->sizeHint().width();
        const int next = used + (used ? row->spacing() : 0) + width;
        full = full || next > room;
        if (!full) used = next;
        // A chip not yet shown would still come up on its own unless it is hidden outright.
        if (full && (!chip->isHidden() || !chip->testAttribute(Qt::WA_WState_ExplicitShowHide))) chip->hide();
        else if (!full && chip->isHidden()) chip->show();
    }
}

}  // namespace halvane
