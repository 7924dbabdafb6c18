#pragma once
// The last node of the chain: keeps every frame at or below a ceiling, with an instant attack
// (no look-ahead) and an exponential release toward unity gain.

#include "platform/base/result.h"

#include <cstddef>

namespace torvelina::dsp {

struct PeakLimiterSettings {
    bool enabled = false;
    double ceilingDbfs = -1.0;
    double releaseMs = 120.0;
};

class PeakLimiter {
public:
    // Configuring thread. Fails with a fixed English text on a rate, ceiling or release out of range.
    static Result<PeakLimiter> create(const PeakLimiterSettings& settings, double sampleRateHz);

    // Render thread. Limits in place; nothing happens when disabled or without a block.
    void process(float* block, std::size_t frames) noexcept;

    // Render thread.
    void reset() noexcept { gain_ = 1.0; }

    // 0 dB without reduction, negative while limiting (floored at −120 dB); 0 when disabled.
    double gainReductionDb() const noexcept;

    bool enabled() const noexcept { return enabled_; }
    double ceilingLinear() const noexcept { return ceilingLinear_; }
    double releaseCoefficient() const noexcept { return releaseCoefficient_; }
    double gain() const noexcept { return gain_; }

private:
    PeakLimiter(bool enabled, double ceilingLinear, double releaseCoefficient);

    bool enabled_;
    double ceilingLinear_;
    double releaseCoefficient_;
    double gain_ = 1.0;
};

}  // namespace torvelina::dsp
