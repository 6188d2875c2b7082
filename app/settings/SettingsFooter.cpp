#include "settings/SettingsFooter.h"

#include "settings/SettingsLook.h"

#include <QLabel>
#include <QVBoxLayout>

namespace halvane {

namespace look = settingsLook;

namespace {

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
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(6);
    for (QLabel** label : {&warning_, &note_, &echo_}) {
        *label = new QLabel(this);
        (*label)->setWordWrap(true);
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        column->addWidget(*label);
    }
    column->addStretch(1);
    setMinimumHeight(64 + 24);
    // The row itself carries the same texts for assistive technology.
    setAccessibleName(QString());
    for (QLabel* label : {warning_, note_, echo_}) label->setAccessibleName(QString());
}

void SettingsFooter::describe(const std::optional<SettingsRow>& row, const std::optional<std::string>& echo,
                          const Theme& theme)
{
    const QFont font = look::font(theme, 11);
    const bool warned = row && row->warning;
    warning_->setVisible(warned);
    warning_->setText(warned ? QStringLiteral("! ") + QString::fromStdString(*row->warning) : QString());
    paint(warning_, theme.p().alert, font);

    note_->setText(row ? QString::fromStdString(row->note) : QString());
    paint(note_, withOpacity(look::base(theme), theme.hc ? 0.9 : 0.7), font);

    const bool echoed = row && echo;
    echo_->setVisible(echoed);
    echo_->setText(echoed ? QStringLiteral("ravi:~$ ") + QString::fromStdString(*echo) : QString());
    paint(echo_, look::monochrome(theme) ? theme.mono() : theme.p().info, font);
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
