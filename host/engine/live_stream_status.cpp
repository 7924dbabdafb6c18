/*
 * Keeps what is known about a live stream: setters replace the texts under one mutex, and texts()
 * returns a copy made under that lock, so a reader never sees the codec name of one setOpened call
 * beside the station of another.
 */
#include "host/engine/live_stream_status.h"

#include <utility>

namespace torvelina::engine {

void LiveStreamStatus::resetForNewStream() {
    {
        std::lock_guard lock(mutex_);
        texts_ = LiveStreamTexts{};
    }
    // These stores follow the unlock, so another thread can briefly see empty texts beside the old
    // numbers.
    state_.store(LiveState::Connecting, std::memory_order_release);
    streamRateHz_.store(0, std::memory_order_release);
    netSpeedKbps_.store(0, std::memory_order_relaxed);
    measuredBitrateKbps_.store(0, std::memory_order_relaxed);
}

LiveStreamTexts LiveStreamStatus::texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

void LiveStreamStatus::setOpened(std::string codecName, std::string station, int32_t bitrateKbps) {
    std::lock_guard lock(mutex_);
    texts_.codecName = std::move(codecName);
    texts_.station = std::move(station);
    texts_.bitrateKbps = bitrateKbps;
}

void LiveStreamStatus::setTitle(std::string title) {
    std::lock_guard lock(mutex_);
    texts_.title = std::move(title);
}

void LiveStreamStatus::setError(std::string error) {
    std::lock_guard lock(mutex_);
    texts_.error = std::move(error);
}

}  // namespace torvelina::engine
