// The native path's state poll: every 33 ms while the native engine plays, every 250 ms while it
// is idle, backing off after failures; a file that ended while playing is paused, and one that
// stopped by itself is reported. While no window is shown, only playback's facts are read; while
// the window shows only the position, the state is read as its clock turns.
#include "app/features/playback/data/datasources/native_path_controller.h"

#include "app/features/engine/domain/poll_policy.h"
#include "app/features/playback/data/datasources/native_audio_errors.h"

#include "platform/state/async_tasks.h"

#include <utility>

namespace torvelina::playback {

using native_audio::DynamicAudioState;

void NativePathController::startPolling() {
    stopPolling();
    pollWait_ = std::make_shared<DelayCancellation>();
    pollLoop(this, alive_, pollToken_, pollWait_);
}

void NativePathController::stopPolling() {
    ++pollToken_;  // the running loop ends now, at its wait
    pollFailures_ = 0;
    pollBackoffUntil_.reset();
    if (auto wait = std::exchange(pollWait_, nullptr)) wait->cancel();
}

QCoro::Task<> NativePathController::pollLoop(NativePathController* self, std::shared_ptr<bool> alive,
                                             std::int64_t token, std::shared_ptr<DelayCancellation> wait) {
    while (true) {
        const bool due = co_await self->clock_.delay(self->pollDelay(), wait);
        if (!due || !*alive || self->pollToken_ != token) co_return;
        startDetached(self->pollOnce(), "polling the native engine");
    }
}

std::optional<QString> nativeStopReason(const DynamicAudioState* previous, const DynamicAudioState& current) {
    if (previous == nullptr || !previous->playing || previous->completed || current.live) return std::nullopt;
    if (current.playing || current.completed || !current.loaded || !current.error) return std::nullopt;
    return current.error;
}

void NativePathController::setInterfaceShown(bool shown) {
    if (shown == shown_->interface) return;
    shown_->interface = shown;
    tellSpectrumShown();
    if (!shown) return;
    // Catching up: what changed while hidden is published now, not at the next tick.
    lastPollAt_.reset();
    if (active()) startDetached(pollOnce(), "polling the native engine");
}

void NativePathController::setTelemetryShown(bool shown, int seekBarPixels) {
    shown_->seekBarPixels = seekBarPixels;
    if (shown == shown_->telemetry) return;
    shown_->telemetry = shown;
    tellSpectrumShown();
    if (!shown || !pollWait_) return;
    // Shown again: the meters come to life now, and the loop's long wait gives way to the full rate.
    pollWait_->cancel();
    pollWait_ = std::make_shared<DelayCancellation>();
    pollLoop(this, alive_, pollToken_, pollWait_);
    if (shown_->interface && active()) startDetached(pollOnce(), "polling the native engine");
}

void NativePathController::tellSpectrumShown() {
    const bool shown = shown_->liveTelemetry();
    if (shown == spectrumShownTold_) return;
    spectrumShownTold_ = shown;
    startDetached(sendSpectrumShown(bridge_, shown), "telling the engine whether its spectrum shows");
}

QCoro::Task<> NativePathController::sendSpectrumShown(
    std::shared_ptr<const native_audio::AudioEngineBridge> bridge, bool shown) {
    // The spectrum is a view: a refusal changes nothing that plays, and the next change tells again.
    (void)co_await bridge->setSpectrumShown(shown);
}

std::chrono::milliseconds NativePathController::pollDelay() const {
    const NativeState& published = state();
    if (shown_->telemetry || !shown_->interface || !published || !published->playing)
        return native_audio::kPollInterval;
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - publishedAt_);
    return native_audio::positionOnlyPollDelay(published->position + since, published->duration,
                                               shown_->seekBarPixels);
}

