#include "host/engine/dsp/dynamic_eq_band.h"

#include "host/engine/dsp/decibels.h"
#include "host/engine/dsp/double_pair.h"
#include "host/engine/dsp/dsp_math.h"
#include "host/engine/dsp/knee_gain.h"
#include "host/engine/dsp/stereo_biquad.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// The powers levelDb() tells apart: it reads -120 dB at the floor and stops at +60 dB.
double levelPower(double power) noexcept { return std::clamp(power, powerFloor, 1e6); }

// A comparison of two level powers stands, with no logarithm, when they differ by more than this
// share: far beyond the rounding of the exact levels in dB.
constexpr double decisionMargin = 1e-9;

enum class Comparison { below, above, tooClose };
Comparison compareLevels(double power, double limit) noexcept {
    if (power < limit * (1.0 - decisionMargin)) return Comparison::below;
    if (power > limit * (1.0 + decisionMargin)) return Comparison::above;
    return Comparison::tooClose;
}

double bandFrequencyHz(double frequencyHz, double sampleRateHz) noexcept {
    return std::clamp(frequencyHz, 10.0, highestBandFrequencyHz(sampleRateHz));
}

// The engine names a value out of range in its own words: "frequency_hz must be ...".
std::optional<std::string> firstRangeError(const DynamicEqBandSettings& s, double sampleRateHz) {
    const std::optional<OutOfRange> outside = firstDynamicEqBandRangeError(s, sampleRateHz);
    if (!outside) return std::nullopt;
    return snakeCaseName(outside->range.name) + " must be finite and inside the supported range";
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
    // The level offsets above, as power ratios.
    trackingRatio_ = std::pow(10.0, settings_.adaptiveOffsetDb / 2.0 / 10.0);
    offsetRatio_ = std::pow(10.0, settings_.adaptiveOffsetDb / 10.0);
    fixedThresholdPower_ = std::pow(10.0, settings_.fixedThresholdDb / 10.0);
    kneeStartRatio_ = settings_.kneeDb > 0.0 ? std::pow(10.0, -settings_.kneeDb / 2.0 / 10.0) : 1.0;
    // Past the knee the gain falls by (1 - 1/ratio) dB per dB and is held at the deepest cut; a
    // millionth of a dB beyond that point the clamp holds for certain. Infinite (never reached)
    // for a ratio of 1, where the band asks for nothing anyway.
    const double fallPerDb = 1.0 - 1.0 / settings_.ratio;
    const double fullCutOverDb =
        std::max(std::max(settings_.kneeDb, 0.0) / 2.0, settings_.maximumCutDb / fallPerDb) + 1e-6;
    fullCutRatio_ =
        fallPerDb > 0.0 ? std::pow(10.0, fullCutOverDb / 10.0) : std::numeric_limits<double>::infinity();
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

// The per-frame steps are inlined into the frame loop; the logarithms they rarely need stay out
// of line, so the loop keeps its values in registers on the common path.
[[gnu::always_inline]] inline bool DynamicEqBand::isLearning() const noexcept {
    return settings_.thresholdMode == DynamicEqThresholdMode::adaptive && learnedSamples_ < learningSamples_;
}

DynamicEqBandTelemetry DynamicEqBand::telemetry() const noexcept {
    return DynamicEqBandTelemetry{detectorLevelDb_, thresholdDb_, requestedGainDb_, appliedGainDb_,
                                  isActive() && isLearning()};
}

// Whether levelDb(envelope_) <= levelDb(baseline_) + half the adaptive offset: told from the
// powers, and only where they lie too close to tell, from the exact levels.
[[gnu::always_inline]] inline bool DynamicEqBand::detectorWithinTracking() noexcept {
    const Comparison comparison =
        compareLevels(levelPower(envelope_), levelPower(baseline_) * trackingRatio_);
    if (comparison != Comparison::tooClose) return comparison == Comparison::below;
    return withinTrackingByLevels();
}

[[gnu::noinline]] bool DynamicEqBand::withinTrackingByLevels() noexcept {
    return levelDb(envelope_) <= baselineLevelDb() + settings_.adaptiveOffsetDb / 2.0;
}

[[gnu::always_inline]] inline void DynamicEqBand::updateBaseline() noexcept {
    if (settings_.thresholdMode == DynamicEqThresholdMode::fixed) return;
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
        if (detectorWithinTracking()) {
            baseline_ = (1.0 - baselineTracking_) * envelope_ + baselineTracking_ * baseline_;
        }
    } else {
        // No learning phase: the first frame seeds the baseline.
        learnedSamples_ = 1;
        baseline_ = std::max(envelope_, powerFloor);
    }
    baseline_ = std::max(baseline_, powerFloor);
}

