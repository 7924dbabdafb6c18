#include "host/engine/analysis/spectrum_analyzer.h"

#include <pthread.h>
#include <sched.h>

#include <cmath>
#include <system_error>

namespace torvelina::engine {

namespace {

// The render thread wakes the worker once per hop, usually on its own CPU. A normal thread woken
// that way preempts the render thread in the middle of its period (two extra context switches each
// time, and the device write waits for an analysis). A batch thread does not preempt the thread
// that woke it: it runs once the render thread sleeps again, well within the more than half a
// second of audio the ring holds. A refusal only leaves the default policy.
void yieldToTheRenderThread() noexcept {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
}

}  // namespace

Result<std::unique_ptr<SpectrumAnalyzer>> SpectrumAnalyzer::create(double sampleRateHz, int channels) {
    if (!std::isfinite(sampleRateHz) || sampleRateHz < kMinSampleRateHz || sampleRateHz > kMaxSampleRateHz) {
        return Error{"Invalid spectrum analyzer sample rate."};
    }
    if (channels <= 0 || channels > kMaxChannels) {
        return Error{"Invalid spectrum analyzer channel count."};
    }
    return std::unique_ptr<SpectrumAnalyzer>(new SpectrumAnalyzer(sampleRateHz, channels));
}

SpectrumAnalyzer::SpectrumAnalyzer(double sampleRateHz, int channels)
    : sampleRateHz_(sampleRateHz), channels_(channels), pipeline_(sampleRateHz, channels) {}

SpectrumAnalyzer::~SpectrumAnalyzer() { stop(); }

void SpectrumAnalyzer::push(const float* block, std::size_t frames) noexcept {
    if (!running_.load(std::memory_order_acquire)) return;
    pipeline_.push(block, frames);
}

Result<void> SpectrumAnalyzer::start() {
    if (running_.load(std::memory_order_acquire)) return {};
    if (worker_.joinable()) worker_.join();  // a worker left by a stop() from inside itself
    running_.store(true, std::memory_order_release);
    try {
        worker_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        running_.store(false, std::memory_order_release);
        return Error{"Spectrum analyzer: worker thread could not be started."};
    }
    return {};
}

void SpectrumAnalyzer::stop() {
    running_.store(false, std::memory_order_release);
    pipeline_.wake();
    // The worker cannot join itself; it leaves its loop and is joined by the next start or
    // by destruction.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

Result<void> SpectrumAnalyzer::restart() {
    const bool wasRunning = running();
    stop();
    pipeline_.clear();
    if (wasRunning) return start();
    return {};
}

void SpectrumAnalyzer::run() noexcept {
    yieldToTheRenderThread();
    while (running_.load(std::memory_order_acquire)) {
        if (!pipeline_.step()) pipeline_.waitForHop(running_);
    }
}

}  // namespace torvelina::engine
