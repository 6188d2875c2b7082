// The clock playback waits on. The virtual scheduler runs waits in time order, each at its own
// moment; the timer scheduler waits for real. Either way a wait never resumes a coroutine whose
// scheduler or context object is gone.

#include "platform/Scheduler.h"
#include "platform/TimerScheduler.h"
#include "support/VirtualScheduler.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

using namespace halvane;
using namespace std::chrono_literals;

namespace {

using Ms = Scheduler::Duration;

// A line typed out in ticks, as playback types one: records the time after every tick.
QCoro::Task<> tick(Scheduler& scheduler, int ticks, QList<qint64>& times, const QObject* context)
{
    // A QCoro task starts running when it is called, so the first sleep is already pending when
    // the caller gets the task back. The references must outlive the coroutine, since it writes to
    // them after each resume.
    for (int i = 0; i < ticks; ++i) {
        co_await scheduler.sleep(16ms, context);
        times << scheduler.now().count();
    }
}

// Two lines, one after the other, then a pause: coroutines awaiting coroutines.
QCoro::Task<> batch(Scheduler& scheduler, QList<qint64>& times, bool& done)
{
    // The second line starts only once the first has finished, so one wait is pending at a time
    // and the four ticks fall at 16, 32, 48 and 64.
    co_await tick(scheduler, 2, times, nullptr);
    co_await tick(scheduler, 2, times, nullptr);
    co_await scheduler.sleepSeconds(0.28);
    times << scheduler.now().count();
    done = true;
}

QCoro::Task<> wait(Scheduler& scheduler, Ms delay, const QObject* context, bool& resumed)
{
    co_await scheduler.sleep(delay, context);
    resumed = true;
}

}  // namespace

// Each slot builds its own scheduler, so no clock or pending wait carries over between tests.
class SchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void secondsBecomeMilliseconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("typing tick") << 0.016 << qint64(16);
        QTest::newRow("cinematic pause") << 0.28 << qint64(280);
        QTest::newRow("fast pause") << 0.098 << qint64(98);
        // 0.0005 s is 0.5 ms and rounds up to 1, while 0.4 ms rounds down to 0.
        QTest::newRow("half a millisecond rounds up") << 0.0005 << qint64(1);
        QTest::newRow("less rounds to nothing") << 0.0004 << qint64(0);
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("negative") << -1.0 << qint64(0);
        QTest::newRow("undefined") << std::nan("") << qint64(0);
        // Results are capped at INT_MAX because a Qt timer's interval is an int of milliseconds;
        // 1e12 s would be 1e15 ms.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(INT_MAX);
        QTest::newRow("beyond a timer") << 1e12 << qint64(INT_MAX);
    }

    void secondsBecomeMilliseconds()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, ms);
        QCOMPARE(qint64(Scheduler::fromSeconds(seconds).count()), ms);
    }

    void virtualTimeRunsWaitsAtTheirMoments()
    {
        VirtualScheduler scheduler;
        QList<qint64> times;
        bool done = false;
        auto task = batch(scheduler, times, done);

        QCOMPARE(scheduler.pending(), 1);
        // One millisecond short of the third tick, due at 32 + 16 = 48.
        scheduler.advance(47ms);
        QCOMPARE(times, QList<qint64>({16, 32}));
        // One advance from 47 to 64 covers two ticks. They must record 48 and 64, not 64 twice, so
        // the clock has to stop at each wake on its way.
        scheduler.advance(17ms);
        QCOMPARE(times, QList<qint64>({16, 32, 48, 64}));
        QCOMPARE(scheduler.now(), Ms(64));
        QVERIFY(!done);

        // The pause ends 280 ms after the last tick, not a millisecond earlier.
        scheduler.advance(279ms);
        QVERIFY(!done);
        scheduler.advance(1ms);
        QVERIFY(done);
        QCOMPARE(times.last(), qint64(344));
        QCOMPARE(scheduler.pending(), 0);
    }

    void wakesDueTogetherRunInTheOrderScheduled()
    {
        VirtualScheduler scheduler;
        QStringList order;
        scheduler.after(30ms, [&] { order << "late"; });
        scheduler.after(10ms, [&] {
            order << "first";
            // Scheduled on the way and due within the same advance.
            scheduler.after(10ms, [&] { order << "second"; });
        });
        // Due at 20, the same moment as "second" (10 + 10), but scheduled before the advance
        // began, so it runs first.
        scheduler.after(20ms, [&] { order << "twenty"; });
        scheduler.advance(30ms);
        QCOMPARE(order, QStringList({"first", "twenty", "second", "late"}));

        scheduler.after(5ms, [&] { order << "a"; });
        scheduler.after(500ms, [&] { order << "b"; });
        // "a" is due at 35 and "b" at 530, beyond the 100 ms limit. The call reports false, and
        // the clock stays at the last wake instead of moving on to the limit.
        QVERIFY(!scheduler.advanceUntilIdle(100ms));
        QCOMPARE(scheduler.now(), Ms(35));
        QVERIFY(scheduler.advanceUntilIdle());
        QCOMPARE(order.last(), QString("b"));
        // The 500 ms count from 30, when "b" was scheduled, not from 35.
        QCOMPARE(scheduler.now(), Ms(530));
    }

    void aZeroWaitDoesNotSuspend()
    {
        VirtualScheduler scheduler;
        bool resumed = false;
        auto task = wait(scheduler, 0ms, nullptr, resumed);
        QVERIFY(resumed);
        QCOMPARE(scheduler.pending(), 0);
    }

    void aGoneContextIsNeverResumed()
    {
        VirtualScheduler scheduler;
        bool resumed = false, kept = false;
        auto owner = std::make_unique<QObject>();
        QObject survivor;
        auto task = wait(scheduler, 100ms, owner.get(), resumed);
        auto other = wait(scheduler, 100ms, &survivor, kept);
        // The owner goes while both waits are pending and due together, so the same advance shows
        // one dropped and the other resumed.
        owner.reset();
        scheduler.advance(100ms);
        QVERIFY(!resumed);
        QVERIFY(kept);
        QCOMPARE(scheduler.pending(), 0);
    }

    void aGoneSchedulerIsNeverResumed()
    {
        bool resumed = false;
        auto scheduler = std::make_unique<TimerScheduler>();
        auto task = wait(*scheduler, 20ms, nullptr, resumed);
        scheduler.reset();
        // Three times the delay, with the event loop running, so a timer left behind would have
        // had time to fire.
        QTest::qWait(60);
        QVERIFY(!resumed);
    }

    void timersWaitForRealAndStopWhenDone()
    {
        TimerScheduler scheduler;
        QList<qint64> times;
        // The real clock need not start at zero, so only the difference counts. Three ticks of 16
        // ms give a lower bound of 48; there is no upper one, as timers can fire late.
        const Ms start = scheduler.now();
        auto task = tick(scheduler, 3, times, nullptr);
        QCOMPARE(scheduler.pending(), 1);
        QTRY_COMPARE(times.size(), 3);
        QVERIFY(times.last() - start.count() >= 48);
        // Nothing left running once the waits are over.
        QCOMPARE(scheduler.pending(), 0);
    }
};

QTEST_MAIN(SchedulerTest)
#include "SchedulerTest.moc"
