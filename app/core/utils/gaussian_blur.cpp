/*
 * Blurs an image with three box filters, each run along the rows from buffer a to b and then along
 * the columns back to a, so the finished pixels end up in a. The box widths are derived from
 * sigma, and a sliding sum keeps the cost per pixel independent of them. The reduced variant
 * shrinks the source, blurs it with a proportionally smaller sigma and scales the result back up.
 */
#include "app/core/utils/gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace torvelina {

namespace {

// Widths of three box filters whose succession approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
    // For sigma 3, ideal is about 6.08, lower drops from 6 to the odd 5 and m is round(1.5) = 2,
    // giving widths 5, 5 and 7. Odd widths give each box a centre pixel.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m =
        std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i) widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One box pass over `count` pixels spaced `stride` apart, from `in` to `out`.
void boxLine(const std::uint32_t* in, std::uint32_t* out, int count, std::ptrdiff_t stride, int radius,
             BlurEdges edges) {
    const int width = 2 * radius + 1;
    std::uint32_t sum[4] = {0, 0, 0, 0};
    auto at = [&](int i) -> std::uint32_t {
        if (i < 0) return edges == BlurEdges::clamp ? in[0] : 0u;
        if (i >= count) return edges == BlurEdges::clamp ? in[(count - 1) * stride] : 0u;
        return in[i * stride];
    };
    // A sign of -1 becomes 2^32 - 1, and unsigned wraparound turns the product into a subtraction.
    auto add = [&](std::uint32_t p, int sign) {
        for (int c = 0; c < 4; ++c) sum[c] += std::uint32_t(sign) * ((p >> (8 * c)) & 0xFFu);
    };
    for (int i = -radius; i <= radius; ++i) add(at(i), 1);
    // Added before the division so that it rounds to nearest; plain truncation would darken the
    // image with each pass.
    const std::uint32_t half = std::uint32_t(width / 2);
    for (int i = 0; i < count; ++i) {
        std::uint32_t p = 0;
        for (int c = 0; c < 4; ++c) p |= ((sum[c] + half) / std::uint32_t(width)) << (8 * c);
        out[i * stride] = p;
        // Moves the window on by one pixel. The pixel that leaves is read from `in` again, so `in`
        // and `out` must not overlap.
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

}  // namespace

QImage gaussianBlur(const QImage& source, double sigmaPx, BlurEdges edges) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigmaPx < 0.5 || image.isNull()) return image;
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint32_t> a(size_t(w) * size_t(h));
    std::vector<std::uint32_t> b(a.size());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(line, line + w, a.begin() + std::ptrdiff_t(y) * w);
    }
    for (int width : boxWidths(sigmaPx)) {
        const int radius = (width - 1) / 2;
        for (int y = 0; y < h; ++y)
            boxLine(a.data() + size_t(y) * w, b.data() + size_t(y) * w, w, 1, radius, edges);
        for (int x = 0; x < w; ++x) boxLine(b.data() + x, a.data() + x, h, w, radius, edges);
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::copy(a.begin() + std::ptrdiff_t(y) * w, a.begin() + std::ptrdiff_t(y + 1) * w, line);
    }
    return image;
}

QImage gaussianBlurReduced(const QImage& source, double sigmaPx, BlurEdges edges) {
    const double factor = std::max(1.0, sigmaPx / 3.0);
    if (factor <= 1.0 || source.isNull()) return gaussianBlur(source, sigmaPx, edges);
    const QSize reduced(std::max(1, int(std::lround(source.width() / factor))),
                        std::max(1, int(std::lround(source.height() / factor))));
    const QImage small = source.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Taken from the rounded width, not from factor: sigma 15 on 640 pixels gives a width of 128
    // and a sigma of 3.
    const double sigmaSmall = sigmaPx * double(reduced.width()) / double(source.width());
    return gaussianBlur(small, sigmaSmall, edges)
        .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace torvelina
