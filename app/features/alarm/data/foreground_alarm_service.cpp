/*
 * Carries an alarm from its timer to a looping sound. initialize() comes first and wires the
 * parts: the scheduler calls ring(), the stop hook leads to stopRinging(), and a clock jump leads
 * to rescheduleAll(). ring() silences the previous alarm, loads the sound, publishes the record,
 * shows the window, starts playback and last runs the one-time callback. ringingId_ tells whose
 * alarm holds the player, since another one may take over while a coroutine awaits.
 */
#include "app/features/alarm/data/foreground_alarm_service.h"

#include "app/core/logging/log.h"
#include "app/core/utils/fnv1a64.h"
#include "app/features/alarm/data/alarm_sound_loader.h"
#include "platform/state/async_tasks.h"

namespace torvelina::alarm {

namespace {

constexpr const char* kNoPlayer = "Windows alarm player is not initialized.";

QString errorText(const Error& error) { return QString::fromStdString(error.message); }

// The local shared pointer keeps the service alive until ring() ends; when the service is already
// gone, the scheduler gets an error, as the alarm did not ring.
QCoro::Task<Result<void>> ringFor(std::weak_ptr<ForegroundAlarmService> weak, AlarmModel alarm) {
    const auto service = weak.lock();
    if (!service) co_return Error(kNoPlayer);
    co_return co_await service->ring(std::move(alarm));
}

QCoro::Task<Result<void>> stopRingingFor(std::weak_ptr<ForegroundAlarmService> weak) {
    const auto service = weak.lock();
    if (!service) co_return Result<void>{};
    co_return co_await service->stopRinging();
}

// The built-in signal replaces whatever the player held.
QCoro::Task<Result<void>> stopThenLoadAsset(AlarmPlayer* player, QString key) {
    auto stopping = player->stop();
    (void)co_await stopping;
    co_return co_await player->loadAsset(std::move(key));
}

}  // namespace

ForegroundAlarmService::ForegroundAlarmService(Services services) : services_(std::move(services)) {}

ForegroundAlarmService::~ForegroundAlarmService() = default;

std::int64_t ForegroundAlarmService::ringingIdOf(const QString& alarmId) {
    // The remainder is 0..1,999,999,999 and the added 1 keeps 0 out: a hash of 2,000,000,005 gives
    // 5 + 1 = 6.
    return std::int64_t(fnv1a64(alarmId) % 2'000'000'000ULL) + 1;
}

void ForegroundAlarmService::initialize(const AlarmList& alarms, OneShotFired onOneShotFired) {
    onOneShotFired_ = std::move(onOneShotFired);
    // The service owns the scheduler and the watch, so a strong reference in their callbacks would
    // form a cycle that never frees it. A shared_ptr must already own the service here, or this
    // pointer is empty.
    const std::weak_ptr<ForegroundAlarmService> weak = weak_from_this();
    if (!player_ && services_.makePlayer) player_ = services_.makePlayer();
    if (!scheduler_) {
        scheduler_ = std::make_shared<AlarmScheduler>(
            [](const AlarmModel& alarm, const Error& error) {
                Log::error(QStringLiteral("Windows alarm kept armed after a playback failure: ") + alarm.label,
                           errorText(error));
            },
            [weak](AlarmModel alarm) { return ringFor(weak, std::move(alarm)); }, services_.now,
            services_.timers);
    }
    // Comes before the arming loop, so an alarm missing from a later call's list does not stay
    // armed.
    scheduler_->cancelAll();
    AlarmRingingService::setStopHook([weak] { return stopRingingFor(weak); });
    for (const auto& alarm : alarms)
        if (alarm && alarm->isEnabled) scheduler_->schedule(*alarm);
    if (services_.watchClockJumps && !clockJumps_) {
        clockJumps_ = std::make_unique<ClockJumpWatch>([weak] {
            if (const auto service = weak.lock()) {
                Log::info(QStringLiteral("The wall clock jumped: alarms are armed anew"));
                service->rescheduleAll();
            }
        });
        clockJumps_->start();
    }
    Log::info(QStringLiteral("Foreground alarms initialized: %1").arg(scheduledCount()));
}

void ForegroundAlarmService::schedule(const AlarmModel& alarm) {
    if (scheduler_) scheduler_->schedule(alarm);
}

void ForegroundAlarmService::rescheduleAll() {
    if (scheduler_) scheduler_->rescheduleAll();
}

QCoro::Task<Result<void>> ForegroundAlarmService::cancel(AlarmModel alarm) {
    auto alive = shared_from_this();
    if (scheduler_) scheduler_->cancel(alarm.id);
    // stopRinging() alone would leave the published record in place, so the ringing alarm is
    // stopped through AlarmRingingService, which holds stopRinging() as its hook.
    if (ringingId_ != alarm.id) co_return Result<void>{};
    co_return co_await AlarmRingingService::stop();
}

QCoro::Task<Result<void>> ForegroundAlarmService::stopRinging() {
    auto alive = shared_from_this();
    // The id and the failure listener go before the await, so an error raised while the player
    // stops is not taken for a broken alarm.
    ringingId_.reset();
    playbackFailures_.cancel();
    if (!player_) co_return Result<void>{};
    co_return co_await player_->stop();
}

QCoro::Task<Result<void>> ForegroundAlarmService::ring(AlarmModel alarm) {
    auto alive = shared_from_this();
    {
        auto silencing = stopRinging();
        (void)co_await silencing;
    }
    if (!player_) co_return Error(kNoPlayer);

    auto preparing = prepareSound(alarm);
    Result<void> sound = co_await preparing;
    // Set even when the sound failed to load, so cancel() still recognises this alarm as the one
    // ringing.
    ringingId_ = alarm.id;
    const RingingAlarm record{ringingIdOf(alarm.id), services_.now(), alarm.label};
    AlarmRingingService::show(record);
    co_await restoreWindow();
    // `sound` carries the first failure of loading or starting; after a failed load playback is
    // not tried.
    if (sound.ok()) {
        auto starting = startPlayback(alarm);
        sound = co_await starting;
    }
    if (!sound.ok()) {
        // No sound, but the user still sees that the alarm went off: the record stays until they
        // stop it, and the scheduler arms the alarm again.
        Log::error(QStringLiteral("Windows foreground alarm failed: ") + alarm.label, errorText(sound.error()));
        // Not stopRinging(), which would also clear ringingId_ and make cancel() pass over an
        // alarm whose record is still shown.
        playbackFailures_.cancel();
        auto stopping = player_->stop();
        (void)co_await stopping;
        co_return sound;
    }
    // Reached only once the sound has started, so a one-time alarm that failed to play is not
    // switched off in the store.
    if (alarm.repeatDays.isEmpty() && onOneShotFired_) {
        auto firing = onOneShotFired_(alarm);
        const Result<void> fired = co_await firing;
        if (!fired.ok()) {
            Log::error(QStringLiteral("Windows foreground alarm failed: ") + alarm.label, errorText(fired.error()));
            // Another alarm may have begun to ring during the callback, so the sound and the
            // record are each cleared only if they still belong to this one.
            if (ringingId_ == alarm.id) {
                auto silencing = stopRinging();
                (void)co_await silencing;
            }
            if (AlarmRingingService::current() && AlarmRingingService::current()->id == record.id)
                AlarmRingingService::dismiss();
            co_return fired;
        }
    }
    co_return Result<void>{};
}

QCoro::Task<Result<void>> ForegroundAlarmService::prepareSound(AlarmModel alarm) {
    auto alive = shared_from_this();
    // A plain pointer is enough: `alive` holds the service across the load, and initialize() does
    // not replace a player once made.
    AlarmPlayer* player = player_.get();
    auto loading = AlarmSoundLoader::load(
        [player](QString key) { return stopThenLoadAsset(player, std::move(key)); },
        [player](QString path) { return player->openFile(std::move(path)); },
        [](const QString& path, const std::optional<Error>& error) {
            if (error) {
                Log::warning(QStringLiteral("Alarm sound cannot be decoded on Windows: ") + path +
                                 QStringLiteral("; using the bundled TORVELINA signal."),
                             errorText(*error));
            } else {
                Log::warning(QStringLiteral("Alarm sound is unavailable on Windows: ") + path +
                             QStringLiteral("; using the bundled TORVELINA signal."));
            }
        },
        alarm.soundPath);
    const Result<QString> loaded = co_await loading;
    if (!loaded.ok()) co_return loaded.error();
    TORVELINA_CO_TRY(co_await player->loopOneItem());
    TORVELINA_CO_TRY(co_await player->setVolume(1.0));
    co_return Result<void>{};
}

QCoro::Task<> ForegroundAlarmService::restoreWindow() {
    auto alive = shared_from_this();
    if (!services_.showWindow) co_return;
    auto showing = services_.showWindow();
    const Result<void> shown = co_await showing;
    if (!shown.ok())
        Log::warning(QStringLiteral("Could not restore the TORVELINA window for alarm: ") + errorText(shown.error()));
}

QCoro::Task<Result<void>> ForegroundAlarmService::startPlayback(AlarmModel alarm) {
    auto alive = shared_from_this();
    // Shared by both listeners and the coroutine. The first outcome wins: once started or failed,
    // later events are ignored, and `wake` ends the wait early.
    struct Start {
        bool started = false;
        std::optional<Error> failure;
        std::shared_ptr<DelayCancellation> wake = std::make_shared<DelayCancellation>();
        bool settled() const { return started || failure; }
    };
    auto start = std::make_shared<Start>();
    // Both listeners are set before play(), so a start or an error that arrives while play() is
    // awaited is not missed.
    Subscription playing = player_->playing().listen([start](bool on) {
        if (!on || start->settled()) return;
        start->started = true;
        start->wake->cancel();
    });
    Subscription failures = player_->failures().listen([start](const Error& error) {
        if (start->settled()) return;
        start->failure = error;
        start->wake->cancel();
    });
    auto asking = player_->play();
    const Result<void> asked = co_await asking;
    // A refused play() counts only if the streams have not settled the matter already.
    if (!asked.ok() && !start->settled()) start->failure = asked.error();
    if (!start->settled()) {
        auto waiting = services_.clock->delay(std::chrono::duration_cast<std::chrono::milliseconds>(kStartLimit),
                                              start->wake);
        (void)co_await waiting;
    }
    playing.cancel();
    failures.cancel();
    if (start->failure) co_return *start->failure;
    // Neither event came within the 5,000 ms of the wait, so silence is reported as a failure.
    if (!start->started) co_return Error("The alarm's sound did not start within 5 s");
    watchPlaybackFailures(alarm);
    co_return Result<void>{};
}

void ForegroundAlarmService::watchPlaybackFailures(const AlarmModel& alarm) {
    const std::weak_ptr<ForegroundAlarmService> weak = weak_from_this();
    playbackFailures_ = player_->failures().listen([weak, alarm](const Error& error) {
        const auto service = weak.lock();
        if (!service) return;
        Log::error(QStringLiteral("Windows alarm playback stopped unexpectedly: ") + alarm.label, errorText(error));
        // An error that arrives after another alarm took over is logged but must not silence the
        // new one.
        if (service->ringingId_ != alarm.id) return;
        startDetached(service->stopRinging(), "silencing a broken alarm sound");
        const auto& current = AlarmRingingService::current();
        if (current && current->id == ringingIdOf(alarm.id)) AlarmRingingService::dismiss();
    });
}

}  // namespace torvelina::alarm
