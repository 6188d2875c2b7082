#include "platform/AccessibleAnnouncer.h"

#include <QAccessible>
#include <QCoreApplication>

namespace halvane {

namespace {

// The alert as assistive technology sees it: a message with the announced text as its name,
// hanging off the application object.
class AlertInterface final : public QAccessibleInterface {
public:
    explicit AlertInterface(AccessibleAnnouncer* announcer) : announcer_(announcer) {}

    bool isValid() const override { return announcer_ != nullptr; }
    QObject* object() const override { return announcer_; }
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? announcer_->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    AccessibleAnnouncer* announcer_;
};

}  // namespace

AccessibleAnnouncer::AccessibleAnnouncer(QObject* parent) : QObject(parent) {}

AccessibleAnnouncer::~AccessibleAnnouncer()
{
    if (id_ != 0 && QAccessible::accessibleInterface(id_)) QAccessible::deleteAccessibleInterface(id_);
}

bool AccessibleAnnouncer::screenReaderRunning() const
{
    return QAccessible::isActive();
}

void AccessibleAnnouncer::announce(const QString& text)
{
    text_ = text;
    if (id_ == 0 || !QAccessible::accessibleInterface(id_))
        id_ = QAccessible::registerAccessibleInterface(new AlertInterface(this));
    QAccessibleInterface* alert = QAccessible::accessibleInterface(id_);
    // A new name, then the alert showing: screen readers speak an alert as it appears. (Qt's
    // bridge passes no plain "alert" event on to the bus.)
    QAccessibleEvent renamed(alert, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(alert, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace halvane
