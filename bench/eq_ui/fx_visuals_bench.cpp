// The effects' visuals against the goals: a paint of the crystal flow lines at the
// strip's size (goal under 1 ms), one step of the reverb and gravity fields' motion, a reverb
// field frame over a full-HD page drawn on the CPU at a quarter of each side and in GLSL with
// read-back (goal under 8 ms for the default way), the player page's equalizer card taking and
// painting one engine state (goal under 2 ms), and the ticker callbacks of views whose effects
// are all off (goal 0). The GLSL figure needs an OpenGL context: on the offscreen platform, an X
// display (DISPLAY set, Xvfb will do).

#include "app/features/eq/presentation/widgets/crystal_flow_painter.h"
#include "app/features/eq/presentation/widgets/crystal_flow_slider.h"
#include "app/features/eq/presentation/widgets/crystal_light_field.h"
#include "app/features/eq/presentation/widgets/field_drawing.h"
#include "app/features/eq/presentation/widgets/field_shader_host.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/gravity_field.h"
#include "app/features/eq/presentation/widgets/gravity_field_motion.h"
#include "app/features/eq/presentation/widgets/reverb_field.h"
#include "app/features/eq/presentation/widgets/reverb_field_motion.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/player/presentation/widgets/eq_monitor_graph.h"
#include "app/features/player/presentation/widgets/now_playing_eq_monitor.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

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

// One reverb frame over a full-HD page: the picture drawn one way, then laid over the page with
// the screen blend. Three clocks per frame: the UI thread's CPU time (what the goal holds, as
// for the page's paint), the whole process's (Qt's raster pool helps with the blend, the software
// OpenGL renderer draws on threads of its own) and the wall clock (a busy machine stretches it).
struct ReverbFrameCost {
    bool drawn = false;
    double threadMs = 0, processMs = 0, wallMs = 0;
};

ReverbFrameCost reverbFrameCost(benchmark::State& state, FieldDrawing drawing, FieldShaderHost* host) {
    QImage page(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(0x05, 0x06, 0x0C));
    ReverbVisualFrame frame{true, true, 0.7, 0.0, 0.6, 0.3, 0.5, 0.6, 0.4, 0.87, 0.38, 0.9};
    ReverbFrameCost cost{true};
    int frames = 0;
    for (auto _ : state) {
        frame.phase += 0.032;
        const double thread = bench::threadCpuSeconds(), process = bench::processCpuSeconds(),
                     wall = bench::wallSeconds();
        const QImage picture = drawFieldPicture(FieldProgram::reverb, frame.uniforms(1920, 1080), drawing, host);
        {
            QPainter p(&page);
            screenFieldPicture(p, QRectF(0, 0, 1920, 1080), picture);
        }
        cost.threadMs += (bench::threadCpuSeconds() - thread) * 1e3;
        cost.processMs += (bench::processCpuSeconds() - process) * 1e3;
        cost.wallMs += (bench::wallSeconds() - wall) * 1e3;
        ++frames;
        // Drawn in GLSL the picture has every pixel; the CPU's has a quarter of each side.
        cost.drawn = cost.drawn && (drawing == FieldDrawing::cpu || picture.width() == 1920);
        benchmark::DoNotOptimize(page.constBits());
    }
    cost.threadMs /= frames;
    cost.processMs /= frames;
    cost.wallMs /= frames;
    state.counters["thread_ms"] = cost.threadMs;
    state.counters["process_ms"] = cost.processMs;
    state.counters["wall_ms"] = cost.wallMs;
    return cost;
}

void reportReverbFrame(const std::string& way, FieldDrawing drawing, const ReverbFrameCost& cost) {
    const std::string name = "reverb field frame 1920 x 1080 " + way;
    if (drawing == kDefaultFieldDrawing)
        bench::reportGoal(name + " (the default), UI thread", cost.threadMs, "ms", GoalDirection::atMost, 8);
    else
        bench::reportFigure(name + ", UI thread", cost.threadMs, "ms");
    bench::reportFigure(name + ", whole process", cost.processMs, "ms");
    bench::reportFigure(name + ", wall clock", cost.wallMs, "ms");
}

// The CPU draws the picture at a quarter of each side.
void BM_ReverbFieldFrameFullHdCpu(benchmark::State& state) {
    reportReverbFrame("on the CPU", FieldDrawing::cpu, reverbFrameCost(state, FieldDrawing::cpu, nullptr));
}
BENCHMARK(BM_ReverbFieldFrameFullHdCpu)->Iterations(60)->Unit(benchmark::kMillisecond);

