/*
 * Runs two loops over a pair of band arrays: polls write targets_, frames ease shown_ towards it,
 * and painting draws shown_. A poll starts fetch(), a detached coroutine whose reply comes back
 * through answer(); generation_ ties the reply to the track it was asked for, and busy_ holds back
 * a second request. New targets start the frame loop through startFrames(), and frame() ends it
 * once the values settle. Painting composes the strip in layer_ with colours cached by lookFor().
 * With Ticking::byCaller neither timer is started, so the caller has to drive poll() and frame().
 */
#include "app/features/player/presentation/widgets/spectral_visualizer.h"

#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QPainter>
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

// The palette's colour at `t` (0..1) across the strip.
QColor paletteColour(const std::array<QRgb, 6>& palette, double t) {
    // Starting at 1 keeps i - 1 valid, and the loop stops at the last stop at the latest, so a `t`
    // past the end takes the last colour through the clamp below.
    std::size_t i = 1;
    while (i + 1 < palette.size() && kSpectrumPaletteStops[i] < t) ++i;
    const double from = kSpectrumPaletteStops[i - 1], to = kSpectrumPaletteStops[i];
    // Two stops at the same place would divide by zero; the colour of the earlier one is taken
    // instead.
    const double k = to > from ? std::clamp((t - from) / (to - from), 0.0, 1.0) : 0.0;
    const QColor a = QColor::fromRgb(palette[i - 1]), b = QColor::fromRgb(palette[i]);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * k), float(a.greenF() + (b.greenF() - a.greenF()) * k),
                            float(a.blueF() + (b.blueF() - a.blueF()) * k));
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
    // The frame timer reports time since construction, not since the last start, which is why
    // startFrames() has to reset lastTick_.
    framesStart_ = clock_.now();
}

SpectralVisualizer::~SpectralVisualizer() = default;

void SpectralVisualizer::setInputs(const Inputs& inputs) {
    // A change of position, play state or error alone sends no request; the next poll picks it up
    // from inputs_.
    const bool newItem = inputs.trackPath != inputs_.trackPath || inputs.radio != inputs_.radio;
    inputs_ = inputs;
    setFixedHeight(inputs_.height);
    if (!newItem) return;
    // The latest track wins: an answer still on its way for the last one is dropped, and does
    // not hold up the new track's request.
    ++generation_;
    // Without this, poll() below would return at once while the old track's request is still out.
    // The old reply can't clear the flag later, because its generation no longer matches.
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
    // Polls come here again and again while playback is paused; returning when the targets are
    // already zero keeps them from restarting a settled frame loop.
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
    // Each way out from here has to release busy_, or polling stops for this track: the empty path
    // does so itself, the other two go through answer().
    busy_ = true;
    const QString given = inputs_.trackPath.value_or(QString());
    if (given.isEmpty()) {
        busy_ = false;
        return;
    }
    const QString path = given.startsWith(QLatin1String("file:")) ? QUrl(given).toLocalFile() : given;
    if (!QFileInfo::exists(path)) {
        // A missing file counts as a failed request, so it starts the same growing pause instead
        // of being looked up again at each poll.
        answer(generation, Result<QList<double>>::failure(
                               QStringLiteral("Audio source is unavailable: %1").arg(path).toStdString()));
        return;
    }
    ++requests_;
    // fetch() is static and takes its arguments by value because the coroutine can outlive this
    // widget: the QPointer turns null when the widget is destroyed, and the shared pointer keeps
    // the service alive until the reply.
    startDetached(fetch(QPointer<SpectralVisualizer>(this), spectra_, path, inputs_.position, generation), "reading the spectrum");
}

QCoro::Task<> SpectralVisualizer::fetch(QPointer<SpectralVisualizer> self,
                                        std::shared_ptr<const SpectrumService> spectra, QString path,
                                        std::chrono::milliseconds position, std::int64_t generation) {
    Result<QList<double>> reply = co_await spectra->getSpectrum(path, kSpectrumBands, position);
    if (self) self->answer(generation, reply);
}

void SpectralVisualizer::answer(std::int64_t generation, const Result<QList<double>>& reply) {
    // A stale reply must leave before busy_ is touched, since the flag may by now belong to the
    // newer track's request.
    if (generation != generation_) return;
    busy_ = false;
    if (!reply.ok()) {
        // The pause is computed before the count goes up, so the first failure asks for
        // spectrumBackoff(0), the second for spectrumBackoff(1).
        backoffUntil_ = clock_.now() + spectrumBackoff(failures_);
        ++failures_;
        zeroTargets();
        return;
    }
    const QList<double>& bands = reply.value();
    // The copy below writes into a fixed-size array, so a reply of another length is dropped; the
    // targets and the failure count stay as they were.
    if (bands.size() != kSpectrumBands) return;
    std::copy(bands.begin(), bands.end(), targets_.begin());
    failures_ = 0;
    backoffUntil_.reset();
    startFrames();
}

void SpectralVisualizer::startFrames() {
    if (!isVisible() || moving_) return;
    moving_ = true;
    // Zero means "no earlier frame": the next frame() just records its time. Otherwise the first
    // step would span the whole time the loop stood still.
    lastTick_ = 0ms;
    if (ticking_ == Ticking::own) frames_.start();
}

