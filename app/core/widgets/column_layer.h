#pragma once
// Shapes that hang from a curve (a spectrum's area, its line and the line's glow) written pixel by
// pixel, one device column at a time, into one picture that is then laid down whole. They change
// on every frame of the sound; filled and stroked by the painter, their antialiased spans go out to
// Qt's raster thread pool in small batches, and the hand-overs cost more than the drawing.

#include <QColor>
#include <QImage>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina {

// A colour with `alpha` (0..1) as a premultiplied ARGB32 pixel.
inline quint32 premultipliedPixel(const QColor& colour, double alpha);
// `top` laid over `under`, both premultiplied.
inline quint32 pixelOver(quint32 top, quint32 under);
// A premultiplied pixel with every channel times `k` (0..1).
inline quint32 pixelScaled(quint32 pixel, double k);
// The premultiplied pixel `t` (0..1) of the way from `from` to `to`, as a gradient mixes its stops.
inline quint32 pixelMix(quint32 from, quint32 to, double t);

// A curve known at the centre of every column of a layer: its height in device pixels from the
// layer's top, and the factor that turns a distance down the column into one across the curve.
struct ColumnCurve {
    std::vector<double> y;
    std::vector<double> across;
};
// The polyline through `points` (device pixels, x rising) at each of `columns` columns; columns
// beyond its ends take the end's height.
inline ColumnCurve columnCurve(const std::vector<QPointF>& points, int columns);

// How a line's glow falls off across it: a line `halfWidth` to each side blurred by a Gaussian of
// `sigma`, both in device pixels. Coverage 0..1 by the distance from the line's middle.
class GlowProfile {
public:
    GlowProfile(double halfWidth, double sigma);
    double reach() const { return reach_; }
    double at(double distance) const {
        const std::size_t i = std::size_t(distance * kStepsPerPixel);
        return i < table_.size() ? table_[i] : 0.0;
    }

private:
    static constexpr double kStepsPerPixel = 4.0;
    std::vector<float> table_;
    double reach_ = 0.0;
};

class ColumnLayer {
public:
    // Starts a frame `pixels` large with every pixel `fill` (premultiplied). The buffer is kept
    // from frame to frame while the size stays.
    void begin(QSize pixels, double devicePixelRatio, quint32 fill = 0);
    const QImage& image() const { return image_; }
    int columns() const { return image_.width(); }
    int rows() const { return image_.height(); }

    // The area below `curve` down to the bottom, antialiased along the curve; `colour(x, row)`
    // gives each pixel's premultiplied colour.
    template <class Colour>
    void fillBelow(const ColumnCurve& curve, Colour colour);
    // A line along `curve`, `halfWidth` device pixels to each side, antialiased.
    template <class Colour>
    void strokeAlong(const ColumnCurve& curve, double halfWidth, Colour colour);
    // The glow of a line along `curve`.
    template <class Colour>
    void glowAlong(const ColumnCurve& curve, const GlowProfile& glow, Colour colour);
    // Clears what lies outside the layer's rectangle with corners rounded by `radius` device
    // pixels, antialiased: a clip of everything written.
    void roundCorners(double radius);

private:
    quint32& at(int x, int row) { return bits_[std::size_t(row) * stride_ + std::size_t(x)]; }
    // Visits the rows of column `x` within `reach` device pixels across the curve, with the
    // distance across.
    template <class Visit>
    void acrossCurve(const ColumnCurve& curve, int x, double reach, Visit visit);

    QImage image_;
    quint32* bits_ = nullptr;
    std::size_t stride_ = 0;
};

template <class Colour>
void ColumnLayer::fillBelow(const ColumnCurve& curve, Colour colour) {
    // Row by row: the rows of the picture lie in memory one after another.
    const int w = std::min(columns(), int(curve.y.size())), h = rows();
    const double* y = curve.y.data();
    for (int r = 0; r < h; ++r) {
        quint32* line = &at(0, r);
        for (int x = 0; x < w; ++x) {
            const double covered = r + 1.0 - y[x];
            if (covered <= 0.0) continue;
            quint32 top = colour(x, r);
            if (covered < 1.0) top = pixelScaled(top, covered);
            line[x] = pixelOver(top, line[x]);
        }
    }
}

template <class Visit>
void ColumnLayer::acrossCurve(const ColumnCurve& curve, int x, double reach, Visit visit) {
    const double y = curve.y[std::size_t(x)], across = curve.across[std::size_t(x)];
    const double down = reach / across;  // a steep stretch reaches further down its column
    const int first = std::clamp(int(std::floor(y - down)), 0, rows());
    const int last = std::clamp(int(std::ceil(y + down)), 0, rows());
    for (int r = first; r < last; ++r) {
        const double distance = std::abs(r + 0.5 - y) * across;
        if (distance < reach) visit(r, distance);
    }
}

template <class Colour>
void ColumnLayer::strokeAlong(const ColumnCurve& curve, double halfWidth, Colour colour) {
    const int w = std::min(columns(), int(curve.y.size()));
    for (int x = 0; x < w; ++x) {
        acrossCurve(curve, x, halfWidth + 0.5, [&](int r, double distance) {
            const double covered = std::min(1.0, halfWidth + 0.5 - distance);
            at(x, r) = pixelOver(pixelScaled(colour(x, r), covered), at(x, r));
        });
    }
}

