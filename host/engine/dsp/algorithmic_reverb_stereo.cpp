#include "host/engine/dsp/algorithmic_reverb_stereo.h"

#include "host/engine/dsp/dsp_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::dsp {

namespace {

using Lengths = std::array<int, 8>;

constexpr std::array<double, 4> supportedRatesHz{44100.0, 48000.0, 88200.0, 96000.0};

// Delay lengths in samples at their base rate: the classic comb/all-pass tuning with two combs of our own.
constexpr double inputAllpassBaseRateHz = 48000.0;
constexpr std::array<std::array<int, 4>, 2> inputAllpassLengths{{{229, 173, 611, 449}, {236, 179, 629, 463}}};
constexpr double combBaseRateHz = 44100.0;
constexpr std::array<Lengths, 2> combLengths{
    {{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1605}, {1139, 1211, 1300, 1379, 1445, 1508, 1580, 1640}}};
constexpr std::array<std::array<int, 4>, 2> outputAllpassLengths{
    {{556, 441, 341, 225}, {579, 464, 364, 248}}};

constexpr std::array<double, 8> combModulationRatesHz{0.13, 0.17, 0.19, 0.23, 0.29, 0.31, 0.37, 0.41};
constexpr double rightModulationRateFactor = 1.09;
constexpr double rightPhasorStepRadians = 0.35;

constexpr std::array<double, 5> tapFractions{0.11, 0.29, 0.44, 0.69, 1.0};
constexpr double earlyCrossBlend = 0.05;
constexpr double lateOutputScale = 0.15;
constexpr double outputAllpassGain = 0.5;
constexpr double sixtyDbLogFactor = 6.9078;  // ln 1000: a 60 dB fall over the decay time
constexpr double maximumModulationDepth = 2.5;

// Every value the reverb stores below this magnitude is stored as 0, so decaying tails never reach the
// subnormal range.
constexpr double flushMagnitude = 1e-20;

inline float flushTiny(double value) noexcept { return static_cast<float>(zeroBelow(value, flushMagnitude)); }

std::size_t scaledLength(int length, double sampleRateHz, double baseRateHz) noexcept {
    return static_cast<std::size_t>(
        std::max<std::int64_t>(0, nearestInteger(length * sampleRateHz / baseRateHz)));
}

}  // namespace

bool AlgorithmicReverbStereo::isSupportedRate(double sampleRateHz) noexcept {
    return std::isfinite(sampleRateHz) &&
           std::any_of(supportedRatesHz.begin(), supportedRatesHz.end(),
                       [&](double rate) { return std::abs(sampleRateHz - rate) <= 0.001; });
}

Result<AlgorithmicReverbStereo> AlgorithmicReverbStereo::create(const ReverbSettings& s,
                                                                double sampleRateHz) {
    using R = Result<AlgorithmicReverbStereo>;
    if (!isSupportedRate(sampleRateHz)) {
        return R::failure("AlgorithmicReverbStereo supports 44100, 48000, 88200 and 96000 Hz.");
    }
    if (!isFiniteWithin(s.decayScale, 0.25, 8.0)) {
        return R::failure("Reverb decay_scale must be finite in 0.25..8.");
    }
    if (!isFiniteWithin(s.wet, 0.0, 1.0)) {
        return R::failure("Reverb wet must be finite in 0..1.");
    }
    if (!isFiniteWithin(s.roomSize, 0.0, 1.0)) {
        return R::failure("Reverb room_size must be finite in 0..1.");
    }
    if (!isFiniteWithin(s.damping, 0.0, 1.0)) {
        return R::failure("Reverb damping must be finite in 0..1.");
    }
    if (!isFiniteWithin(s.width, 0.0, 1.0)) {
        return R::failure("Reverb width must be finite in 0..1.");
    }
    for (const auto& lengths : {inputAllpassLengths[0], inputAllpassLengths[1]}) {
        for (int length : lengths) {
            if (scaledLength(length, sampleRateHz, inputAllpassBaseRateHz) < 2) {
                return R::failure("Reverb delay length is too short.");
            }
        }
    }
    for (const auto& lengths : {outputAllpassLengths[0], outputAllpassLengths[1]}) {
        for (int length : lengths) {
            if (scaledLength(length, sampleRateHz, combBaseRateHz) < 2) {
                return R::failure("Reverb delay length is too short.");
            }
        }
    }
    return AlgorithmicReverbStereo(s, sampleRateHz);
}

