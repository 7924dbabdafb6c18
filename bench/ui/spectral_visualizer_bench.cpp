// The spectrum strip's costs: one paint of a 1000 × 40 strip at device pixel ratios 1 and 2
// (p95 under 2 ms), and the paints a settled strip asks for in a second (none).

#include "app/features/player/presentation/widgets/spectral_visualizer.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"
#include "platform/state/manual_clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace torvelina;
using namespace std::chrono_literals;
using bench::GoalDirection;

// Answers at once with a shape like music's: strong lows falling towards the highs.
class ShapedSpectra final : public SpectrumService {
public:
    // It never suspends and ignores the path and the time, so each request gets the same values.
    // They stay between 0.2 and 1.0: the slope falls from 0.9 towards 0.3 and the sine adds at
    // most 0.1 either way.
    QCoro::Task<Result<QList<double>>> getSpectrum(QString, int bands, std::chrono::milliseconds) const override {
        QList<double> values;
        for (int i = 0; i < bands; ++i) values.append(0.9 - 0.6 * i / bands + 0.1 * std::sin(i * 0.7));
        co_return values;
    }
};

// A strip driven by hand to its resting state: it ticks only when frames() calls it, so five
// seconds of animation pass without waiting. `clock` is declared before `strip`, which is built
// from it.
struct SettledStrip {
    QTemporaryDir dir;
    ManualClock clock;
    player::SpectralVisualizer strip{std::make_shared<ShapedSpectra>(), clock, nullptr,
                                     player::SpectralVisualizer::Ticking::byCaller};
    // The time of the last frame given. It carries over between calls of frames(), so time never
    // runs backwards for the strip.
    std::chrono::milliseconds elapsed{1000};

    SettledStrip() {
        QFile file(dir.filePath(QStringLiteral("song.flac")));
        (void)file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        // The side margins are added on top, leaving 1000 px between them.
        strip.resize(1000 + 2 * player::SpectralVisualizer::kSideMargin, 40);
        strip.show();
        player::SpectralVisualizer::Inputs inputs;
        inputs.trackPath = file.fileName();
        inputs.playing = true;
        strip.setInputs(inputs);
        // Lets work queued by the new inputs run before the first frame.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        frames(5s);
    }
    void frames(std::chrono::milliseconds span) {
        // Only whole 16 ms steps count: 1 s gives 62 frames (992 ms), and the 5 s of the
        // constructor give 312, leaving `elapsed` at 5992 ms.
        for (auto t = 16ms; t <= span; t += 16ms) strip.frame(elapsed += 16ms);
    }
};

void BM_SpectrumStripPaint(benchmark::State& state) {
    SettledStrip settled;
    const qreal ratio = qreal(state.range(0));
    // The image is sized in device pixels, 80 high at ratio 2; setting its ratio below keeps the
    // painter in the strip's logical coordinates.
    QImage image(QSize(settled.strip.width(), 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    std::vector<double> paints;
    for (auto _ : state) {
        // Clearing comes before the clock starts, so only the strip's own painting is measured.
        image.fill(Qt::transparent);
        // The whole process's time: Qt's raster engine hands some fills and scalings to its pool.
        const double start = bench::processCpuSeconds();
        settled.strip.render(&image);
        paints.push_back((bench::processCpuSeconds() - start) * 1e3);
    }
    bench::reportGoal("spectrum strip paint, 1000 x 40 at ratio " + std::to_string(int(ratio)) + ", p95",
                      bench::percentile95(paints), "ms", GoalDirection::atMost, 2);
}
BENCHMARK(BM_SpectrumStripPaint)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_SettledStripRepaintsPerSecond(benchmark::State& state) {
    SettledStrip settled;
    int asked = 0;
    for (auto _ : state) {
        // The counter runs on from the settling, so the difference leaves out the repaints asked
        // for before this second.
        const int before = settled.strip.repaintsAsked();
        settled.frames(1s);
        asked = settled.strip.repaintsAsked() - before;
    }
    bench::reportGoal("settled spectrum strip, repaints per second", asked, "", GoalDirection::atMost, 0);
}
BENCHMARK(BM_SettledStripRepaintsPerSecond)->Iterations(3);

}  // namespace
