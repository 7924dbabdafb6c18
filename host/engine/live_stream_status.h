#pragma once
// What the decoder thread learns about a live stream, kept for the engine's snapshot.
// Texts live under one mutex (the engine reads them for every state reply); the numbers
// are atomics written by the decoder thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace torvelina::engine {

// Live state codes as stored by the engine; 3 (playing) and 4 (stalled) are derived
// when the snapshot is taken.
enum class LiveState : int32_t {
    Off = 0,
    Connecting = 1,
    Buffering = 2,
    Playing = 3,
    Stalled = 4,
    Failed = 5
};

struct LiveStreamTexts {
    std::string error;
    std::string codecName;
    std::string station;  // raw bytes of "icy-name"
    std::string title;    // raw bytes of the ICY stream title
    int32_t bitrateKbps = 0;

    bool operator==(const LiveStreamTexts&) const = default;
};

class LiveStreamStatus {
public:
    // Control thread (load live): texts empty, numbers zero, state connecting.
    void resetForNewStream();

    LiveStreamTexts texts() const;
    void setOpened(std::string codecName, std::string station, int32_t bitrateKbps);
    void setTitle(std::string title);
    void setError(std::string error);

    LiveState state() const noexcept { return state_.load(std::memory_order_acquire); }
    void setState(LiveState state) noexcept { state_.store(state, std::memory_order_release); }

    // Rate of the decoded stream; 0 until the stream is open.
    uint32_t streamRateHz() const noexcept { return streamRateHz_.load(std::memory_order_acquire); }
    void setStreamRateHz(uint32_t rateHz) noexcept { streamRateHz_.store(rateHz, std::memory_order_release); }

    int32_t netSpeedKbps() const noexcept { return netSpeedKbps_.load(std::memory_order_relaxed); }
    void setNetSpeedKbps(int32_t kbps) noexcept { netSpeedKbps_.store(kbps, std::memory_order_relaxed); }
    int32_t measuredBitrateKbps() const noexcept {
        return measuredBitrateKbps_.load(std::memory_order_relaxed);
    }
    void setMeasuredBitrateKbps(int32_t kbps) noexcept {
        measuredBitrateKbps_.store(kbps, std::memory_order_relaxed);
    }

private:
    mutable std::mutex mutex_;
    LiveStreamTexts texts_;
    std::atomic<LiveState> state_{LiveState::Off};
    std::atomic<uint32_t> streamRateHz_{0};
    std::atomic<int32_t> netSpeedKbps_{0};
    std::atomic<int32_t> measuredBitrateKbps_{0};
};

}  // namespace torvelina::engine
