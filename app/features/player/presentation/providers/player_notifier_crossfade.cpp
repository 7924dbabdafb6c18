// The crossfade: the volume falls over the last seconds of a track that has a next item, the
// engine moves to that item, and the volume rises again over one second. One item sounds at a
// time. Every way out of a crossfade clears `crossfading_` and gives the volume back, so a fade
// can never leave the next play silent.
#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/features/player/presentation/providers/player_error_text.h"
#include "app/features/player/presentation/providers/player_notifier.h"
#include "platform/state/async_tasks.h"

#include <algorithm>

namespace torvelina::player {

namespace {

using namespace std::chrono_literals;

constexpr auto kStep = 50ms;
constexpr int kStepsPerSecond = 20;
constexpr int kFadeInSteps = 20;

}  // namespace

void PlayerNotifier::checkCrossfade(const PositionData& data) {
    const std::int64_t seconds = deps_.crossfadeSeconds();
    if (seconds <= 0 || crossfading_ || !state().isPlaying()) return;
    if (!engine_.hasNext()) return;
    const Duration remaining = data.duration - data.position;
    if (remaining > Duration(0) && remaining <= std::chrono::seconds(seconds)) startCrossfade(seconds);
}

void PlayerNotifier::startCrossfade(std::int64_t seconds) {
    if (seconds <= 0) return;
    const int token = ++crossfadeToken_;
    crossfading_ = true;
    volumeBeforeCrossfade_ = engine_.volume();
    crossfadeFromIndex_ = engine_.currentIndex();
    crossfadeToIndex_ = engine_.nextIndex();
    const int steps = int(seconds * kStepsPerSecond);
    const double delta = volumeBeforeCrossfade_ / steps;
    crossfadeCount_ = 0;
    crossfadeTimer_ = ClockTimer::start(*deps_.clock, kStep, TimerRepeat::periodic,
                                          [this, token, steps, delta] { crossfadeOutTick(token, steps, delta); });
}

void PlayerNotifier::crossfadeOutTick(int token, int steps, double delta) {
    if (crossfadeToken_ != token || deps_.crossfadeSeconds() <= 0) {
        crossfadeTimer_.reset();
        startDetached(cancelCrossfade(), "cancelling the crossfade");
        return;
    }
    ++crossfadeCount_;
    startDetached(engine_.setVolume(std::clamp(volumeBeforeCrossfade_ - delta * crossfadeCount_, 0.0, 1.0)),
                  "crossfade volume step");
    if (crossfadeCount_ < steps) return;
    crossfadeTimer_.reset();
    startDetached(crossfadeToNext(keepAlive(), token), "crossfade switch");
}

QCoro::Task<> PlayerNotifier::crossfadeToNext([[maybe_unused]] std::shared_ptr<void> alive, int token) {
    if (deps_.stopAfterCurrent()) {
        co_await stopAfterCrossfade(token);
        co_return;
    }
    if (!crossfading_ || crossfadeToken_ != token) co_return;
    const std::optional<int> idx = engine_.currentIndex();
    const bool advanced = crossfadeFromIndex_ && idx != crossfadeFromIndex_;
    const std::optional<int> target = advanced ? idx : crossfadeToIndex_;
    if (!target) {
        endCrossfadeRestoringVolume();
        co_return;
    }
    auto stillOurs = [this, token] { return crossfading_ && crossfadeToken_ == token; };
    std::optional<QString> failure;
    try {
        co_await engine_.setVolume(0.0);
        if (stillOurs()) {
            publish({.currentIndex = *target});
            if (!advanced) co_await engine_.seekToIndex(*target);
            if (stillOurs()) {
                co_await engine_.play();
                if (stillOurs()) {
                    startCrossfadeIn(token);
                    co_return;
                }
            }
        }
    } catch (...) {
        failure = currentErrorText();
    }
    if (failure) {
        co_await cancelCrossfade();
        publish({.errorMessage = errorWithDetails(L10n::current().errCrossfade(), *failure)});
    }
    // A newer crossfade owns the volume now; an outdated one only gives it back when none runs.
    if (crossfadeToken_ == token || !crossfading_) endCrossfadeRestoringVolume();
}

// The track has faded out and the user asked to stop after it: the next item is made current,
// paused at its start, and only then is the volume given back, so nothing of it sounds and the
// fade does not stay armed over the next play.
QCoro::Task<> PlayerNotifier::stopAfterCrossfade(int token) {
    if (!crossfading_ || crossfadeToken_ != token) co_return;
    deps_.setStopAfterCurrent(false);
    try {
        co_await engine_.pause();
        if (crossfading_ && crossfadeToken_ == token && engine_.hasNext()) {
            manualSkip_ = true;  // this switch is the stop itself
            co_await engine_.seekToNext();
            co_await engine_.pause();
        }
    } catch (...) {
        Log::warning(QStringLiteral("Player: stopping after the faded track failed"),
                     currentErrorText());
    }
    co_await cancelCrossfade();
    publish({.isPlaying = false});
}

void PlayerNotifier::startCrossfadeIn(int token) {
    crossfadeCount_ = 0;
    const double delta = volumeBeforeCrossfade_ / kFadeInSteps;
    crossfadeTimer_ = ClockTimer::start(*deps_.clock, kStep, TimerRepeat::periodic, [this, token, delta] {
        if (!crossfading_ || crossfadeToken_ != token) {
            crossfadeTimer_.reset();
            return;
        }
        ++crossfadeCount_;
        startDetached(engine_.setVolume(std::clamp(delta * crossfadeCount_, 0.0, volumeBeforeCrossfade_)),
                      "crossfade volume step");
        if (crossfadeCount_ < kFadeInSteps) return;
        crossfadeTimer_.reset();
        startDetached(engine_.setVolume(volumeBeforeCrossfade_), "crossfade volume step");
        crossfading_ = false;
    });
}

void PlayerNotifier::endCrossfadeRestoringVolume() {
    crossfading_ = false;
    crossfadeTimer_.reset();
    startDetached(engine_.setVolume(volumeBeforeCrossfade_), "restoring the volume after the crossfade");
}

QCoro::Task<> PlayerNotifier::cancelCrossfade() {
    if (!crossfading_ && !crossfadeTimer_) co_return;
    ++crossfadeToken_;
    crossfadeTimer_.reset();
    crossfading_ = false;
    co_await engine_.setVolume(volumeBeforeCrossfade_);
}

}  // namespace torvelina::player
