/*
 * Computes the pictures of three visual fields in plain CPU loops and blends them onto a widget. A
 * renderer starts from a black image, clamps its inputs, returns early when nothing would shine,
 * and otherwise fills the rows: two look their colours up by distance from a centre, the third
 * works from a brightness per column. renderFieldPicture checks the count of floats and picks the
 * renderer, and screenFieldPicture lays the result down. Nothing is kept between calls, so the
 * same floats give the same picture.
 */
#include "app/features/eq/presentation/widgets/field_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Adding 0.5 rounds to the nearest step: 0.5 gives int(128.0) = 128. The clamp lets sums above 1
// saturate.
inline int fieldChannel(double v) { return int(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }
inline QRgb fieldRgb(double r, double g, double b) { return qRgb(fieldChannel(r), fieldChannel(g), fieldChannel(b)); }
// Non-finite values become 0 here, because std::clamp passes NaN through and it would spread into
// the sums that follow.
inline double fieldUnit(float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; }

QImage blankFieldPicture(float width, float height) {
    // Format_RGB32 keeps each pixel as one QRgb, which lets the renderers write rows through a
    // QRgb pointer.
    QImage image(fieldPictureSize(width, height), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The gravity and reverb pictures are round: within one frame a pixel's colour depends on its
// distance from the centre alone, so the colours are worked out once per small step of distance
// (a quarter of a pixel's side, `side` being the picture's longer side in units of distance)
// and each pixel looks its own up.
class RadialColours {
public:
    // `reach` is the largest distance that will be looked up. A reach of 1.25 on a side of 100
    // gives 1.25 * 100 * 4 = 500 steps; the bounds keep at least 64 steps for tiny pictures and
    // cap the table at 8192 for large ones.
    template <class Colour>
    RadialColours(double reach, int side, Colour colour)
        : steps_(std::clamp(int(std::ceil(reach * side * 4)), 64, 8192)),
          table_(std::size_t(steps_)),
          scale_((steps_ - 1) / std::max(reach, 1e-9)) {
        // Entry i holds the colour at distance i / scale_, so the last entry falls on `reach`
        // itself.
        for (int i = 0; i < steps_; ++i) table_[std::size_t(i)] = colour(i / scale_);
    }
    // Takes the nearest entry; the clamp keeps a distance that rounds past `reach` inside the
    // table.
    QRgb at(double distance) const {
        return table_[std::size_t(std::clamp(int(distance * scale_ + 0.5), 0, steps_ - 1))];
    }

private:
    // Declared first because the table and the scale are initialised from it.
    int steps_;
    std::vector<QRgb> table_;
    double scale_;
};

}  // namespace

QSize fieldPictureSize(double width, double height) {
    // A width of 1001 gives ceil(250.25) = 251. Zero, negative and non-finite sizes give 1, so the
    // renderers can divide by either side.
    const auto side = [](double v) { return std::max(1, int(std::ceil((std::isfinite(v) ? v : 0.0) / kFieldPictureDivisor))); };
    return {side(width), side(height)};
}

QImage renderGravityPicture(const std::array<float, 6>& u) {
    QImage image = blankFieldPicture(u[0], u[1]);
    const int w = image.width(), h = image.height();
    const double phase = std::isfinite(u[2]) ? u[2] : 0.0;
    const double amount = fieldUnit(u[3]), bass = fieldUnit(u[4]), pulse = fieldUnit(u[5]);
    // With amount 1, bass 0.5 and pulse 0 this is 0.18 + 0.31 = 0.49, and the ring frequency below
    // is 13.
    const double strength = amount * (0.18 + 0.62 * bass + 0.35 * pulse);
    if (strength <= 0.0) return image;
    const double aspect = double(w) / double(h);
    // Rings rise from a well below the bottom edge; the bass deepens them and a pulse widens them.
    const double frequency = 15.0 - 4.0 * bass;
    // The centre lies at 1.18 picture heights from the top, so the top corners are farthest away
    // and set the reach.
    const RadialColours colours(std::hypot(0.5 * aspect * 0.62, 1.18), std::max(w, h), [&](double d) {
        // A crest sits where d * frequency equals phase * 5.2, so the rings move outward as the
        // phase grows. Cubing the wave below narrows the bright bands.
        const double wave = 0.5 + 0.5 * std::cos(d * frequency - phase * 5.2);
        const double falloff = std::exp(-d * (1.9 - 0.7 * pulse));
        const double lum = strength * wave * wave * wave * falloff;
        return fieldRgb(lum * 1.0, lum * 0.6, lum * 0.2);
    });
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double dy = (y + 0.5) / h - 1.18;
        for (int x = 0; x < w; ++x) {
            const double dx = ((x + 0.5) / w - 0.5) * aspect * 0.62;
            row[x] = colours.at(std::sqrt(dx * dx + dy * dy));
        }
    }
    return image;
}

QImage renderReverbPicture(const std::array<float, 13>& u) {
    QImage image = blankFieldPicture(u[0], u[1]);
    const int w = image.width(), h = image.height();
    const double phase = std::isfinite(u[2]) ? u[2] : 0.0;
    const double amount = fieldUnit(u[3]), energy = fieldUnit(u[4]), transient = fieldUnit(u[5]);
    const double low = fieldUnit(u[6]), mid = fieldUnit(u[7]), high = fieldUnit(u[8]);
    const double room = fieldUnit(u[9]), damping = fieldUnit(u[10]), spread = fieldUnit(u[11]);
    const bool live = u[12] > 0.5f;
    // With amount and energy 1 and no transient this is 0.75 while live and 0.5625 otherwise.
    const double strength = amount * (0.1 + 0.65 * energy + 0.4 * transient) * (live ? 1.0 : 0.75);
    if (strength <= 0.0) return image;
    const double aspect = double(w) / double(h);
    // Three bubbles' rims drift outward and fade; the colour of each rim shifts with the bands.
    struct Rim {
        double radius, weight;
    };
    std::array<Rim, 3> rims{};
    for (int k = 0; k < 3; ++k) {
        // The rims run a third of a cycle apart: at phase 0 their t is 0, 1/3 and 2/3 and their
        // weights are 1, 0.44 and 0.11. The weight nears 0 as t nears 1, so a rim has faded before
        // fmod sends it back to radius 0.08.
        const double t = std::fmod(phase * 0.22 + k / 3.0, 1.0);
        rims[std::size_t(k)] = {0.08 + t * (0.55 + 0.45 * room), (1.0 - t) * (1.0 - t)};
    }
    // More damping sharpens the rims: without a transient this goes from 0.07 at damping 0 to 0.02
    // at damping 1. It stays above 0, as the rims' distances are divided by it.
    const double thickness = 0.02 + 0.05 * (1.0 - damping) + 0.03 * transient;
    const double stretch = 0.55 + 0.45 * spread;
    const RadialColours colours(std::hypot(0.5 * aspect * stretch, 0.55), std::max(w, h), [&](double r) {
        double lum = 0.0;
        for (const Rim& rim : rims) {
            const double e = (r - rim.radius) / thickness;
            lum += rim.weight * std::exp(-e * e);
        }
        const double haze = 0.25 * std::exp(-r * 2.6) * energy;
        // The channels read this about a third of a turn apart, so the colour cycles with
        // distance, and each band sets how far its own channel swings.
        const double hue = r * 2.4 + phase * 0.1;
        const double cr = 0.55 + 0.45 * std::cos(kTwoPi * (hue + 0.0)) * (0.4 + 0.6 * low);
        const double cg = 0.55 + 0.45 * std::cos(kTwoPi * (hue + 0.33)) * (0.4 + 0.6 * mid);
        const double cb = 0.65 + 0.35 * std::cos(kTwoPi * (hue + 0.67)) * (0.4 + 0.6 * high);
        const double v = strength * (lum + haze);
        return fieldRgb(v * cr, v * cg, v * cb);
    });
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double dy = (y + 0.5) / h - 0.55;
        for (int x = 0; x < w; ++x) {
            const double dx = ((x + 0.5) / w - 0.5) * aspect * stretch;
            row[x] = colours.at(std::sqrt(dx * dx + dy * dy));
        }
    }
    return image;
}

