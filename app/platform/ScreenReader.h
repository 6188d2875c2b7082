#pragma once
// What a screen reader is told, and when. Texts lose the glyphs that only decorate the screen
// (a "›" before RAVI's words, a "▲" before a level), names and descriptions are sent again only
// when they change, and the game's own keyboard mark, which moves without Qt's focus, moves the
// reader's focus with it.

#include <QAccessibleWidget>
#include <QString>

class QLabel;
class QWidget;

namespace halvane::screenReader {

// `text` as it should be spoken: decoration glyphs removed, runs of blanks made one, trimmed.
QString spoken(const QString& text);

// Sets the widget's accessible name or description; nothing is sent when it is unchanged.
void setName(QWidget& widget, const QString& name);
void setDescription(QWidget& widget, const QString& description);

// Makes `label` a heading for screen readers: read by its name, with the reader's own word for a
// heading in the reader's language.
void markHeading(QLabel& label);

// A screen that takes the keys until it goes (a card, the settings): a modal dialog to a reader,
// named by its title.
class ModalDialogAccessible final : public QAccessibleWidget {
public:
    explicit ModalDialogAccessible(QWidget* screen) : QAccessibleWidget(screen, QAccessible::Dialog) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

// Tells assistive technology that the game's keyboard mark is now on `widget`, whose accessible
// state reports it focused. Nothing happens for a null or hidden widget.
void focus(QWidget* widget);

}  // namespace halvane::screenReader
