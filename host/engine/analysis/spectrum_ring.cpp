#include "host/engine/analysis/spectrum_ring.h"

#include <algorithm>

namespace torvelina::engine {

SpectrumRing::SpectrumRing(int channels)
    : channels_(channels),
      leftScale_(1.0f / static_cast<float>((channels + 1) / 2)),
      rightScale_(channels > 1 ? 1.0f / static_cast<float>(channels / 2) : 1.0f),
      entries_(kCapacityFrames) {}

std::size_t SpectrumRing::push(const float* block, std::size_t frames) noexcept {
    const std::uint64_t written = writeCount_.load(std::memory_order_relaxed);
    const std::uint64_t read = readCount_.load(std::memory_order_acquire);
    const std::uint64_t used = written - read;
    const std::size_t room = used >= kCapacityFrames ? 0 : static_cast<std::size_t>(kCapacityFrames - used);
    const std::size_t count = std::min(frames, room);

    Entry* entries = entries_.data();
    if (channels_ == 2) {
        for (std::size_t f = 0; f < count; ++f) {
            entries[(written + f) & kIndexMask] = Entry{block[2 * f], block[2 * f + 1]};
        }
    } else if (channels_ == 1) {
        for (std::size_t f = 0; f < count; ++f) {
            entries[(written + f) & kIndexMask] = Entry{block[f], block[f]};
        }
    } else {
        const auto stride = static_cast<std::size_t>(channels_);
        for (std::size_t f = 0; f < count; ++f) {
            const float* frame = block + f * stride;
            float left = 0.0f;
            float right = 0.0f;
            for (std::size_t c = 0; c < stride; c += 2) left += frame[c];
            for (std::size_t c = 1; c < stride; c += 2) right += frame[c];
            entries[(written + f) & kIndexMask] = Entry{left * leftScale_, right * rightScale_};
        }
    }
    // A clear() between the loads above and this point reset the counters: the frames then
    // belong to the previous item and are dropped here rather than published past the reset.
    std::uint64_t expected = written;
    if (!writeCount_.compare_exchange_strong(expected, written + count, std::memory_order_release,
                                             std::memory_order_relaxed)) {
        return 0;
    }
    dataSignal_.notifyIf([this] { return available() >= kWakeFrames; });
    return frames - count;
}

void SpectrumRing::waitForFrames(const std::atomic<bool>& keepWaiting) noexcept {
    if (available() >= kWakeFrames) return;
    const std::uint32_t token = dataSignal_.arm();
    // The flag is read after arming: a stop before the arming is seen here, one after it
    // changes the token and ends the wait.
    if (available() >= kWakeFrames || !keepWaiting.load(std::memory_order_acquire)) {
        dataSignal_.disarm();
        return;
    }
    dataSignal_.wait(token);
}

std::size_t SpectrumRing::available() const noexcept {
    const std::uint64_t written = writeCount_.load(std::memory_order_acquire);
    const std::uint64_t read = readCount_.load(std::memory_order_relaxed);
    return static_cast<std::size_t>(std::min<std::uint64_t>(written - read, kCapacityFrames));
}

std::size_t SpectrumRing::pop(double* left, double* right, std::size_t maxFrames) noexcept {
    const std::size_t count = std::min(maxFrames, available());
    const std::uint64_t read = readCount_.load(std::memory_order_relaxed);
    const Entry* entries = entries_.data();
    for (std::size_t f = 0; f < count; ++f) {
        const Entry& entry = entries[(read + f) & kIndexMask];
        left[f] = entry.left;
        right[f] = entry.right;
    }
    readCount_.store(read + count, std::memory_order_release);
    return count;
}

void SpectrumRing::clear() noexcept {
    // Only the counters: entries are written before they are read again, and a push still in
    // flight on the render thread may be writing some of them right now.
    readCount_.store(0, std::memory_order_relaxed);
    writeCount_.store(0, std::memory_order_release);
}

}  // namespace torvelina::engine
