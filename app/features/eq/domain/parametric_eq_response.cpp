/*
 * Designs one biquad section per enabled band and reads the combined curve from those sections.
 * DesignedEqResponse holds the designed state, so sampling and the boost search evaluate many
 * frequencies without designing again; the static ParametricEqResponse functions build such an
 * object for one question and drop it. The recommended preamp is derived from the highest boost
 * found.
 */
#include "app/features/eq/domain/parametric_eq_response.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/core/utils/value_errors.h"
#include "app/core/utils/vector_state.h"

#include <algorithm>
#include <cmath>

namespace torvelina::eq {

using audio::BiquadCoefficients;
using audio::ParametricEqBand;
using audio::ParametricEqDesigner;
using audio::UnitCircleFrequency;

namespace {

constexpr int kBoostSearchPoints = 1024;
constexpr double kPreampHeadroomDb = 0.5;

void checkSampleRate(double sampleRateHz) {
    if (!std::isfinite(sampleRateHz) || sampleRateHz <= 0.0)
        throw ArgumentError::value(sampleRateHz, QStringLiteral("sampleRate"));
}

}  // namespace

DesignedEqResponse::DesignedEqResponse(const QList<ParametricEqBand>& bands, double sampleRateHz)
    : sampleRateHz_(sampleRateHz) {
    clearUpperVectorState();
    sections_.reserve(static_cast<std::size_t>(bands.size()));
    for (const ParametricEqBand& band : bands) {
        // A disabled band leaves neither a section nor a search frequency, so a list with every
        // band disabled behaves like an empty one.
        if (!band.enabled) continue;
        sections_.push_back(ParametricEqDesigner::design(band, sampleRateHz).value());
        ownFrequenciesHz_.push_back(band.frequencyHz);
    }
}

double DesignedEqResponse::gainDbAt(double frequencyHz) const {
    // A flat curve answers 0 dB before the frequency and the rate are looked at.
    if (sections_.empty()) return 0.0;
    return gainDbAt(UnitCircleFrequency::at(frequencyHz, sampleRateHz_));
}

// The sections act in series: their magnitudes multiply, so their decibels add. The caller's point
// on the unit circle is shared by all of them.
double DesignedEqResponse::gainDbAt(const UnitCircleFrequency& at) const {
    double sum = 0.0;
    for (const BiquadCoefficients& section : sections_) sum += section.magnitudeDb(at);
    return sum;
}

QList<ParametricEqResponsePoint> DesignedEqResponse::sampleLogarithmic(int pointCount) const {
    checkSampleRate(sampleRateHz_);
    if (pointCount < 2) throw ArgumentError::integer(pointCount, QStringLiteral("pointCount"));
    // The factor 0.49 keeps the top below half the sample rate. At 48000 Hz the limit is 23520, so
    // sampling ends at 20000; at 32000 Hz it ends at 15680.
    const double upper = 0.49 * sampleRateHz_;
    // For very low rates both ends meet instead of crossing: at 40 Hz the limit is 19.6, so low
    // and high are both 19.6.
    const double low = std::min(std::max(20.0, 1.0), upper);
    const double high = std::max(std::min(20000.0, upper), low);
    const double logLow = std::log(low);
    const double logSpan = std::log(high) - logLow;
    QList<ParametricEqResponsePoint> points;
    points.reserve(pointCount);
    // With three points at 48000 Hz the middle one is the geometric mean of 20 and 20000, about
    // 632 Hz. At least two points are needed, or the division by pointCount - 1 would be by zero.
    for (int i = 0; i < pointCount; ++i) {
        // The ends exactly: exp(ln 20) is not 20 in floating point.
        const double f = i == 0 ? low
                         : i == pointCount - 1
                             ? high
                             : std::exp(logLow + (static_cast<double>(i) / (pointCount - 1)) * logSpan);
        points.append({f, gainDbAt(f)});
    }
    return points;
}

double DesignedEqResponse::maximumBoostDb() const {
    if (sections_.empty()) return 0.0;
    // Starting from 0 makes a curve that only cuts report no boost.
    double boost = 0.0;
    for (const ParametricEqResponsePoint& point : sampleLogarithmic(kBoostSearchPoints))
        boost = std::max(boost, point.gainDb);
    for (double frequencyHz : ownFrequenciesHz_) boost = std::max(boost, gainDbAt(frequencyHz));
    return boost;
}

double ParametricEqResponse::gainDbAt(const QList<ParametricEqBand>& bands, double frequencyHz,
                                      double sampleRateHz) {
    return DesignedEqResponse(bands, sampleRateHz).gainDbAt(frequencyHz);
}

QList<ParametricEqResponsePoint> ParametricEqResponse::sampleLogarithmic(const QList<ParametricEqBand>& bands,
                                                                         int pointCount,
                                                                         double sampleRateHz) {
    // Both arguments are checked before the design, so a wrong rate is reported first even when
    // the band list is empty.
    checkSampleRate(sampleRateHz);
    if (pointCount < 2) throw ArgumentError::integer(pointCount, QStringLiteral("pointCount"));
    return DesignedEqResponse(bands, sampleRateHz).sampleLogarithmic(pointCount);
}

double ParametricEqResponse::maximumBoostDb(const QList<ParametricEqBand>& bands, double sampleRateHz) {
    return DesignedEqResponse(bands, sampleRateHz).maximumBoostDb();
}

double ParametricEqResponse::recommendedPreampDb(const QList<ParametricEqBand>& bands, double sampleRateHz) {
    return recommendedPreampDb(maximumBoostDb(bands, sampleRateHz));
}

double ParametricEqResponse::recommendedPreampDb(double maximumBoostDb) {
    // A boost of 6 dB gives -6.5 dB; a boost of 0 gives exactly 0, without the extra headroom.
    return maximumBoostDb <= 0.0 ? 0.0 : -(maximumBoostDb + kPreampHeadroomDb);
}

}  // namespace torvelina::eq
