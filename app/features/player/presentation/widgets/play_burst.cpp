/*
 * Draws one frame of the burst as a function of the progress t, so frames may be painted in any
 * order or skipped. The glow goes down first, the rings over it and the particles on top, each
 * with its own fade and cut-off. The only thing kept between frames is the soft dot sprite, made
 * again when the colour changes.
 */
#include "app/features/player/presentation/widgets/play_burst.h"

#include "app/core/utils/seeded_random.h"
#include "app/features/player/presentation/widgets/player_colors.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::player {

// 1 - (1 - x)³: fast at first, slow at the end. Halfway, x = 0.5 gives 1 - 0.125 = 0.875; input
// outside 0..1 is clamped.
double burstEaseOut(double x) {
    const double inverse = 1 - std::clamp(x, 0.0, 1.0);
    return 1 - inverse * inverse * inverse;
}

void PlayBurst::paint(QPainter& painter, QPointF centre, double t, const QColor& color) {
    if (t <= 0 || t >= 1) return;
    // The steps below change pen, brush and opacity freely; restore gives the caller's back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawGlowPulse(painter, centre, t, color);
    drawExpandingRings(painter, centre, t, color);
    drawParticles(painter, centre, t, color);
    painter.restore();
}

void PlayBurst::drawGlowPulse(QPainter& painter, QPointF centre, double t, const QColor& color) {
    if (t > 0.6) return;
    const double u = t / 0.6;
    // Strength climbs to its peak of 0.6 at u = 0.3 (t = 0.18), then falls to 0 at u = 1 (t =
    // 0.6). At the peak the centre has an opacity of 0.8 * 0.6 = 0.48.
    const double k = (u < 0.3 ? u / 0.3 : 1 - (u - 0.3) / 0.7) * 0.6;
    if (k < 0.01) return;
    const double radius = 118 + 40 * u;
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, atOpacity(color, 0.8 * k));
    glow.setColorAt(0.3, atOpacity(color, 0.35 * k));
    glow.setColorAt(0.6, atOpacity(color, 0.1 * k));
    glow.setColorAt(1, atOpacity(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
}

void PlayBurst::drawExpandingRings(QPainter& painter, QPointF centre, double t, const QColor& color) {
    // Clears the brush the glow may have left, which would fill the rings.
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double delay = 0.12 * i;
        // Dividing by the time left lets the late rings finish at t = 1 too: at t = 0.5 the three
        // stand at 0.5, 0.43 and 0.34.
        const double raw = std::clamp((t - delay) / (1 - delay), 0.0, 1.0);
        // A ring still waiting would otherwise show at radius 38 in full strength, since g is
        // largest at f = 0.
        if (raw == 0) continue;
        const double f = burstEaseOut(raw);
        const double g = 0.6 * (1 - f);
        if (g < 0.01) continue;
        const double radius = 38 + 180 * f;
        // The soft ring: a blurred stroke is a wide one whose edges fade, drawn as three widening
        // strokes of falling strength around the line.
        const double width = (5 + 1.5 * i) * (1 - 0.5 * f);
        const double sigma = 6 + 8 * f;
        for (int layer = 0; layer < 3; ++layer) {
            // For the first ring at its start the strokes are 9.8, 14.6 and 19.4 wide; they
            // overlap most near the line, so the light is strongest there.
            const double spread = width + sigma * (layer + 1) * 0.8;
            painter.setPen(QPen(atOpacity(color, 0.4 * g / (layer + 2)), spread));
            painter.drawEllipse(centre, radius, radius);
        }
        painter.setPen(QPen(atOpacity(color, 0.8 * g), 1.5 * (1 - 0.4 * f)));
        painter.drawEllipse(centre, radius, radius);
    }
}

void PlayBurst::drawParticles(QPainter& painter, QPointF centre, double t, const QColor& color) {
    if (t > 0.9) return;
    const QImage& dot = softDot(color);
    SeededRandom random(42);
    for (int i = 0; i < 16; ++i) {
        // All three numbers are drawn for every particle, so each keeps its own.
        const double theta = 2 * std::numbers::pi * random.nextDouble();
        const double speed = 0.6 + 0.6 * random.nextDouble();
        const double size = 2 + 2 * random.nextDouble();
        // Speed scales progress, so a particle at speed 1.2 ends its flight at t = 0.75.
        const double p = std::clamp((t / 0.9) * speed, 0.0, 1.0);
        const double e = burstEaseOut(p);
        const double o = 0.7 * (1 - p);
        if (o < 0.02) continue;
        const QPointF direction(std::cos(theta), std::sin(theta));
        const double v = 38 + 150 * e;
        const QPointF tip = centre + direction * v;
        // The streak grows with the flight: at e = 0.5 it runs from 103 to 113 out from the
        // centre.
        const QPointF tail = centre + direction * (v - 20 * e);
        // Streak: a line of the blurred width.
        QPen streak(atOpacity(color, 0.3 * o), 0.8 * size + size);
        streak.setCapStyle(Qt::RoundCap);
        painter.setPen(streak);
        painter.drawLine(tail, tip);
        // Glow dot from the blurred sprite.
        const double glowRadius = 2.5 * size + 2 * size;
        // The sprite is stored at full strength, so the painter's opacity fades it; it goes back
        // to 1 because the core's colour carries its own opacity.
        painter.setOpacity(0.2 * o);
        painter.drawImage(QRectF(tip.x() - glowRadius, tip.y() - glowRadius, 2 * glowRadius, 2 * glowRadius),
                          dot);
        painter.setOpacity(1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(atOpacity(color, o));
        painter.drawEllipse(tip, 0.7 * size, 0.7 * size);
    }
}

const QImage& PlayBurst::softDot(const QColor& color) {
    // The key leaves out alpha, which is sound because atOpacity replaces the colour's own. The
    // returned reference shows the new colour after a later call with another one.
    if (softDot_.isNull() || softDotColor_ != color.rgb()) {
        constexpr int kSide = 64;
        softDot_ = QImage(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        softDot_.fill(Qt::transparent);
        QPainter p(&softDot_);
        QRadialGradient fall(QPointF(kSide / 2.0, kSide / 2.0), kSide / 2.0);
        // A Gaussian's fall-off, sampled.
        for (int step = 0; step <= 8; ++step) {
            // The fall-off gives about 0.32 halfway out and 0.01 at the rim, so no edge shows.
            const double x = step / 8.0;
            fall.setColorAt(x, atOpacity(color, std::exp(-4.5 * x * x)));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fall);
        p.drawEllipse(QRectF(0, 0, kSide, kSide));
        softDotColor_ = color.rgb();
    }
    return softDot_;
}

}  // namespace torvelina::player
