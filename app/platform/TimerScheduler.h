#pragma once
// The program's clock for playback: waits run on Qt's precise timers in the main event loop, so a
// 16 ms typing tick is 16 ms and nothing runs while nothing waits.

#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QObject>

namespace halvane {

class TimerScheduler final : public QObject, public Scheduler {
    Q_OBJECT

public:
    explicit TimerScheduler(QObject* parent = nullptr);

    Duration now() const override;
    void after(Duration delay, std::function<void()> wake) override;
    int pending() const override { return pending_; }

private:
    QElapsedTimer clock_;
    int pending_ = 0;
};

}  // namespace halvane
