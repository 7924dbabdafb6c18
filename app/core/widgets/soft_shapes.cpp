#include "app/core/widgets/soft_shapes.h"

#include "app/core/utils/gaussian_blur.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina {

void paintBlurredCircle(QPainter& painter, QPointF centre, double radius, const QColor& color, double sigma) {
    if (color.alpha() == 0 || radius <= 0) return;
    if (sigma <= 0) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(centre, radius, radius);
        painter.restore();
        return;
    }
    const double outer = radius + 3.0 * sigma;
    QRadialGradient gradient(centre, outer);
    constexpr int kStops = 16;
    for (int i = 0; i <= kStops; ++i) {
        const double d = outer * i / kStops;
        // Coverage of a blurred edge at distance d from the centre.
        const double coverage = 0.5 * std::erfc((d - radius) / (sigma * std::sqrt(2.0)));
        QColor c = color;
        c.setAlphaF(float(color.alphaF() * std::min(1.0, coverage)));
        gradient.setColorAt(double(i) / kStops, c);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, outer, outer);
    painter.restore();
}

namespace {

// Coverage along one axis of the interval [from, to] blurred with sigma.
double blurredInterval(double x, double from, double to, double sigma) {
    const double k = 1.0 / (sigma * std::sqrt(2.0));
    return std::clamp(0.5 * (std::erf((x - from) * k) - std::erf((x - to) * k)), 0.0, 1.0);
}

// The blur of a rectangle's coverage along one axis, at the centres of `pixels` pixels of a
// layer that starts at `origin` (logical) with `dpr` pixels per logical pixel.
std::vector<float> axisProfile(int pixels, double origin, double dpr, double from, double to, double sigma) {
    std::vector<float> profile(static_cast<std::size_t>(std::max(pixels, 0)));
    for (int i = 0; i < pixels; ++i)
        profile[std::size_t(i)] = float(blurredInterval(origin + (i + 0.5) / dpr, from, to, sigma));
    return profile;
}

struct AxisProfiles {
    std::vector<float> x, y;
};

AxisProfiles profilesOf(QSize pixels, QPointF origin, double dpr, const QRectF& rect, double sigma) {
    return {axisProfile(pixels.width(), origin.x(), dpr, rect.left(), rect.right(), sigma),
            axisProfile(pixels.height(), origin.y(), dpr, rect.top(), rect.bottom(), sigma)};
}

// The pixels of a layer of `pixels` over `area` that can reach the device: those outside the
// device or the painter's clip are never seen (a meter's halo reaches far past the narrow widget
// that draws it). All of them under a rotation or shear, or on a device whose size is not known
// yet (a picture being recorded). One pixel more on each side allows for rounding.
QRect seenPixels(const QPainter& painter, const QRectF& area, double dpr, QSize pixels) {
    const QRect all(QPoint(0, 0), pixels);
    const QPaintDevice* device = painter.device();
    if (device == nullptr || painter.transform().type() > QTransform::TxScale) return all;
    const int type = device->devType();
    if (type != QInternal::Widget && type != QInternal::Image && type != QInternal::Pixmap) return all;
    // A widget's size is logical already; an image's or pixmap's is in device pixels.
    const double scale = type == QInternal::Widget ? 1.0 : device->devicePixelRatioF();
    QRectF seen = painter.transform().inverted().mapRect(
        QRectF(0, 0, device->width() / scale, device->height() / scale));
    if (painter.hasClipping()) seen &= painter.clipBoundingRect();
    const QRectF visible = (area & seen).translated(-area.topLeft());
    if (visible.isEmpty()) return {};
    const QRect range(QPoint(int(std::floor(visible.left() * dpr)) - 1, int(std::floor(visible.top() * dpr)) - 1),
                      QPoint(int(std::ceil(visible.right() * dpr)), int(std::ceil(visible.bottom() * dpr))));
    return range & all;
}

// A layer over `area` whose coverage at each pixel `coverage(x, y)` gives in `color`. The blur of
// a rectangle is separable, so each pixel is a product of two profiles: computed directly, it
// costs a multiply a pixel where painting gradients into layers cost a paint engine each time.
// Only the pixels that can be seen are worked out; the layer keeps its size and place, so what
// is seen is the same as when all of it is.
template <class Coverage>
void drawCoverage(QPainter& painter, const QRectF& area, double dpr, const QColor& color, Coverage coverage) {
    const QSize pixels = (area.size() * dpr).toSize();
    if (pixels.isEmpty()) return;
    const QRect seen = seenPixels(painter, area, dpr, pixels);
    if (seen.isEmpty()) return;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.setDevicePixelRatio(dpr);
    if (seen.size() != pixels) image.fill(Qt::transparent);
    const float a = float(color.alphaF());
    const float r = float(color.redF()) * a, g = float(color.greenF()) * a, b = float(color.blueF()) * a;
    for (int y = seen.top(); y <= seen.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = seen.left(); x <= seen.right(); ++x) {
            const float c = std::clamp(coverage(x, y), 0.0f, 1.0f) * 255.0f;
            line[x] = qRgba(int(r * c + 0.5f), int(g * c + 0.5f), int(b * c + 0.5f), int(a * c + 0.5f));
        }
    }
    painter.drawImage(area.topLeft(), image);
}

