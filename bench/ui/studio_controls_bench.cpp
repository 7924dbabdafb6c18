// The EQ studio's building blocks against the goals: one paint of the graphic band
// editor with 31 bands at 1920 px wide, and one of a glass-tube slider with its glow and gem
// (p95 under 2 ms each).

#include "app/features/eq/domain/eq_document.h"
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"
#include "app/features/smart_eq/presentation/widgets/studio_slider_shapes.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace torvelina;
using bench::GoalDirection;

void BM_BandEditorPaint31(benchmark::State& state) {
    smart_eq::SimpleEqBandsPaint input;
    const eq::EqDocument flat = eq::EqDocument::flat(eq::EqMode::graphic31, QStringLiteral("bench"), QStringLiteral("b"));
    for (qsizetype i = 0; i < flat.graphicPoints().size(); ++i)
        input.points.append(flat.graphicPoints()[i].copyWith(9.0 * std::sin(static_cast<double>(i) * 0.4)));
    input.highlighted = 7;
    input.selected = 12;
    QImage image(1920, 360, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (auto _ : state) {
        image.fill(Qt::black);
        const double start = bench::threadCpuSeconds();
        {
            QPainter painter(&image);
            benchmark::DoNotOptimize(smart_eq::paintSimpleEqBands(painter, QSizeF(image.size()), input));
        }
        paints.push_back((bench::threadCpuSeconds() - start) * 1e3);
    }
    bench::reportGoal("band editor paint, 31 bands at 1920 x 360, p95", bench::percentile95(paints), "ms",
                      GoalDirection::atMost, 2);
}
BENCHMARK(BM_BandEditorPaint31)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_GlowSliderPaint(benchmark::State& state) {
    QImage image(1920, 40, QImage::Format_ARGB32_Premultiplied);
    const QColor colour(0x8F, 0xA6, 0xC9);
    std::vector<double> paints;
    int step = 0;
    for (auto _ : state) {
        image.fill(Qt::black);
        // The value moves every run, as under a dragging finger; the glow's picture stays.
        const double x = 40 + (step++ * 37) % 1840;
        const double start = bench::threadCpuSeconds();
        {
            QPainter painter(&image);
            smart_eq::paintGlassTubeTrack(painter, QRectF(11, 0, 1898, 40), x, colour);
            smart_eq::paintStudioGemThumb(painter, QPointF(x, 20), colour);
        }
        paints.push_back((bench::threadCpuSeconds() - start) * 1e3);
    }
    bench::reportGoal("glass-tube slider paint with glow, 1920 px, p95", bench::percentile95(paints), "ms",
                      GoalDirection::atMost, 2);
}
BENCHMARK(BM_GlowSliderPaint)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
