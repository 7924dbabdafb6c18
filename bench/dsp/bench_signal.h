#pragma once
// A music-like stereo block for the DSP benchmarks (a few tones under noise, around −10 dBFS),
// and the counter that turns a benchmark's time into nanoseconds per stereo frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace torvelina::dsp::bench {

inline constexpr std::size_t blockFrames = 512;

inline std::vector<float> musicLikeBlock(double sampleRateHz, std::size_t frames = blockFrames) {
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<float> block(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRateHz;
        const double tones = 0.3 * std::sin(2.0 * std::numbers::pi * 110.0 * t) +
                             0.15 * std::sin(2.0 * std::numbers::pi * 1320.0 * t) +
                             0.05 * std::sin(2.0 * std::numbers::pi * 7040.0 * t);
        block[2 * i] = static_cast<float>(tones + noise(random));
        block[2 * i + 1] = static_cast<float>(0.8 * tones + noise(random));
    }
    return block;
}

// Runs `process(block, frames)` over a fresh copy of `source` per iteration (the copy costs well
// under 0.1 ns per frame) and reports the time per stereo frame, divided by `unitsPerFrame` when the
// figure of interest is per section.
template <class Process>
void runFrames(benchmark::State& state, const std::vector<float>& source, Process&& process,
               double unitsPerFrame = 1.0) {
    std::vector<float> block(source.size());
    const std::size_t frames = source.size() / 2;
    for (auto _ : state) {
        std::memcpy(block.data(), source.data(), source.size() * sizeof(float));
        process(block.data(), frames);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    // An inverted rate prints as time per unit: "3.3ns" per stereo frame (or per section-frame).
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames) * unitsPerFrame,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace torvelina::dsp::bench
