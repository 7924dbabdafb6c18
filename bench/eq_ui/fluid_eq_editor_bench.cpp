// The free-curve editor's costs against its goals: a paint at 1200 × 480 with every overlay on
// and 16 dynamic bands at pixel ratios 1 and 2 (goal under 8 ms in software), the same frame with
// its glows blurred anew (what the cache saves), and the visual model rebuilt per pointer move
// with 24 nodes, the most a node document holds (goal under 1 ms).

#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/presentation/providers/eq_state.h"
#include "app/features/eq/presentation/widgets/fluid_eq_painter.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// Spreads the nodes evenly on a logarithmic scale from 20 to 20,000, each in the middle of its
// equal share. With 24 nodes the first lands at 20 × 1000^(0.5/24), about 23.1, and the last at
// about 17,320. Even indices get a gain of -2 and odd ones 3, so the curve has both cuts and
// boosts.
QList<eq::EqParametricNode> benchNodes(int count) {
    QList<eq::EqParametricNode> nodes;
    for (int i = 0; i < count; ++i)
        nodes.append({QStringLiteral("fluid_bench_%1").arg(i), eq::EqFilterType::peak,
                      20.0 * std::pow(1000.0, (i + 0.5) / count), (i % 2 ? 3.0 : -2.0), 1.2, 1.0, true});
    return nodes;
}

// The caller chooses the node count: the paint uses 12 nodes, the model benchmark 24.
eq::EqDocument benchDocument(int nodes) {
    return eq::EqDocument({.presetId = QStringLiteral("bench"),
                           .name = QStringLiteral("Bench"),
                           .mode = eq::EqMode::parametric24,
                           .enabled = true,
                           .parametricNodes = benchNodes(nodes)});
}

// Curve, nodes and per-node gains come from one EqVisualModel, so they agree with each other; the
// spectrum, dynamics and effect values are fixed by hand, so the paint benchmarks all draw the
// same content.
FluidEqPaintInputs everyOverlay() {
    const EqVisualModel model = EqVisualModel::of(benchDocument(12));
    FluidEqPaintInputs in;
    in.responsePoints = model.responsePoints;
    in.corrections = model.correctionNodes;
    in.effectiveNodes = model.effectiveNodes;
    in.nodeCurveGainsDb = model.nodeCurveGainDb;
    // Needs at least four correction nodes in the model, so keep the node count above well clear
    // of that.
    in.highlightedNodeId = model.correctionNodes[3].id;
    QList<double> spectrum, peaks;
    // Both lines share one sine phase: the spectrum moves between 0.1 and 0.7 and the peaks
    // between 0.55 and 0.95, which keeps each peak at least 0.25 above its spectrum value.
    for (int i = 0; i < 192; ++i) {
        spectrum.append(0.4 + 0.3 * std::sin(i * 0.2));
        peaks.append(0.75 + 0.2 * std::sin(i * 0.2));
    }
    in.spectrum = spectrum;
    in.peakHold = peaks;
    in.isDynamicEqEnabled = in.isCompressorActive = in.isBassActive = in.isCrystalActive = in.isReverbActive = true;
    in.dynamicEqMaximumCutDb = 4;
    // Centres grow by a factor of 1.3 from 100 Hz to about 5,119 Hz at i = 15. The third telemetry
    // value falls from 0 to -3, inside the maximum cut of 4, and the last flag is set for the
    // first band alone.
    for (int i = 0; i < 16; ++i) {
        native_audio::DynamicEqBandState band;
        band.frequencyHz = 100.0 * std::pow(1.3, i);
        band.quality = 1.4;
        band.maximumCutDb = 4;
        band.telemetry = {-18, -24, -0.2 * i, i == 0};
        in.dynamicEqBands.append(band);
    }
    in.compressorAppliedGainDb = -2;
    in.compressorRequestedGainDb = -3;
    in.compressorMaximumReductionDb = 6;
    in.compressorDetectorLevelDb = -10;
    in.bassAmount = in.crystalAmount = in.reverbAmount = 0.7;
    in.signalLevel = 0.6;
    in.signalFlash = in.crystalFlash = 0.4;
    return in;
}

// Returns the mean CPU time of this thread per frame, in milliseconds. With cached set, one
// GlowCache serves every frame, so the mean includes the first frame that has to fill it.
double paintMs(benchmark::State& state, double dpr, bool cached) {
    const FluidEqPaintInputs in = everyOverlay();
    // The image is sized in device pixels, 2400 × 960 at ratio 2. Setting the ratio on it keeps
    // the painter in logical units, so the paint call below gets 1200 × 480 at either ratio.
    QImage image(QSize(1200, 480) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    fluid_eq::GlowCache cache;
    double cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        image.fill(Qt::black);
        // Made in each round whether used or not, before the clock is read, and destroyed after
        // the clock has stopped. An empty cache per frame is what forces the glows to be blurred
        // again.
        fluid_eq::GlowCache fresh;
        const double before = bench::threadCpuSeconds();
        QPainter p(&image);
        fluid_eq::paint(p, QSizeF(1200, 480), in, cached ? &cache : &fresh);
        // Ended before the second clock reading, so whatever the painter still has to finish
        // counts towards the frame.
        p.end();
        cpu += bench::threadCpuSeconds() - before;
        ++frames;
    }
    return cpu * 1000.0 / std::max(1, frames);
}

void BM_EditorPaintDpr1(benchmark::State& state) {
    bench::reportGoal("fluid EQ paint 1200 x 480, every overlay, 16 bands, DPR 1", paintMs(state, 1, true), "ms",
                      GoalDirection::atMost, 8);
}
// With a fixed iteration count the library makes no trial runs to find one, so the goal isn't
// reported for those as well.
BENCHMARK(BM_EditorPaintDpr1)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_EditorPaintDpr2(benchmark::State& state) {
    bench::reportGoal("fluid EQ paint 1200 x 480, every overlay, 16 bands, DPR 2", paintMs(state, 2, true), "ms",
                      GoalDirection::atMost, 8);
}
BENCHMARK(BM_EditorPaintDpr2)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_EditorPaintGlowsRebuilt(benchmark::State& state) {
    bench::reportFigure("fluid EQ paint with its glows blurred anew, DPR 1", paintMs(state, 1, false), "ms");
}
BENCHMARK(BM_EditorPaintGlowsRebuilt)->Iterations(20)->Unit(benchmark::kMillisecond);

void visualModelPerMove(benchmark::State& state, int nodes) {
    eq::EqDocument document = benchDocument(nodes);
    double cpu = 0;
    int moves = 0;
    for (auto _ : state) {
        QList<eq::EqParametricNode> moved = document.parametricNodes();
        // Moves the middle node through gains from -5 to 4.5 in steps of 0.5, starting over after
        // 20 moves. Consecutive documents therefore always differ, as they do during a drag.
        moved[nodes / 2].gainDb = (moves % 20) * 0.5 - 5;
        document = document.copyWith({.parametricNodes = moved});
        // The clock starts after the node list and the document have been copied, so the figure
        // holds the model's cost alone. DoNotOptimize keeps the unused result from being optimized
        // away.
        const double before = bench::threadCpuSeconds();
        benchmark::DoNotOptimize(EqVisualModel::of(document));
        cpu += bench::threadCpuSeconds() - before;
        ++moves;
    }
    bench::reportGoal("visual model per pointer move, " + std::to_string(nodes) + " nodes",
                      cpu * 1000.0 / std::max(1, moves), "ms", GoalDirection::atMost, 1);
}
void BM_VisualModel24(benchmark::State& state) { visualModelPerMove(state, 24); }
BENCHMARK(BM_VisualModel24)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
