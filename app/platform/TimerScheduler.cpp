#include "platform/TimerScheduler.h"

#include <QTimer>

namespace halvane {

TimerScheduler::TimerScheduler(QObject* parent) : QObject(parent)
{
    clock_.start();
}

Scheduler::Duration TimerScheduler::now() const
{
    return Duration(clock_.elapsed());
}

void TimerScheduler::after(Duration delay, std::function<void()> wake)
{
    ++pending_;
    // The timer dies with this object, so a wake never outlives its scheduler.
    QTimer::singleShot(std::max(delay, Duration::zero()), Qt::PreciseTimer, this,
                       [this, wake = std::move(wake)] {
                           --pending_;
                           wake();
                       });
}

}  // namespace halvane
