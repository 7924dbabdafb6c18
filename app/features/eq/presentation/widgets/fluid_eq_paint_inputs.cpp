/*
 * Decides whether two sets of graph inputs would draw the same picture, by comparing numbers first
 * and then flags and lists.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_paint_inputs.h"

#include <cmath>

namespace torvelina {

namespace {

// A NaN on either side counts as a change, so a broken value is never mistaken for a steady one.
bool sameNumber(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

}  // namespace

// Because of the NaN rule, inputs holding a NaN in one of these numbers are not even equal to
// themselves, so a caller that skips equal inputs will keep redrawing until the value recovers.
bool FluidEqPaintInputs::operator==(const FluidEqPaintInputs& o) const {
    // A new number in the struct has to be added here as well, or a change in it alone goes
    // unnoticed.
    const double numbers[][2] = {{dynamicEqQuality, o.dynamicEqQuality},
                                 {dynamicEqAppliedGainDb, o.dynamicEqAppliedGainDb},
                                 {dynamicEqMaximumCutDb, o.dynamicEqMaximumCutDb},
                                 {compressorDetectorLevelDb, o.compressorDetectorLevelDb},
                                 {compressorRequestedGainDb, o.compressorRequestedGainDb},
                                 {compressorAppliedGainDb, o.compressorAppliedGainDb},
                                 {compressorThresholdDbfs, o.compressorThresholdDbfs},
                                 {compressorMaximumReductionDb, o.compressorMaximumReductionDb},
                                 {bassAmount, o.bassAmount},
                                 {crystalAmount, o.crystalAmount},
                                 {crystalFlash, o.crystalFlash},
                                 {reverbAmount, o.reverbAmount},
                                 {signalLevel, o.signalLevel},
                                 {signalFlash, o.signalFlash}};
    for (const auto& pair : numbers)
        if (!sameNumber(pair[0], pair[1])) return false;
    // Neither the spectrum's samples nor peakHold are read, so whoever changes them must also move
    // spectrumVersion. The && chain stops at the first difference, which leaves the longer list
    // comparisons for inputs that otherwise match.
    return spectrumVersion == o.spectrumVersion && spectrum.has_value() == o.spectrum.has_value() &&
           isDynamicEqEnabled == o.isDynamicEqEnabled && isCompressorActive == o.isCompressorActive &&
           isBassActive == o.isBassActive && isCrystalActive == o.isCrystalActive &&
           isReverbActive == o.isReverbActive && reverbPreset == o.reverbPreset && visualsOff == o.visualsOff &&
           isEqEnabled == o.isEqEnabled && highlightedNodeId == o.highlightedNodeId &&
           dynamicEqBands == o.dynamicEqBands && corrections == o.corrections &&
           nodeCurveGainsDb == o.nodeCurveGainsDb && effectiveNodes == o.effectiveNodes &&
           responsePoints == o.responsePoints;
}

}  // namespace torvelina
