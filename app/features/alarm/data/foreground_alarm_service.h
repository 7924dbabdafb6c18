#pragma once
// The alarms of the running program: made once by start-up with every stored alarm, it keeps a
// timer per enabled alarm (the scheduler) and rings an alarm when it is due: its sound file or the
// built-in signal, looped through a player of its own, with the ringing record published for the
// overlay and the music (which pauses), and the window brought to the front. A one-time alarm
// goes to the callback start-up gives once it rings (which switches it off in the store); a
// repeating one is armed for its next day. Alarms ring only while the program runs. UI thread.

#include "app/core/services/alarm_ringing_service.h"
#include "app/features/alarm/data/alarm_player.h"
#include "app/features/alarm/data/alarm_scheduler.h"
#include "app/features/alarm/data/clock_jump_watch.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "platform/base/result.h"
#include "platform/state/clock.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::alarm {

class ForegroundAlarmService : public std::enable_shared_from_this<ForegroundAlarmService> {
public:
    using AlarmList = QList<std::shared_ptr<const AlarmModel>>;
    // Runs once a one-time alarm has started to ring; its failure ends the ringing.
    using OneShotFired = std::function<QCoro::Task<Result<void>>(AlarmModel alarm)>;

    static constexpr std::chrono::seconds kStartLimit{5};

    struct Services {
        // The alarm's own player, made once by initialize.
        std::function<std::unique_ptr<AlarmPlayer>()> makePlayer;
        // Brings the window to the front.
        std::function<QCoro::Task<Result<void>>()> showWindow;
        AlarmScheduler::Now now = AlarmScheduler::systemNow();
        AlarmScheduler::TimerFactory timers = AlarmScheduler::eventLoopTimers();
        // Waits for the sound to start.
        Clock* clock = &Clock::system();
        // Re-arms every alarm when the wall clock jumps (a suspend, a clock change).
        bool watchClockJumps = true;
    };

    explicit ForegroundAlarmService(Services services);
    ~ForegroundAlarmService();

    // Arms every enabled alarm given (all timers set before are cancelled) and installs the stop
    // of the ringing. The player and the scheduler are made by the first call and kept.
    void initialize(const AlarmList& alarms, OneShotFired onOneShotFired);
    // Arms or re-arms the alarm; nothing before initialize.
    void schedule(const AlarmModel& alarm);
    // Disarms the alarm, and silences it when it is the one ringing.
    QCoro::Task<Result<void>> cancel(AlarmModel alarm);
    // Silences the ringing sound (the record stays for the overlay).
    QCoro::Task<Result<void>> stopRinging();
    // Re-arms every armed alarm from the present time.
    void rescheduleAll();

    int scheduledCount() const { return scheduler_ ? scheduler_->scheduledCount() : 0; }
    AlarmScheduler* scheduler() const { return scheduler_.get(); }
    const std::optional<QString>& ringingId() const { return ringingId_; }
    const OneShotFired& oneShotFired() const { return onOneShotFired_; }
    ClockJumpWatch* clockJumpWatch() const { return clockJumps_.get(); }

    // Rings the alarm now, as its timer does.
    QCoro::Task<Result<void>> ring(AlarmModel alarm);

    // The ringing record's id for an alarm id: 1..2,000,000,000, stable for a given id.
    static std::int64_t ringingIdOf(const QString& alarmId);

private:
    // Loads the alarm's sound, loops it at full volume.
    QCoro::Task<Result<void>> prepareSound(AlarmModel alarm);
    QCoro::Task<Result<void>> startPlayback(AlarmModel alarm);
    QCoro::Task<> restoreWindow();
    void watchPlaybackFailures(const AlarmModel& alarm);

    Services services_;
    std::unique_ptr<AlarmPlayer> player_;
    std::shared_ptr<AlarmScheduler> scheduler_;
    std::unique_ptr<ClockJumpWatch> clockJumps_;
    OneShotFired onOneShotFired_;
    std::optional<QString> ringingId_;
    Subscription playbackFailures_;
};

}  // namespace torvelina::alarm
