/*
 * Measures loudness by running each channel through two biquads in series and adding the squared
 * output into 100 ms slots. feed() cuts the input at step boundaries, a chunk routine filters each
 * piece, and completeStep() turns the last four slots into one block power. integratedLoudness()
 * gates the stored powers in two passes and changes nothing, so it can be asked for between feeds.
 * Filter states, slot sums and the peak carry over from call to call, so the size of the pieces
 * fed does not alter the result.
 */
#include "host/engine/analysis/k_weighting_meter.h"

#include "host/engine/dsp/double_pair.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace torvelina::engine {

namespace {

constexpr double kSampleScale = 1.0 / 2147483648.0;  // 2^-31
constexpr double kLoudnessOffsetDb = -0.691;
constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -10.0;

// Needs a power above zero, which its callers check first. A power of 1.0 gives -0.691 LUFS.
double blockLoudness(double power) { return 10.0 * std::log10(power) + kLoudnessOffsetDb; }

}  // namespace

// Mono counts twice so that it reads as loud as the same signal on both channels of a stereo pair:
// 2.0 * P equals 1.0 * P + 1.0 * P.
double KWeightingMeter::channelWeight(int channel, int channels) noexcept {
    if (channels == 1) return 2.0;
    return channel < 3 ? 1.0 : 1.41;
}

