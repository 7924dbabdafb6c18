#pragma once
// Turns any equalizer document, at the output's sample rate, into a plan: graphic points into
// peaks with the Q of their share of the spectrum, parametric documents through their layers
// (calibrated preset targets, then the user's corrections), free curves through the curve
// fitter; then the section budget, the preamp, the sampled response and the fingerprint.

#include "app/features/eq/domain/eq_curve_fitter.h"
#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/domain/eq_plan.h"

#include "platform/base/result.h"

#include <cstdint>
#include <map>

namespace torvelina::eq {

class EqPlanCompiler {
public:
    static constexpr int responsePointCount = 512;

    struct Options {
        bool computeResponse = true;
        std::int64_t generation = 0;
    };

    // ArgumentError naming sampleRate (not finite or outside 8000..768000 Hz) or generation
    // (negative), as the fitter's own argument checks: a caller's mistake. Fails ("Bad state: ...")
    // when the sections exceed the mode's budget or a section does not design to finite
    // coefficients.
    Result<EqPlan> compile(const EqDocument& document, double sampleRateHz, Options options) const;
    Result<EqPlan> compile(const EqDocument& document, double sampleRateHz) const {
        return compile(document, sampleRateHz, Options{});
    }

    // The text the plan id hashes: everything that reaches the sound, numbers with 17
    // significant digits.
    static QString fingerprintText(EqMode mode, bool enabled, double sampleRateHz, int channelCount,
                                   double preampDb, EqLimiterPolicy limiterPolicy, double limiterCeilingDbfs,
                                   const QList<EqPlanSection>& sections);

    // The player's hearing contour (band frequency in Hz -> gain in dB, at most
    // hearingContourBandLimit bands of 10..24000 Hz and finite gains) added to a compiled plan: its
    // bands become peaks after the plan's own sections, each with the Q of its share of the
    // spectrum as graphic points have (ids "hearing_<Hz>"). Where the plan has no limiter the
    // preamp falls by the boost the contour adds; the response, the highest boost and the id follow.
    // The same plan for a contour of no audible band; fails for a contour outside those bounds.
    static constexpr int hearingContourBandLimit = 8;
    Result<EqPlan> withHearingContour(const EqPlan& plan, const std::map<int, double>& contourDb) const;

    // Whether compile takes this rate (finite, 8000..768000 Hz); the failure carries the text of
    // compile's ArgumentError, for callers whose rate comes from outside.
    static Result<void> checkSampleRate(double sampleRateHz);

    // Fails with "Bad state: Compiled section budget exceeded for <mode>: <count> > <budget>".
    static Result<void> checkSectionBudget(EqMode mode, qsizetype sectionCount);

private:
    EqCurveFitter fitter_;
};

}  // namespace torvelina::eq