AlgorithmicReverbStereo::AlgorithmicReverbStereo(const ReverbSettings& settings, double sampleRateHz)
    : enabled_(settings.enabled),
      wetGain_(settings.enabled ? static_cast<float>(settings.wet) : 0.0f),
      widthGain_(static_cast<float>(settings.width)),
      parameters_(reverbRoomParameters(settings.roomSize, settings.damping, settings.decayScale)) {
    const double rate = sampleRateHz;

    preDelaySamples_ = static_cast<std::size_t>(
        std::max<std::int64_t>(1, nearestInteger(parameters_.preDelayMs * rate / 1000.0)));
    for (std::size_t k = 0; k < tapCount; ++k) {
        const auto tap = std::max<std::int64_t>(
            1, nearestInteger(static_cast<double>(preDelaySamples_) * tapFractions[k]));
        tapDelays_[k] = std::min(preDelaySamples_, static_cast<std::size_t>(tap));
        tapGains_[k] = 0.2 * std::pow(0.7071, static_cast<double>(k));
    }

    const auto combSpareSamples =
        static_cast<std::size_t>(std::ceil(maximumModulationDepth * rate / 48000.0)) + 4;
    for (std::size_t side = 0; side < 2; ++side) {
        Channel& channel = channels_[side];
        channel.preDelay.assign(preDelaySamples_ + 8, 0.0f);
        for (std::size_t i = 0; i < allpassCount; ++i) {
            channel.inputAllpasses[i].samples.assign(
                scaledLength(inputAllpassLengths[side][i], rate, inputAllpassBaseRateHz), 0.0f);
            channel.outputAllpasses[i].samples.assign(
                scaledLength(outputAllpassLengths[side][i], rate, combBaseRateHz), 0.0f);
        }
        for (std::size_t j = 0; j < combCount; ++j) {
            Comb& comb = channel.combs[j];
            const std::size_t delay = scaledLength(combLengths[side][j], rate, combBaseRateHz);
            comb.line.samples.assign(delay + combSpareSamples, 0.0f);
            comb.baseDelay = static_cast<double>(delay);
            const double modulationRateHz =
                combModulationRatesHz[j] * (side == 0 ? 1.0 : rightModulationRateFactor);
            const double omega = 2.0 * std::numbers::pi * modulationRateHz / rate;
            comb.rotationCos = std::cos(omega);
            comb.rotationSin = std::sin(omega);
            const double startAngle = side == 0 ? 0.0 : static_cast<double>(j + 1) * rightPhasorStepRadians;
            comb.phasorCos = std::cos(startAngle);
            comb.phasorSin = std::sin(startAngle);
        }
    }

    for (std::size_t j = 0; j < combCount; ++j) {
        const double meanDelaySeconds =
            (channels_[0].combs[j].baseDelay + channels_[1].combs[j].baseDelay) / 2.0 / rate;
        lowGains_[j] = std::exp(-sixtyDbLogFactor * meanDelaySeconds / parameters_.lowDecaySeconds);
        highGains_[j] = std::exp(-sixtyDbLogFactor * meanDelaySeconds / parameters_.highDecaySeconds);
    }
    dampingCoefficient_ = std::exp(-2.0 * std::numbers::pi * parameters_.crossoverHz / rate);
    modulationDepthSamples_ = rate / 48000.0 * std::min(maximumModulationDepth, parameters_.modulationDepth);
    renormalisationPeriodFrames_ = std::max<std::size_t>(1, static_cast<std::size_t>(rate));
}

std::array<std::array<std::size_t, AlgorithmicReverbStereo::combCount>, 2>
AlgorithmicReverbStereo::combDelaySamples() const noexcept {
    std::array<std::array<std::size_t, combCount>, 2> result{};
    for (std::size_t side = 0; side < 2; ++side) {
        for (std::size_t j = 0; j < combCount; ++j) {
            result[side][j] = static_cast<std::size_t>(channels_[side].combs[j].baseDelay);
        }
    }
    return result;
}

void AlgorithmicReverbStereo::reset() noexcept {
    for (Channel& channel : channels_) {
        std::fill(channel.preDelay.begin(), channel.preDelay.end(), 0.0f);
        for (std::size_t i = 0; i < allpassCount; ++i) {
            for (DelayLine* line : {&channel.inputAllpasses[i], &channel.outputAllpasses[i]}) {
                std::fill(line->samples.begin(), line->samples.end(), 0.0f);
                line->position = 0;
            }
        }
        for (Comb& comb : channel.combs) {
            std::fill(comb.line.samples.begin(), comb.line.samples.end(), 0.0f);
            comb.line.position = 0;
            comb.lowpassState = 0.0;
        }
    }
    preDelayPosition_ = 0;
    framesSinceRenormalisation_ = 0;
}

namespace {

inline double runAllpass(std::vector<float>& samples, std::size_t& position, double gain, double x) noexcept {
    const double y = samples[position] - gain * x;
    samples[position] = flushTiny(x + gain * y);
    if (++position == samples.size()) {
        position = 0;
    }
    return y;
}

}  // namespace

