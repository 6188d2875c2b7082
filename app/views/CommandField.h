#pragma once
// The terminal's command line: what the player types goes into the game's input as they type it,
// Return runs it, and the arrow keys walk back and forth through the chapter's earlier lines.

#include <QLineEdit>

namespace halvane {

class GameViewModel;

class CommandField final : public QLineEdit {
    Q_OBJECT

public:
    explicit CommandField(GameViewModel& vm, QWidget* parent = nullptr);

    // Key clicks are at least this far apart, in seconds.
    static constexpr double keyGap = 0.025;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A change the player made by typing, pasting or deleting.
    void edited(const QString& text);
    // The game's input changed (history, completion, a chip, a submitted line).
    void follow();

    GameViewModel& vm_;
};

}  // namespace halvane
