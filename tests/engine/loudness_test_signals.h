#pragma once
// Signals for the loudness and spectrum tests: stereo or multichannel sine segments at stated
// levels (EBU Tech 3341/3342 style), pink noise, and a helper to write them to audio files.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sndfile.h>

namespace torvelina::engine::testing {

inline std::int32_t toInt32(double x) {
    const double scaled = std::round(x * 2147483648.0);
    return static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// Interleaved signed 32-bit PCM built segment by segment; the sine's phase runs on across
// segments so level changes do not click.
class SignalBuilder {
public:
    SignalBuilder(int sampleRateHz, int channels) : rateHz_(sampleRateHz), channels_(channels) {}

    // A sine of `frequencyHz` whose peak is `levelsDbfs[c]` on channel c (the last level
    // repeats for the remaining channels; a level of -inf gives silence).
    SignalBuilder& sine(double frequencyHz, std::vector<double> levelsDbfs, double seconds) {
        std::vector<double> amplitudes;
        for (int c = 0; c < channels_; ++c) {
            const double db =
                levelsDbfs[std::min<std::size_t>(static_cast<std::size_t>(c), levelsDbfs.size() - 1)];
            amplitudes.push_back(std::pow(10.0, db / 20.0));
        }
        const auto frames = static_cast<std::int64_t>(std::llround(seconds * rateHz_));
        for (std::int64_t f = 0; f < frames; ++f, ++phaseFrames_) {
            const double s =
                std::sin(2.0 * std::numbers::pi * frequencyHz * static_cast<double>(phaseFrames_) / rateHz_);
            for (int c = 0; c < channels_; ++c)
                samples_.push_back(toInt32(amplitudes[static_cast<std::size_t>(c)] * s));
        }
        return *this;
    }
    SignalBuilder& sine(double frequencyHz, double levelDbfs, double seconds) {
        return sine(frequencyHz, std::vector<double>{levelDbfs}, seconds);
    }
    // Several sines at once, each {frequencyHz, peak dBFS}, the same on every channel.
    SignalBuilder& chord(const std::vector<std::pair<double, double>>& tones, double seconds) {
        const auto frames = static_cast<std::int64_t>(std::llround(seconds * rateHz_));
        for (std::int64_t f = 0; f < frames; ++f, ++phaseFrames_) {
            double sum = 0.0;
            for (const auto& [frequencyHz, db] : tones) {
                sum += std::pow(10.0, db / 20.0) * std::sin(2.0 * std::numbers::pi * frequencyHz *
                                                            static_cast<double>(phaseFrames_) / rateHz_);
            }
            for (int c = 0; c < channels_; ++c) samples_.push_back(toInt32(sum));
        }
        return *this;
    }
    SignalBuilder& silence(double seconds) {
        const auto frames = static_cast<std::int64_t>(std::llround(seconds * rateHz_));
        samples_.insert(samples_.end(), static_cast<std::size_t>(frames * channels_), 0);
        return *this;
    }
    // Pink noise (Paul Kellett's filter over seeded white noise), RMS about `rmsDbfs`,
    // independent per channel.
    SignalBuilder& pinkNoise(double rmsDbfs, double seconds, unsigned seed) {
        std::mt19937 random(seed);
        std::normal_distribution<double> white(0.0, 1.0);
        std::vector<std::array<double, 7>> state(static_cast<std::size_t>(channels_),
                                                 std::array<double, 7>{});
        const double gain = std::pow(10.0, rmsDbfs / 20.0) / 3.5;
        const auto frames = static_cast<std::int64_t>(std::llround(seconds * rateHz_));
        for (std::int64_t f = 0; f < frames; ++f) {
            for (int c = 0; c < channels_; ++c) {
                auto& b = state[static_cast<std::size_t>(c)];
                const double w = white(random);
                b[0] = 0.99886 * b[0] + w * 0.0555179;
                b[1] = 0.99332 * b[1] + w * 0.0750759;
                b[2] = 0.96900 * b[2] + w * 0.1538520;
                b[3] = 0.86650 * b[3] + w * 0.3104856;
                b[4] = 0.55000 * b[4] + w * 0.5329522;
                b[5] = -0.7616 * b[5] - w * 0.0168980;
                const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
                b[6] = w * 0.115926;
                samples_.push_back(toInt32(std::clamp(pink * gain, -1.0, 1.0)));
            }
        }
        return *this;
    }

    int sampleRateHz() const { return rateHz_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    const std::vector<std::int32_t>& samples() const { return samples_; }

private:
    int rateHz_;
    int channels_;
    std::int64_t phaseFrames_ = 0;
    std::vector<std::int32_t> samples_;
};

// Writes the signal with libsndfile; `format` e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_24.
inline bool writeAudioFile(const std::filesystem::path& path, const SignalBuilder& signal, int format) {
    SF_INFO info{};
    info.samplerate = signal.sampleRateHz();
    info.channels = signal.channels();
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    const auto written = sf_writef_int(file, signal.samples().data(), signal.frames());
    sf_close(file);
    return written == signal.frames();
}

}  // namespace torvelina::engine::testing
