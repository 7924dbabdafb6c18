// Costs of the equalizer core on the UI thread: compiling a layered parametric document, the
// layered curve the screens draw and drag, worst-case calibration, and fitting free curves.

#include "app/features/eq/domain/eq_curve_fitter.h"
#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/domain/eq_plan_compiler.h"
#include "app/features/eq/domain/eq_preset.h"
#include "app/features/eq/domain/eq_target_calibrator.h"

#include "eq_bench_goals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

using namespace torvelina::eq;
using Clock = eq_bench::ThreadClock;

EqParametricNode peak(const QString& id, double hz, double gainDb, double quality) {
    return {id, EqFilterType::peak, hz, gainDb, quality, 1.0, true};
}

// A genre preset's ten targets (the largest table swings) with the user's 14 corrections.
QList<EqParametricNode> layeredNodes() {
    using torvelina::eq::EqPreset;
    using torvelina::eq::Genre;
    // The order matters to the callers: the preset's targets come first and the corrections after
    // them, so mid(0, 10) picks out the targets alone.
    QList<EqParametricNode> nodes;
    int i = 0;
    for (const auto& [hz, gainDb] : EqPreset::forGenre(Genre::fullBassTreble).bands)
        nodes.append(peak(QStringLiteral("builtin_fullBassTreble_%1").arg(i++), hz, gainDb, 0.95));
    for (int c = 0; c < 14; ++c) {
        // Frequencies grow by a factor of 1.55 and the gain's sign alternates: c = 0 gives 40 Hz,
        // +2.0 dB and quality 0.7, c = 1 gives 62 Hz, -1.4 dB and 0.9, and c = 13 gives about 11.9
        // kHz, -0.2 dB and 3.3.
        EqParametricNode n = peak(QStringLiteral("fluid_%1").arg(c), 40.0 * std::pow(1.55, c),
                                  (c % 2 ? -1.5 : 2.0) + 0.1 * c, 0.7 + 0.2 * c);
        // The lowest and the highest correction become shelves, replacing the type that peak() has
        // set, so the compiled document mixes filter types.
        if (c == 0) n.type = EqFilterType::lowShelf;
        if (c == 13) n.type = EqFilterType::highShelf;
        nodes.append(n);
    }
    return nodes;
}

EqDocument layeredDocument() {
    // The ten targets and 14 corrections add up to 24 nodes, the number in the mode's name.
    return EqDocument({.presetId = QStringLiteral("bench"),
                       .name = QStringLiteral("Bench"),
                       .mode = EqMode::parametric24,
                       .enabled = true,
                       .parametricNodes = layeredNodes()});
}

void BM_CompileLayeredParametric(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    // The document and the compiler are made once, outside the timed span, so the samples hold the
    // cost of compile and of unwrapping its result.
    const EqDocument document = layeredDocument();
    const EqPlanCompiler compiler;
    eq_bench::CallTimes times;
    for (auto _ : state) {
        const auto start = Clock::now();
        EqPlan plan = compiler.compile(document, rate).value();
        // The sample is taken before DoNotOptimize, which keeps the plan from being discarded as
        // unused without adding to the time.
        times.add(Clock::now() - start);
        benchmark::DoNotOptimize(plan);
    }
    char name[64];
    // The rate is part of the name because report keeps one figure per name; with a shared name
    // the four rates would overwrite each other in the summary.
    std::snprintf(name, sizeof name, "compile parametric 10+14 at %d Hz", static_cast<int>(rate));
    eq_bench::report(state, name, times, 2.0);
}
BENCHMARK(BM_CompileLayeredParametric)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Arg(192000)
    ->Unit(benchmark::kMillisecond);

// What the equalizer's visual model builds: the layered bands at 48 kHz.
void BM_VisualModelBands(benchmark::State& state) {
    // Only the preset's targets go in; the user's corrections start at index 10 and are left out.
    QList<EqParametricNode> targets = layeredNodes().mid(0, 10);
    eq_bench::CallTimes times;
    for (auto _ : state) {
        const auto start = Clock::now();
        QList<torvelina::audio::ParametricEqBand> bands = EqLayers::effectiveBands(targets, 48000.0);
        times.add(Clock::now() - start);
        benchmark::DoNotOptimize(bands);
    }
    eq_bench::report(state, "visual model bands, ten targets", times, 1.0);
}
BENCHMARK(BM_VisualModelBands)->Unit(benchmark::kMillisecond);

// One drag step: the layered curve's gain at the dragged node.
void BM_GainDbAt(benchmark::State& state) {
    // The eleventh node is the first correction, the 40 Hz low shelf, so the curve holds a node
    // from each layer.
    const QList<EqParametricNode> nodes = layeredNodes().mid(0, 11);
    eq_bench::CallTimes times;
    for (auto _ : state) {
        const auto start = Clock::now();
        double gain = EqLayers::gainDbAt(nodes, 1234.0, 48000.0);
        times.add(Clock::now() - start);
        benchmark::DoNotOptimize(gain);
    }
    eq_bench::report(state, "gainDbAt, ten targets", times, 1.0);
}
BENCHMARK(BM_GainDbAt)->Unit(benchmark::kMillisecond);

