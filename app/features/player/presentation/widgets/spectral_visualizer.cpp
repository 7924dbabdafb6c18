#include "app/features/player/presentation/widgets/spectral_visualizer.h"

#include "app/features/eq/presentation/widgets/soft_glow.h"
#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace torvelina::player {

namespace {

using namespace std::chrono_literals;

constexpr double kStripRadius = 14.0;
constexpr double kHaloWidth = 6.0;
constexpr double kHaloSigma = 4.0;

struct SpectrumWave {
    double scale, opacity, shift;
};
constexpr SpectrumWave kSpectrumWaves[] = {{0.75, 0.35, 3.0}, {1.0, 0.5, 0.0}, {0.85, 0.4, -2.0}};

QLinearGradient paletteGradient(const std::array<QRgb, 6>& palette, double width, double opacity) {
    QLinearGradient gradient(0, 0, width, 0);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        QColor colour = QColor::fromRgb(palette[i]);
        colour.setAlphaF(opacity);
        gradient.setColorAt(kSpectrumPaletteStops[i], colour);
    }
    return gradient;
}

QPainterPath openCurve(const QList<QPointF>& points) {
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

}  // namespace

SpectralVisualizer::SpectralVisualizer(std::shared_ptr<const SpectrumService> spectra, Clock& clock, QWidget* parent,
                                       Ticking ticking)
    : QWidget(parent), spectra_(std::move(spectra)), clock_(clock), ticking_(ticking) {
    setObjectName(QStringLiteral("spectralVisualizer"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(inputs_.height);
    polls_.setInterval(kPollInterval);
    connect(&polls_, &QTimer::timeout, this, &SpectralVisualizer::poll);
    frames_.setInterval(kFrameInterval);
    connect(&frames_, &QTimer::timeout, this, [this] {
        frame(std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - framesStart_));
    });
    framesStart_ = clock_.now();
}

SpectralVisualizer::~SpectralVisualizer() = default;

void SpectralVisualizer::setInputs(const Inputs& inputs) {
    const bool newItem = inputs.trackPath != inputs_.trackPath || inputs.radio != inputs_.radio;
    inputs_ = inputs;
    setFixedHeight(inputs_.height);
    if (!newItem) return;
    // The latest track wins: an answer still on its way for the last one is dropped, and does
    // not hold up the new track's request.
    ++generation_;
    busy_ = false;
    failures_ = 0;
    backoffUntil_.reset();
    zeroTargets();
    poll();
}

void SpectralVisualizer::setSkinId(const QString& skinId) {
    if (skinId == skinId_) return;
    skinId_ = skinId;
    update();
}

void SpectralVisualizer::zeroTargets() {
    if (targets_ == SpectrumBands{}) return;
    targets_ = {};
    startFrames();
}

void SpectralVisualizer::poll() {
    if (busy_ || !isVisible()) return;
    if (inputs_.error || !inputs_.playing || inputs_.radio) {
        zeroTargets();
        return;
    }
    if (backoffUntil_ && clock_.now() < *backoffUntil_) return;
    const std::int64_t generation = generation_;
    busy_ = true;
    const QString given = inputs_.trackPath.value_or(QString());
    if (given.isEmpty()) {
        busy_ = false;
        return;
    }
    const QString path = given.startsWith(QLatin1String("file:")) ? QUrl(given).toLocalFile() : given;
    if (!QFileInfo::exists(path)) {
        answer(generation, Result<QList<double>>::failure(
                               QStringLiteral("Audio source is unavailable: %1").arg(path).toStdString()));
        return;
    }
    ++requests_;
    startDetached(fetch(QPointer<SpectralVisualizer>(this), spectra_, path, inputs_.position, generation), "reading the spectrum");
}

QCoro::Task<> SpectralVisualizer::fetch(QPointer<SpectralVisualizer> self,
                                        std::shared_ptr<const SpectrumService> spectra, QString path,
                                        std::chrono::milliseconds position, std::int64_t generation) {
    Result<QList<double>> reply = co_await spectra->getSpectrum(path, kSpectrumBands, position);
    if (self) self->answer(generation, reply);
}

void SpectralVisualizer::answer(std::int64_t generation, const Result<QList<double>>& reply) {
    if (generation != generation_) return;
    busy_ = false;
    if (!reply.ok()) {
        backoffUntil_ = clock_.now() + spectrumBackoff(failures_);
        ++failures_;
        zeroTargets();
        return;
    }
    const QList<double>& bands = reply.value();
    if (bands.size() != kSpectrumBands) return;
    std::copy(bands.begin(), bands.end(), targets_.begin());
    failures_ = 0;
    backoffUntil_.reset();
    startFrames();
}

void SpectralVisualizer::startFrames() {
    if (!isVisible() || moving_) return;
    moving_ = true;
    lastTick_ = 0ms;
    if (ticking_ == Ticking::own) frames_.start();
}

void SpectralVisualizer::frame(std::chrono::milliseconds elapsed) {
    if (lastTick_ == 0ms) {
        lastTick_ = elapsed;
        return;
    }
    const double dt = std::chrono::duration<double>(elapsed - lastTick_).count();
    lastTick_ = elapsed;
    if (dt <= 0.0 || dt > kSpectrumLongestFrameSeconds) return;
    if (easeSpectrum(shown_, targets_, dt)) {
        ++repaints_;
        update();
        return;
    }
    // Settled: no frames until a new answer or a pause moves the targets.
    moving_ = false;
    frames_.stop();
}

void SpectralVisualizer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ticking_ == Ticking::own) polls_.start();
    poll();
    startFrames();
}

