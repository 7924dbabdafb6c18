/*
 * Draws one frame of the seek bar in one of three ways: an animated line for a live stream, a flat
 * line while there are no samples, or two ready-made pictures of the envelope. The pictures are
 * kept in layers_ together with the samples, pixel size and device pixel ratio they were made for,
 * and a mismatch in any of these renders both again. Progress and animation are not part of that
 * key, so a moving playhead only changes the clip and the line drawn over the pictures.
 */
#include "app/features/desktop/presentation/waveform_painter.h"

#include "app/core/utils/gaussian_blur.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

namespace {

const QColor kUnplayed = QColor::fromRgb(0x4B5462);
const QColor kLit = QColor::fromRgb(0x35C3D1);
const QColor kLitLight = QColor::fromRgb(0x7FE7F2);
const QColor kLoadingLine = QColor::fromRgb(0x777C85);
const QColor kLiveBaseline = QColor::fromRgb(0x38414B);
const QColor kIdleDot = QColor::fromRgb(0x737B86);
const QColor kReconnecting = QColor::fromRgb(0xE0A458);
const QColor kError = QColor::fromRgb(0xD45757);
constexpr int kGlowAlpha = 0x33;
// In logical pixels; renderLayers multiplies it by the device pixel ratio, so a ratio of 1.5 blurs
// with a sigma of 9 image pixels.
constexpr double kGlowSigma = 6.0;
constexpr double kEdgeWidth = 0.7;
constexpr double kPlayheadWidth = 1.6;

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return color;
}

// The pass colour with 16 % white blended over it, for the envelope's edges.
QColor edgeColor(const QColor& color) {
    // A channel of 75 becomes 75 * 0.84 + 40.8 = 103.8, rounded to 104; the alpha stays as it was.
    auto mix = [](int c) { return int(std::lround(c * 0.84 + 255 * 0.16)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()), color.alpha());
}

// `pixels` counts image pixels, while the ratio lets painters on the image work in logical
// coordinates. The fill is needed because a new QImage holds uninitialised memory.
QImage transparentImage(const QSize& pixels, qreal dpr) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// The round caps reach half of `width` beyond both ends, and the painter keeps the pen afterwards.
void roundLine(QPainter& p, QPointF from, QPointF to, const QBrush& brush, double width) {
    QPen pen(brush, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(from, to);
}

void paintLiveSignal(QPainter& p, double w, double h, const WaveformPaintInput& input) {
    if (!(w > 0)) return;
    const double mid = h / 2;
    roundLine(p, {0, mid}, {w, mid}, kLiveBaseline, 1.6);
    const double t = input.animation;
    switch (input.liveState) {
        case LiveSignalState::idle:
            p.setPen(Qt::NoPen);
            p.setBrush(kIdleDot);
            p.drawEllipse(QPointF(w / 2, mid), 2.2, 2.2);
            break;
        case LiveSignalState::connecting:
        case LiveSignalState::reconnecting: {
            // Swings from 0.3 at t = 0 to 0.62 at t = 0.5 and back, so the loop closes without a
            // jump. The half length follows it, from 0.104 to about 0.13 of the width.
            const double breath = 0.3 + 0.32 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t));
            const double half = (0.08 + 0.08 * breath) * w;
            const QColor color =
                withAlpha(input.liveState == LiveSignalState::connecting ? kLit : kReconnecting, breath);
            // A soft halo under the line stands in for its blur.
            roundLine(p, {w / 2 - half, mid}, {w / 2 + half, mid}, withAlpha(color, breath * 0.35), 7.0);
            roundLine(p, {w / 2 - half, mid}, {w / 2 + half, mid}, color, 3.2);
            break;
        }
        case LiveSignalState::playing: {
            // 16 % of the width within limits: a bar of 300 gets 64, one of 1000 gets 160 and one
            // of 1200 gets 180.
            const double length = std::clamp(0.16 * w, 64.0, 180.0);
            for (int i = 0; i < 3; ++i) {
                // The three segments run a third of a cycle apart; fmod wraps each phase back
                // below 1.
                const double phase = std::fmod(t + i / 3.0, 1.0);
                // The path is one segment longer than the bar, so a segment slides in from the
                // left edge and out past the right one. With w = 1000 and length = 160, phase 0.5
                // covers 420 to 580 and phase 0.05 shows only 0 to 58.
                const double start = std::clamp(phase * (w + length) - length, 0.0, w);
                const double end = std::clamp(phase * (w + length), 0.0, w);
                if (!(end > start)) continue;
                const double opacity = 0.34 + 0.12 * i;
                QLinearGradient shade(QPointF(start, mid - 3), QPointF(end, mid + 3));
                shade.setColorAt(0, withAlpha(kLit, 0));
                shade.setColorAt(0.5, withAlpha(kLit, opacity));
                shade.setColorAt(1, withAlpha(kLit, 0));
                roundLine(p, {start, mid}, {end, mid}, shade, 3.0);
            }
            break;
        }
        case LiveSignalState::error:
            roundLine(p, {0.43 * w, mid}, {0.57 * w, mid}, kError, 2.8);
            break;
    }
}

