#pragma once
// Runs a KWeightingMeter on a thread of its own, so that decoding the next buffers overlaps
// with filtering the previous ones. Buffers go round a fixed ring of kBufferCount; the order
// of the samples reaching the meter is the order of submission, so the measurement is the
// same as feeding the meter inline. Without a thread (none could be created) it feeds inline.
//
// Threads: acquire/submit/finish from one producer thread.

#include "host/engine/analysis/k_weighting_meter.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace torvelina::engine {

class LoudnessMeterThread {
public:
    static constexpr std::size_t kBufferCount = 4;

    // bufferSamples: a multiple of 8.
    LoudnessMeterThread(double sampleRateHz, int channels, std::size_t bufferSamples);
    ~LoudnessMeterThread();
    LoudnessMeterThread(const LoudnessMeterThread&) = delete;
    LoudnessMeterThread& operator=(const LoudnessMeterThread&) = delete;

    // A buffer of bufferSamples samples to fill; waits while every buffer is still queued.
    std::int32_t* acquire();
    // Queues the buffer last acquired, holding `frames` frames of the meter's channel count.
    void submit(std::size_t frames);
    // Waits until everything submitted is metered and stops the thread.
    const KWeightingMeter& finish();

private:
    void run() noexcept;

    KWeightingMeter meter_;
    int channels_;
    struct alignas(32) Chunk {
        std::int32_t samples[8];
    };
    std::array<std::vector<Chunk>, kBufferCount> buffers_;  // 32-byte aligned for vector loads
    std::array<std::size_t, kBufferCount> frames_{};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t submitted_ = 0;  // guarded by mutex_
    std::uint64_t metered_ = 0;    // guarded by mutex_
    bool finishing_ = false;       // guarded by mutex_
    std::thread thread_;
};

}  // namespace torvelina::engine
