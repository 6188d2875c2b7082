#pragma once
// The small window of a launch that found the game open in another copy that doesn't answer: it
// says so, with that copy's process id, and offers to wait for it or to quit. Waiting is said in
// words, on screen and to a screen reader, and the keyboard stays on Wait.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace halvane {

class Announcer;
struct Strings;

class BusyCopyWindow final : public QDialog {
    Q_OBJECT

public:
    // `pid` is the other copy's process id as shown; `announcer` speaks to a screen reader.
    BusyCopyWindow(const Strings& strings, const std::string& pid, Announcer& announcer, QWidget* parent = nullptr);

    QLabel* text() const { return text_; }
    QPushButton* waitButton() const { return wait_; }
    QPushButton* quitButton() const { return quit_; }

private:
    QLabel* text_ = nullptr;
    QPushButton* wait_ = nullptr;
    QPushButton* quit_ = nullptr;
};

}  // namespace halvane
