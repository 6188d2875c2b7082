#include "settings/PanelFrame.h"

#include "platform/ScreenReader.h"
#include "platform/Symbols.h"
#include "settings/Palette.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <cmath>

namespace halvane {

namespace {

QPainterPath card(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, PanelFrame::cornerRadius, PanelFrame::cornerRadius);
    return path;
}

// The squares of a card of `rect` that hold its rounded corners. Everywhere else its edges run
// along the pixels' own edges.
QRegion corners(const QRect& rect)
{
    const int corner = int(std::ceil(PanelFrame::cornerRadius)) + 1;
    QRegion squares;
    for (const QPoint& at : {rect.topLeft(), QPoint(rect.right() + 1 - corner, rect.top()),
                             QPoint(rect.left(), rect.bottom() + 1 - corner),
                             QPoint(rect.right() + 1 - corner, rect.bottom() + 1 - corner)})
        squares += QRect(at, QSize(corner, corner));
    return squares;
}

// The part of a card of `rect` that is neither near its edge nor in its rounded corners: the
// card's fill covers every pixel of it fully, and its outline none.
QRegion insideEdge(const QRect& rect)
{
    return QRegion(rect.adjusted(2, 2, -2, -2)) - corners(rect);
}

}  // namespace

// The card's outline, drawn above the content; pointer events pass through it.
class PanelFrame::Border final : public QWidget {
public:
    explicit Border(PanelFrame& frame) : QWidget(&frame), frame_(frame)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The line keeps to the card's edge and its rounded corners: a repaint that stays clear
        // of them (a map frame, a blinking caret) has nothing to draw.
        if ((event->region() - insideEdge(rect())).isEmpty()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath edge = card(QRectF(rect()));
        QPen pen(frame_.theme().border(), borderWidth(frame_.theme()), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The stroke is centred on the card's edge and clipped to the card: half of it shows.
        if (pen.widthF() > 1) {
            painter.setClipPath(edge);
            painter.drawPath(edge);
            return;
        }
        // A line no wider than a pixel is laid down span by span, and cheaply so under a clip of
        // plain rectangles: along the straight edges the card's own edge is a pixel edge, so a
        // rectangle clips the line exactly as the card does. Only the corners need the card.
        const QRegion rim = event->region() - insideEdge(rect());
        const QRegion round = rim & corners(rect());
        for (const QRect& piece : rim - round) {
            painter.setClipRect(piece);
            painter.drawPath(edge);
        }
        for (const QRect& piece : round) {
            painter.setClipRect(piece);
            painter.setClipPath(edge, Qt::IntersectClip);
            painter.drawPath(edge);
        }
    }

private:
    PanelFrame& frame_;
};

// A bare symbol in the header: no bezel, the padded rectangle is the hit area.
class PanelFrame::SymbolButton final : public QAbstractButton {
public:
    class Accessible;
    static QAccessibleInterface* accessible(const QString&, QObject* object);

    explicit SymbolButton(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    void setSymbol(const QString& name, double size, const QColor& color)
    {
        symbol_ = name;
        size_ = size;
        color_ = color;
        setFixedSize(int(std::ceil(size_)) + PanelFrame::iconLeadingPadding, int(std::ceil(size_)));
        update();
    }

    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintSymbol(painter, symbol_, QRectF(PanelFrame::iconLeadingPadding, 0, size_, size_), color_);
    }

private:
    QString symbol_;
    double size_ = PanelFrame::iconSize;
    QColor color_;
};

// The symbol as a screen reader finds it: a push button read by its name alone; its tooltip is
// help for the eye and not a second reading of the name.
class PanelFrame::SymbolButton::Accessible final : public QAccessibleWidget {
public:
    explicit Accessible(SymbolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) static_cast<SymbolButton*>(widget())->click();
    }
};

QAccessibleInterface* PanelFrame::SymbolButton::accessible(const QString&, QObject* object)
{
    if (auto* button = dynamic_cast<SymbolButton*>(object)) return new Accessible(button);
    return nullptr;
}

