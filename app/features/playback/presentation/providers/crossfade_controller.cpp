/*
 * Runs one crossfade at a time as a chain: checkCrossfade() starts it near the end of a track,
 * fadeOutTick() lowers the volume, crossfadeToNext() changes the item and startFadeIn() raises the
 * volume again. crossfading_ stays true over the whole chain, also between the two timers. Each
 * start or effective cancel raises crossfadeToken_, so a step that was waiting sees through ours()
 * that it is outdated. Coroutines also hold the shared Alive flag and test it after an await
 * before they touch a member, since the controller may be gone by then.
 */
#include "app/features/playback/presentation/providers/crossfade_controller.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/ignored_failure.h"
#include "platform/state/async_tasks.h"

#include <algorithm>

namespace torvelina::playback {

CrossfadeController::CrossfadeController(CrossfadeEngine& engine, CrossfadeHost& host, Clock& clock)
    : engine_(engine), host_(host), clock_(clock) {}

void CrossfadeController::dispose() {
    // The flag comes first in ending the chain: a coroutine still waiting on the engine holds its
    // own share of it and returns without using this object.
    alive_->alive = false;
    crossfadeTimer_.reset();
}

void CrossfadeController::checkCrossfade(std::chrono::microseconds position,
                                         std::chrono::microseconds duration) {
    const std::int64_t seconds = host_.crossfadeSeconds();
    // Position events keep coming during a fade, and the crossfading_ test keeps them from
    // starting a second one, which would take the lowered volume for the one to restore.
    if (seconds <= 0 || crossfading_ || !host_.isPlaying()) return;
    if (!engine_.hasNext()) return;
    const auto remaining = duration - position;
    // With 5 seconds set and a track of 200 seconds, the fade starts at the first event from 195
    // seconds on. An unknown duration of 0 gives nothing above zero and starts no fade.
    if (remaining > std::chrono::microseconds(0) && remaining <= std::chrono::seconds(seconds))
        startCrossfade(seconds);
}

void CrossfadeController::startCrossfade(std::int64_t seconds) {
    if (seconds <= 0) return;
    const int token = ++crossfadeToken_;
    crossfading_ = true;
    volumeBeforeCrossfade_ = engine_.volume();
    crossfadeFromIndex_ = engine_.currentIndex();
    crossfadeToIndex_ = engine_.nextIndex();
    // 5 seconds make 5000 / 50 = 100 steps; from volume 0.8 each step takes off 0.008. At least
    // one second is certain here, so the division below never meets zero steps.
    const int steps = int(seconds * 1000 / kStep.count());
    const double delta = volumeBeforeCrossfade_ / steps;
    count_ = 0;
    crossfadeTimer_ = ClockTimer::start(clock_, kStep, TimerRepeat::periodic,
                                        [this, token, steps, delta] { fadeOutTick(token, steps, delta); });
}

void CrossfadeController::fadeOutTick(int token, int steps, double delta) {
    // Setting the crossfade to 0 seconds during the fade ends it here. The timer may be reset
    // inside its own callback, because ClockTimer runs a copy of the callback. cancelCrossfade()
    // still acts afterwards, since crossfading_ is true.
    if (crossfadeToken_ != token || host_.crossfadeSeconds() <= 0) {
        crossfadeTimer_.reset();
        startDetached(cancelCrossfade(), "cancelling the crossfade");
        return;
    }
    ++count_;
    // Computed from the starting volume and the count, not from the engine's current volume, so a
    // late or refused step does not shift the later ones.
    startDetached(engine_.setVolume(std::clamp(volumeBeforeCrossfade_ - delta * count_, 0.0, 1.0)),
                  "crossfade volume step");
    if (count_ < steps) return;
    crossfadeTimer_.reset();
    startDetached(crossfadeToNext(alive_, token), "crossfade switch");
}

QCoro::Task<Result<void>> CrossfadeController::crossfadeToNext(std::shared_ptr<Alive> alive, int token) {
    if (host_.stopAfterCurrent()) {
        auto stop = stopAfterFadedTrack(alive, token);
        co_return co_await stop;
    }
    if (!ours(token)) co_return {};
    const std::optional<int> index = engine_.currentIndex();
    // The engine may have moved on by itself during the fade. Started at index 3 with 4 as next,
    // an index of 4 now means the item is already current and no seek is needed; an index still at
    // 3 means going to the stored 4.
    const bool advanced = crossfadeFromIndex_ && index != crossfadeFromIndex_;
    const std::optional<int> target = advanced ? index : crossfadeToIndex_;
    // No target is left, for instance when the engine has no current item any more; the volume
    // comes back and nothing is played.
    if (!target) {
        endRestoringVolume();
        co_return {};
    }
    auto switching = switchTo(alive, token, *target, advanced);
    const Result<void> switched = co_await switching;
    // switchTo() also returns success when it stopped early because the fade was outdated, so
    // success alone does not allow the fade-in.
    if (switched && alive->alive && ours(token)) {
        startFadeIn(token);
        co_return {};
    }
    if (!alive->alive) co_return {};
    if (!switched) {
        auto cancel = cancelCrossfade();
        co_await cancel;
        if (!alive->alive) co_return {};
        host_.publishError(L10n::current().errWithDetails(L10n::current().errCrossfade(),
                                                          QString::fromStdString(switched.errorMessage())));
    }
    // A newer crossfade owns the volume now; an outdated one gives it back only when none runs.
    if (crossfadeToken_ == token || !crossfading_) endRestoringVolume();
    co_return {};
}

// Silences the fading track, makes the target current and plays it.
QCoro::Task<Result<void>> CrossfadeController::switchTo(std::shared_ptr<Alive> alive, int token, int target,
                                                        bool advanced) {
    // The last fade step also asked for zero, but nobody waited for it. Waiting here makes sure
    // the next item does not start at an audible volume before the fade-in.
    auto silence = engine_.setVolume(0.0);
    TORVELINA_CO_TRY(co_await silence);
    // The order of the two tests matters: ours() reads members and may run only if the controller
    // still exists.
    if (!alive->alive || !ours(token)) co_return {};
    host_.publishCurrentIndex(target);
    if (!advanced) {
        auto seek = engine_.seekToIndex(target);
        TORVELINA_CO_TRY(co_await seek);
    }
    if (!alive->alive || !ours(token)) co_return {};
    auto play = engine_.play();
    co_return co_await play;
}

// The track has faded out and the user asked to stop after it. Left silent and armed, the fade
// would outlast a native item that ends without a next one being loaded, and the next play would
// stay mute; so the next item is made current here, paused at its start, before the volume
// comes back.
QCoro::Task<Result<void>> CrossfadeController::stopAfterFadedTrack(std::shared_ptr<Alive> alive, int token) {
    if (!ours(token)) co_return {};
    // The request holds for one track, so it is cleared before the steps that wait; left set, it
    // would stop the following track too.
    host_.setStopAfterCurrent(false);
    const QString what = QStringLiteral("Crossfade: stepping to the next track");
    const QString why = QStringLiteral("the volume comes back and the player shows the engine's own state");
    auto stepping = pauseOnNext(alive, token);
    // A failed step is only logged, because the volume has to come back in either case.
    if (const Result<void> stepped = co_await stepping; !stepped)
        logIgnoredFailure(what, why, stepped.error());
    if (!alive->alive) co_return {};
    auto cancel = cancelCrossfade();
    co_await cancel;
    co_return {};
}

// Pauses, and makes the next item current, paused at its start.
QCoro::Task<Result<void>> CrossfadeController::pauseOnNext(std::shared_ptr<Alive> alive, int token) {
    auto paused = engine_.pause();
    TORVELINA_CO_TRY(co_await paused);
    // Without a next item the pause alone is enough, and this counts as success.
    if (!alive->alive || !ours(token) || !engine_.hasNext()) co_return {};
    auto next = engine_.seekToNext();
    TORVELINA_CO_TRY(co_await next);
    auto pausedAgain = engine_.pause();
    co_return co_await pausedAgain;
}

void CrossfadeController::startFadeIn(int token) {
    // count_ serves both fades, which works because the fade-out timer has been reset before this
    // one starts.
    count_ = 0;
    const double delta = volumeBeforeCrossfade_ / kFadeInSteps;
    crossfadeTimer_ = ClockTimer::start(clock_, kStep, TimerRepeat::periodic, [this, token, delta] {
        if (!ours(token)) {
            crossfadeTimer_.reset();
            return;
        }
        ++count_;
        // From a stored volume of 0.8 each of the 20 steps adds 0.04, so step 10 sets 0.4. The
        // upper bound keeps rounding from going above the stored volume.
        startDetached(engine_.setVolume(std::clamp(delta * count_, 0.0, volumeBeforeCrossfade_)),
                      "crossfade volume step");
        if (count_ < kFadeInSteps) return;
        crossfadeTimer_.reset();
        // Sets the exact stored value, free of rounding from the steps. Only then does
        // crossfading_ fall and a new crossfade become possible.
        startDetached(engine_.setVolume(volumeBeforeCrossfade_), "crossfade volume step");
        crossfading_ = false;
    });
}

void CrossfadeController::endRestoringVolume() {
    crossfading_ = false;
    crossfadeTimer_.reset();
    startDetached(engine_.setVolume(volumeBeforeCrossfade_), "restoring the volume after the crossfade");
}

QCoro::Task<> CrossfadeController::cancelCrossfade() {
    // With nothing running, volumeBeforeCrossfade_ is left over from an earlier fade, or 1.0
    // before the first; restoring it would overwrite the volume set since.
    if (!crossfading_ && !crossfadeTimer_) co_return;
    // Raised before the await, so steps still waiting on the engine are already outdated while the
    // volume is being restored. After the await no member is touched, so the controller may go in
    // the meantime.
    ++crossfadeToken_;
    crossfadeTimer_.reset();
    crossfading_ = false;
    auto restore = engine_.setVolume(volumeBeforeCrossfade_);
    if (const Result<void> restored = co_await restore; !restored)
        logIgnoredFailure(QStringLiteral("Crossfade: giving the volume back"),
                          QStringLiteral("the operation that cancelled the fade goes on; the next volume "
                                         "change sets it again"),
                          restored.error());
}

}  // namespace torvelina::playback
