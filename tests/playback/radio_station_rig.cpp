/*
 * Runs a real decoder thread on a live stream while playback is only arithmetic on the hand-driven
 * clock. A load takes a generation, which clears the address, then sets the address and enters the
 * native path under that generation; play stamps the time. From then on the reserve is the frames
 * written to the ring minus the frames that should have been played by now, and the transport
 * state follows from that reserve. No frames are read out of the ring here.
 */
#include "radio_station_rig.h"

#include "app/features/playback/data/datasources/native_audio_errors.h"

#include <stdexcept>

namespace playback_testing {

using namespace torvelina;
using namespace torvelina::playback;
using torvelina::engine::LiveState;

// One object per connection, so each starts with an empty ring. The worker uses the other three
// members and is declared last, so it is destroyed first.
struct RadioStationRig::LiveRun {
    engine::PcmRingBuffer ring{engine::PcmRingBuffer::kNetworkCapacityFrames};
    engine::LiveStreamStatus status;
    engine::LiveGate gate;
    engine::DecoderWorker worker{ring};

    LiveRun() {
        status.resetForNewStream();
        gate.reset();
    }
    ~LiveRun() { worker.stop(); }
};

RadioStationRig::RadioStationRig(ManualClock& clock) : clock_(clock) {}

// Defined here because deleting a LiveRun needs its complete type, which the header only declares.
RadioStationRig::~RadioStationRig() = default;

std::int64_t RadioStationRig::beginSourceLoad() {
    liveUrl_.reset();
    return ++generation_;
}

QCoro::Task<Result<void>> RadioStationRig::stopMediaPlayer() { co_return Result<void>{}; }

QCoro::Task<Result<void>> RadioStationRig::leaveNativePath() {
    run_.reset();
    playing_ = false;
    co_return {};
}

QCoro::Task<Result<void>> RadioStationRig::enterNativeLive(std::int64_t generation) {
    // A load overtaken by a newer one is turned away before it can replace the running stream or
    // count as an entry.
    if (generation != generation_) co_return torvelina::playback::supersededLoad();
    const QString url = liveUrl_.value_or(QString());
    if (!url.startsWith(QStringLiteral("http://")) && !url.startsWith(QStringLiteral("https://")))
        co_return torvelina::native_audio::nativeStateError(
            "Dynamic EQ доступен для файлов с диска и из облака и для эфира.");
    ++entries_;
    run_ = std::make_unique<LiveRun>();
    engine::LiveStreamRequest request;
    request.url = url.toStdString();
    request.options.openTimeoutMs = 3000;
    request.options.readTimeoutMs = 20'000;  // a held line is a stall, not a failure, in these tests
    // With no retries in the decoder, a broken line reaches the supervision under test instead of
    // being mended below it.
    request.options.reconnectAttempts = 0;
    request.options.stallLimitMs = 20'000;
    if (auto started = run_->worker.startLive(request, run_->status, run_->gate); !started)
        co_return Error{"RadioStationRig: " + started.errorMessage()};
    // The new run must start as not playing: otherwise play would skip its time stamp and the
    // frames would be counted from the previous station's start.
    playing_ = false;
    co_return {};
}

std::optional<NativeLiveReading> RadioStationRig::nativeLiveReading() const {
    if (!run_) return std::nullopt;
    NativeLiveReading reading;
    reading.live = true;
    switch (run_->status.state()) {
        case LiveState::Connecting:
            reading.phase = NativeLivePhase::connecting;
            break;
        case LiveState::Buffering:
        case LiveState::Playing:
        case LiveState::Stalled:
            reading.phase = NativeLivePhase::buffering;
            break;
        case LiveState::Failed:
            reading.phase = NativeLivePhase::failed;
            break;
        case LiveState::Off:
            reading.phase = NativeLivePhase::off;
            break;
    }
    const std::string error = run_->status.texts().error;
    if (!error.empty()) reading.liveError = QString::fromStdString(error);
    reading.liveBuffered = liveReserve().value_or(std::chrono::milliseconds(0));
    return reading;
}

QCoro::Task<Result<RadioLoadResult>> RadioStationRig::loadRadioWithMetadata(StationAddresses item,
                                                                            int preferredCandidateIndex) {
    // The loader comes back into this object through the native path, so setLoader has to be
    // called before the first load.
    auto load = loader_->loadRadioWithMetadata(std::move(item), preferredCandidateIndex);
    co_return co_await load;
}

QCoro::Task<Result<void>> RadioStationRig::play() {
    // A repeated play keeps the first stamp; a new one would set the played count back to zero and
    // inflate the reserve.
    if (!playing_) {
        playing_ = true;
        playingSince_ = clock_.now();
    }
    co_return {};
}

std::int64_t RadioStationRig::playedFrames() const {
    if (!run_ || !playing_) return 0;
    const auto rate = std::int64_t(run_->status.streamRateHz());
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - playingSince_);
    // Multiplying first keeps the fraction of a second: 2500 ms at 44100 Hz gives 110250 frames.
    return elapsed.count() * rate / 1000;
}

std::optional<std::chrono::milliseconds> RadioStationRig::liveReserve() const {
    // The rate is zero until the stream is known, and it is the divisor below.
    if (!run_ || run_->status.streamRateHz() == 0) return std::nullopt;
    const auto ahead = std::int64_t(run_->ring.writeCount()) - playedFrames();
    // The clock can run past the audio received, hence the floor at zero. With 441000 frames
    // written and 110250 played at 44100 Hz, 7500 ms remain.
    return std::chrono::milliseconds(std::max<std::int64_t>(0, ahead) * 1000 / run_->status.streamRateHz());
}

audio::EngineTransportState RadioStationRig::transport() const {
    using Stage = audio::EngineTransportStage;
    if (!run_) return {playing_, Stage::idle};
    if (run_->status.state() == LiveState::Connecting) return {playing_, Stage::loading};
    const bool dry = liveReserve().value_or(std::chrono::milliseconds(0)) <= std::chrono::milliseconds(0);
    if (!dry) return {playing_, Stage::ready};
    // Nothing left to play: a stream that has ended leaves the engine idle, a held line buffering.
    return {playing_, run_->ring.endOfStream() ? Stage::idle : Stage::buffering};
}

bool RadioStationRig::connecting() const {
    // The worker must still be running: the tests hold the clock while this is true, and a
    // finished thread would hold it for nothing.
    return run_ && run_->worker.running() && run_->status.state() == LiveState::Connecting;
}

std::string RadioStationRig::stationName() const {
    return run_ ? run_->status.texts().station : std::string();
}

}  // namespace playback_testing
