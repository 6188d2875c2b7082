/*
 * Gives the settings widgets their accessibility interfaces through one factory that picks by
 * widget type. A row's interface keeps no copy of the row: each query reads what the view holds at
 * that moment, and each action goes out as one of the view's own signals. The view in turn uses
 * the spoken name built here to decide whether a change is worth announcing.
 */
#include "settings/SettingsRowAccessible.h"

#include "platform/ScreenReader.h"
#include "settings/SettingsFooter.h"
#include "settings/SettingsRowView.h"
#include "settings/SettingsTabBar.h"
#include "settings/SettingsView.h"

namespace halvane {

namespace {

// The tab bar: the current tab, focused while the keyboard is on the bar.
class TabBarAccessible final : public QAccessibleWidget {
public:
    explicit TabBarAccessible(SettingsTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selected = true;
        state.focused = static_cast<SettingsTabBar*>(widget())->focused() && screenReader::mayHoldFocus(*widget());
        return state;
    }
};

// The footer repeats what the focused row already says: readers pass it by.
class FooterAccessible final : public QAccessibleWidget {
public:
    explicit FooterAccessible(SettingsFooter* footer) : QAccessibleWidget(footer, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    // With no text and no children, the footer's three labels cannot be reached through it either.
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* create(const QString&, QObject* object)
{
    if (auto* row = qobject_cast<SettingsRowView*>(object)) return new SettingsRowAccessible(row);
    if (auto* screen = qobject_cast<SettingsView*>(object)) return new screenReader::ModalDialogAccessible(screen);
    if (auto* bar = qobject_cast<SettingsTabBar*>(object)) return new TabBarAccessible(bar);
    if (auto* footer = qobject_cast<SettingsFooter*>(object)) return new FooterAccessible(footer);
    // Null leaves the object to whatever other factory or default Qt has for it.
    return nullptr;
}

}  // namespace

SettingsRowAccessible::SettingsRowAccessible(SettingsRowView* row) : QAccessibleWidget(row, QAccessible::Button) {}

void SettingsRowAccessible::install()
{
    // The initialiser of a static local runs once, so the call each row view makes in its
    // constructor registers the factory only the first time.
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
    case QAccessible::Name: return spokenName(r);
    case QAccessible::Value: return screenReader::spoken(QString::fromStdString(r.value));
    case QAccessible::Description: return r.noteDescribes ? QString::fromStdString(r.note) : QString();
    default: return QAccessibleWidget::text(kind);
    }
}

QString SettingsRowAccessible::spokenName(const SettingsRow& row)
{
    // Readers speak a button's name and not its value: the name carries both, and the warning.
    QStringList parts;
    // Empty parts are dropped, so a row without a warning gives two parts and one comma, not a
    // trailing one. The ellipsis is removed before the text is tested for emptiness.
    for (const std::string& part : {row.title, row.value, row.warning.value_or(std::string())}) {
        const QString text = screenReader::spoken(QString::fromStdString(part).remove(QChar(0x2026)));
        if (!text.isEmpty()) parts << text;
    }
    return parts.join(QStringLiteral(", "));
}

QAccessible::Role SettingsRowAccessible::role() const
{
    // A row without a step cannot be pressed, so it is announced as plain text.
    return row()->row().step ? QAccessible::Button : QAccessible::StaticText;
}

QAccessible::State SettingsRowAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.disabled = !row()->row().enabled;
    // The keyboard's row, wherever the pointer rests.
    const SettingsView* screen = nullptr;
    // Climbs to the nearest enclosing settings screen, whose selected id decides the focus. A row
    // placed outside such a screen ends with null and falls back on its own outline flag.
    for (QWidget* up = row()->parentWidget(); up && !screen; up = up->parentWidget())
        screen = qobject_cast<SettingsView*>(up);
    state.focused = (screen ? screen->selected() == row()->row().id : row()->outlined()) &&
                    screenReader::mayHoldFocus(*row());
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
    // Only an action offered at this moment is carried out, so a disabled row emits nothing. The
    // check also means that a name other than press can only be increase or decrease below.
    if (!actionNames().contains(name)) return;
    if (name == pressAction()) emit row()->activated(row()->row().id);
    else emit row()->adjusted(row()->row().id, name == increaseAction() ? +1 : -1);
}

}  // namespace halvane
