// Station logos against the issue's goals: a 1,000-pixel PNG logo decoded for a 56-pixel row (at
// 112 pixels), and an SVG logo rendered once on the worker for the same row (goal under 5 ms each).

#include "app/features/radio/presentation/widgets/station_logo_pictures.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// The logo is drawn and saved once; the runs then decode that same file. Thread CPU time leaves
// out time spent blocked on the disk.
void BM_LogoDecodedAt112FromA1000PixelPng(benchmark::State& state) {
    QTemporaryDir dir;
    // The extension names no picture format, so save() is told "PNG" and decodeFile is told the
    // kind.
    const QString path = dir.filePath(QStringLiteral("logo.image"));
    // A logo-like picture: a gradient ground, rings and a word, on transparency at the corners.
    QImage source(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill the corners outside the rounded
    // square would be arbitrary.
    source.fill(Qt::transparent);
    {
        // The painter has its own block because it must finish before the image is saved.
        QPainter p(&source);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient ground(QPointF(500, 500), 500);
        ground.setColorAt(0, QColor(240, 180, 40));
        ground.setColorAt(1, QColor(120, 30, 10));
        p.setBrush(ground);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, 1000, 1000), 160, 160);
        p.setPen(QPen(QColor(255, 255, 255, 200), 18));
        p.setBrush(Qt::NoBrush);
        // Four rings, with radii 120, 210, 300 and 390; 480 ends the loop.
        for (int r = 120; r < 480; r += 90) p.drawEllipse(QPointF(500, 500), r, r);
        QFont font;
        font.setPixelSize(260);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 1000, 1000), Qt::AlignCenter, QStringLiteral("FM"));
    }
    source.save(path, "PNG");
    bench::reportFigure("1,000 px logo PNG size", double(QFileInfo(path).size()) / 1024.0, "KiB");
    std::vector<double> decodes;
    for (auto _ : state) {
        const double start = bench::threadCpuSeconds();
        const QImage image = radio::StationLogoPictures::decodeFile(path, radio::StationLogoFileKind::raster, 112);
        decodes.push_back((bench::threadCpuSeconds() - start) * 1e3);
        // Using the result keeps the compiler from dropping the decode.
        benchmark::DoNotOptimize(image.width());
    }
    bench::reportGoal("logo decoded at 112 px from a 1,000 px PNG, p95", bench::percentile95(decodes), "ms",
                      GoalDirection::atMost, 5);
}
BENCHMARK(BM_LogoDecodedAt112FromA1000PixelPng)->Iterations(40)->Unit(benchmark::kMillisecond);

// Builds the SVG once and renders it in each run. decodeFile is called directly on the benchmark's
// thread, whose CPU time is what is read; work done on another thread would not show.
void BM_SvgLogoRenderedOnTheWorker(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.svg"));
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">)";
    // The multipliers scatter the circles the same way every time. For i = 5 the centre is (45,
    // 125), the radius 13 and the fill #392f25. Centres stay within 20 to 179 of the 200-unit box,
    // and up to i = 39 no colour channel overflows into the next, so the fill keeps six digits.
    for (int i = 0; i < 40; ++i)
        svg += QStringLiteral(R"(<circle cx="%1" cy="%2" r="%3" fill="#%4" opacity="0.6"/>)")
                   .arg(20 + (i * 37) % 160)
                   .arg(20 + (i * 53) % 160)
                   .arg(8 + i % 30)
                   .arg(QString::number(0x202020 + i * 0x050301, 16))
                   .toUtf8();
    svg += R"(<text x="100" y="110" font-size="40" text-anchor="middle" fill="#fff">FM</text></svg>)";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(svg);
    // Closing flushes the buffered bytes, so the renders see the whole document.
    file.close();
    std::vector<double> renders;
    for (auto _ : state) {
        const double start = bench::threadCpuSeconds();
        const QImage image = radio::StationLogoPictures::decodeFile(path, radio::StationLogoFileKind::vector, 112);
        renders.push_back((bench::threadCpuSeconds() - start) * 1e3);
        benchmark::DoNotOptimize(image.width());
    }
    // Judged by the 95th percentile of the 40 runs, so a rare slow run does not decide the result.
    bench::reportGoal("SVG logo rendered at 112 px on the worker, p95", bench::percentile95(renders), "ms",
                      GoalDirection::atMost, 5);
}
BENCHMARK(BM_SvgLogoRenderedOnTheWorker)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