QImage renderCrystalLightPicture(const std::array<float, 25>& u) {
    QImage image = blankFieldPicture(u[0], u[1]);
    const int w = image.width(), h = image.height();
    const double time = std::isfinite(u[2]) ? u[2] : 0.0;
    const double amount = fieldUnit(u[3]);
    if (amount <= 0.0) return image;
    // Each column takes the band under it; the light hangs from the top as icy shafts that
    // shimmer with time.
    std::vector<double> column(static_cast<std::size_t>(w), 0.0);
    // The 21 bands span 20 intervals across the width: in a picture 100 wide, column 52 gives at =
    // 10.5 and so the mean of u[14] and u[15].
    for (int x = 0; x < w; ++x) {
        const double at = (x + 0.5) / w * 20.0;
        const int lo = std::clamp(int(std::floor(at)), 0, 20), hi = std::min(lo + 1, 20);
        const double f = at - lo;
        const double band = fieldUnit(u[std::size_t(4 + lo)]) * (1 - f) + fieldUnit(u[std::size_t(4 + hi)]) * f;
        const double shimmer = 0.75 + 0.25 * std::sin(x * 0.9 + time * 3.1) * std::sin(x * 0.37 - time * 1.7);
        // The exponent below 1 lifts small amounts: 0.5 becomes about 0.61.
        column[std::size_t(x)] = band * shimmer * std::pow(amount, 0.72);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = (y + 0.5) / h;
        for (int x = 0; x < w; ++x) {
            const double c = column[std::size_t(x)];
            // A strong column is both brighter and longer: at c = 1 the light falls by a factor of
            // e^-1.6 over the full height, while near c = 0 it decays five times as fast.
            const double reach = 0.2 + 0.8 * c;
            const double lum = c * std::exp(-v / std::max(reach, 0.05) * 1.6);
            row[x] = fieldRgb(lum * 0.62, lum * 0.86, lum * 1.0);
        }
    }
    return image;
}

