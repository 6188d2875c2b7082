/*
 * Draws a small rounded button for one command and describes it to screen readers. The owning view
 * sets the label, theme and resting state, and the button's own click signal carries the press
 * back to it. Resting does not hide the widget: painting, mouse input and the accessible side each
 * check or apply that one flag, so the chip keeps its place in the layout.
 */
#include "views/SuggestionChip.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace halvane {

namespace {
constexpr int padX = 10;
constexpr int padY = 5;
constexpr double radius = 5;

// A chip as a screen reader finds it: a push button read by its name, or by its label when it has
// none; a resting chip is not there to read.
class ChipAccessible final : public QAccessibleWidget {
public:
    explicit ChipAccessible(SuggestionChip* chip) : QAccessibleWidget(chip, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return chip()->spokenName().isEmpty() ? chip()->text() : chip()->spokenName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (chip()->resting()) state.invisible = true;
        return state;
    }
    QStringList actionNames() const override { return chip()->resting() ? QStringList() : QStringList{pressAction()}; }
    void doAction(const QString& name) override
    {
        // The mouse attribute set while resting does not stop a reader's press, so the flag is
        // checked here too.
        if (name == pressAction() && !chip()->resting()) chip()->click();
    }

private:
    // The cast holds because createAccessible builds this interface only for an object that
    // qobject_cast has found to be a SuggestionChip.
    SuggestionChip* chip() const { return static_cast<SuggestionChip*>(widget()); }
};

QAccessibleInterface* createAccessible(const QString&, QObject* object)
{
    if (auto* chip = qobject_cast<SuggestionChip*>(object)) return new ChipAccessible(chip);
    return nullptr;
}

}  // namespace

SuggestionChip::SuggestionChip(std::string command, const QString& label, QWidget* parent)
    : QAbstractButton(parent), command_(std::move(command))
{
    // A static local runs its initialiser once, so the first chip built installs the factory for
    // all later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    (void)accessible;
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SuggestionChip::setLabel(const QString& label, const QString& spoken)
{
    // Compared before spoken_ is overwritten, or a change of name alone would go unannounced.
    const bool renamed = spoken != spoken_;
    spoken_ = spoken;
    // A new label tells the reader by itself.
    if (text() != label) setText(label);
    else if (renamed) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void SuggestionChip::setTheme(const Theme& theme)
{
    theme_ = theme;
    setFont(theme_.monoFont(12));
    updateGeometry();
    update();
}

void SuggestionChip::setResting(bool resting)
{
    if (resting == resting_) return;
    resting_ = resting;
    setAttribute(Qt::WA_TransparentForMouseEvents, resting_);
    // A chip put to rest in mid-press would otherwise come back drawn as pressed.
    if (resting_) setDown(false);
    update();
}

QSize SuggestionChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Text 40 wide in a font 16 high gives 60 by 26; the fixed size policy holds the chip to that.
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void SuggestionChip::paintEvent(QPaintEvent*)
{
    if (resting_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor c = (theme_.hc || theme_.stage > 0) ? theme_.p().fg : theme_.mono();
    QPainterPath shape;
    // The one-pixel pen is centred on the path, so the half-pixel inset keeps the outline inside
    // the widget: at width 60 it runs from 0.5 to 59.5.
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

}  // namespace halvane
