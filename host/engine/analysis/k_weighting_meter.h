#pragma once
// Integrated loudness and sample peak of a stream of signed 32-bit PCM frames: ITU-R BS.1770
// K-weighting (shelf and high-pass designed for the actual rate), 400 ms blocks every 100 ms,
// and the EBU R 128 gates (absolute -70 LUFS, relative -10 LU).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvelina::engine {

class KWeightingMeter {
public:
    static constexpr int kMaxChannels = 6;
    static constexpr std::size_t kMaxBlockCount = 36000;  // one hour of 100 ms steps
    static constexpr std::size_t kReservedBlockCount = 1024;
    static constexpr double kDefaultSampleRateHz = 48000.0;

    // A rate that is not finite or outside 8000..768000 Hz becomes 48000 Hz; the channel
    // count is clamped to 1..6.
    KWeightingMeter(double sampleRateHz, int channels);

    // Feeds `frames` interleaved frames of `blockChannels` samples each. Channels beyond the
    // meter's are ignored; channels the block lacks read 0.
    void feed(const std::int32_t* samples, std::size_t frames, int blockChannels) noexcept;

    double sampleRateHz() const noexcept { return sampleRateHz_; }
    int channels() const noexcept { return channels_; }
    std::int64_t stepFrames() const noexcept { return stepFrames_; }
    // Largest absolute sample value seen, 1.0 = full scale.
    double peak() const noexcept { return peak_; }
    // Mean-square power of each complete 400 ms block, channel weights applied.
    const std::vector<double>& blockPowers() const noexcept { return blockPowers_; }

    // Gated integrated loudness in LUFS; -infinity when no block passes the gates.
    double integratedLoudness() const noexcept;

    // Weight of a channel (0-based) in a meter of `channels` channels: 2.0 for mono, else
    // 1.0 for the first three and 1.41 for the others.
    static double channelWeight(int channel, int channels) noexcept;

private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
    };
    template <int N>
    void feedChunk(const std::int32_t* samples, std::size_t frames, int blockChannels) noexcept;
    void feedStereoChunk(const std::int32_t* samples, std::size_t frames, int blockChannels) noexcept;
    void completeStep() noexcept;

    double sampleRateHz_;
    int channels_;
    Biquad shelf_{};
    Biquad highPass_{};
    // Transposed direct form II states: per channel, stage 1 (s1, s2) then stage 2 (s1, s2).
    std::array<std::array<double, 4>, kMaxChannels> states_{};
    std::array<std::array<double, 4>, kMaxChannels> stepSums_{};  // four 100 ms slots each
    std::array<double, kMaxChannels> weights_{};
    std::int64_t stepFrames_;
    std::int64_t framesInStep_ = 0;
    std::int64_t completedSteps_ = 0;
    int slot_ = 0;
    double peak_ = 0.0;
    std::vector<double> blockPowers_;
};

}  // namespace torvelina::engine
