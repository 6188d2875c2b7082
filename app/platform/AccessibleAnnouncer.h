#pragma once
// Announcements through the desktop's accessibility bus. Qt offers no announcement event here,
// so each text is published as a short alert message that screen readers speak when it shows.

#include "platform/Announcer.h"

#include <QObject>

namespace halvane {

class AccessibleAnnouncer final : public QObject, public Announcer {
    Q_OBJECT

public:
    explicit AccessibleAnnouncer(QObject* parent = nullptr);
    ~AccessibleAnnouncer() override;

    // True while Qt's accessibility bridge is active, which on Linux means an assistive
    // technology such as Orca has asked for it.
    bool screenReaderRunning() const override;
    void announce(const QString& text) override;

    // The text most recently announced: the alert's name as the screen reader reads it.
    QString text() const { return text_; }

private:
    QString text_;
    unsigned id_ = 0;
};

}  // namespace halvane
