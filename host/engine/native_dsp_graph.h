#pragma once
// One configured chain of processing nodes for one sample rate: preamp, static EQ, dynamic EQ,
// compressor, bass, crystal, reverb, limiter. Built on the control thread and never changed
// afterwards; a new configuration builds a new graph. process/reset/reportTelemetry run on the
// render thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "host/engine/dsp/algorithmic_reverb_stereo.h"
#include "host/engine/dsp/biquad_cascade.h"
#include "host/engine/dsp/dynamic_eq_bank.h"
#include "host/engine/dsp/peak_limiter.h"
#include "host/engine/dsp/wideband_compressor.h"
#include "host/engine/dsp_telemetry.h"
#include "host/engine/native_dsp_config.h"
#include "platform/base/result.h"

namespace torvelina::engine {

inline constexpr std::size_t kMaximumSectionsPerList = 32;
// The static list carries the equalizer's sections and, after them, the hearing contour's eight.
inline constexpr std::size_t kMaximumStaticSections = kMaximumSectionsPerList + 8;

class NativeDspGraph {
public:
    static Result<std::unique_ptr<NativeDspGraph>> build(const NativeDspConfig& config,
                                                         std::uint32_t sampleRateHz);

    void process(float* stereoFrames, std::uint32_t frames) noexcept;
    // Node states back to their just-built values (after a seek); telemetry is the caller's.
    void reset() noexcept;
    void reportTelemetry(DspTelemetry& telemetry) const noexcept;

    bool hasDynamicEq() const noexcept { return dynamicEq_.has_value(); }
    bool hasCompressor() const noexcept { return compressor_.has_value(); }
    bool hasLimiter() const noexcept { return limiter_.has_value(); }
    bool bassEnabled() const noexcept { return bassEnabled_; }
    bool crystalEnabled() const noexcept { return crystalEnabled_; }
    bool reverbActive() const noexcept { return reverb_.has_value(); }

private:
    NativeDspGraph() = default;

    float preamp_ = 1.0f;
    dsp::BiquadCascade staticCascade_;
    std::optional<dsp::DynamicEqBank> dynamicEq_;
    std::optional<dsp::WidebandCompressor> compressor_;
    std::optional<dsp::BiquadCascade> bassCascade_;
    std::optional<dsp::BiquadCascade> crystalCascade_;
    std::optional<dsp::AlgorithmicReverbStereo> reverb_;
    std::optional<dsp::PeakLimiter> limiter_;
    bool bassEnabled_ = false;
    bool crystalEnabled_ = false;
};

}  // namespace torvelina::engine
