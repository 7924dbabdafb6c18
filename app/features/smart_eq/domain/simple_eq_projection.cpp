/*
 * Moves a curve between slider gains and parametric nodes by way of the level heard at each band,
 * instead of copying gains across. Toward the sliders, the source curve is evaluated at the target
 * band frequencies, the levels are clamped, and fit solves for the gains that produce them. Toward
 * the nodes, the gains become points that are resampled and handed to EqCurveFitter. fromDocument
 * picks the route by what the document holds.
 */
#include "app/features/smart_eq/domain/simple_eq_projection.h"

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_curve_fitter.h"
#include "app/features/eq/domain/eq_curve_resampler.h"
#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/domain/parametric_eq_response.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvelina::smart_eq {

namespace {

// A gain that would move by no more than this in a pass counts as settled.
constexpr double kUnchangedGainDb = 1e-9;
// Only half of the remaining error is corrected per pass: raising one peak also lifts its
// neighbours, so full steps could overshoot.
constexpr double kStepShare = 0.5;

QList<audio::ParametricEqBand> graphicBands(const QList<double>& frequenciesHz, const QList<double>& gainsDb) {
    QList<audio::ParametricEqBand> bands;
    bands.reserve(frequenciesHz.size());
    // The quality is asked for with the whole set and the position in it, not from the frequency
    // alone.
    for (qsizetype j = 0; j < frequenciesHz.size(); ++j)
        bands.append({audio::ParametricEqFilterType::peak, frequenciesHz[j], gainsDb[j],
                      eq::EqFrequencySets::qualityAt(frequenciesHz, j), 1.0, true});
    return bands;
}

QList<double> zerosFor(const QList<double>& bandFrequenciesHz) {
    return QList<double>(bandFrequenciesHz.size(), 0.0);
}

}  // namespace

double SimpleEqProjection::clampGain(double gainDb) {
    if (!std::isfinite(gainDb)) return 0.0;
    return std::clamp(gainDb, -kMaximumGainDb, kMaximumGainDb);
}

QList<double> SimpleEqProjection::responseOf(const QList<double>& frequenciesHz,
                                             const QList<double>& bandFrequenciesHz,
                                             const QList<double>& bandGainsDb) {
    const eq::DesignedEqResponse response(graphicBands(bandFrequenciesHz, bandGainsDb), kSampleRateHz);
    QList<double> levels;
    levels.reserve(frequenciesHz.size());
    for (const double f : frequenciesHz) levels.append(response.gainDbAt(f));
    return levels;
}

QList<double> SimpleEqProjection::fit(const QList<double>& bandFrequenciesHz, const QList<double>& targetsDb) {
    if (bandFrequenciesHz.size() != targetsDb.size())
        throw ArgumentError::message(QString::fromUtf8(kUnequalLengths));
    const qsizetype n = bandFrequenciesHz.size();
    if (n == 0) return {};

    QList<double> gains;
    gains.reserve(n);
    for (const double target : targetsDb) gains.append(clampGain(target));
    // The clamped targets are the first guess and also the fallback: an infinite target makes the
    // error of each pass infinite, so no pass replaces them.
    QList<double> best = gains;
    double bestError = std::numeric_limits<double>::infinity();

    for (int pass = 0; pass < kMaximumPasses; ++pass) {
        // Measured before this pass changes the gains, so the error belongs to the gains that may
        // be kept as best. The step taken at the end of the last pass is not measured and
        // therefore not returned.
        const QList<double> levels = responseOf(bandFrequenciesHz, bandFrequenciesHz, gains);
        double error = 0.0;
        for (qsizetype j = 0; j < n; ++j) {
            const double difference = std::abs(targetsDb[j] - levels[j]);
            if (!std::isnan(difference)) error = std::max(error, difference);
        }
        // A later pass may be worse than an earlier one, so the best is remembered. On a tie the
        // earlier gains stay.
        if (error < bestError) {
            best = gains;
            bestError = error;
        }
        if (error < kGoodEnoughErrorDb) break;

        bool changed = false;
        // The levels were taken before this loop, so changing one gain does not affect the step of
        // the next band. Example: a target of 6 heard as 8, because neighbours add to it, moves a
        // gain of 6 to 6 + 0.5 * (6 - 8) = 5.
        for (qsizetype j = 0; j < n; ++j) {
            const double raw = gains[j] + kStepShare * (targetsDb[j] - levels[j]);
            const double candidate = std::isfinite(raw) ? std::clamp(raw, -kMaximumGainDb, kMaximumGainDb) : 0.0;
            if (std::abs(candidate - gains[j]) > kUnchangedGainDb) {
                gains[j] = candidate;
                changed = true;
            }
        }
        // With no gain moved, another pass would measure the same levels. This also ends the
        // search when the remaining error sits in bands already held at ±12 dB.
        if (!changed) break;
    }
    return best;
}

