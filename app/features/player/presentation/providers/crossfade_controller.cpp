/*
 * Starts a crossfade when the playing track comes within the configured seconds of its end, lowers
 * the engine volume step by step, moves the engine to the next item and raises the volume again.
 * The position check starts the fade-out timer, whose last tick launches the coroutine that
 * switches items and then starts the fade-in timer. Both fades share one timer, one step counter
 * and the volume remembered at the start. A token raised on each start and cancel tells suspended
 * work that it is outdated, and a shared alive flag must be tested after an await before members
 * are touched.
 */
#include "app/features/player/presentation/providers/crossfade_controller.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/ignored_failure.h"
#include "platform/state/async_tasks.h"

#include <algorithm>
#include <exception>

namespace torvelina::player {

namespace {

// Needs a non-null exception pointer, since rethrowing is the only way to reach the message inside
// it.
QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

CrossfadeController::CrossfadeController(CrossfadeEngine& engine, CrossfadeHost& host, Clock& clock)
    : engine_(engine), host_(host), clock_(clock) {}

// Coroutines already suspended hold their own reference to the flag, so they can still read it
// after the controller is gone and stop there.
void CrossfadeController::dispose() {
    alive_->alive = false;
    crossfadeTimer_.reset();
}

void CrossfadeController::checkCrossfade(std::chrono::microseconds position,
                                         std::chrono::microseconds duration) {
    const std::int64_t seconds = host_.crossfadeSeconds();
    if (seconds <= 0 || crossfading_ || !host_.isPlaying()) return;
    if (!engine_.hasNext()) return;
    // With 5 seconds configured, a 200 s track starts fading at 195.5 s (4.5 s left) but not at
    // 194 s (6 s left). A duration still at zero gives no positive remainder and starts nothing.
    const auto remaining = duration - position;
    if (remaining > std::chrono::microseconds(0) && remaining <= std::chrono::seconds(seconds))
        startCrossfade(seconds);
}

void CrossfadeController::startCrossfade(std::int64_t seconds) {
    if (seconds <= 0) return;
    // Raising the token first makes anything left from an earlier crossfade outdated before the
    // shared fields are overwritten.
    const int token = ++crossfadeToken_;
    crossfading_ = true;
    volumeBeforeCrossfade_ = engine_.volume();
    crossfadeFromIndex_ = engine_.currentIndex();
    crossfadeToIndex_ = engine_.nextIndex();
    // The fade lasts the full configured time even when less of the track remains. With a 50 ms
    // step, 5 seconds give 100 steps, and a volume of 0.8 falls by 0.008 a step.
    const int steps = int(seconds * 1000 / kStep.count());
    const double delta = volumeBeforeCrossfade_ / steps;
    count_ = 0;
    crossfadeTimer_ = ClockTimer::start(clock_, kStep, TimerRepeat::periodic,
                                        [this, token, steps, delta] { fadeOutTick(token, steps, delta); });
}

void CrossfadeController::fadeOutTick(int token, int steps, double delta) {
    // The setting is read again on each tick, so switching crossfade off in the middle of a fade
    // cancels it and brings the volume back.
    if (crossfadeToken_ != token || host_.crossfadeSeconds() <= 0) {
        crossfadeTimer_.reset();
        startDetached(cancelCrossfade(), "cancelling the crossfade");
        return;
    }
    ++count_;
    // Computed from the starting volume and the count, not from the engine's present volume, so a
    // slow or lost write does not shift the later steps.
    startDetached(engine_.setVolume(std::clamp(volumeBeforeCrossfade_ - delta * count_, 0.0, 1.0)),
                  "crossfade volume step");
    if (count_ < steps) return;
    crossfadeTimer_.reset();
    startDetached(crossfadeToNext(alive_, token), "crossfade switch");
}

QCoro::Task<> CrossfadeController::crossfadeToNext(std::shared_ptr<Alive> alive, int token) {
    if (host_.stopAfterCurrent()) {
        auto stop = stopAfterFadedTrack(alive, token);
        co_await stop;
        co_return;
    }
    if (!ours(token)) co_return;
    const std::optional<int> index = engine_.currentIndex();
    // The engine may reach the end of the track and move on by itself during the fade. If the fade
    // began at index 3 and the engine is now at 4, index 4 is kept and no seek is made, as a seek
    // would restart an item already under way.
    const bool advanced = crossfadeFromIndex_ && index != crossfadeFromIndex_;
    const std::optional<int> target = advanced ? index : crossfadeToIndex_;
    if (!target) {
        endRestoringVolume();
        co_return;
    }
    // The exception is kept for later because co_await is not allowed inside a catch block.
    std::exception_ptr failure;
    try {
        auto silence = engine_.setVolume(0.0);
        co_await silence;
        // The alive flag is tested before the token, because the token check reads the controller
        // itself.
        if (alive->alive && ours(token)) {
            host_.publishCurrentIndex(*target);
            if (!advanced) {
                auto seek = engine_.seekToIndex(*target);
                co_await seek;
            }
            if (alive->alive && ours(token)) {
                auto play = engine_.play();
                co_await play;
                if (alive->alive && ours(token)) {
                    startFadeIn(token);
                    co_return;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive->alive) co_return;
    if (failure) {
        auto cancel = cancelCrossfade();
        co_await cancel;
        if (!alive->alive) co_return;
        host_.publishError(L10n::current().errWithDetails(L10n::current().errCrossfade(), describe(failure)));
    }
    // A newer crossfade owns the volume now; an outdated one gives it back only when none runs.
    if (crossfadeToken_ == token || !crossfading_) endRestoringVolume();
}

// The track has faded out and the user asked to stop after it. Left silent and armed, the fade
// would outlast a native item that ends without a next one being loaded, and the next play would
// stay mute; so the next item is made current here, paused at its start, before the volume
// comes back.
QCoro::Task<> CrossfadeController::stopAfterFadedTrack(std::shared_ptr<Alive> alive, int token) {
    if (!ours(token)) co_return;
    // Cleared before the first await, so the request is used up by this one stop even if the
    // engine calls below fail.
    host_.setStopAfterCurrent(false);
    try {
        auto paused = engine_.pause();
        co_await paused;
        if (alive->alive && ours(token) && engine_.hasNext()) {
            auto next = engine_.seekToNext();
            co_await next;
            // Pausing again after the seek keeps the new item still, whatever the seek did to
            // playback.
            auto pausedAgain = engine_.pause();
            co_await pausedAgain;
        }
    } catch (...) {
        logIgnoredFailure(
            QStringLiteral("Crossfade: stepping to the next track"),
            QStringLiteral("the volume comes back and the player shows the engine's own state"));
    }
    if (!alive->alive) co_return;
    auto cancel = cancelCrossfade();
    co_await cancel;
}

void CrossfadeController::startFadeIn(int token) {
    count_ = 0;
    const double delta = volumeBeforeCrossfade_ / kFadeInSteps;
    crossfadeTimer_ = ClockTimer::start(clock_, kStep, TimerRepeat::periodic, [this, token, delta] {
        if (!ours(token)) {
            crossfadeTimer_.reset();
            return;
        }
        ++count_;
        startDetached(engine_.setVolume(std::clamp(delta * count_, 0.0, volumeBeforeCrossfade_)),
                      "crossfade volume step");
        if (count_ < kFadeInSteps) return;
        crossfadeTimer_.reset();
        startDetached(engine_.setVolume(volumeBeforeCrossfade_), "crossfade volume step");
        // The flag stays set until the last fade-in step, so a position check cannot start another
        // crossfade while the volume is still rising.
        crossfading_ = false;
    });
}

void CrossfadeController::endRestoringVolume() {
    crossfading_ = false;
    crossfadeTimer_.reset();
    startDetached(engine_.setVolume(volumeBeforeCrossfade_), "restoring the volume after the crossfade");
}

QCoro::Task<> CrossfadeController::cancelCrossfade() {
    // When idle the remembered volume may be stale, so nothing is written to the engine.
    if (!crossfading_ && !crossfadeTimer_) co_return;
    ++crossfadeToken_;
    crossfadeTimer_.reset();
    // Cleared before the await, so code running during the suspension already sees no crossfade.
    crossfading_ = false;
    auto restore = engine_.setVolume(volumeBeforeCrossfade_);
    co_await restore;
}

}  // namespace torvelina::player
