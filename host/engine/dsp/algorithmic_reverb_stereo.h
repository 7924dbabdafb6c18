#pragma once
// The chain's reverb: cross-fed pre-delay with five early-reflection taps, four input diffusion
// all-passes, eight modulated two-band-damped combs and four output all-passes per channel, a soft
// saturation of the wet signal and a width mix over the untouched dry signal.

#include "host/engine/dsp/double_pair.h"
#include "host/engine/dsp/reverb_room.h"
#include "platform/base/result.h"

#include <array>
#include <cstddef>
#include <vector>

namespace torvelina::dsp {

struct ReverbSettings {
    bool enabled = false;
    double wet = 0.0;
    double roomSize = 0.48;
    double damping = 0.38;
    double width = 0.9;
    double decayScale = 1.0;
};

class AlgorithmicReverbStereo {
public:
    static constexpr std::size_t combCount = 8;
    static constexpr std::size_t allpassCount = 4;
    static constexpr std::size_t tapCount = 5;

    // Configuring thread. Validates, derives and allocates every delay line.
    static Result<AlgorithmicReverbStereo> create(const ReverbSettings& settings, double sampleRateHz);

    // 44100, 48000, 88200 and 96000 Hz, each within 0.001 Hz.
    static bool isSupportedRate(double sampleRateHz) noexcept;

    // Render thread. out = dry + wet terms; a non-finite input sample counts as 0, dry part included.
    void process(float* block, std::size_t frames) noexcept;

    // Render thread. Clears every line and low-pass; the modulation phasors keep their angles.
    void reset() noexcept;

    const ReverbRoomParameters& parameters() const noexcept { return parameters_; }
    // Scaled comb delays in samples, [0] left and [1] right.
    std::array<std::array<std::size_t, combCount>, 2> combDelaySamples() const noexcept;
    std::size_t preDelaySamples() const noexcept { return preDelaySamples_; }
    const std::array<std::size_t, tapCount>& tapDelaySamples() const noexcept { return tapDelays_; }

private:
    // Both channels' lines of one stage: the same arithmetic runs on the pair in the two lanes of
    // a DoublePair, while each lane keeps its own length and position.
    struct LinePair {
        std::array<std::vector<float>, 2> samples;
        std::array<std::size_t, 2> length{};
        std::array<std::size_t, 2> position{};
    };
    struct CombPair {
        LinePair line;
        DoublePair lengthSamples{};
        DoublePair baseDelay{};
        DoublePair lowpassState{};
        DoublePair phasorCos{1.0, 1.0};
        DoublePair phasorSin{};
        DoublePair rotationCos{1.0, 1.0};
        DoublePair rotationSin{};
    };

    AlgorithmicReverbStereo(const ReverbSettings& settings, double sampleRateHz);

    // Frames the stages run over one after another, each with its state in registers.
    static constexpr std::size_t chunkFrames = 256;

    void processChunk(float* block, std::size_t frames) noexcept;
    void runAllpasses(std::array<LinePair, allpassCount>& lines, bool input, DoublePair* values,
                      std::size_t frames) noexcept;
    void runCombs(const DoublePair* diffused, DoublePair* sums, std::size_t frames) noexcept;
    void renormalisePhasors() noexcept;

    bool enabled_;
    float wetGain_;
    float widthGain_;
    ReverbRoomParameters parameters_;

    std::size_t preDelaySamples_ = 1;
    std::size_t preDelayPosition_ = 0;
    std::array<std::size_t, tapCount> tapDelays_{};
    std::array<double, tapCount> tapGains_{};
    std::array<double, combCount> lowGains_{};
    std::array<double, combCount> highGains_{};
    double dampingCoefficient_ = 0.0;
    double modulationDepthSamples_ = 0.0;
    std::size_t renormalisationPeriodFrames_ = 1;
    std::size_t framesSinceRenormalisation_ = 0;

    std::vector<float> preDelay_;  // interleaved left, right
    std::array<LinePair, allpassCount> inputAllpasses_;
    std::array<CombPair, combCount> combs_;
    std::array<LinePair, allpassCount> outputAllpasses_;

    // One chunk's pre-delayed then diffused input, early reflections and late signal.
    std::array<DoublePair, chunkFrames> diffused_{};
    std::array<DoublePair, chunkFrames> early_{};
    std::array<DoublePair, chunkFrames> late_{};
};

}  // namespace torvelina::dsp