PanelFrame::PanelFrame(QWidget* content, QWidget* parent) : QWidget(parent), content_(content)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&SymbolButton::accessible);
        return true;
    }();
    (void)accessible;
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(headerPaddingX, headerPaddingY, headerPaddingX, headerPaddingY);
    title_ = new QLabel(header_);
    screenReader::markHeading(*title_);
    trailing_ = new QLabel(header_);
    trailing_->hide();
    accessory_ = new SymbolButton(header_);
    accessory_->hide();
    connect(accessory_, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(trailing_);
    row->addWidget(accessory_);

    rule_ = new QWidget(this);
    rule_->setFixedHeight(1);
    rule_->setAutoFillBackground(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(header_);
    stack->addWidget(rule_);
    if (content_) stack->addWidget(content_, 1);
    else stack->addStretch(1);

    border_ = new Border(*this);
    border_->raise();
    if (content_) content_->installEventFilter(this);
    setAttribute(Qt::WA_TranslucentBackground);
    restyle();
}

QColor PanelFrame::headerColor(const Theme& theme)
{
    if (theme.hc) return withOpacity(theme.p().fg, 0.85);
    const double opacity = theme.light ? 0.7 : 0.45;
    return withOpacity(theme.fg(), opacity);
}

void PanelFrame::setTheme(const Theme& theme)
{
    theme_ = theme;
    restyle();
}

void PanelFrame::setTitle(const QString& title)
{
    if (title_->text() == title) return;
    // Named first: a label with a name of its own sets its text without a second announcement.
    screenReader::setName(*title_, title);
    title_->setText(title);
}

void PanelFrame::setTrailing(const std::optional<QString>& trailing)
{
    trailing_->setText(trailing.value_or(QString()));
    trailing_->setVisible(trailing.has_value());
}

void PanelFrame::setAccessory(std::optional<PanelAccessory> accessory)
{
    if (!accessory) {
        action_ = nullptr;
        accessory_->hide();
        return;
    }
    action_ = std::move(accessory->action);
    accessory_->setToolTip(accessory->label);
    screenReader::setName(*accessory_, accessory->label);
    accessory_->setSymbol(accessory->icon, iconSize * theme_.textScale, headerColor(theme_));
    accessory_->show();
}

void PanelFrame::hideTrailingFromReader()
{
    screenReader::hide(*trailing_);
}

QString PanelFrame::title() const
{
    return title_->text();
}

std::optional<QString> PanelFrame::trailing() const
{
    if (trailing_->isHidden()) return std::nullopt;
    return trailing_->text();
}

QAbstractButton* PanelFrame::accessoryButton() const
{
    return accessory_->isHidden() ? nullptr : accessory_;
}

void PanelFrame::restyle()
{
    QFont font = theme_.monoFont(headerFontSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, headerTracking);
    const QColor ink = headerColor(theme_);
    for (QLabel* label : {title_, trailing_}) {
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ink);
        label->setPalette(palette);
    }
    if (!accessory_->symbol().isEmpty())
        accessory_->setSymbol(accessory_->symbol(), iconSize * theme_.textScale, ink);
    QPalette rulePalette = rule_->palette();
    rulePalette.setColor(QPalette::Window, theme_.border());
    rule_->setPalette(rulePalette);
    update();
    border_->update();
}

void PanelFrame::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Up to its straight edges the card is one flat colour: those parts of the repaint are plain
    // fills; only what reaches the rounded corners traces the card's outline, a corner at a time.
    const QRegion round = corners(rect());
    for (const QRect& r : event->region() - round) painter.fillRect(r, theme_.panel());
    const QRegion rim = event->region() & round;
    if (rim.isEmpty()) return;
    const QPainterPath shape = card(rect());
    for (const QRect& r : rim) {
        painter.setClipRect(r);
        painter.fillPath(shape, theme_.panel());
    }
}

void PanelFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    border_->setGeometry(rect());
    border_->raise();
    clipContent();
}

bool PanelFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) clipContent();
    return QWidget::eventFilter(watched, event);
}

void PanelFrame::clipContent()
{
    // Content that fills its rectangle would paint past the card's rounded corners: it is cut to
    // the card, as the card's own fill is.
    if (!content_ || content_->size().isEmpty()) return;
    const QRect at = content_->geometry();
    const QPainterPath shape = card(QRectF(rect())).translated(-at.topLeft());
    const QRegion region = QRegion(shape.toFillPolygon().toPolygon()).intersected(QRect(QPoint(), at.size()));
    if (content_->mask() != region) content_->setMask(region);
}

}  // namespace halvane
