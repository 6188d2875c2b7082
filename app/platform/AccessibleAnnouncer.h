#pragma once
// Announcements through the desktop's accessibility bus. Qt offers no announcement event here,
// so each text is published as a short notification of its own that screen readers speak when it
// shows: announcements given together each keep their own words, and are heard in order.

#include "platform/Announcer.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace halvane {

class AccessibleAnnouncer final : public QObject, public Announcer {
    Q_OBJECT

public:
    // How many alerts stay readable at once: a reader fetches an alert's name a moment after it
    // showed, so the latest ones are kept until newer ones push them out.
    static constexpr int kept = 16;

    explicit AccessibleAnnouncer(QObject* parent = nullptr);
    ~AccessibleAnnouncer() override;

    // True while Qt's accessibility bridge is active, which on Linux means an assistive
    // technology such as Orca has asked for it.
    bool screenReaderRunning() const override;
    void announce(const QString& text) override;

    // The alerts still readable, oldest first.
    QList<QObject*> alerts() const;

private:
    QList<QPointer<QObject>> alerts_;
};

}  // namespace halvane
