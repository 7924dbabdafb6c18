#pragma once
// The burst of light around the play button for one second after playback starts: a glow pulse,
// three rings that spread out and sixteen particles. The particles come from a generator seeded
// with 42 at every paint, so the burst looks the same each time and keeps no positions. Soft
// strokes are drawn from blurred sprites made once per colour and size.

#include <QColor>
#include <QImage>
#include <QPointF>

class QPainter;

namespace torvelina::player {

class PlayBurst {
public:
    // The farthest the burst reaches from the button's centre.
    static constexpr double kReach = 230;

    // Paints the burst at progress `t` (0..1) around `centre`; nothing at or outside the ends.
    void paint(QPainter& painter, QPointF centre, double t, const QColor& color);

private:
    void drawGlowPulse(QPainter& painter, QPointF centre, double t, const QColor& color);
    void drawExpandingRings(QPainter& painter, QPointF centre, double t, const QColor& color);
    void drawParticles(QPainter& painter, QPointF centre, double t, const QColor& color);
    // A soft round dot of the colour, blurred: drawn scaled for blurred dots and streak ends.
    const QImage& softDot(const QColor& color);

    QImage softDot_;
    QRgb softDotColor_ = 0;
};

// The ease-out curve of the burst (cubic).
double burstEaseOut(double x);

}  // namespace torvelina::player
