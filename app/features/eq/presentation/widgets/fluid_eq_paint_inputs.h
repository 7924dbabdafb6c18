#pragma once
// Everything the free-curve editor's graph is drawn from. Two inputs are equal when every field
// is: lists by value, the spectrum and its peaks by the page's spectrum version, numbers by
// value with a NaN always counting as changed. The dynamic EQ frequency is not compared (it is
// always 3200 Hz).

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/domain/reverb_vocabulary.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina {

struct FluidEqPaintInputs {
    QList<eq::EqPoint> responsePoints;
    QList<eq::EqParametricNode> corrections;
    QList<eq::EqParametricNode> effectiveNodes;
    QHash<QString, double> nodeCurveGainsDb;
    std::optional<QString> highlightedNodeId;
    std::optional<QList<double>> spectrum;  // none without live input
    QList<double> peakHold;
    std::uint64_t spectrumVersion = 0;  // moves on whenever the page changes the spectrum or its peaks
    bool isDynamicEqEnabled = false;
    double dynamicEqFrequencyHz = 3200.0;
    double dynamicEqQuality = 1.4;
    double dynamicEqAppliedGainDb = 0.0;
    double dynamicEqMaximumCutDb = 0.0;
    QList<native_audio::DynamicEqBandState> dynamicEqBands;
    bool isCompressorActive = false;
    double compressorDetectorLevelDb = -120.0;
    double compressorRequestedGainDb = 0.0;
    double compressorAppliedGainDb = 0.0;
    double compressorThresholdDbfs = -17.0;
    double compressorMaximumReductionDb = 3.0;
    bool isBassActive = false;
    double bassAmount = 0.0;
    bool isCrystalActive = false;
    double crystalAmount = 0.0;
    double crystalFlash = 0.0;
    bool isReverbActive = false;
    double reverbAmount = 0.0;
    ReverbPreset reverbPreset = ReverbPreset::hall;
    double signalLevel = 0.0;
    double signalFlash = 0.0;
    bool visualsOff = false;
    bool isEqEnabled = true;

    bool operator==(const FluidEqPaintInputs& other) const;
};

}  // namespace torvelina