void paintFallback(QPainter& p, double w, double h, const WaveformPaintInput& input) {
    const double mid = h / 2;
    roundLine(p, {0, mid}, {w, mid}, input.loading ? kLoadingLine : kUnplayed, 1.5);
    // Skipped at zero length, where the round cap would still leave a lit dot.
    if (input.progress * w > 0) roundLine(p, {0, mid}, {input.progress * w, mid}, kLit, 2.5);
}

}  // namespace

double devicePixelProgress(double fraction, double devicePixels) {
    // Without a width there is no pixel to round to, and the fraction comes back unclamped.
    // Otherwise 0.5003 on 1000 pixels gives 500 / 1000 = 0.5.
    if (!(devicePixels > 0)) return fraction;
    return std::round(std::clamp(fraction, 0.0, 1.0) * devicePixels) / devicePixels;
}

QPainterPath waveformEnvelope(const std::vector<double>& samples, double w, double h, QPainterPath* upper,
                              QPainterPath* lower) {
    QPainterPath shape;
    // On this early return `upper` and `lower` are left untouched.
    if (!(w > 0) || !(h > 0) || samples.empty()) return shape;
    const auto n = static_cast<long>(samples.size());
    const double step = w > 900 ? 0.75 : 0.9;
    // Leaves 2.5 pixels free above and below the loudest peak: a height of 38 gives 16.5.
    const double halfLimit = (h - 5) / 2;
    const double mid = h / 2;
    std::vector<QPointF> top;
    std::vector<QPointF> bottom;
    top.reserve(std::size_t(w / step) + 2);
    bottom.reserve(top.capacity());
    for (long i = 0;; ++i) {
        const double x = double(i) * step;
        if (x > w) break;
        // The samples under this step: with n = 1000, w = 500 and step = 0.9, x = 9 reads samples
        // 18 and 19. At x = w the floor gives n, hence the limit of n - 1; `end` stays at least
        // one past `start`, so a short waveform repeats samples instead of reading none.
        const long start = std::clamp(long(std::floor(x * double(n) / w)), 0L, n - 1);
        const long end = std::clamp(long(std::ceil((x + step) * double(n) / w)), start + 1, n);
        double peak = 0;
        for (long k = start; k < end; ++k) peak = std::max(peak, samples[std::size_t(k)]);
        const double amplitude = std::clamp(peak * halfLimit + 0.45, 0.45, std::max(0.45, halfLimit));
        top.emplace_back(x, mid - amplitude);
        bottom.emplace_back(x, mid + amplitude);
    }
    // The first pass has x = 0, which a positive width admits, so both lists hold a point here.
    // The outline runs right along the top and back left along the bottom.
    shape.moveTo(top.front().x(), mid);
    for (const QPointF& point : top) shape.lineTo(point);
    for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) shape.lineTo(*it);
    shape.closeSubpath();
    if (upper) {
        *upper = QPainterPath(top.front());
        for (const QPointF& point : top) upper->lineTo(point);
    }
    if (lower) {
        *lower = QPainterPath(bottom.front());
        for (const QPointF& point : bottom) lower->lineTo(point);
    }
    return shape;
}

