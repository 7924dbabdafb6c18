// Cost of one render callback with the full DSP chain, and during a graph crossfade, at the
// period sizes and rates the engine meets. Reported per callback and as a share of the
// callback's period (frames / rate), timed by the thread's CPU clock (time preempted by the
// rest of a shared machine is not the callback's cost). The full chain is the graph the engine
// builds for the rate: every node enabled; the reverb exists only at the rates it supports (up
// to 96 kHz), so the graph at 192 kHz has none, and the counter `reverb` says so.
// Goal at 192 kHz with the full chain: mean under 10 %, worst under 20 % of the period.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"
#include "host/engine/analysis/spectrum_analyzer.h"
#include "host/engine/engine_clock.h"
#include "host/engine/native_dsp_graph.h"
#include "host/engine/pcm_ring_buffer.h"
#include "host/engine/render_path.h"

namespace torvelina::engine {
namespace {

dsp::BiquadSection peaking(double frequencyHz, double gainDb, double rateHz) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * frequencyHz / rateHz;
    const double alpha = std::sin(w0) / 2.0;
    const double a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * std::cos(w0) / a0, (1.0 - alpha * a) / a0,
            -2.0 * std::cos(w0) / a0, (1.0 - alpha / a) / a0};
}

// 32 static sections, dynamic EQ, compressor, bass, crystal, reverb (where the rate allows
// it) and limiter.
NativeDspConfig fullChain(double rateHz, double tilt) {
    NativeDspConfig config;
    for (int i = 0; i < 32; ++i) {
        config.staticSections.push_back(peaking(30.0 * std::pow(1.22, i), tilt * ((i % 5) - 2), rateHz));
    }
    config.dynamic.enabled = true;
    config.compressor.enabled = true;
    config.bass = {true, {peaking(80, 4, rateHz), peaking(160, 2, rateHz)}};
    config.crystal = {true, {peaking(9000, 3, rateHz), peaking(14000, 2, rateHz)}};
    config.reverb = {true, 0.3, 0.6, 0.4, 0.9, 1.0};
    config.limiter = {true, -1.0, 100.0};
    return config;
}

namespace tb = torvelina::bench;

constexpr std::uint32_t kGoalRateHz = 192000;
constexpr double kMeanShareGoalPct = 10.0;
constexpr double kWorstShareGoalPct = 20.0;

enum class Chain { Flat, Full };

void renderCallback(benchmark::State& state, bool crossfading, Chain chain = Chain::Full) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    const auto rateHz = static_cast<std::uint32_t>(state.range(1));
    PcmRingBuffer ring(PcmRingBuffer::kLocalCapacityFrames);
    RenderPath render(ring, SteadyEngineClock::instance());
    render.setSampleRate(rateHz);
    auto spectrum = SpectrumAnalyzer::create(rateHz, 2);
    if (spectrum) {
        (void)spectrum.value()->start();
        render.setSpectrum(spectrum.value().get());
    }
    NativeDspConfig flat;
    flat.dynamic.enabled = false;
    std::unique_ptr<NativeDspGraph> graph =
        NativeDspGraph::build(chain == Chain::Full ? fullChain(rateHz, 1.0) : flat, rateHz).value();
    const bool reverb = graph->reverbActive();
    render.installDirect(std::move(graph));
    std::unique_ptr<NativeDspGraph> spare = NativeDspGraph::build(fullChain(rateHz, -1.0), rateHz).value();

    std::vector<float> input(static_cast<std::size_t>(frames) * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        input[2 * i] = input[2 * i + 1] =
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 997.0 * i / rateHz));
    }
    std::vector<float> out(input.size());
    double worstMicros = 0.0;
    double totalSeconds = 0.0;
    for (auto _ : state) {
        ring.write(input.data(), frames);
        if (crossfading && !render.transitionInProgress()) {
            if (auto retired = render.takeRetired()) spare = std::move(retired);
            (void)render.offerSwap(std::move(spare));
        }
        const double start = tb::threadCpuSeconds();
        render.render(out.data(), frames);
        const double seconds = tb::threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        worstMicros = std::max(worstMicros, seconds * 1e6);
        totalSeconds += seconds;
        benchmark::DoNotOptimize(out.data());
    }
    const double periodMicros = 1e6 * frames / rateHz;
    state.counters["period_us"] = periodMicros;
    state.counters["worst_us"] = worstMicros;
    const double meanMicros = state.iterations() > 0 ? totalSeconds * 1e6 / state.iterations() : 0.0;
    const double meanShare = 100.0 * meanMicros / periodMicros;
    const double worstShare = 100.0 * worstMicros / periodMicros;
    state.counters["mean_share_pct"] = meanShare;
    state.counters["reverb"] = reverb ? 1 : 0;
    if (chain == Chain::Full && !crossfading && rateHz == kGoalRateHz) {
        const std::string name = "render 192 kHz full chain, " + std::to_string(frames) + " frames: ";
        tb::reportGoal(name + "mean", meanShare, "% period", tb::GoalDirection::atMost, kMeanShareGoalPct);
        tb::reportGoal(name + "worst", worstShare, "% period", tb::GoalDirection::atMost, kWorstShareGoalPct);
    }
    if (spectrum) spectrum.value()->stop();
}

void BM_RenderFullChain(benchmark::State& state) { renderCallback(state, false); }
void BM_RenderMidCrossfade(benchmark::State& state) { renderCallback(state, true); }
// The render path's own share: ring, gains, clip count, spectrum tap, peaks, counters.
void BM_RenderFlatGraph(benchmark::State& state) { renderCallback(state, false, Chain::Flat); }

void periodsAndRates(benchmark::internal::Benchmark* b) {
    for (int rate : {48000, 192000}) {
        for (int frames : {480, 1024, 4096}) b->Args({frames, rate});
    }
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RenderFullChain)->Apply(periodsAndRates);
BENCHMARK(BM_RenderMidCrossfade)->Apply(periodsAndRates);
BENCHMARK(BM_RenderFlatGraph)->Apply(periodsAndRates);

}  // namespace
}  // namespace torvelina::engine
