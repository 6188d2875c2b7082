#pragma once
// The foot of the settings screen: what the focused row is about. A warning in the alert colour
// when the row has one, the row's note, and the `set` command that would give its current value,
// after the terminal's prompt, so the player learns the typed form of every setting.

#include "settings/SettingsRow.h"
#include "settings/Theme.h"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace halvane {

class SettingsFooter final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsFooter(QWidget* parent = nullptr);

    // `echo`: the row's command, when it has one.
    void describe(const std::optional<SettingsRow>& row, const std::optional<std::string>& echo, const Theme& theme);

    // The three lines; a line that is not shown reads empty.
    QString warning() const;
    QString note() const;
    QString echo() const;
    QLabel& warningLabel() const { return *warning_; }
    QLabel& noteLabel() const { return *note_; }
    QLabel& echoLabel() const { return *echo_; }

    QSize sizeHint() const override;
    // A tight screen cuts the footer's bottom first, never the rows above it.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Stacks the shown lines from the top left, each as tall as its wrapped text.
    int place(int width, bool move) const;

    QLabel* warning_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* echo_ = nullptr;
};

}  // namespace halvane