// Input diffusion, the modulated combs and the output diffusion of one channel; returns the late signal.
double AlgorithmicReverbStereo::processChannelLate(Channel& channel, double diffusionInput) noexcept {
    double diffused = diffusionInput;
    for (std::size_t i = 0; i < allpassCount; ++i) {
        DelayLine& line = channel.inputAllpasses[i];
        const double gain = i < 2 ? parameters_.diffusion1 : parameters_.diffusion2;
        diffused = runAllpass(line.samples, line.position, gain, diffused);
    }

    const double a = dampingCoefficient_;
    double combSum = 0.0;
    for (std::size_t j = 0; j < combCount; ++j) {
        Comb& comb = channel.combs[j];
        const double c = comb.phasorCos * comb.rotationCos - comb.phasorSin * comb.rotationSin;
        const double s = comb.phasorSin * comb.rotationCos + comb.phasorCos * comb.rotationSin;
        comb.phasorCos = c;
        comb.phasorSin = s;

        std::vector<float>& samples = comb.line.samples;
        const std::size_t length = samples.size();
        const double lengthD = static_cast<double>(length);
        double readPosition =
            static_cast<double>(comb.line.position) - (comb.baseDelay + modulationDepthSamples_ * s);
        while (readPosition < 0.0) {
            readPosition += lengthD;
        }
        auto index = static_cast<std::size_t>(readPosition);
        const double fraction = readPosition - static_cast<double>(index);
        if (index >= length) {
            index -= length;
        }
        const std::size_t next = index + 1 == length ? 0 : index + 1;
        const double current = samples[index];
        const double read = current + (static_cast<double>(samples[next]) - current) * fraction;

        comb.lowpassState = zeroBelow((1.0 - a) * read + a * comb.lowpassState, flushMagnitude);
        const double low = comb.lowpassState;
        samples[comb.line.position] = flushTiny((read - low) * highGains_[j] + low * lowGains_[j] + diffused);
        if (++comb.line.position == length) {
            comb.line.position = 0;
        }
        combSum += read;
    }

    double late = lateOutputScale * combSum;
    for (DelayLine& line : channel.outputAllpasses) {
        late = runAllpass(line.samples, line.position, outputAllpassGain, late);
    }
    return late;
}

void AlgorithmicReverbStereo::renormalisePhasors() noexcept {
    for (Channel& channel : channels_) {
        for (Comb& comb : channel.combs) {
            const double length = std::hypot(comb.phasorCos, comb.phasorSin);
            if (length > 1e-9) {
                comb.phasorCos /= length;
                comb.phasorSin /= length;
            }
        }
    }
}

void AlgorithmicReverbStereo::process(float* block, std::size_t frames) noexcept {
    if (block == nullptr || frames == 0 || !enabled_ || wetGain_ <= 1e-6f) {
        return;
    }
    const double crossFeed = parameters_.crossFeed;
    const std::size_t preDelayLength = preDelaySamples_ + 8;
    std::vector<float>& preLeft = channels_[0].preDelay;
    std::vector<float>& preRight = channels_[1].preDelay;
    const float w1 = wetGain_ * (widthGain_ / 2.0f + 0.5f);
    const float w2 = wetGain_ * (1.0f - widthGain_) / 2.0f;

    float* sample = block;
    for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
        const double left = finiteOrZero(sample[0]);
        const double right = finiteOrZero(sample[1]);

        // Pre-delay with cross-fed input; the taps are read behind the sample just written.
        const std::size_t written = preDelayPosition_;
        preLeft[written] = flushTiny(left + crossFeed * right);
        preRight[written] = flushTiny(right + crossFeed * left);
        const auto behind = [&](std::size_t samples) {
            return written >= samples ? written - samples : written + preDelayLength - samples;
        };
        const std::size_t mainIndex = behind(preDelaySamples_);
        const double mainLeft = preLeft[mainIndex];
        const double mainRight = preRight[mainIndex];
        double reflectedLeft = 0.0;
        double reflectedRight = 0.0;
        for (std::size_t k = 0; k < tapCount; ++k) {
            const std::size_t index = behind(tapDelays_[k] - 1);
            reflectedLeft += tapGains_[k] * preLeft[index];
            reflectedRight += tapGains_[k] * preRight[index];
        }
        preDelayPosition_ = written + 1 == preDelayLength ? 0 : written + 1;
        const double earlyLeft = reflectedLeft + earlyCrossBlend * reflectedRight;
        const double earlyRight = reflectedRight + earlyCrossBlend * reflectedLeft;

        const double lateLeft = processChannelLate(channels_[0], mainLeft);
        const double lateRight = processChannelLate(channels_[1], mainRight);
        if (++framesSinceRenormalisation_ >= renormalisationPeriodFrames_) {
            framesSinceRenormalisation_ = 0;
            renormalisePhasors();
        }

        const double wetLeft = lateLeft + earlyLeft;
        const double wetRight = lateRight + earlyRight;
        const double softLeft = wetLeft / (1.0 + std::abs(wetLeft));
        const double softRight = wetRight / (1.0 + std::abs(wetRight));
        sample[0] = static_cast<float>(left + softLeft * w1 + softRight * w2);
        sample[1] = static_cast<float>(right + softRight * w1 + softLeft * w2);
    }
}

}  // namespace torvelina::dsp
