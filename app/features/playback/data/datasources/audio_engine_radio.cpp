// Stations on the native path: the station loader tries the candidate addresses through the
// engine front's own source loads and native transitions.
#include "app/features/playback/data/datasources/audio_engine.h"

#include "app/features/playback/data/radio_airtime_priority.h"

namespace torvelina::playback {

namespace {

using native_audio::LiveState;

// Keeps the engine's own enum out of the station loader. The switch has no default, so compilers
// that check enum switches can point out a state added later.
NativeLivePhase livePhase(LiveState state) {
    switch (state) {
        case LiveState::off:
            return NativeLivePhase::off;
        case LiveState::connecting:
            return NativeLivePhase::connecting;
        case LiveState::buffering:
            return NativeLivePhase::buffering;
        case LiveState::playing:
            return NativeLivePhase::playing;
        case LiveState::stalled:
            return NativeLivePhase::stalled;
        case LiveState::failed:
            return NativeLivePhase::failed;
    }
    // Reached only by a value outside the listed states; it reads as off.
    return NativeLivePhase::off;
}

// A station's reserve from the engine's own figures: the live buffer it reports, else the
// ring's fill at the stream's rate.
std::chrono::milliseconds reserveOf(const native_audio::DynamicAudioState& state) {
    // The rate test also guards the division below. Without a usable rate the reported buffer is
    // returned as it is, even when it is zero.
    if (state.liveBuffered > std::chrono::milliseconds(0) || state.sampleRateHz <= 0)
        return state.liveBuffered;
    // Multiplies before dividing, as integer division would lose everything under a second: 24000
    // frames at 48000 Hz give 500 ms, where 24000 / 48000 would give 0.
    return std::chrono::milliseconds(state.bufferFillFrames * 1000 / state.sampleRateHz);
}

}  // namespace

// Adapts the engine front to the interface the station loader works with. Being nested, it can
// reach the front's private members; it holds only a reference, so it must not be used after the
// engine is gone.
class AudioEngine::RadioPath final : public RadioNativePath {
public:
    explicit RadioPath(AudioEngine& engine) : engine_(engine) {}

    std::int64_t beginSourceLoad() override { return engine_.beginSourceLoad(); }
    bool isCurrentSourceLoad(std::int64_t generation) const override {
        return engine_.sourceGeneration_.isCurrent(generation);
    }
    QCoro::Task<Result<void>> stopMediaPlayer() override { return engine_.player_->stop(); }
    void dropLoadedQueue() override { engine_.loadedItems_.reset(); }
    void setLiveUrl(std::optional<QString> url) override { engine_.liveUrl_ = std::move(url); }
    QCoro::Task<Result<void>> leaveNativePath() override {
        // Keeps the remembered plan so that enterStation can still use it, and leaves the media
        // player paused so the previous item does not start sounding again.
        return engine_.native_->leave(RememberedPlan::keep, AfterLeaving::stayPaused);
    }
    QCoro::Task<Result<void>> enterNativeLive(std::int64_t generation) override {
        return engine_.native_->enterStation(generation);
    }
    bool nativeActive() const override { return engine_.isDynamicEqActive(); }
    std::optional<NativeLiveReading> nativeLiveReading() const override {
        // Reads the last published state and asks the engine nothing. It is empty once the path
        // has been dropped, and then there is no reading.
        const NativeState state = engine_.native_->state();
        if (!state) return std::nullopt;
        return NativeLiveReading{state->live, livePhase(state->liveState), state->liveError,
                                 reserveOf(*state)};
    }

private:
    AudioEngine& engine_;
};

void AudioEngine::initRadioLoading() {
    // The path must exist first, because the loader is built on a reference to it; `airtime_` must
    // be set by then as well, since it is dereferenced here.
    radioPath_ = std::make_shared<RadioPath>(*this);
    radioLoader_ = std::make_unique<RadioLoader>(*radioPath_, clock_, *airtime_);
}

QCoro::Task<Result<RadioLoadResult>> AudioEngine::loadRadioWithMetadata(PlaylistAudioItem item,
                                                                        int preferredCandidateIndex) {
    // Only the id, the alternate addresses and the adaptive fallbacks travel on; the loader sees
    // nothing else of the item.
    StationAddresses addresses{item.id, item.alternateStreamUrls, item.adaptiveFallbackPaths};
    auto load = radioLoader_->loadRadioWithMetadata(std::move(addresses), preferredCandidateIndex);
    co_return co_await load;
}

std::optional<std::chrono::milliseconds> AudioEngine::liveReserve() const {
    const NativeState state = native_->state();
    // No state and a state that is not live both give nothing, so a reserve of zero means a live
    // station with an empty buffer.
    if (!state || !state->live) return std::nullopt;
    return reserveOf(*state);
}

std::optional<QString> AudioEngine::nativeDeviceName() const {
    const NativeState state = native_->state();
    // Comes from the last published state, so it is none after the path is dropped.
    return state ? state->deviceName : std::nullopt;
}

}  // namespace torvelina::playback
