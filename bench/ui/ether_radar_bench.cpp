// The radar's drawing against the goals: one frame of the turning sweep over the radar's
// kept map-and-grid picture at 150 and 600 pixels (goal under 1 ms), and the grid laid down from
// its cache (goal under 0.2 ms); and a frame of the player artwork's radio vessel, the sweep's
// disc repainted with the read-outs above it. Wall time, as a frame costs the screen, including
// any help the raster engine asks of its thread pool.

#include "app/features/player/presentation/widgets/album_art_widget.h"
#include "app/features/radio/presentation/widgets/ether_radar_grid.h"
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"
#include "app/features/radio/presentation/widgets/ether_radar_sweep.h"
#include "app/features/radio/presentation/widgets/radio_radar_telemetry.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QCoreApplication>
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

void BM_RadioVesselFrame(benchmark::State& state) {
    player::AlbumArtWidget art;
    art.setTelemetry(new radio::RadioRadarTelemetry(nullptr));
    art.resize(600, 600);
    art.show();
    art.setInputs({.radio = true});
    QCoreApplication::processEvents();
    EtherRadarScope* vessel = art.vessel();
    EtherRadarSweep* sweep = vessel->sweep();
    sweep->setPace(1.0);
    const QRect disc = EtherRadarSweepPainter::reach(QSizeF(vessel->size())).toAlignedRect() & vessel->rect();
    QImage frame(vessel->size(), QImage::Format_ARGB32_Premultiplied);
    std::chrono::microseconds elapsed{0};
    std::vector<double> frames;
    for (auto _ : state) {
        elapsed += std::chrono::microseconds(16'667);
        sweep->tick(elapsed);
        const double start = bench::wallSeconds();
        vessel->render(&frame, disc.topLeft(), QRegion(disc));
        frames.push_back((bench::wallSeconds() - start) * 1e3);
    }
    frames.erase(frames.begin());  // the first frame draws the kept pictures
    bench::reportFigure("radio vessel frame at " + std::to_string(vessel->width()) + " px (sweep, map, read-outs), p95",
                        bench::percentile95(frames), "ms");

    // New texts: the read-outs' picture and its glow drawn again (a quiet switch marks it stale).
    radio::RadioRadarTelemetry* telemetry = art.telemetry();
    QImage layer(telemetry->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> redraws;
    for (int i = 0; i < 30; ++i) {
        telemetry->setQuiet(i % 2 == 0);
        const double start = bench::wallSeconds();
        telemetry->render(&layer);
        redraws.push_back((bench::wallSeconds() - start) * 1e3);
    }
    bench::reportFigure("radio read-outs redrawn for new texts, median", bench::median(redraws), "ms");
}
BENCHMARK(BM_RadioVesselFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
