/*
 * Passes sample buffers from a producer to a metering thread through a ring. submitted_ and
 * metered_ only grow; their difference is the queue length and their remainder picks the buffer.
 * The producer repeats acquire(), fill and submit(), then calls finish() before reading the meter.
 */
#include "host/engine/analysis/loudness_meter_thread.h"

#include <system_error>

namespace torvelina::engine {

LoudnessMeterThread::LoudnessMeterThread(double sampleRateHz, int channels, std::size_t bufferSamples)
    : meter_(sampleRateHz, channels), channels_(channels) {
    // Rounds up to whole chunks of eight samples.
    for (auto& buffer : buffers_) buffer.resize((bufferSamples + 7) / 8);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Metered inline by submit().
    }
}

LoudnessMeterThread::~LoudnessMeterThread() { finish(); }

std::int32_t* LoudnessMeterThread::acquire() {
    std::unique_lock lock(mutex_);
    // Without a thread the two counters are equal here, so this does not block.
    changed_.wait(lock, [this] { return submitted_ - metered_ < kBufferCount; });
    return buffers_[submitted_ % kBufferCount].data()->samples;
}

void LoudnessMeterThread::submit(std::size_t frames) {
    if (!thread_.joinable()) {
        const std::size_t slot = submitted_ % kBufferCount;
        meter_.feed(buffers_[slot].data()->samples, frames, channels_);
        ++submitted_;
        ++metered_;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        frames_[submitted_ % kBufferCount] = frames;
        ++submitted_;
    }
    changed_.notify_all();
}

const KWeightingMeter& LoudnessMeterThread::finish() {
    // After the first join this is false, so the destructor may call finish() again.
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    return meter_;
}

void LoudnessMeterThread::run() noexcept {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return metered_ < submitted_ || finishing_; });
        if (metered_ == submitted_) return;  // finishing and nothing left
        const std::size_t slot = metered_ % kBufferCount;
        const std::size_t frames = frames_[slot];
        // Filtering runs unlocked so the producer can go on filling. This slot is not handed out
        // again until metered_ has moved past it.
        lock.unlock();
        meter_.feed(buffers_[slot].data()->samples, frames, channels_);
        lock.lock();
        ++metered_;
        changed_.notify_all();
    }
}

}  // namespace torvelina::engine
