#pragma once
// What the crystal (treble) visuals read of a log spectrum: the treble energy that lights the
// crystal light, and the 21 samples the crystal light field moves with.

#include <QList>

namespace torvelina {

inline constexpr int kCrystalBandCount = 21;

// The root mean square of the 4..16 kHz part, clamped to 0..1 (points 147..185 of 192); values
// that are not finite count as 0.
double crystalBandEnergyFromLogSpectrum(const QList<double>& logSpectrum);

// 21 values in 0..1: one sample at 20 Hz, then from 1019 Hz to 20 kHz in steps of 999 Hz, each
// times `scale` (clamped to 0..1; 0 when not finite). Empty for an empty spectrum.
QList<double> crystalDiscoteqSpectrumFromLogSpectrum(const QList<double>& logSpectrum, double scale);

// Some value is finite and above 0.006.
bool crystalDiscoteqHasSignal(const QList<double>& values);

}  // namespace torvelina