// The GLSL program draws every pixel offscreen and the picture is read back. The program is
// compiled before the timing starts.
void BM_ReverbFieldFrameFullHdGlsl(benchmark::State& state) {
    FieldShaderHost host(FieldShaderHost::ownSources());
    const ReverbVisualFrame warm{true, true, 0.7, 0.0, 0.6, 0.3, 0.5, 0.6, 0.4, 0.87, 0.38, 0.9};
    if (host.draw(FieldProgram::reverb, warm.uniforms(1920, 1080)).isNull()) {
        state.SkipWithError("no OpenGL context here (try an X display)");
        return;
    }
    const ReverbFrameCost cost = reverbFrameCost(state, FieldDrawing::glsl, &host);
    if (!cost.drawn) {
        state.SkipWithError("the GLSL program stopped drawing");
        return;
    }
    reportReverbFrame("in GLSL with read-back", FieldDrawing::glsl, cost);
}
BENCHMARK(BM_ReverbFieldFrameFullHdGlsl)->Iterations(60)->Unit(benchmark::kMillisecond);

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

// Every animated view of the effects, shown for 2 s over a loud live spectrum while the player
// plays: the reverb, gravity and crystal light fields, the crystal slider and the player page's
// card. Returns the ticker callbacks they ran.
long long tickerCallbacksIn2Seconds(bool effectsOn) {
    const QList<double> spectrum(192, 0.7);
    const double amount = effectsOn ? 0.7 : 0.0;
    QWidget window;
    window.resize(1200, 600);
    auto* reverb = new ReverbField(&window);
    reverb->setGeometry(0, 0, 1200, 600);
    reverb->setInputs(true, amount, ReverbPreset::hall, spectrum);
    auto* gravity = new GravityField(32ms, &window);
    gravity->setGeometry(0, 0, 600, 300);
    gravity->setInputs(amount, spectrum);
    auto* light = new CrystalLightField(32ms, &window);
    light->setGeometry(600, 0, 600, 300);
    light->setInputs(amount, 0.7, 0.3, QList<double>(21, 0.6));
    auto* slider = new CrystalFlowSlider(&window);
    slider->setGeometry(0, 320, 360, 50);
    slider->setParams({.label = QStringLiteral("CRYSTAL"),
                       .value = 0.6,
                       .enabled = true,
                       .available = true,
                       .running = effectsOn,
                       .level = 0.7,
                       .flash = 0.3});
    auto* card = new player::NowPlayingEqMonitor(nullptr, [] {}, &window);
    card->setGeometry(400, 320, 620, 240);
    auto engine = std::make_shared<native_audio::DynamicAudioState>();
    engine->loaded = engine->playing = true;
    engine->spectrumWindowCount = 1;
    engine->spectrum = spectrum;
    engine->reverbEnabled = engine->bassEnabled = engine->crystalEnabled = effectsOn;
    player::EqMonitorSelection eq;
    eq.eqEnabled = true;
    eq.dynamicState = engine;
    eq.reverbRequested = eq.gravityRequested = eq.crystalRequested = effectsOn;
    eq.reverbAmount = eq.gravityAmount = eq.crystalAmount = amount;
    card->present(eq, {true, 0.8}, false);
    window.show();
    QEventLoop loop;
    QTimer::singleShot(2s, &loop, &QEventLoop::quit);
    loop.exec();
    long long callbacks = 0;
    // The card's VU pair follows the sound whatever the effects do: not counted.
    for (const FrameTicker* ticker : window.findChildren<FrameTicker*>()) {
        const auto* owner = qobject_cast<const QWidget*>(ticker->parent());
        if (!owner || !card->meters()->isAncestorOf(owner)) callbacks += ticker->ticks();
    }
    return callbacks;
}

void BM_TickerCallbacksEveryEffectOff(benchmark::State& state) {
    long long callbacks = 0;
    for (auto _ : state) callbacks = tickerCallbacksIn2Seconds(false);
    bench::reportGoal("ticker callbacks in 2 s with every effect off", double(callbacks), "callbacks",
                      GoalDirection::atMost, 0);
}
BENCHMARK(BM_TickerCallbacksEveryEffectOff)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same views with the effects on, to show the count sees them.
void BM_TickerCallbacksEveryEffectOn(benchmark::State& state) {
    long long callbacks = 0;
    for (auto _ : state) callbacks = tickerCallbacksIn2Seconds(true);
    bench::reportFigure("ticker callbacks in 2 s with every effect on", double(callbacks), "callbacks");
}
BENCHMARK(BM_TickerCallbacksEveryEffectOn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
