#pragma once
// Turns any equalizer document, at the output's sample rate, into a plan: graphic points into
// peaks with the Q of their share of the spectrum, parametric documents through their layers
// (calibrated preset targets, then the user's corrections), free curves through the curve
// fitter; then the section budget, the preamp, the sampled response and the fingerprint.

#include "app/features/windows/audio/eq/windows_eq_curve_fitter.h"
#include "app/features/windows/audio/eq/windows_eq_document.h"
#include "app/features/windows/audio/eq/windows_eq_plan.h"

#include <cstdint>

namespace torvelina::eq {

class WindowsEqPlanCompiler {
public:
    static constexpr int responsePointCount = 512;

    struct Options {
        bool computeResponse = true;
        std::int64_t generation = 0;
    };

    // ArgumentError naming sampleRate (not finite or outside 8000..768000 Hz) or generation
    // (negative); StateError when the sections exceed the mode's budget or a section's
    // coefficients are not finite; designer and fitter errors pass through.
    WindowsEqPlan compile(const WindowsEqDocument& document, double sampleRateHz, Options options) const;
    WindowsEqPlan compile(const WindowsEqDocument& document, double sampleRateHz) const {
        return compile(document, sampleRateHz, Options{});
    }

    // The text the plan id hashes: everything that reaches the sound, numbers with 17
    // significant digits.
    static QString fingerprintText(WindowsEqMode mode, bool enabled, double sampleRateHz, int channelCount,
                                   double preampDb, WindowsEqLimiterPolicy limiterPolicy,
                                   double limiterCeilingDbfs, const QList<WindowsEqPlanSection>& sections);

    // StateError "Compiled section budget exceeded for <mode>: <count> > <budget>".
    static void checkSectionBudget(WindowsEqMode mode, qsizetype sectionCount);

private:
    WindowsEqCurveFitter fitter_;
};

}  // namespace torvelina::eq
