#pragma once
// A settings row as a screen reader finds it: one element named by the row's title, with its value
// and its note, that can be pressed (activation) and, on a setting, increased or decreased.

#include <QAccessibleWidget>

namespace halvane {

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

    // Installs the factory that gives every settings row this interface; safe to call repeatedly.
    static void install();

private:
    SettingsRowView* row() const;
};

}  // namespace halvane