double DynamicEqBand::thresholdNowDb() noexcept {
    if (settings_.thresholdMode == DynamicEqThresholdMode::fixed) return settings_.fixedThresholdDb;
    return std::clamp(baselineLevelDb() + settings_.adaptiveOffsetDb, -120.0, 0.0);
}

double DynamicEqBand::baselineLevelDb() noexcept {
    if (baseline_ != baselineDbOf_) {
        baselineDbOf_ = baseline_;
        baselineDb_ = levelDb(baseline_);
    }
    return baselineDb_;
}

[[gnu::always_inline]] inline double DynamicEqBand::requestedGainFor() noexcept {
    if (isLearning() || envelope_ <= silentEnvelope || settings_.ratio == 1.0) {
        return 0.0;
    }
    // Under the knee the gain is exactly 0, and far enough above the threshold it is the deepest
    // cut: the powers tell both nearly always.
    const double threshold = settings_.thresholdMode == DynamicEqThresholdMode::fixed
                                 ? fixedThresholdPower_
                                 : std::clamp(levelPower(baseline_) * offsetRatio_, powerFloor, 1.0);
    const double envelope = levelPower(envelope_);
    if (compareLevels(envelope, threshold * kneeStartRatio_) == Comparison::below) return 0.0;
    if (compareLevels(envelope, threshold * fullCutRatio_) == Comparison::above)
        return -settings_.maximumCutDb;
    return cutGainDb();
}

[[gnu::noinline]] double DynamicEqBand::cutGainDb() noexcept {
    const double gainDb =
        kneeGainDb(levelDb(envelope_) - thresholdNowDb(), settings_.ratio, settings_.kneeDb);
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
    const StereoBiquad detector(detector_);
    StereoBiquadState detectorState(detectorLeft_, detectorRight_);
    StereoBiquad bell(bell_);
    StereoBiquadState bellState(bellLeft_, bellRight_);
    float* sample = block;
    for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
        const StereoDouble input = loadFiniteOrZeroPair(sample);

        const StereoDouble detected = runStereoBiquad(detector, detectorState, input);
        const double power = (detected[0] * detected[0] + detected[1] * detected[1]) / 2.0;
        const double k = power > envelope_ ? detectorAttack_ : detectorRelease_;
        envelope_ = (1.0 - k) * power + k * envelope_;
        // The logarithm costs more than the rest of the frame: the decisions below compare powers
        // and take levels in dB only near their boundaries or while cutting, so the output is the
        // same as with levels in dB throughout.
        updateBaseline();
        requestedGainDb_ = requestedGainFor();

        const double g = requestedGainDb_ < appliedGainDb_ ? gainAttack_ : gainRelease_;
        appliedGainDb_ = std::clamp((1.0 - g) * requestedGainDb_ + g * appliedGainDb_, -maximumCutDb, 0.0);

        if (frameCounter_ % bellUpdateFrames == 0) {
            redesignBell();
            bell = StereoBiquad(bell_);
        }
        const StereoDouble output = runStereoBiquad(bell, bellState, input);
        sample[0] = static_cast<float>(output[0]);
        sample[1] = static_cast<float>(output[1]);
        ++frameCounter_;
    }
    if (frames > 0) {
        detectorLevelDb_ = levelDb(envelope_);
        thresholdDb_ = thresholdNowDb();
    }
    detectorLeft_ = detectorState.left();
    detectorRight_ = detectorState.right();
    bellLeft_ = bellState.left();
    bellRight_ = bellState.right();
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