void SpectralVisualizer::frame(std::chrono::milliseconds elapsed) {
    if (lastTick_ == 0ms) {
        lastTick_ = elapsed;
        return;
    }
    const double dt = std::chrono::duration<double>(elapsed - lastTick_).count();
    // Moved on before the check below, so a frame skipped for too long a gap still becomes the
    // base of the next one. Frames at 1000, 1500 and 1516 ms give steps of 0.5 s and then 0.016 s.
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
    // The targets may have changed while the strip was hidden, when startFrames() refuses to run.
    // If nothing differs, frame() ends the loop again.
    startFrames();
}

void SpectralVisualizer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    polls_.stop();
    frames_.stop();
    // startFrames() returns early while this is set, so leaving it would keep the curve frozen
    // after the next show. busy_ is left alone: a reply still on its way is stored in targets_
    // even while hidden.
    moving_ = false;
}

const SpectralVisualizer::StripLook& SpectralVisualizer::lookFor(QSize pixels, double ratio) {
    // An empty haloProfile marks a look that was never built, whatever the other fields hold.
    if (look_.pixels == pixels && look_.ratio == ratio && look_.skinId == skinId_ && look_.haloProfile) return look_;
    // Replacing the whole struct also empties the per-wave lists, which the loop below fills by
    // appending. The halo's half width and sigma are scaled to device pixels, like the columns and
    // rows.
    look_ = StripLook{pixels, ratio, skinId_, {}, {}, {}, {}, GlowProfile(kHaloWidth / 2 * ratio, kHaloSigma * ratio)};
    // The palette across the strip, one colour per column, at each opacity a layer draws it with.
    const auto palette = spectrumPalette(skinId_);
    std::vector<QColor> across(std::size_t(pixels.width()));
    for (std::size_t x = 0; x < across.size(); ++x)
        across[x] = paletteColour(palette, (double(x) + 0.5) / double(pixels.width()));
    const auto inPalette = [&across](double opacity) {
        std::vector<quint32> byColumn(across.size());
        for (std::size_t x = 0; x < across.size(); ++x) byColumn[x] = premultipliedPixel(across[x], opacity);
        return byColumn;
    };
    for (const SpectrumWave& wave : kSpectrumWaves) {
        look_.waveFills.push_back(inPalette(wave.opacity));
        // Each wave darkens towards the bottom, from nothing at 30 % of the height.
        std::vector<quint32> shade(std::size_t(pixels.height()));
        for (std::size_t r = 0; r < shade.size(); ++r) {
            // Taken at the row's centre. With 40 rows, row 11 gives (0.2875 - 0.3) / 0.7, clamped
            // to 0, and row 39 gives (0.9875 - 0.3) / 0.7, about 0.98; a wave of opacity 0.5 is
            // then shaded there at about 0.34.
            const double t = std::clamp(((double(r) + 0.5) / pixels.height() - 0.3) / 0.7, 0.0, 1.0);
            shade[r] = premultipliedPixel(QColor(0, 0, 0), wave.opacity * 0.7 * t);
        }
        look_.waveShades.push_back(std::move(shade));
    }
    look_.halo = inPalette(0.3);
    look_.line = inPalette(0.85);
    return look_;
}

void SpectralVisualizer::paintEvent(QPaintEvent*) {
    const QRectF strip = QRectF(rect()).adjusted(kSideMargin, 0, -kSideMargin, 0);
    if (strip.width() <= 0 || strip.height() <= 0) return;
    const double ratio = devicePixelRatioF();
    // Rounded up so that a partly covered device pixel still gets a column: a width of 301 at
    // ratio 1.25 is 376.25, hence 377.
    const QSize pixels(int(std::ceil(strip.width() * ratio)), int(std::ceil(strip.height() * ratio)));
    const StripLook& look = lookFor(pixels, ratio);
    layer_.begin(pixels, ratio, premultipliedPixel(QColor(0, 0, 0), 77 / 255.0));

    const QList<double> values(shown_.begin(), shown_.end());
    const auto curveOf = [&](double scale, double shift) {
        const QList<QPointF> points = spectrumCurvePoints(values, scale, shift, strip.width(), strip.height());
        std::vector<QPointF> device;
        device.reserve(std::size_t(points.size()));
        for (const QPointF& p : points) device.emplace_back(p * ratio);
        return columnCurve(device, pixels.width());
    };
    const auto byColumn = [](const std::vector<quint32>& colours) {
        // Captures the colour list by reference, so the list has to outlive the call that uses it;
        // here the lists belong to look_.
        return [&colours](int x, int) { return colours[std::size_t(x)]; };
    };
    for (std::size_t w = 0; w < std::size(kSpectrumWaves); ++w) {
        const ColumnCurve curve = curveOf(kSpectrumWaves[w].scale, kSpectrumWaves[w].shift);
        layer_.fillBelow(curve, byColumn(look.waveFills[w]));
        const std::vector<quint32>& shade = look.waveShades[w];
        // Drawn over the colour with the same curve, so the darkening ends exactly where the wave
        // does.
        layer_.fillBelow(curve, [&shade](int, int r) { return shade[std::size_t(r)]; });
    }
    // Same scale and shift as the middle wave, so the bright line runs along that wave's top edge.
    const ColumnCurve line = curveOf(1.0, 0.0);
    // The halo: the line 6 wide, blurred with sigma 4.
    layer_.glowAlong(line, *look.haloProfile, byColumn(look.halo));
    layer_.strokeAlong(line, 1.0 * ratio, byColumn(look.line));
    // Last, so that the corners cut through the background, waves and halo alike.
    layer_.roundCorners(kStripRadius * ratio);

    QPainter painter(this);
    painter.drawImage(strip.topLeft(), layer_.image());
}

}  // namespace torvelina::player
