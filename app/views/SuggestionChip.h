#pragma once
// One suggested command under the terminal: a small outlined tag the player can click instead of
// typing. A command that waits for its argument ("reply ") only fills the command line. A chip is
// never narrower than its word. While the game answers, the chip rests: unseen, untouchable and
// left out by screen readers, ready to come back unchanged.

#include "settings/Theme.h"

#include <QAbstractButton>

#include <string>

namespace halvane {

class SuggestionChip final : public QAbstractButton {
    Q_OBJECT

public:
    SuggestionChip(std::string command, const QString& label, QWidget* parent = nullptr);

    const std::string& command() const { return command_; }
    void setTheme(const Theme& theme);
    void setResting(bool resting);
    bool resting() const { return resting_; }
    // The chip's label and what a reader hears for it (empty: the label), changed together so
    // that the reader is told once.
    void setLabel(const QString& label, const QString& spoken);
    const QString& spokenName() const { return spoken_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string command_;
    Theme theme_;
    bool resting_ = false;
    QString spoken_;
};

}  // namespace halvane