QCoro::Task<> NativePathController::pollOnce() {
    if (!active() || pollInFlight_) co_return;
    const NativeState published = state();
    const auto now = clock_.now();
    if ((!published || !published->playing) && lastPollAt_ &&
        now - *lastPollAt_ < native_audio::kIdlePollInterval)
        co_return;
    lastPollAt_ = now;
    if (pollBackoffUntil_ && *pollBackoffUntil_ > now) co_return;
    pollInFlight_ = true;
    const std::shared_ptr<bool> alive = alive_;
    // The path may be left or entered for another item while the answer travels (a queue step):
    // an answer about the source it left must not end the one now loaded.
    const std::int64_t token = pollToken_;
    const auto superseded = [this, token] { return pollToken_ != token; };
    if (!shown_->interface && published) {
        // Nothing shows the telemetry: the whole state is read only when playback has to act.
        Result<bool> unchanged = co_await factsUnchanged();
        if (!*alive) co_return;
        if (superseded() || (unchanged && unchanged.value())) {
            if (unchanged) {
                pollFailures_ = 0;
                pollBackoffUntil_.reset();
            }
            pollInFlight_ = false;
            co_return;
        }
    }
    Result<NativeState> polled = co_await readState();
    if (!*alive) co_return;
    if (superseded()) {
        pollInFlight_ = false;
        co_return;
    }
    if (polled && polled.value()->completed && polled.value()->playing && !polled.value()->live) {
        Result<NativeState> paused = co_await transitions_.run(&NativePathController::completionPause, this);
        if (!*alive) co_return;
        if (superseded()) {
            pollInFlight_ = false;
            co_return;
        }
        if (!paused)
            polled = paused.error();
        else if (paused.value())
            polled = std::move(paused);
    }
    if (polled) {
        pollFailures_ = 0;
        pollBackoffUntil_.reset();
        if (active()) {
            const NativeState fresh = std::move(polled).value();
            const std::optional<QString> stopped = nativeStopReason(state().get(), *fresh);
            publish(fresh);
            if (stopped) front_.reportPlaybackError(*stopped);
        }
    } else {
        // A failed read is retried after the back-off; the published state stands meanwhile.
        ++pollFailures_;
        pollBackoffUntil_ = clock_.now() + native_audio::telemetryPollRetryDelay(pollFailures_);
    }
    pollInFlight_ = false;
}

// A file that ended while playing: pause it so that the engine reports it stopped.
QCoro::Task<Result<NativeState>> NativePathController::completionPause() {
    if (!active()) co_return NativeState{};
    const auto bridge = bridge_;
    auto read = co_await withTimeout(bridge->getDynamicState(), native_audio::kStateReadTimeout);
    if (!read) co_return native_audio::nativeStateError("Native audio state read timed out.");
    TORVELINA_CO_TRY_ASSIGN(DynamicAudioState fresh, std::move(*read));
    if (!(fresh.completed && fresh.playing)) co_return sharedNativeState(std::move(fresh));
    auto paused = co_await withTimeout(bridge->pauseDynamic(), native_audio::kStateReadTimeout);
    if (!paused) co_return native_audio::nativeStateError("Native audio pause timed out.");
    TORVELINA_CO_TRY_ASSIGN(DynamicAudioState pausedState, std::move(*paused));
    co_return sharedNativeState(std::move(pausedState));
}

QCoro::Task<Result<bool>> NativePathController::factsUnchanged() {
    const auto bridge = bridge_;
    // Taken before the wait: nothing of the path is touched after it.
    const NativeState published = state();
    auto read = co_await withTimeout(bridge->getPlaybackFacts(), native_audio::kStateReadTimeout);
    if (!read) co_return native_audio::nativeStateError("Native audio state read timed out.");
    TORVELINA_CO_TRY_ASSIGN(const native_audio::PlaybackFacts facts, std::move(*read));
    co_return published && native_audio::PlaybackFacts::of(*published) == facts;
}

QCoro::Task<Result<NativeState>> NativePathController::readState() {
    const auto bridge = bridge_;
    auto read = co_await withTimeout(bridge->getDynamicStateMap(), native_audio::kStateReadTimeout);
    if (!read) co_return native_audio::nativeStateError("Native audio state read timed out.");
    TORVELINA_CO_TRY_ASSIGN(toolkit::EncodableMap map, std::move(*read));
    // Moved, not copied: the answer holds a few hundred values and comes 30 times a second.
    toolkit::EncodableValue fresh(std::move(map));
    if (lastState_ && lastStateMap_ && native_audio::AudioEngineBridge::sameAnswer(fresh, *lastStateMap_))
        co_return NativeState(lastState_);  // a copy: g++ 12 moves from a named member in co_return
    Result<DynamicAudioState> parsed = DynamicAudioState::fromMap(*fresh.map());
    if (!parsed) co_return native_audio::nativeFormatError(parsed.errorMessage());
    lastState_ = sharedNativeState(std::move(parsed).value());
    lastStateMap_ = std::move(fresh);
    co_return NativeState(lastState_);
}

}  // namespace torvelina::playback
