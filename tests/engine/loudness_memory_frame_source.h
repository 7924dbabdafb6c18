/*
 * Serves interleaved samples from a vector as if they came from a decoder, while a log shared with
 * the test shows and steers what the scan does. The log is held by shared pointer because the scan
 * destroys the source while the test may still look at the log. Its mutex guards the counters and
 * flags across the two threads, and its one condition variable announces a held read, its release
 * and the closing of the source.
 */
#pragma once
// A LoudnessFrameSource over samples in memory, for scans without files: records its seeks
// and reads, can hold a read until the test lets it go, and can fail its seeks.

#include "host/engine/analysis/loudness_frame_source.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace torvelina::engine::testing {

// Shared between a test and the source the scan opens (the scan owns and closes the source).
struct MemorySourceLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> seeksMs;
    int reads = 0;
    bool closed = false;
    // When holdAtRead >= 0, read number holdAtRead (0-based) waits until released.
    int holdAtRead = -1;
    bool holding = false;
    bool released = false;

    // Returns false after 20 s, so a scan that never gets to the read fails the test instead of
    // hanging it.
    bool waitUntilHolding() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return holding; });
    }
    // The flag stays up, so a release that comes before the held read lets that read pass at once.
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

class MemoryFrameSource final : public LoudnessFrameSource {
public:
    MemoryFrameSource(std::vector<std::int32_t> samples, int rateHz, int channels, std::int64_t durationMs,
                      std::shared_ptr<MemorySourceLog> log, bool seeksFail = false)
        : samples_(std::move(samples)),
          rateHz_(rateHz),
          channels_(channels),
          durationMs_(durationMs),
          log_(std::move(log)),
          seeksFail_(seeksFail) {}
    ~MemoryFrameSource() override {
        std::lock_guard lock(log_->mutex);
        log_->closed = true;
        log_->changed.notify_all();
    }

    int sampleRateHz() const override { return rateHz_; }
    int channels() const override { return channels_; }
    std::int64_t durationMs() const override { return durationMs_; }

    std::int64_t read(std::int32_t* samples, std::size_t capacity) override {
        {
            std::unique_lock lock(log_->mutex);
            // Compares the count before this read, so 0 holds the first one and -1 holds none.
            if (log_->reads++ == log_->holdAtRead) {
                log_->holding = true;
                log_->changed.notify_all();
                // Waiting gives up the mutex, which lets the test take it and call release().
                log_->changed.wait(lock, [this] { return log_->released; });
            }
        }
        if (channels_ <= 0) return 0;
        // Cut to whole frames: a capacity of 7 with two channels gives 6.
        const std::size_t whole = capacity - capacity % static_cast<std::size_t>(channels_);
        const std::size_t count = std::min(whole, samples_.size() - position_);
        if (count > 0) std::memcpy(samples, samples_.data() + position_, count * sizeof(std::int32_t));
        position_ += count;
        return static_cast<std::int64_t>(count);
    }

    // The position is logged even when the seek is set to fail, and a failed seek leaves the
    // reading position where it was.
    bool seek(std::int64_t positionMs) override {
        {
            std::lock_guard lock(log_->mutex);
            log_->seeksMs.push_back(positionMs);
        }
        if (seeksFail_) return false;
        // 1500 ms at 44,100 Hz is frame 66,150, or sample 132,300 in stereo; a position past the
        // end is cut to the end, so the next read returns 0.
        const auto frame = static_cast<std::size_t>(positionMs * rateHz_ / 1000);
        position_ = std::min(samples_.size(), frame * static_cast<std::size_t>(channels_));
        return true;
    }

private:
    std::vector<std::int32_t> samples_;
    int rateHz_;
    int channels_;
    std::int64_t durationMs_;
    std::shared_ptr<MemorySourceLog> log_;
    bool seeksFail_;
    std::size_t position_ = 0;
};

}  // namespace torvelina::engine::testing
