#pragma once
// What the effect overlays of the free-curve graph show, as values: the dynamic EQ's bands (a
// stand-by band without engine data) with their present cuts and its label, the compressor's
// label, the percentage labels, and the bass and crystal energies read from the live spectrum.
// Free of widgets, so every equalizer graph can share them.

#include "app/features/eq/presentation/widgets/fluid_eq_paint_inputs.h"
#include "app/features/eq/presentation/widgets/wideband_compressor_visual.h"

#include <QList>
#include <QString>

#include <utility>

namespace torvelina::fluid_eq {

struct DynamicEqOverlayBand {
    double frequencyHz = 3200.0;  // 20..20000
    double quality = 1.4;         // 0.1..18
    double maximumCutDb = 0.0;    // |cut| within 0..6
    double appliedGainDb = 0.0;   // within -maximumCutDb..0
    double detectorLevelDb = -120.0;
    double thresholdDb = -120.0;
    double rawAppliedGainDb = 0.0;  // as the engine reports it (the marker limits it itself)
    bool isLearning = false;

    bool cutting() const { return appliedGainDb < -0.005; }  // its own curve is drawn
    bool active() const { return appliedGainDb < -0.01; }    // counted in the label
};

// The engine's bands, or the stand-by band of the settings when it reports none.
QList<DynamicEqOverlayBand> dynamicEqOverlayBands(const FluidEqPaintInputs& inputs);
// "DYN n · ARMED", or "DYN n · ACTIVE k · -3.00 dB" with the deepest cut.
QString dynamicEqLabel(const QList<DynamicEqOverlayBand>& bands);
bool compressorReducing(const WidebandCompressorVisualState& state);
// "COMP -3.00 dB  ·  TARGET -4.00" while reducing, else "COMP ARMED".
QString compressorLabel(const WidebandCompressorVisualState& state);
// An effect amount: 0 when not finite, else limited to 0..1.
double effectAmount(double amount);
// The prefix and the amount as a whole percentage: "ZIDIZOV 1%".
QString percentLabel(const QString& prefix, double amount);

// The index ranges [first, end) of the spectrum that the bass and crystal energies average.
std::pair<int, int> bassEnergyRange(int count);
std::pair<int, int> crystalEnergyRange(int count);
// Means of v^1.25 (bass) and v^1.35 (crystal) over their ranges, raised to the flash floors.
double bassEnergy(const std::optional<QList<double>>& spectrum, double signalFlash);
double crystalEnergy(const std::optional<QList<double>>& spectrum, double crystalFlash);

}  // namespace torvelina::fluid_eq
