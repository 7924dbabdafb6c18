// The player page's costly moments: a frame of the play button's burst at device pixel ratios 1
// and 2 (it repaints every frame for a second), and a large cover decoded for the artwork square.

#include "app/features/player/presentation/widgets/play_burst.h"
#include "app/shared/widgets/artwork_image.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace torvelina;

void BM_PlayBurstFrame(benchmark::State& state) {
    const double ratio = double(state.range(0));
    const int side = int(2 * player::PlayBurst::kReach);
    QImage target(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    player::PlayBurst burst;
    int frame = 0;
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter p(&target);
        // The frames of the busiest part of the burst, where every layer draws.
        burst.paint(p, QPointF(side / 2.0, side / 2.0), 0.02 + 0.5 * (frame++ % 30) / 30.0,
                    QColor(0xFFD4AF37));
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PlayBurstFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CoverDecodedToTheSquare(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cover.jpg"));
    QImage cover(3000, 3000, QImage::Format_RGB32);
    QPainter p(&cover);
    for (int i = 0; i < 30; ++i) p.fillRect(i * 100, 0, 100, 3000, QColor::fromHsv(i * 12, 200, 200));
    p.end();
    cover.save(path, "JPG", 90);
    for (auto _ : state) benchmark::DoNotOptimize(decodeArtwork(path, 584).constBits());
}
BENCHMARK(BM_CoverDecodedToTheSquare)->Unit(benchmark::kMillisecond);

}  // namespace
