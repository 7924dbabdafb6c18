// Cost of one period on the exclusive filler thread: rendering into the scratch (a copy here,
// so that the figure is the conversion's own) and writing the stream's sample kind.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "host/engine/output/exclusive_filler.h"

namespace {

using torvelina::engine::ExclusiveFiller;
using torvelina::engine::ExclusiveSampleKind;

void BM_ExclusiveFillPeriod(benchmark::State& state) {
    const auto kind = static_cast<ExclusiveSampleKind>(state.range(0));
    const auto frames = static_cast<std::uint32_t>(state.range(1));
    std::vector<float> sine(2 * static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.9f * std::sin(0.01f * static_cast<float>(i / 2));
    ExclusiveFiller filler([&](float* stereo, std::uint32_t count) {
        std::memcpy(stereo, sine.data(), 2 * sizeof(float) * count);
    });
    filler.prepare(kind, frames);
    std::vector<std::uint8_t> device(static_cast<std::size_t>(frames) * 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filler.fill(device.data(), frames));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

BENCHMARK(BM_ExclusiveFillPeriod)->ArgNames({"kind", "frames"})->ArgsProduct({{0, 1, 2, 3, 4}, {480, 4096}});

}  // namespace