// sampleRateHz_ is declared before stepFrames_, so the step length comes from the checked rate.
// 44100 Hz gives 4410 frames; 11025 Hz gives 1102, the half frame being cut off.
KWeightingMeter::KWeightingMeter(double sampleRateHz, int channels)
    : sampleRateHz_(std::isfinite(sampleRateHz) && sampleRateHz >= 8000.0 && sampleRateHz <= 768000.0
                        ? sampleRateHz
                        : kDefaultSampleRateHz),
      channels_(std::clamp(channels, 1, kMaxChannels)),
      stepFrames_(std::max<std::int64_t>(1, static_cast<std::int64_t>(sampleRateHz_ * 100.0 / 1000.0))) {
    // Both stages use the bilinear transform, with k as the prewarped corner. The lowest accepted
    // rate, 8000 Hz, puts the shelf's corner at 0.21 of the rate, below the 0.5 at which tan() has
    // its pole.
    const double pi = std::numbers::pi;
    {
        // High shelf, about +4 dB above 1.7 kHz (the head's acoustic effect).
        const double k = std::tan(pi * 1681.974450955533 / sampleRateHz_);
        // Linear gain of the shelf's upper end, about 1.585.
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double q = 0.7071752369554196;
        const double a0 = 1.0 + k / q + k * k;
        // The coefficients give a gain of exactly 1 at 0 Hz and vh at half the sample rate.
        shelf_ = Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                        (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    {
        // High-pass at about 38 Hz (RLB weighting); the numerator stays unnormalised.
        const double k = std::tan(pi * 38.13547087602444 / sampleRateHz_);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        // The numerator 1, -2, 1 sums to zero, so a constant offset adds no power once the filter
        // has settled.
        highPass_ = Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    for (int c = 0; c < channels_; ++c) weights_[static_cast<std::size_t>(c)] = channelWeight(c, channels_);
    // Covers about 102 seconds of audio before push_back() has to grow the vector.
    blockPowers_.reserve(kReservedBlockCount);
}

void KWeightingMeter::feed(const std::int32_t* samples, std::size_t frames, int blockChannels) noexcept {
    if (samples == nullptr || blockChannels <= 0) return;
    while (frames > 0) {
        // A chunk stops at the end of the current step, so its energy belongs to one slot. With
        // 4800-frame steps and 4000 frames already in, feeding 1000 takes 800, completes the step,
        // then takes 200.
        const auto chunk =
            std::min<std::size_t>(frames, static_cast<std::size_t>(stepFrames_ - framesInStep_));
        // The switch makes the channel count a compile-time constant for the inner loops. The
        // constructor's clamp leaves only 6 for the default case.
        switch (channels_) {
            case 1:
                feedChunk<1>(samples, chunk, blockChannels);
                break;
            case 2:
                // The paired load takes two neighbouring samples, so a one-channel block goes
                // through feedChunk, which supplies zeros for the second channel.
                if (blockChannels >= 2) {
                    feedStereoChunk(samples, chunk, blockChannels);
                } else {
                    feedChunk<2>(samples, chunk, blockChannels);
                }
                break;
            case 3:
                feedChunk<3>(samples, chunk, blockChannels);
                break;
            case 4:
                feedChunk<4>(samples, chunk, blockChannels);
                break;
            case 5:
                feedChunk<5>(samples, chunk, blockChannels);
                break;
            default:
                feedChunk<6>(samples, chunk, blockChannels);
                break;
        }
        // Advances by the block's channel count, not the meter's, to stay on frame boundaries when
        // extra channels are ignored.
        samples += chunk * static_cast<std::size_t>(blockChannels);
        frames -= chunk;
        framesInStep_ += static_cast<std::int64_t>(chunk);
        if (framesInStep_ == stepFrames_) completeStep();
    }
}

// The frames of one chunk lie within one 100 ms step. Channels run side by side in the inner
// loop so their filter recursions overlap in the pipeline.
template <int N>
void KWeightingMeter::feedChunk(const std::int32_t* samples, std::size_t frames, int blockChannels) noexcept {
    const Biquad s = shelf_;
    const Biquad h = highPass_;
    const int usable = std::min(N, blockChannels);
    const auto stride = static_cast<std::size_t>(blockChannels);
    // States, sums and peaks live in locals during the loop; the members are out of date until the
    // write-back at the end.
    double z[N][4];
    double sums[N];
    double peaks[N];
    for (int c = 0; c < N; ++c) {
        for (int i = 0; i < 4; ++i)
            z[c][i] = states_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
        sums[c] = stepSums_[static_cast<std::size_t>(c)][static_cast<std::size_t>(slot_)];
        peaks[c] = 0.0;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int32_t* frame = samples + f * stride;
        for (int c = 0; c < N; ++c) {
            // A channel the block lacks is still filtered with zeros, so the tail of its earlier
            // samples decays as it would in silence.
            const double x = c < usable ? static_cast<double>(frame[c]) * kSampleScale : 0.0;
            peaks[c] = std::max(peaks[c], std::fabs(x));
            // The order matters: the output uses the old first state, which is then rebuilt from
            // the old second state before that one is overwritten.
            const double y1 = s.b0 * x + z[c][0];
            z[c][0] = s.b1 * x - s.a1 * y1 + z[c][1];
            z[c][1] = s.b2 * x - s.a2 * y1;
            const double y2 = h.b0 * y1 + z[c][2];
            z[c][2] = h.b1 * y1 - h.a1 * y2 + z[c][3];
            z[c][3] = h.b2 * y1 - h.a2 * y2;
            sums[c] += y2 * y2;
        }
    }
    for (int c = 0; c < N; ++c) {
        for (int i = 0; i < 4; ++i)
            states_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = z[c][i];
        stepSums_[static_cast<std::size_t>(c)][static_cast<std::size_t>(slot_)] = sums[c];
        peak_ = std::max(peak_, peaks[c]);
    }
}

// feedChunk<2> with the two channels in the two lanes of one register: the same operations in
// the same order for each channel, so the sums and the peak are the same to the bit, for about
// half the instructions. Stereo is what nearly every scan meters.
void KWeightingMeter::feedStereoChunk(const std::int32_t* samples, std::size_t frames,
                                      int blockChannels) noexcept {
    using dsp::DoublePair;
    using dsp::splat;
    const DoublePair scale = splat(kSampleScale);
    const DoublePair sb0 = splat(shelf_.b0), sb1 = splat(shelf_.b1), sb2 = splat(shelf_.b2);
    const DoublePair sa1 = splat(shelf_.a1), sa2 = splat(shelf_.a2);
    const DoublePair hb0 = splat(highPass_.b0), hb1 = splat(highPass_.b1), hb2 = splat(highPass_.b2);
    const DoublePair ha1 = splat(highPass_.a1), ha2 = splat(highPass_.a2);
    // Lane 0 holds channel 0 and lane 1 channel 1, in the states, the sums and the peaks alike.
    const auto lanes = [this](std::size_t i) { return DoublePair{states_[0][i], states_[1][i]}; };
    DoublePair z0 = lanes(0), z1 = lanes(1), z2 = lanes(2), z3 = lanes(3);
    const auto slot = static_cast<std::size_t>(slot_);
    DoublePair sums{stepSums_[0][slot], stepSums_[1][slot]};
    DoublePair peaks{};
    const auto stride = static_cast<std::size_t>(blockChannels);
    for (std::size_t f = 0; f < frames; ++f) {
        const DoublePair x = dsp::loadInt32Pair(samples + f * stride) * scale;
        peaks = dsp::maxLanes(peaks, dsp::absLanes(x));
        // Any change to this arithmetic must be made term by term in feedChunk too, or a stereo
        // meter's result would depend on which of the two routines ran.
        const DoublePair y1 = sb0 * x + z0;
        z0 = sb1 * x - sa1 * y1 + z1;
        z1 = sb2 * x - sa2 * y1;
        const DoublePair y2 = hb0 * y1 + z2;
        z2 = hb1 * y1 - ha1 * y2 + z3;
        z3 = hb2 * y1 - ha2 * y2;
        sums += y2 * y2;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const DoublePair z = i == 0 ? z0 : i == 1 ? z1 : i == 2 ? z2 : z3;
        states_[0][i] = z[0];
        states_[1][i] = z[1];
    }
    stepSums_[0][slot] = sums[0];
    stepSums_[1][slot] = sums[1];
    peak_ = std::max(peak_, peaks[0]);
    peak_ = std::max(peak_, peaks[1]);
}

void KWeightingMeter::completeStep() noexcept {
    framesInStep_ = 0;
    ++completedSteps_;
    // The first three steps only fill slots, so the first block appears after 400 ms and then one
    // follows every 100 ms. Once kMaxBlockCount is reached, later audio no longer affects loudness
    // but still updates the peak.
    if (completedSteps_ >= 4 && blockPowers_.size() < kMaxBlockCount) {
        double power = 0.0;
        for (int c = 0; c < channels_; ++c) {
            const auto& slots = stepSums_[static_cast<std::size_t>(c)];
            // Divides by the frames of all four slots, giving the mean square over 400 ms. The
            // order of the slots does not matter to the sum.
            power += weights_[static_cast<std::size_t>(c)] * (slots[0] + slots[1] + slots[2] + slots[3]) /
                     (4.0 * static_cast<double>(stepFrames_));
        }
        blockPowers_.push_back(power);
    }
    // The next slot is the oldest of the four. It is cleared only now, after the block power has
    // used it.
    slot_ = (slot_ + 1) % 4;
    for (int c = 0; c < channels_; ++c)
        stepSums_[static_cast<std::size_t>(c)][static_cast<std::size_t>(slot_)] = 0.0;
}

double KWeightingMeter::integratedLoudness() const noexcept {
    constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
    double sum = 0.0;
    std::size_t count = 0;
    for (const double z : blockPowers_) {
        if (z > 0.0 && blockLoudness(z) > kAbsoluteGateLufs) {
            sum += z;
            ++count;
        }
    }
    if (count == 0) return minusInfinity;
    // The gate sits 10 LU below the mean of the powers, not of the decibel values. Equal numbers
    // of blocks at -20 and -40 LUFS average about -23, so the gate is about -33 and only the -20
    // blocks count.
    const double relativeGate = blockLoudness(sum / static_cast<double>(count)) + kRelativeGateLu;
    sum = 0.0;
    count = 0;
    for (const double z : blockPowers_) {
        if (z > 0.0) {
            const double loudness = blockLoudness(z);
            // The absolute gate is tested again because the relative one can lie below it: a mean
            // of -65 LUFS puts it at -75.
            if (loudness > kAbsoluteGateLufs && loudness > relativeGate) {
                sum += z;
                ++count;
            }
        }
    }
    if (count == 0) return minusInfinity;
    return blockLoudness(sum / static_cast<double>(count));
}

}  // namespace torvelina::engine
