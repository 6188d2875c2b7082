/*
 * Puts a question and its two answers on the card and turns keys and clicks into an answer. The
 * selection is kept in okSelected_; setOkSelected() copies it into both buttons, which draw it and
 * report it to a screen reader, and then moves the reader's focus. Keys call answer() or dismiss()
 * directly, while clicks go through the event queue first. What is spoken is built apart from what
 * is drawn: the body label is named with the title and body together, and describe() gives the
 * panel those texts plus the keys in words.
 */
#include "panels/ConfirmPanel.h"

#include "platform/ScreenReader.h"
#include "settings/PanelFrame.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace halvane {

namespace {

void paint(QLabel* label, const QColor& color)
{
    // The label's palette is copied and only its text role changed, so the other roles stay as
    // they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

}  // namespace

// One of the two answers: an outlined label, the whole padded rectangle clickable. To a screen
// reader it is a push button; the selected one, which Return answers with, is the default button
// and holds the reader's focus. Clicking never changes the selection.
class ConfirmPanel::Button final : public QAbstractButton {
public:
    static constexpr int padX = 12;
    static constexpr int padY = 6;
    static constexpr double radius = 6;

    class Accessible;
    static QAccessibleInterface* accessible(const QString&, QObject* object);

    Button(const QString& label, bool danger, QWidget* parent) : QAbstractButton(parent), danger_(danger)
    {
        setText(label);
        setAccessibleName(label);
        // The keyboard stays with the panel, so Tab, Space and Return reach key() and are not
        // taken by a button that was clicked.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    bool selected() const { return selected_; }

    void setLook(const Theme& theme, bool selected)
    {
        theme_ = theme;
        selected_ = selected;
        setFont(theme_.monoFont(12, selected ? QFont::Medium : QFont::Normal));
        // The selected button's text is heavier and may be wider, so the layout has to ask for
        // sizeHint() again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // The padding counts once for each side: a text 50 wide and 16 high asks for 74 by 28.
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ButtonLook look = buttonLook(theme_, selected_, danger_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = look.outlineWidth / 2;
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
        painter.setPen(QPen(look.outline, look.outlineWidth));
        painter.drawPath(outline);
        painter.setPen(look.text);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool danger_;
    bool selected_ = false;
    Theme theme_;
};

class ConfirmPanel::Button::Accessible final : public QAccessibleWidget {
public:
    explicit Accessible(Button* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Taken from the button's own flag, because the button doesn't take keyboard focus and the
        // inherited state can't tell which answer is selected.
        const bool selected = static_cast<Button*>(widget())->selected();
        state.defaultButton = selected;
        state.focused = selected && screenReader::mayHoldFocus(*widget());
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // A press from a reader becomes an ordinary click and so takes the same queued path as the
        // mouse.
        if (name == pressAction()) static_cast<Button*>(widget())->click();
    }
};

QAccessibleInterface* ConfirmPanel::Button::accessible(const QString&, QObject* object)
{
    // Button declares no Q_OBJECT, so its class name is that of its base; the name is ignored and
    // the cast tells the type. Null leaves any other object to the remaining factories.
    if (auto* button = dynamic_cast<Button*>(object)) return new Accessible(button);
    return nullptr;
}

ConfirmPanel::ConfirmPanel(const Theme& theme, Confirmation confirm, const QString& cancelLabel,
                           std::function<void()> onClose, QWidget* parent)
    : OverlayPanel(theme, "confirmar", QString::fromUtf8("←→ return esc"), cancelLabel, baseSize, nullptr,
                   std::move(onClose), new QWidget, parent),
      confirm_(std::move(confirm))
{
    // Runs once for the process, with the first card, and before its buttons exist, so none of
    // them can get the plain interface.
    static const bool accessible = [] {
        QAccessible::installFactory(&Button::accessible);
        return true;
    }();
    (void)accessible;
    QWidget* box = content();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    // A reader hears the question and what it means as one text: read alone, a short question is
    // one of the dialog's texts that readers leave out (Orca reads none of fewer than three words).
    const QString question = QString::fromStdString(confirm_.title);
    const QString meaning = QString::fromStdString(confirm_.body);
    title_ = new QLabel(box);
    screenReader::hide(*title_);
    title_->setText(question);
    body_ = new QLabel(meaning, box);
    QStringList said{question, meaning};
    // An empty title or body is dropped before joining, so the spoken text has no stray space.
    said.removeAll(QString());
    screenReader::setName(*body_, said.join(QLatin1Char(' ')));
    for (QLabel* label : {title_, body_}) {
        // Texts are shown literally; a label left to guess could take a "<" for markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        column->addWidget(label);
    }
    // Takes the spare height, which keeps the buttons at the bottom under a short question.
    column->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    cancel_ = new Button(cancelLabel, false, box);
    ok_ = new Button(QString::fromStdString(confirm_.ok), true, box);
    row->addWidget(cancel_);
    row->addWidget(ok_);
    column->addLayout(row);

    // Clicks answer on the next turn of the event loop: closing may end the card, buttons and all.
    connect(cancel_, &QAbstractButton::clicked, this, [this] { dismiss(); }, Qt::QueuedConnection);
    connect(ok_, &QAbstractButton::clicked, this, [this] { answer(true); }, Qt::QueuedConnection);

    frame().hideTrailingFromReader();
    describe();
    restyle();
}

ConfirmPanel::ButtonLook ConfirmPanel::buttonLook(const Theme& theme, bool selected, bool danger)
{
    // High contrast thickens only the selected outline, and danger also shows only on a selected
    // button: an unselected OK looks just like an unselected Cancel.
    const double width = theme.hc ? 2 : 1;
    if (!selected) return {theme.dim(), theme.border(), 1};
    if (danger) return {theme.p().alert, theme.p().alert, width};
    return {theme.bright(), theme.fg(), width};
}

void ConfirmPanel::setTheme(const Theme& theme)
{
    OverlayPanel::setTheme(theme);
    // The buttons are the last things restyle() needs to be created, so ok_ being set means the
    // labels exist too.
    if (ok_) restyle();
}

QAbstractButton* ConfirmPanel::cancelButton() const
{
    return cancel_;
}

QAbstractButton* ConfirmPanel::okButton() const
{
    return ok_;
}

void ConfirmPanel::restyle()
{
    const Theme& look = theme();
    title_->setFont(look.monoFont(14, QFont::Medium));
    paint(title_, look.bright());
    body_->setFont(look.monoFont(12));
    paint(body_, look.dim());
    cancel_->setLook(look, !okSelected_);
    ok_->setLook(look, okSelected_);
}

void ConfirmPanel::setOkSelected(bool selected)
{
    okSelected_ = selected;
    cancel_->setLook(theme(), !okSelected_);
    ok_->setLook(theme(), okSelected_);
    // Comes after both setLook() calls, because the state a reader then asks for is read from the
    // buttons.
    screenReader::focus(okSelected_ ? ok_ : cancel_);
}

QWidget* ConfirmPanel::readerFocus() const
{
    // The question is read from its title and body, then the answer the keyboard is on.
    return okSelected_ ? ok_ : cancel_;
}

void ConfirmPanel::setSpokenKeys(const QString& keys)
{
    spokenKeys_ = keys;
    describe();
}

void ConfirmPanel::describe()
{
    QStringList parts{QString::fromStdString(confirm_.title), QString::fromStdString(confirm_.body), spokenKeys_};
    parts.removeAll(QString());
    screenReader::setDescription(*this, parts.join(QLatin1Char(' ')));
}

void ConfirmPanel::answer(bool ok)
{
    // Copied first: closing takes the question away, and may end this card.
    const std::function<void()> action = confirm_.action;
    dismiss();
    // From dismiss() on only the parameter and the local copy are used, as the card may be gone.
    if (ok && action) action();
}

bool ConfirmPanel::key(const QKeyEvent& key)
{
    // A shortcut is the one case that returns false; keys without a meaning here still return
    // true.
    if (isShortcut(key)) return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Cancel is selected at first, so Return pressed straight away only closes the card.
        answer(okSelected_);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With two answers any move is a flip, so the direction doesn't matter: ← on Cancel goes
        // to OK.
        setOkSelected(!okSelected_);
        break;
    case Qt::Key_Escape:
        dismiss();
        break;
    default:
        break;
    }
    return true;
}

}  // namespace halvane
