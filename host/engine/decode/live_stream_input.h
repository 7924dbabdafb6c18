#pragma once
// An internet radio stream read through FFmpeg. Every blocking network call is bounded by
// a deadline; the input reconnects by itself with growing pauses, declares the station silent
// after the stall limit without audio, and picks up the ICY stream title. The output format
// is fixed by the first open and kept across reconnections. Used by the decoder thread only,
// except the abort flags and the byte counter.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/engine/decode/ffmpeg_audio_pipeline.h"
#include "host/engine/engine_clock.h"
#include "platform/base/result.h"

namespace torvelina::engine {

struct LiveStreamOptions {
    int64_t openTimeoutMs = 8000;
    int64_t readTimeoutMs = 8000;
    int reconnectAttempts = 5;
    int64_t stallLimitMs = 20000;
};

struct LiveStreamFormat {
    int sampleRateHz = 0;
    int channels = 0;  // 1 or 2
    int bytesPerSample = FfmpegAudioPipeline::kBytesPerSample;
    std::string codecName;
};

class LiveStreamInput {
public:
    static constexpr int64_t kFirstPauseMs = 500;
    static constexpr int64_t kLongestPauseMs = 4000;
    static constexpr int64_t kAbortPollMs = 50;
    static constexpr int kFirstFramePacketLimit = 100;

    struct TitleCopy {
        size_t bytes = 0;
        bool changed = false;
    };

    // `externalAbort` (the engine's flag) and `clock` must outlive the input. A failure carries
    // FFmpeg's code, or names the FFmpeg library that could not be loaded.
    static Result<std::unique_ptr<LiveStreamInput>> open(const std::string& url,
                                                         const LiveStreamOptions& options,
                                                         const std::atomic<bool>& externalAbort,
                                                         EngineClock& clock);
    ~LiveStreamInput();

    const LiveStreamFormat& format() const noexcept { return format_; }

    // Interleaved signed 32-bit samples: bytes written, kLiveTryAgain (nothing now; read
    // again) or kLiveStationSilent (the station has gone silent for good).
    int read(void* destination, int byteCount);

    // Copies the current stream title (no terminator, cut at the capacity) and tells whether
    // it changed since the previous call.
    TitleCopy title(char* destination, size_t capacity);
    // A value of the container's metadata, else of the audio stream's (case-insensitive key).
    std::optional<std::string> metadataValue(const char* key) const;
    uint64_t bytesReceived() const noexcept { return bytesReceived_.load(std::memory_order_relaxed); }
    void abort() noexcept { ownAbort_.store(true, std::memory_order_relaxed); }

private:
    LiveStreamInput(const FfmpegLibrary& ff, std::string url, const LiveStreamOptions& options,
                    const std::atomic<bool>& externalAbort, EngineClock& clock);

    static int interruptCheck(void* opaque);
    bool aborted() const noexcept;
    void setDeadlineAfterMs(int64_t waitMs) noexcept;
    void clearDeadline() noexcept { deadlineUs_.store(0, std::memory_order_relaxed); }
    int openStream();
    int decodeFirstFrame();
    struct PacketStep {
        int readResult = 0;  // the demuxer's code
        int sendResult = 0;  // the decoder's code for a packet of the audio stream
    };
    // Reads one packet within the read deadline, counts its bytes, looks for a new title and
    // sends it to the decoder when it belongs to the audio stream.
    PacketStep readAndSendPacket();
    int reconnect();
    int onPacketReadFailure(int error);
    void checkTitle(bool force);

    const FfmpegLibrary& ff_;
    FfmpegAudioPipeline pipeline_;
    LiveStreamFormat format_;
    const std::string url_;
    const LiveStreamOptions options_;
    const std::atomic<bool>& externalAbort_;
    EngineClock& clock_;
    std::atomic<bool> ownAbort_{false};
    std::atomic<int64_t> deadlineUs_{0};
    bool formatFixed_ = false;

    int64_t lastDataUs_ = 0;
    int64_t readEndUs_ = 0;
    int attemptsLeft_ = 0;
    bool reconnectPending_ = false;
    bool hasData_ = false;
    std::atomic<uint64_t> bytesReceived_{0};

    std::mutex titleMutex_;
    std::string title_;
    bool titleChanged_ = false;
};

}  // namespace torvelina::engine
