// The radar's drawing against the goals: one frame of the turning sweep over the radar's
// kept map-and-grid picture at 150 and 600 pixels (goal under 1 ms), and the grid laid down from
// its cache (goal under 0.2 ms). Wall time, as a frame costs the screen, including any help the
// raster engine asks of its thread pool.

#include "app/features/radio/presentation/widgets/ether_radar_grid.h"
#include "app/features/radio/presentation/widgets/ether_radar_sweep.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace torvelina;
using bench::GoalDirection;

void BM_RadarSweepFrame(benchmark::State& state) {
    const int side = int(state.range(0));
    QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
    EtherRadarGrid grid;
    const QPixmap& backdrop = grid.pixmap(QSize(side, side), 1.0);
    EtherRadarSweepPainter sweep;
    const QColor green(0x44, 0xFF, 0x7A);
    double angle = 0;
    std::vector<double> frames;
    std::vector<double> cpu;
    for (auto _ : state) {
        const double start = bench::wallSeconds();
        const double cpuStart = bench::threadCpuSeconds();
        {
            QPainter p(&frame);
            p.drawPixmap(0, 0, backdrop);
            sweep.paint(p, QSizeF(side, side), angle, 1.0, green);
        }
        frames.push_back((bench::wallSeconds() - start) * 1e3);
        cpu.push_back((bench::threadCpuSeconds() - cpuStart) * 1e3);
        angle += 0.03;
    }
    frames.erase(frames.begin());  // the first frame renders the sweep's pictures
    cpu.erase(cpu.begin());
    bench::reportFigure("radar sweep frame at " + std::to_string(side) + " px, median on this thread's CPU",
                        bench::median(cpu), "ms");
    bench::reportGoal("radar sweep frame at " + std::to_string(side) + " px, p95", bench::percentile95(frames), "ms",
                      GoalDirection::atMost, 1.0);
}
BENCHMARK(BM_RadarSweepFrame)->Arg(150)->Arg(600)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_RadarGridFromItsCache(benchmark::State& state) {
    const int side = 600;
    QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    EtherRadarGrid grid;
    const double drawStart = bench::wallSeconds();
    grid.pixmap(QSize(side, side), 1.0);
    bench::reportFigure("radar grid drawn once at 600 px", (bench::wallSeconds() - drawStart) * 1e3, "ms");
    std::vector<double> draws;
    for (auto _ : state) {
        const double start = bench::wallSeconds();
        {
            QPainter p(&frame);
            grid.paint(p, QSize(side, side));
        }
        draws.push_back((bench::wallSeconds() - start) * 1e3);
    }
    bench::reportGoal("radar grid from its cache at 600 px, p95", bench::percentile95(draws), "ms",
                      GoalDirection::atMost, 0.2);
}
BENCHMARK(BM_RadarGridFromItsCache)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
