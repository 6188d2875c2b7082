#pragma once
// The voice of the game for players who listen through a screen reader: spoken lines, finished
// progress bars and desktop changes go out as announcements. The view model posts one only when
// the player wants them and a screen reader is running; tests record them instead.

#include <QString>

namespace halvane {

class Announcer {
public:
    virtual ~Announcer() = default;

    // Whether a screen reader is listening right now.
    virtual bool screenReaderRunning() const = 0;

    // Hands `text` to the screen reader to speak. Best effort: it never fails visibly.
    virtual void announce(const QString& text) = 0;
};

}  // namespace halvane
