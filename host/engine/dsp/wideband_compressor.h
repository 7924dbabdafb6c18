#pragma once
// The chain's full-band downward compressor: mean-square detector on the stereo pair, soft-knee gain
// computer in dB, one smoothing stage on the gain and a limit on the deepest reduction. No make-up gain.

#include "platform/base/result.h"
#include "platform/base/wideband_compressor_settings.h"

#include <cstddef>

namespace torvelina::dsp {

// What the engine channel carries; the engine and the application share its one definition.
using ::torvelina::WidebandCompressorSettings;

struct WidebandCompressorTelemetry {
    double detectorLevelDb = -120.0;
    double requestedGainDb = 0.0;
    double appliedGainDb = 0.0;

    bool operator==(const WidebandCompressorTelemetry&) const = default;
};

class WidebandCompressor {
public:
    // Configuring thread. Fails with a fixed English text on the first value out of range.
    static Result<WidebandCompressor> create(const WidebandCompressorSettings& settings, double sampleRateHz);

    // Render thread. An inactive compressor (disabled, ratio 1 or no reduction allowed) leaves blocks
    // untouched. Non-finite samples pass through and count as silence for the detector.
    void process(float* block, std::size_t frames) noexcept;

    // Render thread.
    void reset() noexcept;

    // Render thread, after a block. The idle values when inactive.
    WidebandCompressorTelemetry telemetry() const noexcept;

    bool isActive() const noexcept;
    double attackCoefficient() const noexcept { return attackCoefficient_; }
    double releaseCoefficient() const noexcept { return releaseCoefficient_; }

private:
    WidebandCompressor(const WidebandCompressorSettings& settings, double sampleRateHz);

    WidebandCompressorSettings settings_;
    double attackCoefficient_;
    double releaseCoefficient_;
    double kneeStartPower_;
    double envelope_ = 1e-12;
    WidebandCompressorTelemetry levels_;
    // The applied gain in dB the linear gain was last converted from.
    double gainOfDb_ = 0.0;
    float gain_ = 1.0f;
};

}  // namespace torvelina::dsp
