#include "host/engine/dsp/dynamic_eq_band.h"

#include "host/engine/dsp/decibels.h"
#include "host/engine/dsp/dsp_math.h"
#include "host/engine/dsp/knee_gain.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace torvelina::dsp {

namespace {

// Above the floor by a hair: an envelope resting on the floor is digital silence.
constexpr double silentEnvelope = 1.000001e-12;
constexpr double tinyValue = 1e-30;
// The bell is redesigned once per this many frames.
constexpr std::uint64_t bellUpdateFrames = 8;

double levelDb(double power) noexcept {
    return std::clamp(powerToDb(std::max(power, powerFloor)), -120.0, 60.0);
}

double bandFrequencyHz(double frequencyHz, double sampleRateHz) noexcept {
    return std::clamp(frequencyHz, 10.0, highestBandFrequencyHz(sampleRateHz));
}

std::optional<std::string> firstRangeError(const DynamicEqBandSettings& s, double sampleRateHz) {
    struct Check {
        const char* name;
        double value;
        double low;
        double high;
    };
    if (!isFiniteWithin(sampleRateHz, 8000.0, 768000.0)) {
        return std::string("sample_rate must be finite and inside the supported range");
    }
    const Check checks[] = {
        {"frequency_hz", s.frequencyHz, 10.0, highestBandFrequencyHz(sampleRateHz)},
        {"quality", s.quality, 0.1, 18.0},
        {"detector_quality", s.detectorQuality, 0.1, 18.0},
        {"maximum_cut_db", s.maximumCutDb, 0.0, 6.0},
        {"fixed_threshold_db", s.fixedThresholdDb, -120.0, 0.0},
        {"adaptive_offset_db", s.adaptiveOffsetDb, 0.0, 30.0},
        {"ratio", s.ratio, 1.0, 20.0},
        {"knee_db", s.kneeDb, 0.0, 24.0},
        {"detector_attack_ms", s.detectorAttackMs, 0.1, 500.0},
        {"detector_release_ms", s.detectorReleaseMs, 1.0, 5000.0},
        {"gain_attack_ms", s.gainAttackMs, 0.1, 500.0},
        {"gain_release_ms", s.gainReleaseMs, 1.0, 5000.0},
        {"learning_ms", s.learningMs, 0.0, 10000.0},
        {"baseline_tracking_ms", s.baselineTrackingMs, 100.0, 60000.0},
    };
    for (const Check& check : checks) {
        if (!isFiniteWithin(check.value, check.low, check.high)) {
            return std::string(check.name) + " must be finite and inside the supported range";
        }
    }
    return std::nullopt;
}

}  // namespace

Result<DynamicEqBand> DynamicEqBand::create(const DynamicEqBandSettings& settings, double sampleRateHz) {
    if (auto error = firstRangeError(settings, sampleRateHz)) {
        return Result<DynamicEqBand>::failure(std::move(*error));
    }
    return DynamicEqBand(settings, sampleRateHz);
}

DynamicEqBand::DynamicEqBand(const DynamicEqBandSettings& settings, double sampleRateHz)
    : settings_(settings), sampleRateHz_(sampleRateHz) {
    const double w0 =
        2.0 * std::numbers::pi * bandFrequencyHz(settings_.frequencyHz, sampleRateHz_) / sampleRateHz_;
    const double cosW0 = std::cos(w0);
    const double sinW0 = std::sin(w0);

    // Constant 0 dB peak gain band-pass: the detector reads the band at its true level.
    const double alpha = sinW0 / (2.0 * settings_.detectorQuality);
    detector_ = BiquadSection{alpha / (1.0 + alpha), 0.0, -alpha / (1.0 + alpha),
                              -2.0 * cosW0 / (1.0 + alpha), (1.0 - alpha) / (1.0 + alpha)};

    bellCosW0_ = cosW0;
    bellAlpha_ = sinW0 / (2.0 * std::clamp(settings_.quality, 0.1, 18.0));

    detectorAttack_ = smoothingCoefficient(settings_.detectorAttackMs, sampleRateHz_);
    detectorRelease_ = smoothingCoefficient(settings_.detectorReleaseMs, sampleRateHz_);
    gainAttack_ = smoothingCoefficient(settings_.gainAttackMs, sampleRateHz_);
    gainRelease_ = smoothingCoefficient(settings_.gainReleaseMs, sampleRateHz_);
    baselineTracking_ = smoothingCoefficient(settings_.baselineTrackingMs, sampleRateHz_);
    learningSamples_ = nearestInteger(sampleRateHz_ * settings_.learningMs / 1000.0);
    reset();
}

void DynamicEqBand::reset() noexcept {
    detectorLeft_ = detectorRight_ = BiquadState{};
    bellLeft_ = bellRight_ = BiquadState{};
    bell_ = BiquadSection{};
    envelope_ = powerFloor;
    baseline_ = powerFloor;
    detectorLevelDb_ = -120.0;
    thresholdDb_ = settings_.fixedThresholdDb;
    requestedGainDb_ = 0.0;
    appliedGainDb_ = 0.0;
    frameCounter_ = 0;
    learnedSamples_ = 0;
}

