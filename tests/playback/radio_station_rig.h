#pragma once
// A station rig for tests against a local ICY server: the engine's own decoder thread opens and
// reads the live stream for real, while "playback" consumes the decoded frames at the pace of the
// hand-driven clock. It stands in for the engine front: the native path of station loading and
// the engine calls of station supervision.

#include "app/audio_player/engine_transport_state.h"
#include "app/features/playback/data/datasources/radio_loader.h"
#include "app/features/playback/presentation/providers/radio_supervision_host.h"
#include "host/engine/decoder_worker.h"
#include "platform/state/manual_clock.h"

#include <memory>

namespace playback_testing {

class RadioStationRig final : public torvelina::playback::RadioNativePath,
                              public torvelina::playback::RadioSupervisionEngine {
public:
    explicit RadioStationRig(torvelina::ManualClock& clock);
    ~RadioStationRig() override;

    void setLoader(torvelina::playback::RadioLoader* loader) { loader_ = loader; }

    // RadioNativePath.
    std::int64_t beginSourceLoad() override;
    bool isCurrentSourceLoad(std::int64_t generation) const override { return generation == generation_; }
    QCoro::Task<torvelina::Result<void>> stopMediaPlayer() override;
    void dropLoadedQueue() override {}
    void setLiveUrl(std::optional<QString> url) override { liveUrl_ = std::move(url); }
    QCoro::Task<torvelina::Result<void>> leaveNativePath() override;
    QCoro::Task<torvelina::Result<void>> enterNativeLive(std::int64_t generation) override;
    bool nativeActive() const override { return run_ != nullptr; }
    std::optional<torvelina::playback::NativeLiveReading> nativeLiveReading() const override;

    // RadioSupervisionEngine.
    QCoro::Task<torvelina::Result<torvelina::playback::RadioLoadResult>> loadRadioWithMetadata(
        torvelina::playback::StationAddresses item, int preferredCandidateIndex) override;
    QCoro::Task<torvelina::Result<void>> play() override;
    bool isPlaying() const override { return playing_; }
    std::optional<std::chrono::milliseconds> liveReserve() const override;

    // The transport state the engine front would publish now.
    torvelina::audio::EngineTransportState transport() const;
    std::string stationName() const;
    // The live stream is still being opened.
    bool connecting() const;
    int entries() const { return entries_; }

private:
    struct LiveRun;
    std::int64_t playedFrames() const;

    torvelina::ManualClock& clock_;
    torvelina::playback::RadioLoader* loader_ = nullptr;
    std::int64_t generation_ = 0;
    std::optional<QString> liveUrl_;
    std::unique_ptr<LiveRun> run_;
    bool playing_ = false;
    std::chrono::steady_clock::time_point playingSince_{};
    int entries_ = 0;
};

}  // namespace playback_testing