template <class Colour>
void ColumnLayer::glowAlong(const ColumnCurve& curve, const GlowProfile& glow, Colour colour) {
    const int w = std::min(columns(), int(curve.y.size()));
    for (int x = 0; x < w; ++x) {
        acrossCurve(curve, x, glow.reach(), [&](int r, double distance) {
            const double strength = glow.at(distance);
            if (strength > 0.0) at(x, r) = pixelOver(pixelScaled(colour(x, r), strength), at(x, r));
        });
    }
}

inline quint32 premultipliedPixel(const QColor& colour, double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0) * colour.alphaF();
    return (quint32(std::lround(255 * a)) << 24) | (quint32(std::lround(colour.red() * a)) << 16) |
           (quint32(std::lround(colour.green() * a)) << 8) | quint32(std::lround(colour.blue() * a));
}

inline quint32 pixelOver(quint32 top, quint32 under) {
    // Two channels at a time, each times keep / 255 rounded. A premultiplied channel never
    // exceeds its alpha, so the sum stays within its byte.
    const quint32 keep = 255 - (top >> 24);
    quint32 rb = (under & 0x00FF00FF) * keep + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    quint32 ag = ((under >> 8) & 0x00FF00FF) * keep + 0x00800080;
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return top + rb + ag;
}

inline quint32 pixelScaled(quint32 pixel, double k) {
    const quint32 m = quint32(std::clamp(k, 0.0, 1.0) * 256 + 0.5);
    return ((((pixel & 0x00FF00FF) * m) >> 8) & 0x00FF00FF) | ((((pixel >> 8) & 0x00FF00FF) * m) & 0xFF00FF00);
}

inline quint32 pixelMix(quint32 from, quint32 to, double t) {
    const double k = std::clamp(t, 0.0, 1.0);
    quint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        out |= quint32(std::lround(a + (b - a) * k)) << shift;
    }
    return out;
}

inline ColumnCurve columnCurve(const std::vector<QPointF>& points, int columns) {
    ColumnCurve curve;
    if (columns <= 0 || points.empty()) return curve;
    curve.y.resize(std::size_t(columns));
    std::size_t segment = 0;
    for (int x = 0; x < columns; ++x) {
        const double at = x + 0.5;
        while (segment + 1 < points.size() && points[segment + 1].x() < at) ++segment;
        const QPointF& a = points[segment];
        const QPointF& b = points[std::min(segment + 1, points.size() - 1)];
        if (at <= a.x() || b.x() <= a.x()) {
            curve.y[std::size_t(x)] = at <= a.x() ? a.y() : b.y();
            continue;
        }
        const double t = std::min(1.0, (at - a.x()) / (b.x() - a.x()));
        curve.y[std::size_t(x)] = a.y() + (b.y() - a.y()) * t;
    }
    curve.across.resize(std::size_t(columns));
    for (int x = 0; x < columns; ++x) {
        const std::size_t before = std::size_t(std::max(x - 1, 0)), after = std::size_t(std::min(x + 1, columns - 1));
        const double slope = after > before ? (curve.y[after] - curve.y[before]) / double(after - before) : 0.0;
        curve.across[std::size_t(x)] = 1.0 / std::sqrt(1.0 + slope * slope);
    }
    return curve;
}

inline GlowProfile::GlowProfile(double halfWidth, double sigma) {
    reach_ = halfWidth + 3.0 * std::max(sigma, 0.01);
    const double k = 1.0 / (std::max(sigma, 0.01) * std::sqrt(2.0));
    table_.resize(std::size_t(std::ceil(reach_ * kStepsPerPixel)) + 1);
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const double d = double(i) / kStepsPerPixel;
        table_[i] = float(0.5 * (std::erf((d + halfWidth) * k) - std::erf((d - halfWidth) * k)));
    }
}

inline void ColumnLayer::begin(QSize pixels, double devicePixelRatio, quint32 fill) {
    if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(devicePixelRatio);
    bits_ = reinterpret_cast<quint32*>(image_.bits());
    stride_ = std::size_t(image_.bytesPerLine() / 4);
    for (int r = 0; r < rows(); ++r) std::fill_n(&at(0, r), columns(), fill);
}

inline void ColumnLayer::roundCorners(double radius) {
    const int w = columns(), h = rows();
    const double rad = std::min({radius, w / 2.0, h / 2.0});
    if (rad <= 0.0) return;
    const int reach = int(std::ceil(rad));
    for (int r = 0; r < std::min(reach, h); ++r) {
        for (int c = 0; c < std::min(reach, w); ++c) {
            // The pixel's distance from the corner circle's centre, the same at all four corners.
            const double dx = rad - (c + 0.5), dy = rad - (r + 0.5);
            if (dx <= 0.0 || dy <= 0.0) continue;
            const double covered = std::clamp(rad + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            if (covered >= 1.0) continue;
            for (auto [x, row] : {std::pair{c, r}, {w - 1 - c, r}, {c, h - 1 - r}, {w - 1 - c, h - 1 - r}})
                at(x, row) = pixelScaled(at(x, row), covered);
        }
    }
}

}  // namespace torvelina