// `samples` must not be null, as it is dereferenced here; paint checks that before calling.
void WaveformPainter::renderLayers(const Waveform& samples, const QSizeF& size, qreal dpr) {
    ++layerRenders_;
    // Rounded up so a fractional width still has its last pixel covered: 400.5 at a ratio of 1.25
    // gives 501. paint must compute the size the same way, or its comparison would fail on every
    // frame.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * dpr))),
                       std::max(1, int(std::ceil(size.height() * dpr))));
    layers_.samples = samples;
    layers_.pixelSize = pixels;
    layers_.devicePixelRatio = dpr;
    QPainterPath upper;
    QPainterPath lower;
    const QPainterPath shape = waveformEnvelope(*samples, size.width(), size.height(), &upper, &lower);

    auto drawPass = [&](QImage& image, const QBrush& fill, const QColor& passColor) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(shape);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(edgeColor(passColor), kEdgeWidth));
        // The two open edges are stroked instead of the closed shape, which leaves the vertical
        // ends at the left and right without a line.
        p.drawPath(upper);
        p.drawPath(lower);
    };

    layers_.unplayed = transparentImage(pixels, dpr);
    drawPass(layers_.unplayed, kUnplayed, kUnplayed);

    QImage glow = transparentImage(pixels, dpr);
    {
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kLit.red(), kLit.green(), kLit.blue(), kGlowAlpha));
        p.drawPath(shape);
    }
    layers_.played = gaussianBlur(glow, kGlowSigma * dpr, BlurEdges::transparent);
    // Set on the blurred picture so that drawPass and paint treat it in logical coordinates. The
    // lit envelope then goes over the glow.
    layers_.played.setDevicePixelRatio(dpr);
    QLinearGradient lit(QPointF(0, 0), QPointF(0, size.height()));
    lit.setColorAt(0, kLitLight);
    lit.setColorAt(0.5, kLit);
    lit.setColorAt(1, kLitLight);
    drawPass(layers_.played, lit, kLit);
}

void WaveformPainter::paint(QPainter& p, const QSizeF& size, qreal dpr, const WaveformPaintInput& input) {
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0) || !(h > 0)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (input.live) {
        paintLiveSignal(p, w, h, input);
    } else if (!input.samples || input.samples->empty()) {
        paintFallback(p, w, h, input);
    } else {
        const QSize pixels(std::max(1, int(std::ceil(w * dpr))), std::max(1, int(std::ceil(h * dpr))));
        if (layers_.samples != input.samples || layers_.pixelSize != pixels ||
            layers_.devicePixelRatio != dpr)
            renderLayers(input.samples, size, dpr);
        p.drawImage(QPointF(0, 0), layers_.unplayed);
        const double lit = input.progress * w;
        // Below half a pixel nothing is lit. The clip also stops the glow at the playhead, so it
        // doesn't spill onto the unplayed part.
        if (lit > 0.5) {
            p.save();
            p.setClipRect(QRectF(0, 0, lit, h));
            p.drawImage(QPointF(0, 0), layers_.played);
            p.restore();
        }
        // No playhead at the very start or end; in between it fades out towards the top and
        // bottom.
        if (input.progress > 0 && input.progress < 1) {
            QLinearGradient head(QPointF(lit, 0), QPointF(lit, h));
            head.setColorAt(0, withAlpha(QColor::fromRgb(0xB9F7FA), 0));
            head.setColorAt(0.5, QColor::fromRgb(0xDFFCFF));
            head.setColorAt(1, withAlpha(QColor::fromRgb(0xB9F7FA), 0));
            // The 1.6 pixel wide line with flat ends, filled as the rectangle it covers.
            p.fillRect(QRectF(lit - kPlayheadWidth / 2, 1, kPlayheadWidth, h - 2), head);
        }
    }
    p.restore();
}

}  // namespace torvelina
