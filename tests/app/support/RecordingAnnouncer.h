#pragma once
// A screen reader for tests: it can be switched on and off, and it writes down every announcement
// instead of speaking it.

#include "platform/Announcer.h"

#include <QStringList>

namespace halvane {

class RecordingAnnouncer final : public Announcer {
public:
    bool screenReaderRunning() const override { return running; }
    void announce(const QString& text) override { spoken << text; }

    bool running = true;
    QStringList spoken;
};

}  // namespace halvane
