/*
 * Keeps one map entry per armed alarm, and the entry owns the timer, so erasing it cancels the
 * alarm. A firing timer removes its entry and starts trigger, which awaits the ringing and may
 * call schedule again. Callbacks and coroutine hold only weak pointers, so the scheduler must be
 * owned by a shared_ptr before schedule is called; otherwise timers fire without effect.
 */
#include "app/features/alarm/data/alarm_scheduler.h"

#include "app/core/logging/log.h"
#include "app/features/alarm/data/alarm_next_occurrence.h"
#include "platform/state/async_tasks.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace torvelina::alarm {

namespace {

class EventLoopTimer final : public AlarmTimer {
public:
    EventLoopTimer(std::chrono::milliseconds delay, std::function<void()> fire) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        // A coarse timer may be off by about 5%, which is minutes on a delay of hours.
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
        timer_->start(delay);
    }
    // Later: the timer may be cancelled from its own timeout.
    ~EventLoopTimer() override {
        if (timer_) {
            // Stops at once, so no timeout arrives before the deferred deletion.
            timer_->stop();
            timer_->deleteLater();
        }
    }

private:
    QPointer<QTimer> timer_;
};

}  // namespace

AlarmScheduler::Now AlarmScheduler::systemNow() {
    return [] { return QDateTime::currentDateTime(); };
}

AlarmScheduler::TimerFactory AlarmScheduler::eventLoopTimers() {
    return [](std::chrono::milliseconds delay, std::function<void()> fire) -> std::unique_ptr<AlarmTimer> {
        return std::make_unique<EventLoopTimer>(delay, std::move(fire));
    };
}

AlarmScheduler::AlarmScheduler(OnError onError, Ring onRing, Now now, TimerFactory timers)
    : onError_(std::move(onError)),
      onRing_(std::move(onRing)),
      now_(std::move(now)),
      timerFactory_(std::move(timers)) {}

QDateTime AlarmScheduler::nextOccurrence(const AlarmModel& alarm) const {
    return nextAlarmOccurrence(alarm, now_());
}

void AlarmScheduler::schedule(const AlarmModel& alarm) {
    // Comes first, so an alarm that is disabled or refused below does not keep its old timer.
    cancel(alarm.id);
    if (!alarm.isEnabled) return;
    if (const auto problem = alarmTimeProblem(alarm)) {
        Log::error(QStringLiteral("Alarm not armed: ") + alarm.label, *problem);
        return;
    }
    const QDateTime next = nextOccurrence(alarm);
    // The clock is read a second time here and may have passed next, giving a negative delay that
    // becomes 0. The upper bound is the int range of QTimer.
    const qint64 ms = std::clamp<qint64>(now_().msecsTo(next), 0, std::numeric_limits<int>::max());
    std::weak_ptr<AlarmScheduler> self = weak_from_this();
    auto fire = [self, id = alarm.id] {
        const auto scheduler = self.lock();
        if (!scheduler) return;
        const auto armed = scheduler->timers_.find(id);
        if (armed == scheduler->timers_.end()) return;
        AlarmModel due = armed->second.alarm;
        // Destroys the timer inside its own callback; the deferred deletion keeps the captured
        // self alive for the next line.
        scheduler->timers_.erase(armed);
        startDetached(trigger(self, std::move(due)), "ringing an alarm");
    };
    timers_.insert_or_assign(alarm.id, Armed{alarm, timerFactory_(std::chrono::milliseconds(ms), fire)});
}

void AlarmScheduler::cancel(const QString& id) { timers_.erase(id); }

void AlarmScheduler::cancelAll() { timers_.clear(); }

void AlarmScheduler::rescheduleAll() {
    // schedule erases and inserts in timers_, so the alarms are copied out before looping.
    std::vector<AlarmModel> armed;
    armed.reserve(timers_.size());
    for (const auto& [id, entry] : timers_) armed.push_back(entry.alarm);
    for (const AlarmModel& alarm : armed) schedule(alarm);
}

QCoro::Task<> AlarmScheduler::trigger(std::weak_ptr<AlarmScheduler> self, AlarmModel alarm) {
    Ring ring;
    // The lock ends with this statement, so a long ringing does not keep the scheduler alive.
    if (const auto scheduler = self.lock()) ring = scheduler->onRing_;
    if (!ring) co_return;
    Result<void> rang = Error("the alarm's ringing ended unexpectedly");
    try {
        auto ringing = ring(alarm);
        rang = co_await ringing;
    } catch (const std::exception& e) {
        rang = Error(e.what());
    }
    const auto scheduler = self.lock();
    if (!scheduler) co_return;
    if (rang.ok()) {
        if (!alarm.repeatDays.isEmpty() && alarm.isEnabled) scheduler->schedule(alarm);
        co_return;
    }
    // Armed before the report, so the handler can still cancel it. A one-time 07:00 alarm that
    // fails is due again at 07:00 tomorrow.
    if (alarm.isEnabled) scheduler->schedule(alarm);
    if (scheduler->onError_) scheduler->onError_(alarm, rang.error());
}

}  // namespace torvelina::alarm
