// ns per stereo frame of a whole chain in render order: 32 static sections, dynamic EQ, compressor,
// bass, crystal, reverb (only at the rates it supports, as the graph leaves it out elsewhere), limiter.

#include "bench/dsp/bench_signal.h"
#include "bench/dsp/dsp_chain_sections.h"
#include "host/engine/dsp/algorithmic_reverb_stereo.h"
#include "host/engine/dsp/biquad_cascade.h"
#include "host/engine/dsp/dynamic_eq_bank.h"
#include "host/engine/dsp/peak_limiter.h"
#include "host/engine/dsp/wideband_compressor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace torvelina::dsp::bench {
namespace {

struct Chain {
    explicit Chain(double rateHz)
        : staticEq(staticSections(rateHz)),
          dynamicEq(DynamicEqBank::create(DynamicEqBandSettings{}, rateHz).value()),
          compressor(WidebandCompressor::create({true, -12.0, 1.35, 8.0, 60.0, 300.0, 3.0}, rateHz).value()),
          bass(bassSections(rateHz)),
          crystal(crystalSections(rateHz)),
          limiter(PeakLimiter::create({true, -1.0, 100.0}, rateHz).value()) {
        if (AlgorithmicReverbStereo::isSupportedRate(rateHz)) {
            reverb.emplace(
                AlgorithmicReverbStereo::create({true, 0.25, 0.9, 0.38, 0.9, 1.0}, rateHz).value());
        }
    }

    void process(float* block, std::size_t frames) noexcept {
        staticEq.process(block, frames);
        dynamicEq.process(block, frames);
        compressor.process(block, frames);
        bass.process(block, frames);
        crystal.process(block, frames);
        if (reverb) {
            reverb->process(block, frames);
        }
        limiter.process(block, frames);
    }

    BiquadCascade staticEq;
    DynamicEqBank dynamicEq;
    WidebandCompressor compressor;
    BiquadCascade bass;
    BiquadCascade crystal;
    std::optional<AlgorithmicReverbStereo> reverb;
    PeakLimiter limiter;
};

void BM_WholeChain(benchmark::State& state) {
    const double rateHz = static_cast<double>(state.range(0));
    Chain chain(rateHz);
    state.SetLabel(chain.reverb ? "with reverb" : "reverb left out at this rate");
    runFrames(state, musicLikeBlock(rateHz),
              [&](float* block, std::size_t frames) { chain.process(block, frames); });
}
BENCHMARK(BM_WholeChain)->Arg(44100)->Arg(48000)->Arg(96000)->Arg(192000);

// Silence after music, long enough for every filter state to have decayed as far as it ever will:
// the cost must not climb when states approach the subnormal range.
void BM_WholeChainAfterLongSilence(benchmark::State& state) {
    const double rateHz = static_cast<double>(state.range(0));
    Chain chain(rateHz);
    auto music = musicLikeBlock(rateHz);
    chain.process(music.data(), blockFrames);
    std::vector<float> silence(2 * blockFrames, 0.0f);
    const auto minuteBlocks = static_cast<std::size_t>(60.0 * rateHz) / blockFrames;
    for (std::size_t i = 0; i < minuteBlocks; ++i) {
        std::fill(silence.begin(), silence.end(), 0.0f);
        chain.process(silence.data(), blockFrames);
    }
    std::fill(silence.begin(), silence.end(), 0.0f);
    runFrames(state, silence, [&](float* block, std::size_t frames) { chain.process(block, frames); });
}
BENCHMARK(BM_WholeChainAfterLongSilence)->Arg(48000);

}  // namespace
}  // namespace torvelina::dsp::bench
