/*
 * Draws glows by painting a shape into an offscreen image, softening it with repeated box averages
 * and laying it back in the painter's coordinates. drawBlurred and glowStroke render anew at each
 * call, while GlowLayerCache keeps finished pictures by key and overlays the two strength steps
 * around the wanted one. The blur works on premultiplied pixels, because averaging the channels
 * separately is right only when colour is already weighted by alpha.
 */
#include "app/features/eq/presentation/widgets/soft_glow.h"

#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina {

namespace {

// One running-sum box pass along rows (horizontal) or columns, radius r, over 4 channels.
void boxPass(QImage& image, int r, bool horizontal) {
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const qsizetype stride = image.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    std::vector<quint32> line(static_cast<std::size_t>(length));
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        quint32* first = horizontal ? bits + l * stride : bits + l;
        const qsizetype step = horizontal ? 1 : stride;
        // The pass overwrites its own source, so it reads from this copy; otherwise the window
        // would later subtract values already blurred.
        for (int i = 0; i < length; ++i) line[std::size_t(i)] = first[i * step];
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            // Pixels past the ends count as transparent while the divisor stays the full window,
            // so the glow fades towards the picture's border.
            if (i < 0 || i >= length) return;
            const quint32 v = line[std::size_t(i)];
            for (int c = 0; c < 4; ++c) sum[c] += sign * int((v >> (8 * c)) & 0xFF);
        };
        // Fills the window for -r..r-1; the loop adds i + r before writing, so the first pixel
        // sees -r..r.
        for (int i = -r; i < r; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + r, 1);
            quint32 out = 0;
            // With r = 1 a lone 255 becomes 85 in three neighbouring pixels.
            for (int c = 0; c < 4; ++c) out |= quint32(std::clamp(sum[c] / window, 0, 255)) << (8 * c);
            first[i * step] = out;
            add(i - r, -1);
        }
    }
}

// A transparent picture of `pixels`; a null one when empty or beyond what an image may hold.
QImage blankPicture(QSize pixels) {
    if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

void blurImage(QImage& image, double sigmaPx) {
    // Written as a negated comparison so that a NaN sigma returns too.
    if (image.isNull() || !(sigmaPx >= 0.5)) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of radius r have the variance r (r + 1) of a Gaussian of that sigma.
    const int r = std::max(1, int(std::lround((-1.0 + std::sqrt(1.0 + 4.0 * sigmaPx * sigmaPx)) / 2.0)));
    // Sigma 2 gives a radius of 1.56, rounded to 2. Rows and columns are blurred in turn, which
    // costs the same per pixel for any radius.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
}

GlowPicture renderGlow(QPainter& painter, const QRectF& bounds, double sigma,
                       const std::function<void(QPainter&)>& draw) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A Gaussian has almost faded out at three sigma, so this margin keeps the glow from being cut
    // off.
    const double margin = std::max(0.0, 3.0 * sigma);
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    // A glow loses nothing visible drawn at a fraction of the resolution: up to a quarter, so
    // that the blur still spans at least a pixel there.
    const int reduction = std::clamp(int(sigma * dpr), 1, 4);
    // Sigma 3 at a pixel ratio of 2 is 6 device pixels, so the reduction is 4, the scale 0.5 and
    // the blur 1.5 image pixels.
    const double scale = dpr / reduction;
    QImage image = blankPicture(QSize(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))));
    if (image.isNull()) return {};
    const QSize pixels = image.size();
    {
        // The inner scope ends this painter before blurImage changes the pixels.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-area.topLeft());
        draw(p);
    }
    blurImage(image, sigma * scale);
    // The area comes from the rounded-up pixel size, not the requested one, so the picture is not
    // squeezed when drawn back.
    return {std::move(image), QRectF(area.topLeft(), QSizeF(pixels) / scale)};
}

void drawBlurred(QPainter& painter, const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw) {
    const GlowPicture glow = renderGlow(painter, bounds, sigma, draw);
    if (glow.isNull()) return;
    painter.save();
    // The picture may be at reduced resolution, and smooth scaling hides its pixels when it is
    // enlarged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(glow.area, glow.image);
    painter.restore();
}