// 24 targets a third of an octave apart swinging ±12 dB: they cannot all be met, so every one
// of the 64 sweeps runs.
void BM_WorstCaseCalibration(benchmark::State& state) {
    // The targets start at 25 Hz with +12 dB, go on to about 31.5 Hz with -12 dB and end near 5.1
    // kHz. At quality 0.5 each peak is wide enough to reach well into its neighbours, which pull
    // the other way.
    QList<EqParametricNode> targets;
    for (int i = 0; i < 24; ++i)
        targets.append(peak(QStringLiteral("builtin_w_%1").arg(i), 25.0 * std::pow(2.0, i / 3.0),
                            i % 2 ? -12 : 12, 0.5));
    eq_bench::CallTimes times;
    for (auto _ : state) {
        const auto start = Clock::now();
        QList<EqParametricNode> calibrated = EqTargetCalibrator::calibrate(targets, 48000.0);
        times.add(Clock::now() - start);
        benchmark::DoNotOptimize(calibrated);
    }
    // A goal of 0 records the figure without a verdict, so the summary prints its times but
    // neither met nor missed.
    eq_bench::report(state, "calibration, worst case (24 targets, 64 sweeps)", times, 0.0);
}
BENCHMARK(BM_WorstCaseCalibration)->Unit(benchmark::kMillisecond);

// Unscoped so that the values convert to the integer arguments of BM_Fit. Their order must match
// curveNames there, which is indexed by them.
enum Curve { smooth, spiky, random };

// Starts from the flat document of the mode, which supplies the points and their frequencies, and
// replaces only the gains. The result depends on nothing but the two arguments.
EqDocument freeCurve(EqMode mode, Curve curve) {
    EqDocument::Fields fields = EqDocument::flat(mode, QStringLiteral("Fit"), QStringLiteral("fit")).fields();
    fields.enabled = true;
    // The fixed seed gives the random curve the same gains on every call, so runs can be compared.
    std::mt19937 generator(1234);
    std::uniform_real_distribution<double> gain(-10.0, 10.0);
    for (int i = 0; i < fields.advancedPoints.size(); ++i) {
        EqPoint& p = fields.advancedPoints[i];
        // Distance from 1 kHz in octaves: 125 Hz gives -3 and 8 kHz gives 3.
        const double octaves = std::log2(p.frequencyHz / 1000.0);
        switch (curve) {
            case smooth:
                // Three bell-shaped bumps: +5 dB around 31 Hz (-5 octaves), -3 dB around 2.8 kHz
                // (1.5) and +4 dB around 11.3 kHz (3.5).
                p.gainDb = 5.0 * std::exp(-std::pow((octaves + 5.0) / 2.0, 2.0)) -
                           3.0 * std::exp(-std::pow(octaves - 1.5, 2.0)) +
                           4.0 * std::exp(-std::pow((octaves - 3.5) / 1.5, 2.0));
                break;
            case spiky:
                // Points 4, 13, 22 and so on stand alone at 10 dB with eight flat points between
                // them.
                p.gainDb = i % 9 == 4 ? 10.0 : 0.0;
                break;
            case random:
                p.gainDb = gain(generator);
                break;
        }
    }
    return EqDocument(std::move(fields));
}

void BM_Fit(benchmark::State& state) {
    const auto mode = static_cast<EqMode>(state.range(0));
    const auto curve = static_cast<Curve>(state.range(1));
    const EqDocument document = freeCurve(mode, curve);
    const EqCurveFitter fitter;
    eq_bench::CallTimes times;
    // Declared outside the loop because the counters and the summary read the last fit after it
    // ends. The input is the same in each iteration.
    EqCurveFitResult result;
    for (auto _ : state) {
        const auto start = Clock::now();
        result = fitter.fit(document, 48000.0);
        times.add(Clock::now() - start);
        benchmark::DoNotOptimize(result);
    }
    state.counters["nodes"] = static_cast<double>(result.nodes.size());
    state.counters["rms_dB"] = result.rmsErrorDb;
    static const char* curveNames[] = {"smooth", "spiky", "random"};
    char name[64];
    // The pointer from qPrintable is valid only until the end of this statement, so it is used
    // inside the call and not stored.
    std::snprintf(name, sizeof name, "fit %s %s", qPrintable(nameOf(mode)), curveNames[curve]);
    char extra[64];
    std::snprintf(extra, sizeof extra, "%d nodes, rms %.3f dB", static_cast<int>(result.nodes.size()),
                  result.rmsErrorDb);
    eq_bench::report(state, name, times, 10.0, extra);
}
// Two modes times three curves make six runs, each with its own name in the summary.
BENCHMARK(BM_Fit)
    ->ArgsProduct({{static_cast<int>(EqMode::advanced64), static_cast<int>(EqMode::advanced128)},
                   {smooth, spiky, random}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
