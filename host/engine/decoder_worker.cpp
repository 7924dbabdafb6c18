/*
 * Moves audio from a file source or a live stream into the ring on a thread of its own, one item
 * at a time. A start call stores the item, and launch() then creates the thread that runs the
 * matching loop. Both loops ask nextChunkFrames() how much to read, write what they got and repeat
 * until running_ is cleared, the item ends or it fails. stop() clears the flag and joins, after
 * which another item can be set.
 */
#include "host/engine/decoder_worker.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <system_error>
#include <utility>

#include "host/engine/decode/ffmpeg_error.h"
#include "host/engine/pcm_conversion.h"

namespace torvelina::engine {
namespace {

// The announced bitrate: the leading digits of "icy-br", 0 when there are none.
int32_t leadingNumber(const std::optional<std::string>& text) {
    if (!text) {
        return 0;
    }
    int64_t value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Capping after each digit keeps long digit runs from overflowing: "128 kbps" gives 128,
        // "99999999999" gives INT32_MAX.
        value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

}  // namespace

std::string stationOpenFailedText(int errorCode) {
    return "Станция не открылась (код " + std::to_string(errorCode) + ").";
}

DecoderWorker::DecoderWorker(PcmRingBuffer& ring, EngineClock& clock) : ring_(ring), clock_(clock) {}

// Destroying a std::thread that is still joinable terminates the program, so the join has to
// happen here.
DecoderWorker::~DecoderWorker() { stop(); }

Result<void> DecoderWorker::startFile(PcmFrameSource& source, SourceOrigin origin) {
    if (running()) {
        return {};
    }
    // Stored before launch(), because the new thread reads these fields without a lock.
    source_ = &source;
    origin_ = origin;
    return launch(ItemKind::File);
}

Result<void> DecoderWorker::startLive(LiveStreamRequest request, LiveStreamStatus& status, LiveGate& gate) {
    if (running()) {
        return {};
    }
    liveRequest_ = std::move(request);
    liveStatus_ = &status;
    liveGate_ = &gate;
    return launch(ItemKind::Live);
}

Result<void> DecoderWorker::launch(ItemKind kind) {
    if (running_.exchange(true, std::memory_order_acq_rel)) {
        return {};
    }
    // Such a run has cleared running_ but its thread is still joinable, and assigning a new
    // std::thread over it would terminate the program.
    if (thread_.joinable()) {
        thread_.join();  // A run that ended by itself.
    }
    kind_ = kind;
    // The previous stop() left this set; it would interrupt the new stream's network waits at
    // once.
    abort_.store(false, std::memory_order_relaxed);
    {
        std::lock_guard lock(failureMutex_);
        failureText_.clear();
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        // No thread exists to clear the flag, and leaving it set would make later starts return
        // success without doing anything.
        running_.store(false, std::memory_order_release);
        return Error{e.what(), e.code().value()};  // the caller names the thread
    }
    return {};
}

void DecoderWorker::stop() {
    // Cleared before the wake, so that a worker leaving waitForRoom() finds the flag false and
    // ends its loop.
    running_.store(false, std::memory_order_release);
    abort_.store(true, std::memory_order_relaxed);
    ring_.wakeProducer();
    if (thread_.joinable()) {
        assert(thread_.get_id() != std::this_thread::get_id());
        thread_.join();
    }
}

std::string DecoderWorker::failureText() const {
    std::lock_guard lock(failureMutex_);
    return failureText_;
}

void DecoderWorker::fail(std::string text) {
    {
        // The text is stored before the ring's end is marked, so whoever sees the Failed end can
        // already read the reason.
        std::lock_guard lock(failureMutex_);
        failureText_ = std::move(text);
    }
    ring_.setEnd(StreamEnd::Failed);
}

void DecoderWorker::run() {
    if (kind_ == ItemKind::Live) {
        runLive();
    } else {
        runFile();
    }
    running_.store(false, std::memory_order_release);
}

int64_t DecoderWorker::nextChunkFrames() {
    const uint64_t capacity = ring_.capacityFrames();
    const uint64_t fill = ring_.fillFrames();
    // With a capacity of 10000 frames, a fill of 8000 gives 2000 and a fill of 1000 gives the full
    // chunk of 4096.
    if (fill >= capacity) {
        ring_.waitForRoom(running_);
        return 0;
    }
    return static_cast<int64_t>(std::min<uint64_t>(capacity - fill, kChunkFrames));
}

void DecoderWorker::runFile() {
    alignas(32) std::array<float, kChunkFrames * 2> scratch{};
    while (running_.load(std::memory_order_acquire)) {
        const int64_t chunk = nextChunkFrames();
        if (chunk == 0) {
            continue;
        }
        const FrameRead read = source_->readStereo(scratch.data(), chunk);
        if (read.frames > 0) {
            ring_.write(scratch.data(), static_cast<uint64_t>(read.frames));
            continue;
        }
        // Reached when a read brings no frames. A stop leaves through the loop condition instead
        // and marks no end.
        if (read.code < 0 && origin_ == SourceOrigin::NetworkFile) {
            fail(kNetworkReadFailedPrefix + source_->describeError(read.code));
        } else {
            ring_.setEnd(StreamEnd::Finished);
        }
        break;
    }
}

std::unique_ptr<LiveStreamInput> DecoderWorker::openLive() {
    Result<std::unique_ptr<LiveStreamInput>> opened =
        LiveStreamInput::open(liveRequest_.url, liveRequest_.options, abort_, clock_);
    if (!opened) {
        // Opening also fails when stop() interrupts it; that is a requested end, so it is shown as
        // Off without an error text.
        if (abort_.load(std::memory_order_relaxed)) {
            liveStatus_->setState(LiveState::Off);
        } else {
            liveStatus_->setError(stationOpenFailedText(opened.error().code));
            liveStatus_->setState(LiveState::Failed);
        }
        return nullptr;
    }
    LiveStreamInput& input = *opened.value();
    const int rate = input.format().sampleRateHz;
    const uint32_t rateHz = rate >= 1 ? static_cast<uint32_t>(rate) : kDefaultRateHz;
    liveStatus_->setStreamRateHz(rateHz);
    // Three seconds of audio, for example 144000 frames at 48000 Hz.
    liveGate_->setStartGoalFrames(uint64_t{3} * rateHz);
    liveStatus_->setOpened(input.format().codecName, input.metadataValue("icy-name").value_or(std::string()),
                           leadingNumber(input.metadataValue("icy-br")));
    liveStatus_->setState(LiveState::Buffering);
    return std::move(opened).value();
}

void DecoderWorker::runLive() {
    std::unique_ptr<LiveStreamInput> input = openLive();
    if (!input) {
        return;
    }
    const int channels = input->format().channels;
    const uint32_t rateHz = liveStatus_->streamRateHz();
    alignas(32) std::array<float, kChunkFrames * 2> scratch{};
    std::array<char, kTitleCapacityBytes> title{};
    int64_t lastPollUs = clock_.nowUs();
    int64_t previousBytes = static_cast<int64_t>(input->bytesReceived());
    int64_t previousBytesUs = lastPollUs;
    double netSpeedKbps = 0.0;

    while (running_.load(std::memory_order_acquire)) {
        const int64_t chunk = nextChunkFrames();
        if (chunk == 0) {
            continue;
        }
        const int frameBytes = FfmpegAudioPipeline::kBytesPerSample * channels;
        const int result = input->read(scratch.data(), static_cast<int>(chunk) * frameBytes);
        int64_t frames = 0;
        if (result > 0) {
            // The read returns bytes, so they are divided by the size of one frame over all
            // channels; the samples are then converted in place in the same buffer.
            frames = result / frameBytes;
            s32ToStereoFloatInPlace(scratch.data(), frames, channels);
            ring_.write(scratch.data(), static_cast<uint64_t>(frames));
        }

        const int64_t nowUs = clock_.nowUs();
        // Checked after a read, so title and statistics are refreshed at most every half second
        // and not while the ring stays full.
        if (nowUs - lastPollUs >= kLivePollIntervalUs) {
            lastPollUs = nowUs;
            const LiveStreamInput::TitleCopy copy = input->title(title.data(), title.size());
            if (copy.changed) {
                liveStatus_->setTitle(std::string(title.data(), copy.bytes));
            }
            const auto bytes = static_cast<int64_t>(input->bytesReceived());
            // If the byte count has fallen, this interval is skipped, and the baselines below
            // still move on so that the next one is measured afresh.
            if (nowUs > previousBytesUs && bytes >= previousBytes) {
                const double seconds = static_cast<double>(nowUs - previousBytesUs) / 1e6;
                const double instantKbps =
                    static_cast<double>(bytes - previousBytes) * 8.0 / 1000.0 / seconds;
                // Each poll moves the figure 30% of the way to the latest speed. From 0 with a
                // steady 128 kbps it goes to 38.4, then 65.28, shown as 38 and 65.
                netSpeedKbps += 0.3 * (instantKbps - netSpeedKbps);
                liveStatus_->setNetSpeedKbps(static_cast<int32_t>(netSpeedKbps + 0.5));
            }
            previousBytes = bytes;
            previousBytesUs = nowUs;
            const uint64_t written = ring_.writeCount();
            // Bytes received are divided by the seconds of audio written, so 160000 bytes for 10
            // seconds give 128 kbps. Below two seconds of audio the quotient would be too rough.
            if (rateHz != 0 && written >= uint64_t{2} * rateHz) {
                const double playedSeconds = static_cast<double>(written) / rateHz;
                liveStatus_->setMeasuredBitrateKbps(
                    static_cast<int32_t>(static_cast<double>(bytes) * 8.0 / 1000.0 / playedSeconds + 0.5));
            }
        }

        if (result == kLiveStationSilent) {
            // Reported, never passed off as the end of a programme: the state turns failed
            // with the reason and the ring's end is marked as a failure.
            liveStatus_->setError(kStationSilentText);
            liveStatus_->setNetSpeedKbps(0);
            liveStatus_->setMeasuredBitrateKbps(0);
            liveGate_->clearPublishedIntakeRatio();
            liveStatus_->setState(LiveState::Failed);
            fail(kStationSilentText);
            break;
        }
        // An empty read needs no pause before the next one: it has either waited on the network
        // itself (each packet read blocks until data comes or its deadline passes), moved the
        // stream on (a packet of another stream, a damaged frame, a reconnection after its
        // pause), or seen the stop that ends this loop.
    }
}

}  // namespace torvelina::engine
