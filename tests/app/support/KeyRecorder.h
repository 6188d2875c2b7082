#pragma once
// The focused widget behind a card, standing in for the terminal's command line: it records the
// keys that reach it, leaving out the presses of the modifier keys themselves.

#include <QKeyEvent>
#include <QList>
#include <QWidget>

namespace halvane::testing {

class KeyRecorder : public QWidget {
public:
    explicit KeyRecorder(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Meta && key != Qt::Key_Alt)
            keys.push_back(key);
    }
};

}  // namespace halvane::testing
