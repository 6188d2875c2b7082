#include "settings/SettingsRowAccessible.h"

#include "settings/SettingsRowView.h"

namespace halvane {

namespace {

QAccessibleInterface* create(const QString&, QObject* object)
{
    if (auto* row = qobject_cast<SettingsRowView*>(object)) return new SettingsRowAccessible(row);
    return nullptr;
}

}  // namespace

SettingsRowAccessible::SettingsRowAccessible(SettingsRowView* row) : QAccessibleWidget(row, QAccessible::Button) {}

void SettingsRowAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    (void)installed;
}

SettingsRowView* SettingsRowAccessible::row() const
{
    return static_cast<SettingsRowView*>(widget());
}

QString SettingsRowAccessible::text(QAccessible::Text kind) const
{
    const SettingsRow& r = row()->row();
    switch (kind) {
    case QAccessible::Name: return QString::fromStdString(r.title);
    case QAccessible::Value: return QString::fromStdString(r.value);
    case QAccessible::Description: return QString::fromStdString(r.note);
    default: return QAccessibleWidget::text(kind);
    }
}

QAccessible::Role SettingsRowAccessible::role() const
{
    return row()->row().step ? QAccessible::Button : QAccessible::StaticText;
}

QAccessible::State SettingsRowAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.disabled = !row()->row().enabled;
    state.focused = row()->outlined();
    return state;
}

QStringList SettingsRowAccessible::actionNames() const
{
    const SettingsRow& r = row()->row();
    QStringList names;
    if (!r.enabled || !r.step) return names;
    names << pressAction();
    if (!r.action) names << increaseAction() << decreaseAction();
    return names;
}

void SettingsRowAccessible::doAction(const QString& name)
{
    if (!actionNames().contains(name)) return;
    if (name == pressAction()) emit row()->activated(row()->row().id);
    else emit row()->adjusted(row()->row().id, name == increaseAction() ? +1 : -1);
}

}  // namespace halvane
