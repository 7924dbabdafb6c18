// Full-window backdrops at 1920x1080: the first painting of a size (cold) and every painting
// after it (warm, served from the cache), which has to fit in one 60 Hz frame.

#include "app/core/widgets/leather_background.h"
#include "app/core/widgets/leather_texture.h"
#include "app/shared/widgets/blurred_album_background.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace torvelina;

constexpr QSize kWindow(1920, 1080);

// The benchmark's main runs them under its application.
void ensureApplication() { Q_ASSERT(qApp); }

// A widget painted into a window-sized image, as the window's backing store would be.
void renderWidget(QWidget& widget, QImage& target) {
    widget.render(&target, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void BM_LeatherTextureOnly(benchmark::State& state) {
    ensureApplication();
    for (auto _ : state) benchmark::DoNotOptimize(renderLeatherTexture(QSizeF(kWindow), 0.06).constBits());
}
BENCHMARK(BM_LeatherTextureOnly)->Unit(benchmark::kMillisecond);

void BM_LeatherBackgroundCold(benchmark::State& state) {
    ensureApplication();
    for (auto _ : state) {
        LeatherBackground::clearCache();
        benchmark::DoNotOptimize(LeatherBackground::backdrop(kWindow, 0.06, 1.0).constBits());
    }
}
BENCHMARK(BM_LeatherBackgroundCold)->Unit(benchmark::kMillisecond);

void BM_LeatherBackgroundWarm(benchmark::State& state) {
    ensureApplication();
    LeatherBackground widget(nullptr, 0.06);
    widget.resize(kWindow);
    QImage target(kWindow, QImage::Format_ARGB32_Premultiplied);
    renderWidget(widget, target);  // the first build
    for (auto _ : state) {
        renderWidget(widget, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_LeatherBackgroundWarm)->Unit(benchmark::kMillisecond);

struct Cover {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("cover.png"));
    Cover() {
        // A 1000 x 1000 cover with detail the blur has to smooth out.
        QImage image(1000, 1000, QImage::Format_RGB32);
        QPainter p(&image);
        for (int y = 0; y < 1000; y += 50)
            for (int x = 0; x < 1000; x += 50)
                p.fillRect(x, y, 50, 50, QColor::fromHsv((x + y) % 360, 200, 220));
        p.end();
        image.save(path);
    }
};

void BM_AlbumBlurCold(benchmark::State& state) {
    ensureApplication();
    Cover cover;
    const BlurredAlbumBackground::Look look{cover.path, QColor::fromRgba(0xFF0A0A0A), 0.55, 30};
    for (auto _ : state) {
        BlurredAlbumBackground::clearCache();
        benchmark::DoNotOptimize(BlurredAlbumBackground::backdrop(look, kWindow, 1.0).constBits());
    }
}
BENCHMARK(BM_AlbumBlurCold)->Unit(benchmark::kMillisecond);

void BM_AlbumBlurWarm(benchmark::State& state) {
    ensureApplication();
    Cover cover;
    BlurredAlbumBackground widget({cover.path, QColor::fromRgba(0xFF0A0A0A), 0.55, 30}, nullptr);
    widget.resize(kWindow);
    QImage target(kWindow, QImage::Format_ARGB32_Premultiplied);
    BlurredAlbumBackground::clearCache();
    renderWidget(widget, target);  // the first build
    for (auto _ : state) {
        renderWidget(widget, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_AlbumBlurWarm)->Unit(benchmark::kMillisecond);

}  // namespace
