// ns per stereo frame of each DSP node on its own, at 48 kHz unless the argument says otherwise.

#include "bench/dsp/bench_signal.h"
#include "bench/dsp/dsp_chain_sections.h"
#include "host/engine/dsp/algorithmic_reverb_stereo.h"
#include "host/engine/dsp/biquad_cascade.h"
#include "host/engine/dsp/dynamic_eq_bank.h"
#include "host/engine/dsp/peak_limiter.h"
#include "host/engine/dsp/wideband_compressor.h"

#include <benchmark/benchmark.h>

namespace torvelina::dsp::bench {
namespace {

// Per section: the counter divides by the section count.
void BM_StaticCascadePerSection(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // The sections are designed for 48 kHz, the rate the block is made for. The count also moves
    // their frequencies: one section sits at 20 * 1000^0.5, about 632 Hz with +1 dB, while the
    // first of eight sits near 31 Hz.
    BiquadCascade cascade(staticSections(48000.0, count));
    runFrames(
        state, musicLikeBlock(48000.0),
        [&](float* block, std::size_t frames) { cascade.process(block, frames); }, count);
}
BENCHMARK(BM_StaticCascadePerSection)->Arg(1)->Arg(8)->Arg(32);

void BM_PeakLimiter(benchmark::State& state) {
    // Built once and captured by reference, so each call of the lambda works on the same limiter
    // and its state carries over between blocks.
    PeakLimiter limiter = PeakLimiter::create({true, -12.0, 100.0}, 48000.0).value();
    runFrames(state, musicLikeBlock(48000.0),
              [&](float* block, std::size_t frames) { limiter.process(block, frames); });
}
BENCHMARK(BM_PeakLimiter);

void BM_DynamicEqBank(benchmark::State& state) {
    // One rate serves both the bank's design and the test block, so the two must be changed
    // together.
    const double rateHz = static_cast<double>(state.range(0));
    DynamicEqBandSettings settings;
    // The fields not set here keep their defaults, so a changed default changes what is measured.
    settings.maximumCutDb = 4.0;
    DynamicEqBank bank = DynamicEqBank::create(settings, rateHz).value();
    runFrames(state, musicLikeBlock(rateHz),
              [&](float* block, std::size_t frames) { bank.process(block, frames); });
}
BENCHMARK(BM_DynamicEqBank)->Arg(48000)->Arg(192000);

void BM_WidebandCompressor(benchmark::State& state) {
    WidebandCompressor compressor =
        WidebandCompressor::create({true, -24.0, 3.0, 8.0, 20.0, 200.0, 9.0}, 48000.0).value();
    runFrames(state, musicLikeBlock(48000.0),
              [&](float* block, std::size_t frames) { compressor.process(block, frames); });
}
BENCHMARK(BM_WidebandCompressor);

void BM_AlgorithmicReverbStereo(benchmark::State& state) {
    const double rateHz = static_cast<double>(state.range(0));
    // Every rate given to this benchmark must be one that create accepts, because its result is
    // unwrapped without a check. The reverb supports rates up to 96 kHz, which is why the
    // arguments end there.
    AlgorithmicReverbStereo reverb =
        AlgorithmicReverbStereo::create({true, 0.3, 0.9, 0.38, 0.9, 1.0}, rateHz).value();
    runFrames(state, musicLikeBlock(rateHz),
              [&](float* block, std::size_t frames) { reverb.process(block, frames); });
}
BENCHMARK(BM_AlgorithmicReverbStereo)->Arg(48000)->Arg(96000);

}  // namespace
}  // namespace torvelina::dsp::bench
