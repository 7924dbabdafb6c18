#pragma once
// The alarms' timers while the program runs: one pending one-shot timer per enabled alarm, due at
// the alarm's next occurrence. When a timer fires the alarm goes to the ring operation; after a
// ringing a repeating alarm is armed for its next day, and after a failed ringing every enabled
// alarm (a one-time one too) is armed again and the failure reported. The clock and the timers
// are handed in, so tests move time themselves. UI thread only.

#include "app/features/alarm/data/models/alarm_model.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace torvelina::alarm {

// A pending one-shot timer; destroying it cancels it.
class AlarmTimer {
public:
    virtual ~AlarmTimer() = default;
};

class AlarmScheduler : public std::enable_shared_from_this<AlarmScheduler> {
public:
    using Ring = std::function<QCoro::Task<Result<void>>(AlarmModel alarm)>;
    using OnError = std::function<void(const AlarmModel& alarm, const Error& error)>;
    // The wall clock now, in the zone whose clocks the alarms follow.
    using Now = std::function<QDateTime()>;
    using TimerFactory =
        std::function<std::unique_ptr<AlarmTimer>(std::chrono::milliseconds delay, std::function<void()> fire)>;

    // The system's local time, and timers of the calling thread's event loop.
    static Now systemNow();
    static TimerFactory eventLoopTimers();

    AlarmScheduler(OnError onError, Ring onRing, Now now = systemNow(), TimerFactory timers = eventLoopTimers());

    // Replaces the alarm's timer: a disabled alarm only loses it; one whose time fields are out of
    // range is refused with a logged message and never armed.
    void schedule(const AlarmModel& alarm);
    void cancel(const QString& id);
    void cancelAll();
    // Arms every alarm that has a timer anew from the clock's present reading: after the wall
    // clock jumped (a suspend, a clock change) the delays computed before no longer hold.
    void rescheduleAll();

    int scheduledCount() const { return int(timers_.size()); }
    // When the alarm is next due after the clock's present reading.
    QDateTime nextOccurrence(const AlarmModel& alarm) const;

private:
    struct Armed {
        AlarmModel alarm;
        std::unique_ptr<AlarmTimer> timer;
    };
    static QCoro::Task<> trigger(std::weak_ptr<AlarmScheduler> self, AlarmModel alarm);

    OnError onError_;
    Ring onRing_;
    Now now_;
    TimerFactory timerFactory_;
    std::map<QString, Armed> timers_;
};

}  // namespace torvelina::alarm