QPen roundPen(const QBrush& brush, double width) {
    QPen pen(brush, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

std::uint64_t pathKey(const QPainterPath& path) {
    // Each hash seeds the next, so the order of the elements counts. The type is stored as a
    // double to leave no padding bytes in the hashed block. The fill rule is not part of the key.
    std::uint64_t key = std::uint64_t(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const double bits[3] = {e.x, e.y, double(e.type)};
        key = qHashBits(bits, sizeof bits, size_t(key));
    }
    return key;
}

std::uint64_t mixKey(std::uint64_t key, double value) { return qHashBits(&value, sizeof value, size_t(key)); }

namespace {

// The layers blurred and laid over each other in one picture covering whole device pixels, so
// that drawing it needs no resampling.
GlowPicture composeLayers(QPainter& painter, const QPainterPath& path, const std::vector<GlowLayer>& layers) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    double reach = 0.0;
    for (const GlowLayer& layer : layers) reach = std::max(reach, layer.width / 2 + 3.0 * std::max(0.0, layer.sigma));
    const QRectF bounds = path.boundingRect();
    const QRectF wanted = bounds.adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1);
    // Rounding outwards in device pixels: a left edge of 10.3 at ratio 1.5 is 15.45, floored to
    // 15, so the area starts at 10.
    const QPoint topLeft(int(std::floor(wanted.left() * dpr)), int(std::floor(wanted.top() * dpr)));
    const QPoint bottomRight(int(std::ceil(wanted.right() * dpr)), int(std::ceil(wanted.bottom() * dpr)));
    QImage image = blankPicture(QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    if (image.isNull()) return {};
    const QRectF area(QPointF(topLeft) / dpr, QSizeF(image.size()) / dpr);
    {
        QPainter q(&image);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.scale(dpr, dpr);
        q.translate(-area.topLeft());
        for (const GlowLayer& layer : layers) {
            const double half = layer.width / 2;
            // renderGlow uses the outer painter only for its pixel ratio; the shape itself is
            // drawn through r. Layers are laid down in list order, later ones on top.
            const GlowPicture blurred =
                renderGlow(painter, bounds.adjusted(-half, -half, half, half), layer.sigma, [&](QPainter& r) {
                    if (layer.width > 0) {
                        r.strokePath(path, roundPen(layer.brush, layer.width));
                    } else {
                        r.fillPath(path, layer.brush);
                    }
                });
            if (!blurred.isNull()) q.drawImage(blurred.area, blurred.image);
        }
    }
    // Set only after painting: a painter opened on an image with this ratio would apply it itself,
    // on top of q.scale.
    image.setDevicePixelRatio(dpr);
    return {std::move(image), area};
}

}  // namespace

// Answers the stored picture for the key, or composes and stores one. The reference points into
// entries_ and may not survive the next call, so draw finishes with each picture before asking for
// another.
const GlowPicture& GlowLayerCache::picture(QPainter& painter, const QPainterPath& path, std::uint64_t key,
                                           double strength, const Layers& layers) {
    ++uses_;
    for (Entry& entry : entries_)
        if (entry.key == key) {
            // uses_ grows by one per call and serves as the clock for finding the least recently
            // used entry.
            entry.used = uses_;
            return entry.picture;
        }
    if (int(entries_.size()) >= capacity_) {
        // The least recently used goes.
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.used < b.used; });
        entries_.erase(oldest);
    }
    ++made_;
    entries_.push_back({key, composeLayers(painter, path, layers(strength)), uses_});
    return entries_.back().picture;
}

void GlowLayerCache::draw(QPainter& painter, const QPainterPath& path, std::uint64_t shape, double strength,
                          double opacity, const Layers& layers, Between between) {
    if (path.isEmpty() || !(opacity > 0.0)) return;
    const double s = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    const double position = s * (kSteps - 1);
    // Stopping at kSteps - 2 keeps low + 1 a valid step. With 5 steps, a strength of 0.6 would
    // give position 2.4: step 2, and step 3 at weight 0.4. Full strength gives the upper step a
    // weight of 1.
    const int low = std::min(int(std::floor(position)), kSteps - 2);
    const double towardsHigh = position - low;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Only the shape, the pixel ratio and the step enter the key. Whatever else alters the layers,
    // such as a colour, must be mixed into the shape by the caller, or an old picture is drawn.
    const std::uint64_t base = mixKey(shape, dpr);
    const double baseOpacity = painter.opacity();
    // Blending fades one step out as the other fades in; otherwise the lower step stays at full
    // weight and the higher one is added over it.
    const double lowWeight = between == Between::blend ? 1.0 - towardsHigh : 1.0;
    for (const auto& [step, weight] : {std::pair{low, lowWeight}, std::pair{low + 1, towardsHigh}}) {
        // A step this faint is skipped, which also avoids composing a picture for it.
        if (weight < 0.01) continue;
        const GlowPicture& glow =
            picture(painter, path, mixKey(base, double(step)), double(step) / (kSteps - 1), layers);
        if (glow.isNull()) continue;
        // Multiplies the opacity the caller had set, which is put back after the loop.
        painter.setOpacity(baseOpacity * std::min(1.0, opacity * weight));
        painter.drawImage(glow.area.topLeft(), glow.image);
    }
    painter.setOpacity(baseOpacity);
}

void glowStroke(QPainter& p, const QPainterPath& path, const QColor& colour, double width, double sigma) {
    // The bounds grow by the full width, though the stroke reaches only half of it; round joins
    // put no spikes beyond that.
    drawBlurred(p, path.boundingRect().adjusted(-width, -width, width, width), sigma,
                [&](QPainter& q) { q.strokePath(path, roundPen(colour, width)); });
}

}  // namespace torvelina
