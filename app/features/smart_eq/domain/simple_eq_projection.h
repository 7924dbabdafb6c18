#pragma once
// Carries a sound curve between the studio's two surfaces: a parametric curve, another graphic
// curve or a built-in preset into slider gains of a graphic band set, and slider gains into
// parametric nodes. Neighbouring graphic peaks overlap, so a slider's gain is not the level heard
// at its frequency: `fit` solves for gains whose combined response meets wanted levels at the
// band centres. Every response here is evaluated at 48 000 Hz, whatever the output rate. Pure.

#include "app/features/eq/domain/eq_document.h"

#include <QList>

#include <cmath>

namespace torvelina::smart_eq {

class SimpleEqProjection {
public:
    static constexpr double kSampleRateHz = 48000.0;
    static constexpr double kMaximumGainDb = 12.0;
    static constexpr int kMaximumPasses = 24;
    static constexpr double kGoodEnoughErrorDb = 0.005;

    // A graphic gain counts as flat below 0.01 dB; not a number is never flat.
    static bool isFlatGain(double gainDb) { return std::abs(gainDb) < 0.01; }
    // The refusal of target and band lists of different lengths.
    static constexpr const char* kUnequalLengths = "Полос и целей должно быть поровну";

    // 0 for a gain that is not a finite number, else the gain within ±12 dB.
    static double clampGain(double gainDb);
    // The level of the graphic curve (band frequencies, band gains) at each frequency; there must
    // be at least as many gains as band frequencies.
    static QList<double> responseOf(const QList<double>& frequenciesHz, const QList<double>& bandFrequenciesHz,
                                    const QList<double>& bandGainsDb);
    // Gains, one per band, whose graphic curve comes closest to the targets at the band
    // frequencies: at most 24 passes, the best pass measured, stopping below 0.005 dB of peak
    // error. A target that is not a number keeps its band at 0 and does not count in the error.
    // ArgumentError (kUnequalLengths) for lists of unequal length.
    static QList<double> fit(const QList<double>& bandFrequenciesHz, const QList<double>& targetsDb);
    // Slider gains that reproduce the nodes' layered curve at the band frequencies.
    static QList<double> fromParametricNodes(const QList<eq::EqParametricNode>& nodes,
                                             const QList<double>& bandFrequenciesHz);
    // A graphic curve moved onto another band set; zeros when either set is empty.
    static QList<double> resample(const QList<double>& sourceFrequenciesHz, const QList<double>& sourceGainsDb,
                                  const QList<double>& bandFrequenciesHz);
    // Slider gains for any document: its graphic points, else its nodes, else zeros.
    static QList<double> fromDocument(const eq::EqDocument& document, const QList<double>& bandFrequenciesHz);
    // At most 24 parametric nodes following a graphic curve; none for a flat curve (every gain
    // within 0.01 dB of 0) or no bands.
    static QList<eq::EqParametricNode> toParametricNodes(const QList<double>& bandFrequenciesHz,
                                                         const QList<double>& gainsDb);
};

}  // namespace torvelina::smart_eq
