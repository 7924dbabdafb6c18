#pragma once
// Turns the rendered audio into 192 display values in 0..1 on a logarithmic axis from 20 Hz
// to 20 kHz. The render thread pushes each block (after the DSP chain, before volume); a
// worker thread of the analyzer's own analyses 4096-frame windows every 512 frames,
// sleeping between hops until the render thread wakes it.
//
// Threads: push() on the render thread; start/stop/restart and destruction on the control
// thread; snapshot() on any thread.

#include "host/engine/analysis/spectrum_pipeline.h"
#include "host/engine/analysis/spectrum_snapshot.h"
#include "platform/base/result.h"

#include <atomic>
#include <memory>
#include <thread>

namespace torvelina::engine {

class SpectrumAnalyzer {
public:
    static constexpr double kMinSampleRateHz = 8000.0;
    static constexpr double kMaxSampleRateHz = 768000.0;
    static constexpr int kMaxChannels = 32;

    // "Invalid spectrum analyzer sample rate." / "Invalid spectrum analyzer channel count."
    static Result<std::unique_ptr<SpectrumAnalyzer>> create(double sampleRateHz, int channels);

    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    double sampleRateHz() const noexcept { return sampleRateHz_; }
    int channels() const noexcept { return channels_; }
    bool running() const noexcept { return running_.load(std::memory_order_acquire); }

    // Render thread: `frames` interleaved frames of channels() samples. Ignored while stopped.
    void push(const float* block, std::size_t frames) noexcept;

    // Starts the worker when stopped; fails only when no thread can be created.
    Result<void> start();
    // Stops and joins the worker.
    void stop();
    // Stop, forget every frame, counter and value, and start again if it was running.
    Result<void> restart();

    SpectrumSnapshot snapshot() const { return pipeline_.snapshot(); }
    // Times the render thread woke the sleeping worker.
    std::uint64_t workerWakeCount() const noexcept { return pipeline_.workerWakeCount(); }
    bool workerSleeping() const noexcept { return pipeline_.workerSleeping(); }

private:
    SpectrumAnalyzer(double sampleRateHz, int channels);
    void run() noexcept;

    double sampleRateHz_;
    int channels_;
    SpectrumPipeline pipeline_;
    std::atomic<bool> running_{false};
    std::thread worker_;
};

}  // namespace torvelina::engine
