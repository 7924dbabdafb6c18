// Costs of the smart EQ's conversions on the UI thread: fitting slider gains on 31 bands (a load,
// a preset or a band-count change) and rebuilding the parametric graph's visual model, which
// every preview event does.

#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/smart_eq/domain/parametric_eq_visual_model.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"

#include "eq_bench_goals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace torvelina::eq;
using torvelina::smart_eq::ParametricEqVisualModel;
using torvelina::smart_eq::SimpleEqProjection;
using SmartClock = eq_bench::ThreadClock;

// Targets beyond the slider range at both ends, so the solver runs all its passes.
void BM_SmartEqFit31(benchmark::State& state) {
    const QList<double> bands = EqFrequencySets::forMode(EqMode::graphic31);
    QList<double> targets;
    for (qsizetype j = 0; j < bands.size(); ++j) targets.append(14.0 * std::sin(0.45 * static_cast<double>(j)));
    eq_bench::CallTimes times;
    for (auto _ : state) {
        const auto start = SmartClock::now();
        QList<double> gains = SimpleEqProjection::fit(bands, targets);
        times.add(SmartClock::now() - start);
        benchmark::DoNotOptimize(gains);
    }
    eq_bench::report(state, "smart EQ fit, 31 bands", times, 10.0);
}
BENCHMARK(BM_SmartEqFit31)->Unit(benchmark::kMillisecond);

void BM_SmartEqVisualModel(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QList<EqParametricNode> nodes;
    for (int i = 0; i < count; ++i)
        nodes.append({QStringLiteral("fluid_%1").arg(i), i % 5 == 0 ? EqFilterType::lowShelf : EqFilterType::peak,
                      25.0 * std::pow(1.1, i), (i % 2 ? -3.0 : 4.0), 0.8 + 0.1 * (i % 7), 1.0, true});
    eq_bench::CallTimes times;
    for (auto _ : state) {
        const auto start = SmartClock::now();
        ParametricEqVisualModel model = ParametricEqVisualModel::of(nodes);
        times.add(SmartClock::now() - start);
        benchmark::DoNotOptimize(model);
    }
    char name[64];
    std::snprintf(name, sizeof name, "smart EQ visual model, %d nodes", count);
    eq_bench::report(state, name, times, 1.0);
}
BENCHMARK(BM_SmartEqVisualModel)->Arg(24)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
