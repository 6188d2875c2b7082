#pragma once
// What a screen reader is told, and when. Texts lose the glyphs that only decorate the screen
// (a "›" before RAVI's words, a "▲" before a level), names and descriptions are sent again only
// when they change, and the game's own keyboard mark, which moves without Qt's focus, moves the
// reader's focus with it.

#include <QAccessibleWidget>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace halvane::screenReader {

// `text` as it should be spoken: decoration glyphs removed, runs of blanks made one, trimmed.
QString spoken(const QString& text);

// Sets the widget's accessible name or description; nothing is sent when it is unchanged.
void setName(QWidget& widget, const QString& name);
void setDescription(QWidget& widget, const QString& description);

// Tells assistive technology that `object`'s accessible name changed, the new name with it, so
// that a reader on it says the new name (a setting's new value).
void nameChanged(QObject* object);

// Makes `label` a heading for screen readers: read by its name, with the reader's own word for a
// heading in the reader's language.
void markHeading(QLabel& label);
bool isHeading(const QWidget& widget);
// Whether `widget` was left out of what a reader reads (see `hide`).
bool isHidden(const QWidget& widget);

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

// An element the game's keyboard mark rests on (a row of a list): it reads as focused while the
// mark is on it and it is on display.
class MarkedAccessible final : public QAccessibleWidget {
public:
    MarkedAccessible(QWidget* widget, QAccessible::Role role, std::function<bool()> marked)
        : QAccessibleWidget(widget, role), marked_(std::move(marked))
    {
    }

    QAccessible::State state() const override;

private:
    std::function<bool()> marked_;
};

// Tells assistive technology that the game's keyboard mark is now on `widget`, whose accessible
// state reports it focused. Nothing happens for a null or hidden widget; the answer says whether
// the reader was told.
bool focus(QWidget* widget);

// Whether `widget` may report the reader's focus: only while it is on display and its window has
// the keys. A screen that has gone keeps no focused object behind, and while the menu bar, an
// open menu or another window holds the keys, nothing of the game reads as focused.
bool mayHoldFocus(const QWidget& widget);
// The menu bar or an open menu holds the keys.
bool menusHaveKeys();
// The object at or below `top` that a reader finds focused: the keyboard's own widget when it
// reads so, else the one the game's keyboard mark rests on; null when there is none.
QWidget* focusedUnder(QWidget& top);

// Names `widget` for a reader without announcing the name, now or when it changes: read when the
// reader comes to it. For a value that changes all the time (the game clock).
void setQuietName(QWidget& widget, const QString& name);

// Leaves `widget` out of what a reader reads: no name, no text, invisible. Call it before the
// widget gets its text, so that the text is never announced.
void hide(QWidget& widget);

}  // namespace halvane::screenReader
