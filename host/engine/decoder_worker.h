#pragma once
// The engine's decoder thread: fills the ring from the item's source in chunks of at most
// 4096 frames, marks the end of the stream, and for a live item opens the stream, keeps
// its title and statistics and reports its failure.
//
// Threads: the source and the live input are touched by the worker thread only while it runs,
// so the engine control thread may seek or destroy the source after stop(). Each method below
// says who calls it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/engine/decode/live_stream_input.h"
#include "host/engine/engine_clock.h"
#include "host/engine/live_gate.h"
#include "host/engine/live_stream_status.h"
#include "host/engine/pcm_frame_source.h"
#include "host/engine/pcm_ring_buffer.h"
#include "platform/base/result.h"

namespace torvelina::engine {

// Where a file item comes from. A read error of a local file ends the item as if it had
// ended; a read error of a network file is a failure (the connection broke mid-way).
enum class SourceOrigin { LocalFile, NetworkFile };

struct LiveStreamRequest {
    std::string url;
    LiveStreamOptions options;
};

inline constexpr const char* kStationSilentText = "Станция замолчала и не отозвалась.";
inline constexpr const char* kNetworkReadFailedPrefix = "Network read failed: ";

// "Станция не открылась (код N)." for FFmpeg's code N.
std::string stationOpenFailedText(int errorCode);

class DecoderWorker {
public:
    static constexpr int64_t kChunkFrames = 4096;
    static constexpr int64_t kLivePollIntervalUs = 500'000;
    static constexpr size_t kTitleCapacityBytes = 512;
    static constexpr uint32_t kDefaultRateHz = 48000;

    explicit DecoderWorker(PcmRingBuffer& ring, EngineClock& clock = SteadyEngineClock::instance());
    ~DecoderWorker();
    DecoderWorker(const DecoderWorker&) = delete;
    DecoderWorker& operator=(const DecoderWorker&) = delete;

    // --- engine control thread ---------------------------------------------------------
    // Starts filling the ring from a file source (the source must outlive the run). Does
    // nothing while a run is in progress. Fails only when the thread cannot be created.
    Result<void> startFile(PcmFrameSource& source, SourceOrigin origin);
    // Starts a live item: the worker opens the stream, then fills the ring. `status` and
    // `gate` must outlive the run. Fails only when the thread cannot be created.
    Result<void> startLive(LiveStreamRequest request, LiveStreamStatus& status, LiveGate& gate);
    // Clears the running flag, sets the abort flag (interrupting network waits), wakes the
    // worker from a full ring and joins.
    // Never from the worker thread itself.
    void stop();

    // --- any thread -----------------------------------------------------------------------
    bool running() const noexcept { return running_.load(std::memory_order_acquire); }
    // The flag handed to the live input; set by stop().
    const std::atomic<bool>& abortFlag() const noexcept { return abort_; }
    // Why the last run failed (the ring's end is Failed); empty otherwise. Taken under a lock
    // the worker holds only while it stores the text.
    std::string failureText() const;

private:
    enum class ItemKind { File, Live };

    Result<void> launch(ItemKind kind);
    void run();
    // Frames to read next: up to a chunk, as much as the ring has room for; 0 after sleeping
    // on a full ring until the reader made room for a refill (or stop() woke it).
    int64_t nextChunkFrames();
    void runFile();
    void runLive();
    std::unique_ptr<LiveStreamInput> openLive();
    void fail(std::string text);

    PcmRingBuffer& ring_;
    EngineClock& clock_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> abort_{false};

    // Item of the current run; written only while no thread runs.
    ItemKind kind_ = ItemKind::File;
    PcmFrameSource* source_ = nullptr;
    SourceOrigin origin_ = SourceOrigin::LocalFile;
    LiveStreamRequest liveRequest_;
    LiveStreamStatus* liveStatus_ = nullptr;
    LiveGate* liveGate_ = nullptr;

    mutable std::mutex failureMutex_;
    std::string failureText_;
};

}  // namespace torvelina::engine
