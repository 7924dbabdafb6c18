/*
 * Solves for the peak gains whose summed response meets the targets. calibrate collects the
 * enabled targets, returns the list as it is when calibrationApplies refuses them, and otherwise
 * sweeps over the gains while maximumTargetError measures each result. Gains are held by position
 * in the full target list, disabled entries included, and EnabledTarget::index links the two
 * lists.
 */
#include "app/features/eq/domain/eq_target_calibrator.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/core/utils/value_errors.h"
#include "app/core/utils/vector_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina::eq {

using audio::ParametricEqBand;
using audio::ParametricEqDesigner;
using audio::ParametricEqFilterType;
using audio::UnitCircleFrequency;

namespace {

constexpr double kCoincidentTolerance = 1e-6;
constexpr double kCalibrationShelfSlope = 1.0;

struct EnabledTarget {
    qsizetype index;  // in the target list
    double frequencyHz;
    double quality;
    double targetGainDb;
    UnitCircleFrequency at;  // the target's own frequency on the unit circle
};

double limited(double gainDb) {
    return std::clamp(gainDb, -EqTargetCalibrator::maximumGainDb, EqTargetCalibrator::maximumGainDb);
}

// The response at `at` of a peak with target d's frequency and quality and the given gain.
double peakResponseDb(const EnabledTarget& d, double gainDb, const UnitCircleFrequency& at,
                      double sampleRateHz) {
    const ParametricEqBand band{ParametricEqFilterType::peak, d.frequencyHz, gainDb, d.quality,
                                kCalibrationShelfSlope,       true};
    return ParametricEqDesigner::design(band, sampleRateHz).value().magnitudeDb(at);  // targets are finite
}

// The largest miss, over the enabled targets, between a target's gain and the summed response
// of all enabled bands (itself included) at its frequency.
double maximumTargetError(const std::vector<EnabledTarget>& enabled, const std::vector<double>& gains,
                          double sampleRateHz) {
    double worst = 0.0;
    for (const EnabledTarget& a : enabled) {
        double sum = 0.0;
        for (const EnabledTarget& b : enabled)
            sum += peakResponseDb(b, gains[static_cast<std::size_t>(b.index)], a.at, sampleRateHz);
        worst = std::max(worst, std::fabs(a.targetGainDb - sum));
    }
    return worst;
}

bool calibrationApplies(const std::vector<EnabledTarget>& enabled, const QList<EqParametricNode>& targets) {
    if (targets.size() < 2 || enabled.size() < 2) return false;
    // The sweeps rely on a peak reading its full gain at its own centre, which a shelf does not.
    for (const EnabledTarget& e : enabled)
        if (targets[e.index].type != EqFilterType::peak) return false;
    for (std::size_t i = 0; i < enabled.size(); ++i)
        for (std::size_t j = i + 1; j < enabled.size(); ++j) {
            const double a = enabled[i].frequencyHz;
            const double b = enabled[j].frequencyHz;
            // The tolerance is relative: around 1000 Hz, centres within 0.001 Hz coincide. Two
            // such peaks would act on the same point, leaving no single way to share the gain
            // between them.
            if (std::fabs(a - b) <= kCoincidentTolerance * std::max(a, b)) return false;
        }
    return true;
}

}  // namespace

QList<EqParametricNode> EqTargetCalibrator::calibrate(const QList<EqParametricNode>& targets,
                                                      double sampleRateHz) {
    if (!std::isfinite(sampleRateHz) || sampleRateHz <= 0.0)
        throw ArgumentError::value(sampleRateHz, QStringLiteral("sampleRate"));
    static_assert(toleranceDb > 0.0);
    clearUpperVectorState();

    std::vector<EnabledTarget> enabled;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const EqParametricNode& t = targets[i];
        if (t.enabled)
            enabled.push_back({i, t.frequencyHz, t.quality, t.gainDb,
                               UnitCircleFrequency::at(t.frequencyHz, sampleRateHz)});
    }
    if (!calibrationApplies(enabled, targets)) return targets;

    std::vector<double> working;
    working.reserve(static_cast<std::size_t>(targets.size()));
    // Disabled targets keep this limited gain to the end, since the sweeps write only to enabled
    // ones.
    for (const EqParametricNode& t : targets) working.push_back(limited(t.gainDb));
    std::vector<double> best = working;
    double error = maximumTargetError(enabled, working, sampleRateHz);

    for (int sweep = 0; sweep < maximumSweeps && error > toleranceDb; ++sweep) {
        for (const EnabledTarget& b : enabled) {
            double others = 0.0;
            for (const EnabledTarget& d : enabled)
                if (d.index != b.index)
                    others +=
                        peakResponseDb(d, working[static_cast<std::size_t>(d.index)], b.at, sampleRateHz);
            // The gain is written back at once, so later targets in the same sweep already see it.
            // With two 6 dB targets whose neighbour adds 1 dB at the first, the first drops to 5
            // dB, and the second is then solved against that 5.
            working[static_cast<std::size_t>(b.index)] = limited(b.targetGainDb - others);
        }
        const double swept = maximumTargetError(enabled, working, sampleRateHz);
        // The gain limit can keep a sweep from improving the result, so the best set is held
        // apart. The next sweep still continues from the latest gains, not from the best ones.
        if (swept < error) {
            best = working;
            error = swept;
        }
    }

    QList<EqParametricNode> calibrated;
    calibrated.reserve(targets.size());
    for (qsizetype i = 0; i < targets.size(); ++i)
        calibrated.append(targets[i].copyWith({.gainDb = best[static_cast<std::size_t>(i)]}));
    return calibrated;
}

}  // namespace torvelina::eq
