// The effects' visuals against the goals: a paint of the crystal flow lines at the
// strip's size (goal under 1 ms) and one step of the reverb and gravity fields' motion.

#include "app/features/eq/presentation/widgets/crystal_flow_painter.h"
#include "app/features/eq/presentation/widgets/gravity_field_motion.h"
#include "app/features/eq/presentation/widgets/reverb_field_motion.h"
#include "bench/support/bench_goals.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace torvelina;
using namespace std::chrono_literals;
using bench::GoalDirection;

double crystalPaintMs(benchmark::State& state, double level) {
    QImage picture(360, 30, QImage::Format_ARGB32_Premultiplied);
    CrystalFlowFrame frame{CrystalFlowVisualState::resolve(true, true, 0.8, level, 0.4 * level), 0.0, {}};
    double totalMs = 0;
    int paints = 0;
    for (auto _ : state) {
        picture.fill(Qt::black);
        frame.time += 0.032;
        QElapsedTimer timer;
        timer.start();
        {
            QPainter p(&picture);
            paintCrystalFlow(p, QSizeF(360, 30), frame);
        }
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        ++paints;
        benchmark::DoNotOptimize(picture.constBits());
    }
    return totalMs / paints;
}

void BM_CrystalFlowPaint(benchmark::State& state) {
    bench::reportGoal("crystal flow lines paint 360 x 30", crystalPaintMs(state, 0.7), "ms", GoalDirection::atMost, 1);
}
BENCHMARK(BM_CrystalFlowPaint)->Iterations(300)->Unit(benchmark::kMillisecond);

// The same painter on a quiet frame, which draws nothing: what the painter's set-up costs.
void BM_CrystalFlowPaintQuiet(benchmark::State& state) {
    bench::reportFigure("crystal flow quiet frame 360 x 30", crystalPaintMs(state, 0.0), "ms");
}
BENCHMARK(BM_CrystalFlowPaintQuiet)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_FieldSteps(benchmark::State& state) {
    const QList<double> spectrum(192, 0.4);
    ReverbFieldMotion reverb;
    reverb.setInputs(true, 0.7, ReverbPreset::hall, spectrum);
    GravityFieldMotion gravity(32ms);
    gravity.setInputs(0.6, spectrum);
    std::chrono::microseconds t{0};
    for (auto _ : state) {
        t += 32ms;
        benchmark::DoNotOptimize(reverb.tick(t));
        benchmark::DoNotOptimize(gravity.tick(t));
    }
}
BENCHMARK(BM_FieldSteps)->Iterations(10000);

}  // namespace
