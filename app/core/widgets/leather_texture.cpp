/*
 * Renders the texture into a transparent image: speckles are blended straight into the pixels,
 * then creases are drawn over them with a painter. Both take their numbers from one generator in a
 * fixed sequence, so adding, dropping or reordering a draw changes everything after it. Painting
 * onto a device renders at that device's pixel ratio first and then draws the image.
 */
#include "app/core/widgets/leather_texture.h"

#include "app/core/utils/seeded_random.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

int leatherSpeckleCount(double width, double height) {
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes.
    if (!(width > 0) || !(height > 0)) return 0;
    return int(std::floor(width * height * 0.008));
}

namespace {

// Blends a small disc into a premultiplied image. The disc's ink (its area times its opacity)
// is spread over the pixels it touches, weighted by how close each is to the edge: for dots
// of one or two pixels this looks the same as an anti-aliased ellipse at a small part of the
// cost, and there are thousands of them.
void blendDot(QImage& image, double cx, double cy, double radius, QRgb rgb, double opacity) {
    if (opacity <= 0) return;
    // Pixel centres lie at half coordinates, hence the 0.5. The box is clipped to the image, and a
    // disc wholly outside leaves it empty.
    const int x0 = std::max(0, int(std::floor(cx - radius - 0.5)));
    const int y0 = std::max(0, int(std::floor(cy - radius - 0.5)));
    const int x1 = std::min(image.width() - 1, int(std::ceil(cx + radius - 0.5)));
    const int y1 = std::min(image.height() - 1, int(std::ceil(cy + radius - 0.5)));
    if (x0 > x1 || y0 > y1) return;
    // Both loops stop at 12 rows and columns to stay inside this array, and must share that limit
    // so that only weights already set are read.
    double weights[12][12];
    double total = 0;
    for (int y = y0; y <= y1 && y - y0 < 12; ++y) {
        for (int x = x0; x <= x1 && x - x0 < 12; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double w = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            weights[y - y0][x - x0] = w;
            total += w;
        }
    }
    if (total <= 0) return;
    // A disc of radius 0.5 on a pixel's centre gives that pixel weight 1 and its neighbours 0, so
    // ink is pi x 0.25 = 0.785 and the pixel gets 0.785 of the opacity.
    const double ink = std::min(1.0, std::numbers::pi * radius * radius / total);
    const double red = qRed(rgb), green = qGreen(rgb), blue = qBlue(rgb);
    for (int y = y0; y <= y1 && y - y0 < 12; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = x0; x <= x1 && x - x0 < 12; ++x) {
            const double a = std::min(1.0, weights[y - y0][x - x0] * ink) * opacity;
            if (a <= 0) continue;
            const QRgb d = line[x];
            const double keep = 1.0 - a;
            // Source-over on premultiplied values: the ink is scaled by its alpha, the existing
            // pixel only by what remains. Adding 0.5 rounds instead of truncating.
            line[x] = qRgba(int(red * a + qRed(d) * keep + 0.5), int(green * a + qGreen(d) * keep + 0.5),
                            int(blue * a + qBlue(d) * keep + 0.5), int(255.0 * a + qAlpha(d) * keep + 0.5));
        }
    }
}

// The speckles into `image` (premultiplied, at `dpr`), then the creases with a painter.
void drawTexture(QImage& image, QSizeF size, double intensity, double dpr) {
    SeededRandom random(42);
    const double w = size.width();
    const double h = size.height();
    const QRgb colours[2] = {0xFF5A2D0C, 0xFF8B4513};
    const int speckles = leatherSpeckleCount(w, h);
    for (int i = 0; i < speckles; ++i) {
        const double x = random.nextDouble() * w;
        const double y = random.nextDouble() * h;
        const double opacity = random.nextDouble() * intensity;
        const double radius = random.nextDouble() * 1.2 + 0.3;
        const QRgb colour = colours[random.nextBool() ? 1 : 0];
        // blendDot works in raw pixels, so units are scaled here; the painter below scales by the
        // image's own ratio.
        blendDot(image, x * dpr, y * dpr, radius * dpr, colour, std::clamp(opacity, 0.0, 1.0));
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor crease = QColor::fromRgba(colours[1]);
    crease.setAlphaF(0.018f);
    for (int i = 0; i < kLeatherCreaseCount; ++i) {
        const double x = random.nextDouble() * w;
        const double y = random.nextDouble() * h;
        const double length = random.nextDouble() * 40 + 10;
        const double angle = random.nextDouble() * std::numbers::pi;
        const double lineWidth = random.nextDouble() * 0.5 + 0.1;
        painter.setPen(QPen(crease, lineWidth));
        painter.drawLine(QLineF(x, y, x + std::cos(angle) * length, y + std::sin(angle) * length));
    }
}

}  // namespace

void paintLeatherTexture(QPainter& painter, QSizeF size, double intensity) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(QPointF(0, 0), renderLeatherTexture(size, intensity, dpr));
}

QImage renderLeatherTexture(QSizeF size, double intensity, double devicePixelRatio) {
    const QSize pixels = (size * devicePixelRatio).toSize();
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // New image memory is uninitialised, and blending reads what is already there.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    drawTexture(image, size, intensity, devicePixelRatio);
    return image;
}

}  // namespace torvelina
