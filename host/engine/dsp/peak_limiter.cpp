/*
 * Scales interleaved stereo frames in place so that their louder channel stays at the ceiling.
 * Creation checks the settings and converts them to a linear ceiling and a per-sample release
 * coefficient; processing then carries one gain from frame to frame and, through gain_, from block
 * to block.
 */
#include "host/engine/dsp/peak_limiter.h"

#include "host/engine/dsp/decibels.h"
#include "host/engine/dsp/dsp_math.h"

#include <algorithm>
#include <cmath>

namespace torvelina::dsp {

PeakLimiter::PeakLimiter(bool enabled, double ceilingLinear, double releaseCoefficient)
    : enabled_(enabled), ceilingLinear_(ceilingLinear), releaseCoefficient_(releaseCoefficient) {}

Result<PeakLimiter> PeakLimiter::create(const PeakLimiterSettings& settings, double sampleRateHz) {
    if (!isFiniteWithin(sampleRateHz, 8000.0, 768000.0)) {
        return Result<PeakLimiter>::failure("Peak limiter sample rate is invalid.");
    }
    if (!isFiniteWithin(settings.ceilingDbfs, -12.0, 0.0)) {
        return Result<PeakLimiter>::failure("Peak limiter ceiling is outside [-12, 0].");
    }
    if (!isFiniteWithin(settings.releaseMs, 10.0, 2000.0)) {
        return Result<PeakLimiter>::failure("Peak limiter release is outside [10, 2000] ms.");
    }
    return PeakLimiter(settings.enabled, dbToLinear(settings.ceilingDbfs),
                       smoothingCoefficient(settings.releaseMs, sampleRateHz));
}

void PeakLimiter::process(float* block, std::size_t frames) noexcept {
    if (!enabled_ || block == nullptr) {
        return;
    }
    double gain = gain_;
    float* sample = block;
    for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
        const double left = sample[0];
        const double right = sample[1];
        // Both channels share the gain of the louder one, so limiting does not shift the stereo
        // balance.
        const double peak = std::max(std::abs(left), std::abs(right));
        // Strictly greater: a frame exactly at the ceiling is left alone.
        const double target = peak > ceilingLinear_ ? ceilingLinear_ / peak : 1.0;
        if (gain > target) {
            gain = target;
        } else {
            // The distance from unity shrinks by the coefficient each frame: at 0.999, a gain of
            // 0.5 becomes 1 - 0.5 * 0.999 = 0.5005. The minimum stops the recovery from rising
            // past what this frame allows.
            gain = std::min(target, 1.0 - (1.0 - gain) * releaseCoefficient_);
        }
        sample[0] = static_cast<float>(left * gain);
        sample[1] = static_cast<float>(right * gain);
    }
    gain_ = gain;
}

double PeakLimiter::gainReductionDb() const noexcept {
    if (!enabled_) {
        return 0.0;
    }
    // The inner floor keeps the logarithm away from zero; the outer one sets the lowest reported
    // value.
    return std::max(linearToDb(std::max(gain_, 1e-12)), -120.0);
}

}  // namespace torvelina::dsp
