#pragma once
// One band of the dynamic EQ: a band-pass level detector driving a bell filter that cuts the band
// only while it is louder than a fixed or adaptive (learned, then slowly tracked) threshold.

#include "host/engine/dsp/biquad_section.h"
#include "host/engine/dsp/dynamic_eq_band_settings.h"
#include "platform/base/result.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace torvelina::dsp {

// The highest band frequency a rate carries is the channel's (platform/base).
using ::torvelina::highestBandFrequencyHz;

class DynamicEqBand {
public:
    // Configuring thread. Fails with "<name> must be finite and inside the supported range".
    static Result<DynamicEqBand> create(const DynamicEqBandSettings& settings, double sampleRateHz);

    // Render thread. In place; a disabled band or one without cut leaves the block untouched.
    void process(float* block, std::size_t frames) noexcept;

    // Render thread. Back to the just-built state; an adaptive band learns again.
    void reset() noexcept;

    DynamicEqBandTelemetry telemetry() const noexcept;
    const DynamicEqBandSettings& settings() const noexcept { return settings_; }
    std::int64_t learningSamples() const noexcept { return learningSamples_; }

private:
    DynamicEqBand(const DynamicEqBandSettings& settings, double sampleRateHz);

    bool isActive() const noexcept { return settings_.enabled && settings_.maximumCutDb != 0.0; }
    bool isLearning() const noexcept;
    // Per frame: the adaptive baseline, then the gain.
    void updateBaseline() noexcept;
    bool detectorWithinTracking() noexcept;
    bool withinTrackingByLevels() noexcept;
    double requestedGainFor() noexcept;
    double cutGainDb() noexcept;
    double thresholdNowDb() noexcept;
    double baselineLevelDb() noexcept;
    void redesignBell() noexcept;

    DynamicEqBandSettings settings_;
    double sampleRateHz_;

    BiquadSection detector_;
    BiquadState detectorLeft_;
    BiquadState detectorRight_;
    BiquadSection bell_;
    BiquadState bellLeft_;
    BiquadState bellRight_;

    // The bell's frequency and quality never change, so its trigonometry is done once here.
    double bellCosW0_ = 1.0;
    double bellAlpha_ = 0.0;

    double detectorAttack_ = 0.0;
    double detectorRelease_ = 0.0;
    double gainAttack_ = 0.0;
    double gainRelease_ = 0.0;
    double baselineTracking_ = 0.0;
    std::int64_t learningSamples_ = 0;
    double trackingRatio_ = 1.0;
    double offsetRatio_ = 1.0;
    double fixedThresholdPower_ = 1.0;
    double kneeStartRatio_ = 1.0;
    // Envelope over threshold power beyond which the request is the deepest cut.
    double fullCutRatio_ = 1.0;

    double envelope_ = 1e-12;
    double baseline_ = 1e-12;
    // levelDb(baseline_), kept while the baseline stays put: the logarithm is the costliest step
    // of a sample, and a loud passage holds the baseline for seconds.
    double baselineDbOf_ = -1.0;
    double baselineDb_ = 0.0;
    // As of the end of the last block (telemetry): within a block the frames' decisions compare
    // powers.
    double detectorLevelDb_ = -120.0;
    double thresholdDb_ = 0.0;
    double requestedGainDb_ = 0.0;
    double appliedGainDb_ = 0.0;
    std::uint64_t frameCounter_ = 0;
    std::int64_t learnedSamples_ = 0;
};

}  // namespace torvelina::dsp