bool DynamicEqBand::isLearning() const noexcept {
    return settings_.thresholdMode == DynamicEqThresholdMode::adaptive && learnedSamples_ < learningSamples_;
}

DynamicEqBandTelemetry DynamicEqBand::telemetry() const noexcept {
    return DynamicEqBandTelemetry{detectorLevelDb_, thresholdDb_, requestedGainDb_, appliedGainDb_,
                                  isActive() && isLearning()};
}

void DynamicEqBand::updateThreshold() noexcept {
    if (settings_.thresholdMode == DynamicEqThresholdMode::fixed) {
        thresholdDb_ = settings_.fixedThresholdDb;
        return;
    }
    std::optional<double> baselineDb;
    if (learnedSamples_ < learningSamples_) {
        // Learning: the baseline is the running mean of the envelope.
        learnedSamples_ += 1;
        if (learnedSamples_ == 1) {
            baseline_ = std::max(envelope_, powerFloor);
        } else {
            baseline_ += (envelope_ - baseline_) / static_cast<double>(learnedSamples_);
        }
    } else if (learningSamples_ > 0 || learnedSamples_ > 0) {
        // Tracking: only quiet passages move the baseline, so loud ones cannot raise the threshold.
        const double currentDb = levelDb(baseline_);
        if (detectorLevelDb_ <= currentDb + settings_.adaptiveOffsetDb / 2.0) {
            baseline_ = (1.0 - baselineTracking_) * envelope_ + baselineTracking_ * baseline_;
        } else {
            baselineDb = currentDb;
        }
    } else {
        // No learning phase: the first frame seeds the baseline.
        learnedSamples_ = 1;
        baseline_ = std::max(envelope_, powerFloor);
    }
    baseline_ = std::max(baseline_, powerFloor);
    thresholdDb_ =
        std::clamp(baselineDb.value_or(levelDb(baseline_)) + settings_.adaptiveOffsetDb, -120.0, 0.0);
}

double DynamicEqBand::requestedGainFor() const noexcept {
    if (isLearning() || envelope_ <= silentEnvelope || settings_.ratio == 1.0) {
        return 0.0;
    }
    const double gainDb = kneeGainDb(detectorLevelDb_ - thresholdDb_, settings_.ratio, settings_.kneeDb);
    return std::clamp(gainDb, -settings_.maximumCutDb, 0.0);
}

void DynamicEqBand::redesignBell() noexcept {
    if (std::abs(appliedGainDb_) < 1e-9) {
        bell_ = BiquadSection{};
        return;
    }
    const double a = std::pow(10.0, std::clamp(appliedGainDb_, -24.0, 24.0) / 40.0);
    const double a0 = 1.0 + bellAlpha_ / a;
    const double b1 = -2.0 * bellCosW0_ / a0;
    bell_ = BiquadSection{(1.0 + bellAlpha_ * a) / a0, b1, (1.0 - bellAlpha_ * a) / a0, b1,
                          (1.0 - bellAlpha_ / a) / a0};
}

void DynamicEqBand::process(float* block, std::size_t frames) noexcept {
    if (block == nullptr || !isActive()) {
        return;
    }
    const double maximumCutDb = settings_.maximumCutDb;
    float* sample = block;
    for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
        const double left = finiteOrZero(sample[0]);
        const double right = finiteOrZero(sample[1]);

        const double detectedLeft = runBiquad(detector_, detectorLeft_, left);
        const double detectedRight = runBiquad(detector_, detectorRight_, right);
        const double power = (detectedLeft * detectedLeft + detectedRight * detectedRight) / 2.0;
        const double k = power > envelope_ ? detectorAttack_ : detectorRelease_;
        envelope_ = (1.0 - k) * power + k * envelope_;
        detectorLevelDb_ = levelDb(envelope_);

        updateThreshold();
        requestedGainDb_ = requestedGainFor();

        const double g = requestedGainDb_ < appliedGainDb_ ? gainAttack_ : gainRelease_;
        appliedGainDb_ = std::clamp((1.0 - g) * requestedGainDb_ + g * appliedGainDb_, -maximumCutDb, 0.0);

        if (frameCounter_ % bellUpdateFrames == 0) {
            redesignBell();
        }
        sample[0] = static_cast<float>(runBiquad(bell_, bellLeft_, left));
        sample[1] = static_cast<float>(runBiquad(bell_, bellRight_, right));
        ++frameCounter_;
    }
    // In silence the envelope sinks under its floor and the applied gain creeps toward 0 dB; far
    // below anything the band acts on they are 0.
    envelope_ = zeroBelow(envelope_, tinyValue);
    appliedGainDb_ = zeroBelow(appliedGainDb_, tinyValue);
    detectorLeft_ = settledState(detectorLeft_);
    detectorRight_ = settledState(detectorRight_);
    bellLeft_ = settledState(bellLeft_);
    bellRight_ = settledState(bellRight_);
}

}  // namespace torvelina::dsp
