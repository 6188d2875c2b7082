#pragma once
// A settings row as a screen reader finds it: one element named by the row's title, its value and
// its warning, described by its note, that can be pressed (activation) and, on a setting,
// increased or decreased. The same factory makes the settings screen a modal dialog.

#include <QAccessibleWidget>

namespace halvane {

struct SettingsRow;
class SettingsRowView;

class SettingsRowAccessible final : public QAccessibleWidget {
public:
    explicit SettingsRowAccessible(SettingsRowView* row);

    QString text(QAccessible::Text kind) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

    // What a reader speaks for `row`: its title, value and warning, without decoration.
    static QString spokenName(const SettingsRow& row);

    // Installs the factory that gives every settings row this interface; safe to call repeatedly.
    static void install();

private:
    SettingsRowView* row() const;
};

}  // namespace halvane
