/*
 * Shows up to three stacked texts about a settings row: its warning, its note and a terminal line.
 * The labels have no layout; `place` both measures and positions them, so `describe`,
 * `resizeEvent` and `sizeHint` share one set of rules.
 */
#include "settings/SettingsFooter.h"

#include "platform/ScreenReader.h"
#include "settings/SettingsLook.h"

#include <algorithm>

#include <QLabel>

namespace halvane {

namespace look = settingsLook;

namespace {

constexpr int padX = 20, padY = 12, spacing = 6, minContent = 64;

void paint(QLabel* label, const QColor& color, const QFont& font)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setFont(font);
}

}  // namespace

SettingsFooter::SettingsFooter(QWidget* parent) : QWidget(parent)
{
    // Goes through the addresses of the members so that the loop can assign the new labels to
    // them.
    for (QLabel** label : {&warning_, &note_, &echo_}) {
        *label = new QLabel(this);
        (*label)->setWordWrap(true);
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The row itself carries the same texts for assistive technology.
    setAccessibleName(QString());
    for (QLabel* label : {warning_, note_, echo_}) screenReader::hide(*label);
}

void SettingsFooter::describe(const std::optional<SettingsRow>& row, const std::optional<std::string>& echo,
                          const Theme& theme)
{
    const QFont font = look::font(theme, 11);
    // Guards the dereference below: true only with both a row and a warning.
    const bool warned = row && row->warning;
    warning_->setVisible(warned);
    warning_->setText(warned ? QStringLiteral("! ") + QString::fromStdString(*row->warning) : QString());
    paint(warning_, theme.p().alert, font);

    note_->setText(row ? QString::fromStdString(row->note) : QString());
    paint(note_, withOpacity(look::base(theme), theme.hc ? 0.9 : 0.7), font);

    const bool echoed = row && echo;
    echo_->setVisible(echoed);
    echo_->setText(echoed ? QStringLiteral("ravi:~$ ") + QString::fromStdString(*echo) : QString());
    paint(echo_, theme.monochrome() ? theme.mono() : theme.p().info, font);
    // Positions the labels at once, because new text alone brings no resize event; updateGeometry
    // then tells the parent layout that the size hint may have changed.
    place(width(), true);
    updateGeometry();
}

// Returns the height of the stack without padding, moving the labels only if `move` is set. Two
// labels 30 high give 30 + 6 + 30 = 66; a hidden one adds neither height nor gap.
int SettingsFooter::place(int width, bool move) const
{
    const int inner = std::max(1, width - 2 * padX);
    int y = padY;
    bool first = true;
    for (QLabel* label : {warning_, note_, echo_}) {
        if (label->isHidden()) continue;
        if (!first) y += spacing;
        first = false;
        const int height = label->heightForWidth(inner);
        if (move) label->setGeometry(padX, y, inner, height);
        y += height;
    }
    return y - padY;
}

QSize SettingsFooter::sizeHint() const
{
    // Measures at no less than 400 wide, so a footer still narrow does not ask for a very tall
    // wrap. A content height of 30 is raised to 64, giving 88 with padding; 66 gives 90.
    const int content = place(std::max(width(), 400), false);
    return {2 * padX, std::max(minContent, content) + 2 * padY};
}

void SettingsFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(width(), true);
}

QString SettingsFooter::warning() const
{
    return warning_->text();
}

QString SettingsFooter::note() const
{
    return note_->text();
}

QString SettingsFooter::echo() const
{
    return echo_->text();
}

}  // namespace halvane
