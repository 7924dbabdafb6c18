#pragma once
// How the spectrum strip moves and what it draws: the per-frame easing of the shown bands
// towards the latest ones (fast up, slow down), the back-off after failed requests, the
// Catmull-Rom curve through the bands and the palette of each skin.

#include <QList>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <array>
#include <chrono>

namespace torvelina::player {

inline constexpr int kSpectrumBands = 32;
using SpectrumBands = std::array<double, kSpectrumBands>;

// Halvings per second of the distance to the target: rising and falling.
inline constexpr double kSpectrumRiseRate = 14.0;
inline constexpr double kSpectrumFallRate = 3.5;
// A frame later than this after the one before moves nothing: no jump after a pause.
inline constexpr double kSpectrumLongestFrameSeconds = 0.1;
// The curve's floor keeps a thin band visible when every value is 0.
inline constexpr double kSpectrumFloor = 0.045;

// Moves `shown` towards `targets` for a frame of `dtSeconds`; true when any band moved by more
// than 0.0001 (a settled strip asks for no repaint).
bool easeSpectrum(SpectrumBands& shown, const SpectrumBands& targets, double dtSeconds);

// The pause after a failure, given how many failures came before it: 1, 2, 4, 8, 8, ... s.
std::chrono::seconds spectrumBackoff(int failuresBefore);

// The points of the curve through `values` over a strip of `width` × `height`: three per gap
// between bands and one at the right edge (94 for 32 bands), `scale` times as high, moved down
// by `shift`, never below the floor.
QList<QPointF> spectrumCurvePoints(const QList<double>& values, double scale, double shift, double width,
                                   double height);

// Six colours from the low bands (left) to the high ones (right), by skin id.
std::array<QRgb, 6> spectrumPalette(const QString& skinId);
inline constexpr std::array<double, 6> kSpectrumPaletteStops{0.0, 0.15, 0.4, 0.6, 0.85, 1.0};

}  // namespace torvelina::player
