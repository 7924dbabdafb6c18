// Cost of one spectrum analysis (window, 4096-point FFT of both channels, 192 bands) and of
// the render thread's share (channel mix and ring store per block).

#include "host/engine/analysis/radix2_fft.h"
#include "host/engine/analysis/spectrum_bands.h"
#include "host/engine/analysis/spectrum_pipeline.h"
#include "host/engine/analysis/stereo_real_fft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using torvelina::engine::SpectrumBands;
using torvelina::engine::SpectrumPipeline;

std::vector<double> noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-0.5, 0.5);
    std::vector<double> values(count);
    for (double& v : values) v = uniform(random);
    return values;
}

void BM_SpectrumAnalysis(benchmark::State& state) {
    const auto rateHz = static_cast<double>(state.range(0));
    SpectrumBands bands(rateHz);
    const auto left = noise(SpectrumBands::kWindowFrames, 1);
    const auto right = noise(SpectrumBands::kWindowFrames, 2);
    for (auto _ : state) {
        bands.analyse(left.data(), right.data());
        benchmark::DoNotOptimize(bands.published(100));
    }
    // Analyses per second of audio: one per 512-frame hop.
    state.counters["analysesPerSecondOfAudio"] = rateHz / SpectrumBands::kHopFrames;
}
BENCHMARK(BM_SpectrumAnalysis)->Arg(48000)->Arg(192000)->Unit(benchmark::kMicrosecond);

// The worker's loop over 512 frames: ring to history and one analysis.
void BM_SpectrumPipelineHop(benchmark::State& state) {
    SpectrumPipeline pipeline(static_cast<double>(state.range(0)), 2);
    std::vector<float> block(2 * 512);
    const auto values = noise(block.size(), 3);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(values[i]);
    for (int i = 0; i < 8; ++i) pipeline.push(block.data(), 512);
    while (pipeline.step()) {
    }
    for (auto _ : state) {
        pipeline.push(block.data(), 512);
        while (pipeline.step()) {
        }
    }
}
BENCHMARK(BM_SpectrumPipelineHop)->Arg(48000)->Arg(192000)->Unit(benchmark::kMicrosecond);

// Render thread: one 512-frame stereo block into the ring (the worker keeps up).
void BM_SpectrumPushBlock(benchmark::State& state) {
    SpectrumPipeline pipeline(48000.0, 2);
    std::vector<float> block(2 * 512, 0.25f);
    std::vector<double> left(512);
    for (auto _ : state) {
        pipeline.push(block.data(), 512);
        benchmark::ClobberMemory();
        state.PauseTiming();
        while (pipeline.step()) {
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpectrumPushBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The 4096-point transform alone.
void BM_Radix2Fft4096(benchmark::State& state) {
    torvelina::engine::Radix2Fft fft(4096);
    auto re = noise(4096, 4);
    auto im = noise(4096, 5);
    for (auto _ : state) {
        fft.forward(re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(BM_Radix2Fft4096)->Unit(benchmark::kMicrosecond);

// What an analysis transforms: both channels' 4096-point power spectra.
void BM_StereoRealFft4096(benchmark::State& state) {
    torvelina::engine::StereoRealFft fft(4096);
    const std::vector<double> window(4096, 1.0);
    const auto left = noise(4096, 6);
    const auto right = noise(4096, 7);
    std::vector<double> power(2049);
    for (auto _ : state) {
        fft.powerSpectrum(window.data(), left.data(), right.data(), 1.0, power.data());
        benchmark::DoNotOptimize(power.data());
    }
}
BENCHMARK(BM_StereoRealFft4096)->Unit(benchmark::kMicrosecond);

}  // namespace
