#include "platform/AccessibleAnnouncer.h"

#include <QAccessible>
#include <QCoreApplication>

namespace halvane {

namespace {

// One announcement: an object that lives as long as its alert is readable.
class Alert final : public QObject {
public:
    Alert(const QString& text, QObject* parent) : QObject(parent), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The alert as assistive technology sees it: a notification with the announced text as its name,
// hanging off the application object. Screen readers speak a notification as it shows, wherever
// their focus is; an alert message that shows away from the focus goes unheard (Orca drops it).
class AlertInterface final : public QAccessibleInterface {
public:
    explicit AlertInterface(Alert* alert) : alert_(alert) {}

    bool isValid() const override { return alert_ != nullptr; }
    QObject* object() const override { return alert_; }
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
        return t == QAccessible::Name && alert_ ? alert_->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<Alert> alert_;
};

}  // namespace

AccessibleAnnouncer::AccessibleAnnouncer(QObject* parent) : QObject(parent) {}

// The alerts are children: they and their interfaces go with the announcer.
AccessibleAnnouncer::~AccessibleAnnouncer() = default;

bool AccessibleAnnouncer::screenReaderRunning() const
{
    return QAccessible::isActive();
}

QList<QObject*> AccessibleAnnouncer::alerts() const
{
    QList<QObject*> out;
    for (const QPointer<QObject>& alert : alerts_)
        if (alert) out << alert.data();
    return out;
}

void AccessibleAnnouncer::announce(const QString& text)
{
    auto* alert = new Alert(text, this);
    QAccessibleInterface* iface = new AlertInterface(alert);
    QAccessible::registerAccessibleInterface(iface);
    alerts_.append(alert);
    while (alerts_.size() > kept) delete alerts_.takeFirst().data();
    // Shown once, already named: the reader speaks it as it appears, and only then. (Qt's bridge
    // passes no plain "alert" event on to the bus; a name change would be a second telling.)
    QAccessibleEvent shown(iface, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace halvane