namespace {

template <std::size_t N>
std::array<float, N> fieldUniformArray(std::span<const float> uniforms) {
    // The copy takes as many values as the span holds, so the count has to be checked before;
    // renderFieldPicture does that.
    std::array<float, N> out{};
    std::copy(uniforms.begin(), uniforms.end(), out.begin());
    return out;
}

}  // namespace

QImage renderFieldPicture(FieldProgram program, std::span<const float> uniforms) {
    if (uniforms.size() != fieldUniformCount(program)) return {};
    switch (program) {
        case FieldProgram::crystalLight:
            return renderCrystalLightPicture(fieldUniformArray<25>(uniforms));
        case FieldProgram::gravity:
            return renderGravityPicture(fieldUniformArray<6>(uniforms));
        case FieldProgram::reverb:
            return renderReverbPicture(fieldUniformArray<13>(uniforms));
    }
    return {};
}

void screenFieldPicture(QPainter& p, const QRectF& area, const QImage& picture) {
    if (picture.isNull() || area.isEmpty()) return;
    // Keeps the clip and the blend mode from leaking into the caller's later painting. An opacity
    // the caller has set still applies.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A CPU picture is stretched about four times each way, and smoothing hides its pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(area, kFieldCornerRadius, kFieldCornerRadius);
    p.setClipPath(clip);
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.drawImage(area, picture);
    p.restore();
}

double fieldPictureLuminance(const QImage& picture) {
    if (picture.isNull()) return 0.0;
    // Brings pictures of other formats to the layout that the QRgb rows below rely on.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            sum += (0.2126 * qRed(row[x]) + 0.7152 * qGreen(row[x]) + 0.0722 * qBlue(row[x])) / 255.0;
    }
    return sum / (double(rgb.width()) * rgb.height());
}

}  // namespace torvelina
