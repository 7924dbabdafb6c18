// The EQ studio page against the goals: one ticker step with the graph's repaint at
// 1200 x 480 while sound plays (p95 under 4 ms at DPR 1, software), the meter rail's repaint on
// the same ticks (p95 under 2 ms: half the graph's share of a frame), and the ticker's callbacks
// over 2 s while the page is hidden (goal 0).

#include "app/features/smart_eq/domain/parametric_eq_visual_model.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/smart_eq/presentation/pages/studio_envelope_ticker.h"
#include "app/features/smart_eq/presentation/pages/studio_meter_rail.h"
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph_painter.h"
#include "app/features/eq/domain/eq_visual_mode.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// Each iteration yields two separate samples: the ticker's step with the graph's paint, then the
// rail's meter fed from that same step. Both are CPU time of this thread, so time spent waiting or
// preempted isn't counted. The goals are judged on the 95th percentile of the 200 samples, so
// about ten slow ones may exceed the limit.
void BM_StudioTickAndGraphRepaint(benchmark::State& state) {
    const auto model = std::make_shared<smart_eq::ParametricEqVisualModel>(smart_eq::ParametricEqVisualModel::of(
        {{QStringLiteral("fluid_1"), eq::EqFilterType::lowShelf, 90.0, 4.0, 0.7, 0.8, true},
         {QStringLiteral("fluid_2"), eq::EqFilterType::peak, 1000.0, 6.0, 1.4, 1.0, true},
         {QStringLiteral("fluid_3"), eq::EqFilterType::highShelf, 9000.0, -3.0, 0.7, 0.6, true}}));
    // The ticker's callbacks hold `frame` and `bins` by reference, so both must be declared before
    // the ticker and outlive it.
    int frame = 0;
    QList<double> bins(192, 0.0);
    smart_eq::StudioEnvelopeTicker ticker({.mode = [] { return EqVisualMode::full; },
                                           .volume = [] { return 0.8; },
                                           .pollSpectrum = [&]() -> std::optional<QList<double>> { return bins; },
                                           .pointersDown = [] { return 0; },
                                           .crystalOn = [] { return true; },
                                           .pollTelemetry = [&] {
                                               // The left level swings between 0.05 and 0.35 as
                                               // `frame` grows and the right one follows at 80% of
                                               // it, so the meter has something new to show on each
                                               // tick. The peaks stay fixed.
                                               const double rms = 0.2 + 0.15 * std::sin(0.3 * frame);
                                               return std::optional<smart_eq::DspTelemetryFrame>(
                                                   smart_eq::DspTelemetryFrame{
                                                       .peakL = 0.7, .peakR = 0.6, .rmsL = rms, .rmsR = rms * 0.8});
                                           }});
    QImage image(1200, 480, QImage::Format_ARGB32_Premultiplied);
    smart_eq::StudioMeterRail rail;
    rail.resize(smart_eq::StudioMeterRail::kWidth, 480);
    // The rail is never shown, so its layout is run by hand. The next line takes the meter's size
    // for the image, and that size is settled only once the layout has run.
    rail.layout()->activate();
    QImage railImage(rail.meter()->size(), QImage::Format_ARGB32_Premultiplied);
    // Declared outside the loop, so the same object is passed to paint() on each frame.
    smart_eq::ParametricEqGraphPictures pictures;
    std::vector<double> steps;
    std::vector<double> railSteps;
    for (auto _ : state) {
        ++frame;
        // The bins move between 0.1 and 0.9 and differ on each step. They are written before the
        // clock starts, so neither the sines nor the copy that QList makes when its data is still
        // shared counts as the page's cost.
        for (qsizetype i = 0; i < bins.size(); ++i)
            bins[i] = 0.5 + 0.4 * std::sin(0.07 * double(i) + 0.3 * frame);
        const double start = bench::threadCpuSeconds();
        // The tick has to come before the inputs are filled: they take the spectrum, the peaks and
        // the lights from the frame it has just produced.
        ticker.tick();
        const smart_eq::EnvelopeFrame& f = ticker.frame();
        smart_eq::ParametricEqGraphInputs inputs{.model = model,
                                                 .selectedNodeId = QStringLiteral("fluid_2"),
                                                 .spectrum = f.spectrum,
                                                 .peakHold = f.fallingSpectrum,
                                                 .spectrumVersion = std::uint64_t(ticker.frames()),
                                                 .isBassEnabled = true,
                                                 .bassAmount = 0.5,
                                                 .isCrystalEnabled = true,
                                                 .crystalAmount = 0.7,
                                                 .crystalFlash = f.crystalLight.flash,
                                                 .signalLevel = f.levelLight.level,
                                                 .signalFlash = f.levelLight.flash,
                                                 .visualsOn = true,
                                                 .title = QStringLiteral("BENCH  ·  3")};
        image.fill(Qt::black);
        {
            // The block ends the painter before the clock is read, so its finishing work is part
            // of the sample.
            QPainter painter(&image);
            smart_eq::paint(painter, QSizeF(image.size()), inputs, pictures);
        }
        steps.push_back((bench::threadCpuSeconds() - start) * 1e3);
        // The rail's meter repaints on its own.
        const double railStart = bench::threadCpuSeconds();
        rail.setBars(ticker.meterBars());
        // The time given to the meter advances by 16 ms a frame whatever the real speed of the
        // loop: frame 3 gets 48,000 microseconds. The animation therefore takes the same steps on
        // a fast machine as on a slow one.
        rail.meter()->onTick(std::chrono::microseconds(16'000LL * frame));
        railImage.fill(Qt::black);
        // DrawChildren without DrawWindowBackground leaves the widget's background undrawn, which
        // is why the image is filled black first.
        rail.meter()->render(&railImage, QPoint(), QRegion(), QWidget::DrawChildren);
        railSteps.push_back((bench::threadCpuSeconds() - railStart) * 1e3);
    }
    bench::reportGoal("studio ticker step and graph repaint at 1200 x 480, p95", bench::percentile95(steps), "ms",
                      GoalDirection::atMost, 4);
    bench::reportGoal("studio meter rail repaint on a tick, p95", bench::percentile95(railSteps), "ms",
                      GoalDirection::atMost, 2);
}
BENCHMARK(BM_StudioTickAndGraphRepaint)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_StudioTickerWhileHidden(benchmark::State& state) {
    for (auto _ : state) {
        // The ticker is started and then stopped, as a page that was open and is now hidden would
        // leave it.
        smart_eq::StudioEnvelopeTicker ticker({});
        ticker.start();
        ticker.stop();  // the page is hidden
        // The event loop is turned for two seconds, since a timer still running could call back
        // only while events are processed. Without these turns the count would prove nothing.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // With a limit of 0, a single callback misses the goal.
        bench::reportGoal("studio ticker callbacks over 2 s while hidden", double(ticker.ticks()), "callbacks",
                          GoalDirection::atMost, 0);
    }
}
BENCHMARK(BM_StudioTickerWhileHidden)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
