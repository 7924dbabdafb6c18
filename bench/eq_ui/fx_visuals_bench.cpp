// The effects' visuals against the goals: a paint of the crystal flow lines at the
// strip's size (goal under 1 ms), one step of the reverb and gravity fields' motion, a reverb
// field frame over a full-HD page drawn on the CPU (goal under 8 ms), and the player page's
// equalizer card taking and painting one engine state (goal under 2 ms).

#include "app/features/eq/presentation/widgets/crystal_flow_painter.h"
#include "app/features/eq/presentation/widgets/field_pictures.h"
#include "app/features/player/presentation/widgets/eq_monitor_graph.h"
#include "app/features/player/presentation/widgets/now_playing_eq_monitor.h"
#include "app/features/eq/presentation/widgets/gravity_field_motion.h"
#include "app/features/eq/presentation/widgets/reverb_field_motion.h"
#include "bench/support/bench_goals.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cmath>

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

// Computing the picture at a quarter of each side and laying it over the page with the screen blend.
void BM_ReverbFieldFrameFullHd(benchmark::State& state) {
    QImage page(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(0x05, 0x06, 0x0C));
    ReverbVisualFrame frame{true, true, 0.7, 0.0, 0.6, 0.3, 0.5, 0.6, 0.4, 0.87, 0.38, 0.9};
    double totalMs = 0;
    int frames = 0;
    for (auto _ : state) {
        frame.phase += 0.032;
        QElapsedTimer timer;
        timer.start();
        const QImage picture = renderReverbPicture(frame.uniforms(1920, 1080));
        {
            QPainter p(&page);
            screenFieldPicture(p, QRectF(0, 0, 1920, 1080), picture);
        }
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        ++frames;
        benchmark::DoNotOptimize(page.constBits());
    }
    bench::reportGoal("reverb field frame 1920 x 1080 on the CPU", totalMs / frames, "ms", GoalDirection::atMost, 8);
}
BENCHMARK(BM_ReverbFieldFrameFullHd)->Iterations(60)->Unit(benchmark::kMillisecond);

// One 33 ms engine state reaching the card: the derived values, the header, the graph's inputs,
// and a paint of the graph at the card's size on a wide player page.
void BM_MonitorRebuildAndPaint(benchmark::State& state) {
    player::NowPlayingEqMonitor card(nullptr, [] {});
    card.resize(620, 240);
    auto engine = std::make_shared<native_audio::DynamicAudioState>();
    engine->loaded = engine->playing = engine->compressorEnabled = true;
    engine->spectrumWindowCount = 1;
    player::EqMonitorSelection eq;
    eq.eqEnabled = true;
    eq.compressorRequested = true;
    QImage picture(560, 170, QImage::Format_ARGB32_Premultiplied);
    double totalMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        QList<double> spectrum(192);
        for (int i = 0; i < 192; ++i) spectrum[i] = 0.3 + 0.2 * std::sin(i * 0.1 + rounds);
        auto next = std::make_shared<native_audio::DynamicAudioState>(*engine);
        next->spectrum = spectrum;
        next->compressorAppliedGainDb = -0.01 * (rounds % 100);
        eq.dynamicState = next;
        picture.fill(Qt::black);
        QElapsedTimer timer;
        timer.start();
        card.present(eq, {true, 0.8}, false);
        // Painted as the card paints it: the widget keeps its still backdrop between states.
        card.graph()->resize(picture.size());
        card.graph()->render(&picture);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        ++rounds;
        benchmark::DoNotOptimize(picture.constBits());
    }
    bench::reportGoal("now-playing monitor rebuild and paint", totalMs / rounds, "ms", GoalDirection::atMost, 2);
}
BENCHMARK(BM_MonitorRebuildAndPaint)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