QList<double> SimpleEqProjection::fromParametricNodes(const QList<eq::EqParametricNode>& nodes,
                                                      const QList<double>& bandFrequenciesHz) {
    const eq::DesignedEqResponse response(eq::EqLayers::effectiveBands(nodes, kSampleRateHz), kSampleRateHz);
    QList<double> targets;
    targets.reserve(bandFrequenciesHz.size());
    // Several nodes can add up to more than 12 dB, so the target is limited to the range of a
    // slider.
    for (const double f : bandFrequenciesHz) targets.append(clampGain(response.gainDbAt(f)));
    return fit(bandFrequenciesHz, targets);
}

QList<double> SimpleEqProjection::resample(const QList<double>& sourceFrequenciesHz,
                                           const QList<double>& sourceGainsDb,
                                           const QList<double>& bandFrequenciesHz) {
    if (sourceFrequenciesHz.isEmpty() || bandFrequenciesHz.isEmpty()) return zerosFor(bandFrequenciesHz);
    // The source is read as the level its overlapping peaks give at each new band, not by
    // interpolating between slider gains.
    QList<double> targets = responseOf(bandFrequenciesHz, sourceFrequenciesHz, sourceGainsDb);
    for (double& target : targets) target = clampGain(target);
    return fit(bandFrequenciesHz, targets);
}

QList<double> SimpleEqProjection::fromDocument(const eq::EqDocument& document,
                                               const QList<double>& bandFrequenciesHz) {
    // Graphic points win when a document holds both kinds.
    if (!document.graphicPoints().isEmpty()) {
        QList<double> frequencies;
        QList<double> gains;
        for (const eq::EqPoint& point : document.graphicPoints()) {
            frequencies.append(point.frequencyHz);
            gains.append(point.gainDb);
        }
        return resample(frequencies, gains, bandFrequenciesHz);
    }
    if (!document.parametricNodes().isEmpty())
        return fromParametricNodes(document.parametricNodes(), bandFrequenciesHz);
    return zerosFor(bandFrequenciesHz);
}

QList<eq::EqParametricNode> SimpleEqProjection::toParametricNodes(const QList<double>& bandFrequenciesHz,
                                                                  const QList<double>& gainsDb) {
    if (bandFrequenciesHz.isEmpty()) return {};
    // all_of is true for an empty list, so bands without gains also give no nodes.
    if (std::all_of(gainsDb.begin(), gainsDb.end(), [](double g) { return isFlatGain(g); }))
        return {};
    QList<eq::EqPoint> points;
    // Entries of the longer list without a partner are ignored.
    const qsizetype n = std::min(bandFrequenciesHz.size(), gainsDb.size());
    for (qsizetype j = 0; j < n; ++j)
        points.append({QStringLiteral("simple_%1").arg(j), bandFrequenciesHz[j], gainsDb[j], true});
    // The fitter takes a document, so the resampled points are wrapped in a temporary one and only
    // the fitted nodes leave this method.
    eq::EqDocument::Fields fields;
    fields.presetId = QStringLiteral("simple_to_parametric");
    fields.name = QStringLiteral("simple");
    fields.mode = eq::EqMode::advanced64;
    fields.enabled = true;
    fields.advancedPoints = eq::EqCurveResampler::resample(points);
    return eq::EqCurveFitter().fit(eq::EqDocument(std::move(fields)), kSampleRateHz).nodes;
}

}  // namespace torvelina::smart_eq
