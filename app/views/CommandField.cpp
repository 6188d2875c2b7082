#include "views/CommandField.h"

#include "model/GameViewModel.h"

#include <QKeyEvent>

namespace halvane {

// The line starts with its text rather than getting it: setting it would move the caret before the
// field ever had the keys, and a screen reader that hears of the caret first takes the field for
// where it already is, and says nothing when the keys come to it.
CommandField::CommandField(GameViewModel& vm, QWidget* parent)
    : QLineEdit(QString::fromStdString(vm.input()), parent), vm_(vm)
{
    setFrame(false);
    setPlaceholderText({});
    setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(this, &QLineEdit::textEdited, this, &CommandField::edited);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        vm_.submit();
        // The line may have replaced the screen, this field with it: a field on its way out
        // leaves the keyboard to the one that took its place, and a line that opened a panel
        // leaves it to the panel.
        if (isVisible() && !vm_.showingPanel()) setFocus();
    });
    connect(&vm_, &GameViewModel::inputChanged, this, &CommandField::follow);
}

void CommandField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up) {
        vm_.historyUp();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        vm_.historyDown();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CommandField::edited(const QString& text)
{
    // Only a longer line clicks: deleting or replacing is silent, and a paste clicks once.
    const auto before = QString::fromStdString(vm_.input()).toUcs4().size();
    if (before < text.toUcs4().size()) vm_.sound().play(Sfx::key, std::nullopt, keyGap);
    vm_.setInput(text.toStdString());
}

void CommandField::follow()
{
    const QString now = QString::fromStdString(vm_.input());
    if (text() != now) setText(now);
}

}  // namespace halvane
