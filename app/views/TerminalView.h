#pragma once
// The terminal panel, where the game is played: the transcript scrolled to its newest line, a bar
// of suggested commands that scrolls sideways, and the prompt with the command line. Tab completes what is typed, the
// line dims while the game is answering, and the glitch tears the transcript when VORAVEVI pulls.

#include "platform/KeyHold.h"
#include "settings/Theme.h"

#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace halvane {

class CommandField;
class GameViewModel;
class GlitchEffect;
class SuggestionChip;
class Transcript;

class TerminalView final : public QWidget {
    Q_OBJECT

public:
    explicit TerminalView(GameViewModel& vm, QWidget* parent = nullptr);
    ~TerminalView() override;

    // The glitch floor while VORAVEVI is awake and watching closely.
    static constexpr double glitchFloor = 0.3;
    static constexpr double busyOpacity = 0.4;

    CommandField& field() { return *field_; }
    Transcript& transcript() { return *transcript_; }
    // The chips now shown, in order.
    std::vector<SuggestionChip*> chips() const;
    // The command row's opacity: dimmed while a batch plays.
    double inputOpacity() const;
    // The transcript's glitch strength given the theme and the game.
    double glitchAmount() const;
    // What a chip does when pressed: a command waiting for its argument ("reply ") only fills the
    // command line; any other runs on the next turn of the event loop.
    void chipPressed(const std::string& command);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Re-reads the theme from the game's stage and the settings, and restyles every part.
    void restyle();
    void restyleParts();
    void refreshChips();
    void refreshGlitch();
    void refreshPrompt();
    // The names a reader hears for the field and the chips, in the language of the moment.
    void nameForReader();
    // Back to the newest line now, and again a little later once the layout has settled.
    void scrollToEnd();
    void scrollNow();
    // The command line takes the keyboard, while this terminal is on screen and no panel is open.
    void takeKeyboard();
    // The last panel over the game closed: the command line takes the keyboard back, and the
    // screen reader's focus with it.
    void panelsChanged();
    bool takeTab(const QKeyEvent& key, QWidget* target);
    bool takeCopy(const QKeyEvent& key, QWidget* target);

    GameViewModel& vm_;
    Theme theme_;
    bool styled_ = false;
    QScrollArea* scroll_ = nullptr;
    Transcript* transcript_ = nullptr;
    GlitchEffect* glitch_ = nullptr;
    // The chips' row, in a bar that scrolls sideways when they are more than it shows.
    QScrollArea* chipBar_ = nullptr;
    QWidget* chipStrip_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    std::vector<SuggestionChip*> chips_;
    std::vector<std::string> shownSuggestions_;
    QWidget* inputRow_ = nullptr;
    QGraphicsOpacityEffect* dim_ = nullptr;
    QLabel* prompt_ = nullptr;
    CommandField* field_ = nullptr;
    QWidget* dividers_[2] = {nullptr, nullptr};
    // The view shows the newest line.
    bool following_ = true;
    // The scrolls to the newest line after the layout settles: 50 and 200 ms after the last line.
    QTimer settleSoon_;
    QTimer settleLate_;
    KeyHold keys_{*this, [this](const QKeyEvent& key, QWidget* target) {
        return takeTab(key, target) || takeCopy(key, target);
    }};
};

}  // namespace halvane