void SpectralVisualizer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    polls_.stop();
    frames_.stop();
    moving_ = false;
}

void SpectralVisualizer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF strip = QRectF(rect()).adjusted(kSideMargin, 0, -kSideMargin, 0);
    if (strip.width() <= 0) return;
    QPainterPath shape;
    shape.addRoundedRect(strip, kStripRadius, kStripRadius);
    painter.fillPath(shape, QColor(0, 0, 0, 77));
    painter.setClipPath(shape);
    painter.translate(strip.topLeft());
    const double width = strip.width();
    const double height = strip.height();
    const QList<double> values(shown_.begin(), shown_.end());
    const auto palette = spectrumPalette(skinId_);

    // The waves are soft shapes: drawn at half the device resolution and laid back smoothed,
    // they look the same and cost a quarter of the antialiased spans, which Qt's raster engine
    // hands out to its thread pool in small batches on every frame.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double layerScale = ratio / 2.0;
    const QSize layerSize(int(std::ceil(width * layerScale)), int(std::ceil(height * layerScale)));
    if (wavesLayer_.size() != layerSize) wavesLayer_ = QImage(layerSize, QImage::Format_ARGB32_Premultiplied);
    wavesLayer_.fill(Qt::transparent);
    {
        QPainter waves(&wavesLayer_);
        waves.setRenderHint(QPainter::Antialiasing, false);
        waves.scale(layerScale, layerScale);
        for (const SpectrumWave& wave : kSpectrumWaves) {
            const QList<QPointF> points = spectrumCurvePoints(values, wave.scale, wave.shift, width, height);
            QPainterPath filled(QPointF(0, height));
            for (const QPointF& p : points) filled.lineTo(p);
            filled.lineTo(width, height);
            filled.closeSubpath();
            waves.fillPath(filled, paletteGradient(palette, width, wave.opacity));
            QLinearGradient shade(0, height * 0.3, 0, height);
            shade.setColorAt(0.0, QColor(0, 0, 0, 0));
            QColor dark(0, 0, 0);
            dark.setAlphaF(wave.opacity * 0.7);
            shade.setColorAt(1.0, dark);
            waves.fillPath(filled, shade);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, double(layerSize.width()) / layerScale, double(layerSize.height()) / layerScale),
                      wavesLayer_);
    painter.restore();

    const QPainterPath line = openCurve(spectrumCurvePoints(values, 1.0, 0.0, width, height));
    // The halo: the line 6 wide, blurred with sigma 4. A blur that wide loses nothing drawn at a
    // quarter of the resolution, where it costs a fraction of stroking wide pens every frame.
    drawBlurred(painter, QRectF(0, 0, width, height), kHaloSigma, [&](QPainter& halo) {
        halo.strokePath(line, roundPen(paletteGradient(palette, width, 0.3), kHaloWidth));
    });
    painter.setBrush(Qt::NoBrush);
    painter.setPen(roundPen(paletteGradient(palette, width, 0.85), 2.0));
    painter.drawPath(line);
}

}  // namespace torvelina::player
