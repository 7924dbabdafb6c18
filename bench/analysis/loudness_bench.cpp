// Loudness scan of a generated 5-minute 44.1 kHz stereo FLAC, measured side by side with
// `ffmpeg -i FILE -af ebur128 -f null -` and with `loudgain` on the same file (both run as
// programs, start-up included, their console output discarded).

#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/k_weighting_meter.h"
#include "host/engine/analysis/loudness_scan.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace torvelina::engine;

constexpr int kRateHz = 44100;
constexpr int kSeconds = 300;

// Music-like: pink noise under a slow chord progression, with a quieter bridge.
const std::filesystem::path& benchFilePath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("torvelina-bench-loudness-" + std::to_string(::getpid()) + ".flac");
    return path;
}

std::filesystem::path makeFile() {
    static const std::filesystem::path path = [] {
        const auto& file = benchFilePath();
        SF_INFO info{};
        info.samplerate = kRateHz;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        std::mt19937 random(7);
        std::normal_distribution<double> white(0.0, 1.0);
        double b[2][7] = {};
        std::vector<short> block(2 * 4410);
        const double chords[4][3] = {{220.0, 277.18, 329.63},
                                     {196.0, 246.94, 293.66},
                                     {174.61, 220.0, 261.63},
                                     {164.81, 207.65, 246.94}};
        for (std::int64_t frame = 0; frame < static_cast<std::int64_t>(kRateHz) * kSeconds;) {
            for (std::size_t f = 0; f < block.size() / 2; ++f, ++frame) {
                const double t = static_cast<double>(frame) / kRateHz;
                const auto& chord = chords[static_cast<int>(t / 4.0) % 4];
                const double level = (t > 120 && t < 150) ? 0.25 : 1.0;
                double tone = 0.0;
                for (const double hz : chord) tone += 0.12 * std::sin(2.0 * std::numbers::pi * hz * t);
                for (int c = 0; c < 2; ++c) {
                    const double w = white(random);
                    b[c][0] = 0.99886 * b[c][0] + w * 0.0555179;
                    b[c][1] = 0.99332 * b[c][1] + w * 0.0750759;
                    b[c][2] = 0.96900 * b[c][2] + w * 0.1538520;
                    b[c][3] = 0.86650 * b[c][3] + w * 0.3104856;
                    b[c][4] = 0.55000 * b[c][4] + w * 0.5329522;
                    b[c][5] = -0.7616 * b[c][5] - w * 0.0168980;
                    const double pink =
                        b[c][0] + b[c][1] + b[c][2] + b[c][3] + b[c][4] + b[c][5] + b[c][6] + w * 0.5362;
                    b[c][6] = w * 0.115926;
                    const double x = std::clamp(level * (tone + 0.03 * pink), -1.0, 1.0);
                    block[2 * f + static_cast<std::size_t>(c)] = static_cast<short>(std::lround(x * 32767.0));
                }
            }
            sf_writef_short(out, block.data(), static_cast<sf_count_t>(block.size() / 2));
        }
        sf_close(out);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(benchFilePath(), ignored);
        });
        return file;
    }();
    return path;
}

void runProgram(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
    state.counters["audioSecondsPerSecond"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LoudnessScanFlac5Min(benchmark::State& state) {
    const auto file = makeFile();
    std::atomic<bool> cancel{false};
    LoudnessScanResult result;
    for (auto _ : state) {
        result = scanLoudness(openFfmpegLoudnessSource, LoudnessScanRequest{file.string(), 0, 0}, cancel);
        benchmark::DoNotOptimize(result);
    }
    state.counters["lufs"] = result.lufs;
    state.counters["audioSecondsPerSecond"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoudnessScanFlac5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FfmpegEbur128Flac5Min(benchmark::State& state) {
    runProgram(state, "ffmpeg -nostdin -hide_banner -i '" + makeFile().string() +
                          "' -af ebur128 -f null - >/dev/null 2>&1");
}
BENCHMARK(BM_FfmpegEbur128Flac5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LoudgainFlac5Min(benchmark::State& state) {
    runProgram(state, "loudgain -q -O '" + makeFile().string() + "' >/dev/null 2>&1");
}
BENCHMARK(BM_LoudgainFlac5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// For the breakdown: decoding alone, by ffmpeg and by the scan's source.
void BM_FfmpegDecodeOnlyFlac5Min(benchmark::State& state) {
    runProgram(state,
               "ffmpeg -nostdin -hide_banner -i '" + makeFile().string() + "' -f null - >/dev/null 2>&1");
}
BENCHMARK(BM_FfmpegDecodeOnlyFlac5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LoudnessSourceReadFlac5Min(benchmark::State& state) {
    const auto file = makeFile();
    std::vector<std::int32_t> buffer(16384);
    for (auto _ : state) {
        auto source = openFfmpegLoudnessSource(file.string(), 0);
        while (source.value()->read(buffer.data(), buffer.size()) > 0) {
        }
    }
}
BENCHMARK(BM_LoudnessSourceReadFlac5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The meter alone (no decoding), 5 minutes of 44.1 kHz stereo from memory.
void BM_KWeightingMeter5Min(benchmark::State& state) {
    std::vector<std::int32_t> block(2 * 8192);
    std::mt19937 random(1);
    for (auto& s : block) s = static_cast<std::int32_t>(random()) >> 2;
    const std::int64_t blocks = static_cast<std::int64_t>(kRateHz) * kSeconds / 8192;
    for (auto _ : state) {
        KWeightingMeter meter(kRateHz, 2);
        for (std::int64_t i = 0; i < blocks; ++i) meter.feed(block.data(), 8192, 2);
        benchmark::DoNotOptimize(meter.integratedLoudness());
    }
}
BENCHMARK(BM_KWeightingMeter5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
