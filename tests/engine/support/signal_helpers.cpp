/*
 * Produces filter settings and sine signals for render tests and measures the rendered result.
 * Signals are interleaved stereo, so sample 2 * i + channel belongs to frame i. The range
 * measurements don't check bounds: the end may be at most half the vector's size, and the channel
 * must be 0 or 1.
 */
#include "engine/support/signal_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::engine::testing {

dsp::BiquadSection peakingSection(double frequencyHz, double quality, double gainDb, double sampleRateHz) {
    // Dividing by 40 gives the square root of the amplitude gain, since the section's gain at its
    // centre is a * a. For 6 dB, a is about 1.413 and the gain about 1.995. At 0 dB, a is 1, and
    // numerator and denominator become equal.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * frequencyHz / sampleRateHz;
    const double alpha = std::sin(w0) / (2.0 * quality);
    const double a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * std::cos(w0) / a0, (1.0 - alpha * a) / a0,
            -2.0 * std::cos(w0) / a0, (1.0 - alpha / a) / a0};
}

NativeDspConfig flatDspConfig() {
    NativeDspConfig config;
    // Only this effect is switched off by hand; the rest of the flat setup rests on the defaults
    // of NativeDspConfig.
    config.dynamic.enabled = false;
    return config;
}

NativeDspConfig peakingDspConfig(double gainDb, double sampleRateHz) {
    NativeDspConfig config = flatDspConfig();
    // The coefficients hold for this sample rate only; at another rate the peak moves away from 1
    // kHz.
    config.staticSections = {peakingSection(1000.0, 1.0, gainDb, sampleRateHz)};
    return config;
}

std::vector<float> stereoSine(double frequencyHz, double amplitude, double sampleRateHz, std::size_t frames,
                              std::size_t firstFrame) {
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // Time counts from the absolute frame, so a block that starts where the last one ended
        // continues the wave without a jump.
        const double t = static_cast<double>(firstFrame + i) / sampleRateHz;
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * t));
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }
    return out;
}

double channelRms(const std::vector<float>& stereo, int channel, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double v = stereo[2 * i + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    // An empty range gives 0 instead of a division by zero.
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

double peakOf(const std::vector<float>& stereo, int channel, std::size_t begin, std::size_t end) {
    double peak = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        peak =
            std::max(peak, static_cast<double>(std::fabs(stereo[2 * i + static_cast<std::size_t>(channel)])));
    }
    return peak;
}

double largestStep(const std::vector<float>& stereo, int channel, std::size_t begin, std::size_t end) {
    double step = 0.0;
    const auto c = static_cast<std::size_t>(channel);
    // Frame 0 has no predecessor. With a later begin, the step from the frame before it into the
    // range counts too.
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < end; ++i) {
        step = std::max(step, static_cast<double>(std::fabs(stereo[2 * i + c] - stereo[2 * (i - 1) + c])));
    }
    return step;
}

std::size_t firstSoundingFrame(const std::vector<float>& stereo) {
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
        if (stereo[2 * i] != 0.0f) return i;
    }
    return stereo.size() / 2;
}

// For amplitude ratios, not power: 0.5 gives about -6.02 dB, and 0 gives minus infinity.
double toDb(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace torvelina::engine::testing
