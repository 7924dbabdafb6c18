#pragma once
// Magnitude responses of band lists: the summed gain of the enabled bands at one frequency, a
// log-spaced sampling, the highest boost and the preamp that leaves 0.5 dB of headroom above it.
// Each call designs its bands once and reuses the coefficients for every frequency it
// evaluates; the result is the same as designing them anew for each frequency.

#include "app/core/audio/parametric_eq/biquad_coefficients.h"
#include "app/core/audio/parametric_eq/parametric_eq_band.h"

#include <QList>

#include <vector>

namespace torvelina::eq {

struct ParametricEqResponsePoint {
    double frequencyHz = 0.0;
    double gainDb = 0.0;
};

// The enabled bands of a list, designed once at one sample rate.
class DesignedEqResponse {
public:
    // ArgumentError naming sampleRate as the designer throws it. The bands must be finite (as
    // validated documents, layers and profiles give them): a NaN field stops the program.
    DesignedEqResponse(const QList<audio::ParametricEqBand>& bands, double sampleRateHz);

    bool empty() const { return sections_.empty(); }
    double gainDbAt(double frequencyHz) const;
    double gainDbAt(const audio::UnitCircleFrequency& at) const;
    // `pointCount` points from 20 Hz to min(20000, 0.49 fs) Hz, evenly spaced in log frequency.
    QList<ParametricEqResponsePoint> sampleLogarithmic(int pointCount) const;
    double maximumBoostDb() const;

private:
    double sampleRateHz_;
    std::vector<audio::BiquadCoefficients> sections_;
    std::vector<double> ownFrequenciesHz_;  // each enabled band's own frequency, unclamped
};

class ParametricEqResponse {
public:
    static double gainDbAt(const QList<audio::ParametricEqBand>& bands, double frequencyHz,
                           double sampleRateHz);
    // ArgumentError naming sampleRate (not finite or not above 0), then pointCount (below 2).
    static QList<ParametricEqResponsePoint> sampleLogarithmic(const QList<audio::ParametricEqBand>& bands,
                                                              int pointCount, double sampleRateHz);
    // The highest summed gain over 1024 log-spaced points and at each enabled band's own
    // frequency (so a narrow peak between two points is not missed); never below 0.
    static double maximumBoostDb(const QList<audio::ParametricEqBand>& bands, double sampleRateHz);
    // -(maximum boost + 0.5) dB when the curve boosts anywhere, else 0.
    static double recommendedPreampDb(const QList<audio::ParametricEqBand>& bands, double sampleRateHz);
    static double recommendedPreampDb(double maximumBoostDb);
};

}  // namespace torvelina::eq