double deviceRatio(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace

void paintBlurredRect(QPainter& painter, const QRectF& rect, const QColor& color, double sigma) {
    if (color.alpha() == 0 || rect.isEmpty()) return;
    if (sigma < 0.3) {
        painter.fillRect(rect, color);
        return;
    }
    const double margin = std::ceil(3.0 * sigma);
    const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
    const double dpr = deviceRatio(painter);
    const AxisProfiles p = profilesOf((area.size() * dpr).toSize(), area.topLeft(), dpr, rect, sigma);
    drawCoverage(painter, area, dpr, color, [&](int x, int y) { return p.x[std::size_t(x)] * p.y[std::size_t(y)]; });
}

void paintBlurredRectOutline(QPainter& painter, const QRectF& rect, double strokeWidth, const QColor& color,
                             double sigma) {
    if (color.alpha() == 0 || rect.isEmpty() || strokeWidth <= 0) return;
    sigma = std::max(sigma, 0.3);
    const double half = strokeWidth / 2.0;
    const QRectF outer = rect.adjusted(-half, -half, half, half);
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    const double margin = std::ceil(3.0 * sigma);
    const QRectF area = outer.adjusted(-margin, -margin, margin, margin);
    const double dpr = deviceRatio(painter);
    const QSize pixels = (area.size() * dpr).toSize();
    const AxisProfiles o = profilesOf(pixels, area.topLeft(), dpr, outer, sigma);
    if (inner.isEmpty()) {
        drawCoverage(painter, area, dpr, color, [&](int x, int y) { return o.x[std::size_t(x)] * o.y[std::size_t(y)]; });
        return;
    }
    // The outline is the outer rectangle less the inner one, and a blur is linear: its blur is
    // the outer's blur less the inner's.
    const AxisProfiles i = profilesOf(pixels, area.topLeft(), dpr, inner, sigma);
    drawCoverage(painter, area, dpr, color, [&](int x, int y) {
        return o.x[std::size_t(x)] * o.y[std::size_t(y)] - i.x[std::size_t(x)] * i.y[std::size_t(y)];
    });
}

void paintBlurredRectOutlines(QPainter& painter, const std::vector<SoftOutline>& outlines, const QColor& color) {
    struct Ring {
        AxisProfiles outer, inner;
        bool hollow = false;
        float alpha = 0;
    };
    QRectF area;
    for (const SoftOutline& o : outlines) {
        if (o.rect.isEmpty() || o.strokeWidth <= 0 || o.alpha <= 0) continue;
        const double half = o.strokeWidth / 2.0, margin = std::ceil(3.0 * std::max(o.sigma, 0.3));
        area = area.united(o.rect.adjusted(-half - margin, -half - margin, half + margin, half + margin));
    }
    if (area.isEmpty() || color.alpha() == 0) return;
    const double dpr = deviceRatio(painter);
    const QSize pixels = (area.size() * dpr).toSize();
    std::vector<Ring> rings;
    for (const SoftOutline& o : outlines) {
        if (o.rect.isEmpty() || o.strokeWidth <= 0 || o.alpha <= 0) continue;
        const double half = o.strokeWidth / 2.0, sigma = std::max(o.sigma, 0.3);
        const QRectF inner = o.rect.adjusted(half, half, -half, -half);
        rings.push_back({profilesOf(pixels, area.topLeft(), dpr, o.rect.adjusted(-half, -half, half, half), sigma),
                         inner.isEmpty() ? AxisProfiles{} : profilesOf(pixels, area.topLeft(), dpr, inner, sigma),
                         !inner.isEmpty(), float(o.alpha)});
    }
    drawCoverage(painter, area, dpr, color, [&](int x, int y) {
        float sum = 0;
        for (const Ring& r : rings) {
            float c = r.outer.x[std::size_t(x)] * r.outer.y[std::size_t(y)];
            if (r.hollow) c -= r.inner.x[std::size_t(x)] * r.inner.y[std::size_t(y)];
            sum += r.alpha * c;
        }
        return sum;
    });
}

void paintBlurredPill(QPainter& painter, const QRectF& rect, const QColor& color, double sigma) {
    if (color.alpha() == 0 || rect.isEmpty()) return;
    const double margin = std::ceil(3.0 * sigma);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const double r = rect.height() / 2.0;
        p.drawRoundedRect(QRectF(QPointF(margin, margin), rect.size()), r, r);
    }
    image = gaussianBlur(image, sigma * dpr, BlurEdges::transparent);
    image.setDevicePixelRatio(dpr);
    painter.drawImage(area.topLeft(), image);
}

}  // namespace torvelina
