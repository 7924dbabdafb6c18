/*
 * Scatters small brown dots and faint short lines over an area to suggest leather grain. The
 * random source starts from a fixed seed on each call, so the same size and intensity give the
 * same picture and a repaint does not flicker. renderLeatherTexture() paints the same pattern into
 * a transparent image at the screen's pixel density.
 */
#include "app/shared/widgets/leather_texture.h"

#include "app/core/utils/seeded_random.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

int leatherSpeckleCount(double width, double height) {
    // Written as a negated comparison so that NaN also yields 0 and never reaches the conversion
    // to int.
    if (!(width > 0) || !(height > 0)) return 0;
    // An area of 400 by 300 gets 960 speckles.
    return int(std::floor(width * height * 0.008));
}

void paintLeatherTexture(QPainter& painter, QSizeF size, double intensity) {
    SeededRandom random(42);
    const double w = size.width();
    const double h = size.height();
    const QColor colours[2] = {QColor::fromRgba(0xFF5A2D0C), QColor::fromRgba(0xFF8B4513)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int speckles = leatherSpeckleCount(w, h);
    for (int i = 0; i < speckles; ++i) {
        // The values are drawn from one sequence, so adding, removing or reordering a draw changes
        // every speckle and crease after it.
        const double x = random.nextDouble() * w;
        const double y = random.nextDouble() * h;
        const double opacity = random.nextDouble() * intensity;
        const double radius = random.nextDouble() * 1.2 + 0.3;
        QColor c = colours[random.nextBool() ? 1 : 0];
        // The clamp matters for an intensity above 1, which could push the alpha out of range.
        c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
        painter.setBrush(c);
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
    QColor crease = colours[1];
    crease.setAlphaF(0.018f);
    for (int i = 0; i < kLeatherCreaseCount; ++i) {
        const double x = random.nextDouble() * w;
        const double y = random.nextDouble() * h;
        const double length = random.nextDouble() * 40 + 10;
        // Half a turn is enough, as a line looks the same from either end.
        const double angle = random.nextDouble() * std::numbers::pi;
        const double lineWidth = random.nextDouble() * 0.5 + 0.1;
        painter.setPen(QPen(crease, lineWidth));
        painter.drawLine(QLineF(x, y, x + std::cos(angle) * length, y + std::sin(angle) * length));
    }
    painter.restore();
}

QImage renderLeatherTexture(QSizeF size, double intensity, double devicePixelRatio) {
    const QSize pixels = (size * devicePixelRatio).toSize();
    // At least one pixel each way, because a QPainter cannot paint on a null image.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before painting starts, so the texture is laid out in logical units: the speckle count
    // follows the logical size, and a denser screen only adds detail.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    paintLeatherTexture(painter, size, intensity);
    return image;
}

}  // namespace torvelina
