#pragma once
// A compiled equalizer plan: the biquad sections in processing order with the preamp, the
// limiter policy, an optional sampled response for the screens and a fingerprint id that
// changes whenever anything that reaches the sound changes. Both output paths take the
// equalizer in this one form: the native engine its sections, the media player a filter
// string built from them.

#include "app/core/audio/parametric_eq/biquad_coefficients.h"
#include "app/core/audio/parametric_eq/parametric_eq_band.h"
#include "app/features/eq/domain/eq_mode.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace torvelina::eq {

struct EqPlanSection {
    QString id;                    // the point or node it came from
    audio::ParametricEqBand band;  // as designed: clamped frequency, always enabled
    audio::BiquadCoefficients coefficients;
    bool operator==(const EqPlanSection&) const = default;
};

struct EqResponsePoint {
    double frequencyHz = 0.0;
    double eqGainDb = 0.0;      // the sections' summed response
    double outputGainDb = 0.0;  // eqGainDb plus the preamp
    bool operator==(const EqResponsePoint&) const = default;
};

struct EqPlan {
    std::int64_t generation = 0;  // the caller's request counter, carried unchanged
    EqMode mode = EqMode::parametric16;
    double sampleRate = 0.0;  // Hz, the rate the coefficients were designed for
    int channelCount = 2;
    double preampDb = 0.0;
    double preampLinear = 1.0;
    QList<EqPlanSection> sections;    // at most the mode's section budget
    double maximumBoostDb = 0.0;      // 0 when no response was computed
    QList<EqResponsePoint> response;  // 512 log-spaced points, or none
    double fitRmsDb = 0.0;            // advanced documents only
    EqLimiterPolicy limiterPolicy = EqLimiterPolicy::protect;
    bool forcePeakProtection = false;
    double limiterCeilingDbfs = -1.0;
    QString id;  // 16 hexadecimal digits, then the suffixes of derived plans

    // The same plan when the guard is already off, else a copy with the limiter off
    // (id + "-no-guard").
    EqPlan withoutPeakGuard() const;
    // A louder copy with peak protection forced on (id + "-gain-<g with three decimals>"); the
    // same plan for 0. ArgumentError naming gainDb outside 0..6 dB or not finite.
    EqPlan withAdditionalGainDb(double gainDb) const;
    // A copy with the static EQ bypassed (id + "-static-bypass"); the same plan when it has no
    // sections and no preamp.
    EqPlan withoutStaticEq() const;

    bool operator==(const EqPlan&) const = default;
};

}  // namespace torvelina::eq
