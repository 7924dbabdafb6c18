#pragma once
// The log spectrum every equalizer visual is fed with: 192 values in 0..1, point i standing for
// 20 * 1000^(i/192) .. 20 * 1000^((i+1)/192) Hz (64 points a decade from 20 Hz to 20 kHz), 0 being
// silence. The engine's spectrum has this shape; the decoder's 128 bands are resampled to it.

#include <QList>

namespace torvelina {

inline constexpr int kLogSpectrumPoints = 192;
// Values at or below this count as silence.
inline constexpr double kSpectrumEnergyFloor = 0.0005;

// The point of a frequency, clamped to 0..191.
int logSpectrumPointOf(double frequencyHz);

// At least one value above the silence floor.
bool hasSpectrumEnergy(const QList<double>& values);

// 192 points from `values` read as spanning the same range: linear in the index, the first and
// last points equal to the first and last values. Empty stays empty.
QList<double> resampleLogSpectrum(const QList<double>& values);

// The root mean square of the spectrum, clamped to 0..1; 0 for an empty list.
double spectrumAggregateLevel(const QList<double>& spectrum);

// The root mean square of the points covering lowerHz..upperHz (point k covering positions k/N to
// (k+1)/N of the axis), each read as a level; 0 for an empty list.
double logBandEnergy(const QList<double>& spectrum, double lowerHz, double upperHz);

// A level, an amount or a spectrum value: 0 when not finite, else clamped to 0..1.
double levelUnit(double value);

// 192 zeros: a spectrum at rest.
QList<double> restingLogSpectrum();

}  // namespace torvelina
