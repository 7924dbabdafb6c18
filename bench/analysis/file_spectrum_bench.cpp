// What the player's spectrum strip asks of the host three times a second: the spectrum of the
// playing file at a position, read by the reader that keeps the file open. Random positions in
// a minute of MP3 at 320 kbps, FLAC at 16 bit / 44.1 kHz and FLAC at 24 bit / 192 kHz.
// Goal: p95 under 20 ms, far below the 333 ms between the strip's asks.

#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/file_spectrum.h"

#include <benchmark/benchmark.h>

#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace tb = torvelina::bench;
using torvelina::engine::FileSpectrumReader;

struct SpectrumFormat {
    const char* label;
    const char* file;
    const char* encode;  // ffmpeg output options
};

constexpr SpectrumFormat kSpectrumFormats[] = {
    {"MP3 320 kbps", "spectrum_320.mp3", "-ar 44100 -c:a libmp3lame -b:a 320k"},
    {"FLAC 16/44.1", "spectrum_16_44.flac", "-ar 44100 -sample_fmt s16 -c:a flac"},
    {"FLAC 24/192", "spectrum_24_192.flac", "-ar 192000 -sample_fmt s32 -bits_per_raw_sample 24 -c:a flac"},
};

// A minute of pink noise under a 1 kHz tone, made once per build folder.
std::string spectrumFile(const SpectrumFormat& format) {
    const std::string path = tb::benchDataPath(format.file);
    if (std::filesystem::exists(path)) return path;
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i 'anoisesrc=d=60:c=pink:a=0.2' -f lavfi -i 'sine=f=1000:d=60' "
        "-filter_complex amix=inputs=2 -ac 2 " +
        std::string(format.encode) + " '" + path + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return path;
}

void BM_FileSpectrumAtRandomPositions(benchmark::State& state) {
    const SpectrumFormat& format = kSpectrumFormats[state.range(0)];
    const std::string path = spectrumFile(format);
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not write the file");
        return;
    }
    FileSpectrumReader reader(torvelina::engine::openFfmpegLoudnessSource);
    const std::atomic<bool> stop{false};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> position(0, 59'000);
    std::vector<double> millis;
    for (auto _ : state) {
        const double start = tb::wallSeconds();
        auto bands = reader.read(path, 32, position(random), stop);
        millis.push_back((tb::wallSeconds() - start) * 1000.0);
        if (!bands) {
            state.SkipWithError("a read failed");
            return;
        }
        benchmark::DoNotOptimize(bands);
    }
    const std::string name = std::string("file spectrum at a random position, ") + format.label;
    tb::reportFigure(name + ", p50", tb::median(millis), "ms");
    tb::reportGoal(name + ", p95", tb::percentile95(millis), "ms", tb::GoalDirection::atMost, 20.0);
}
BENCHMARK(BM_FileSpectrumAtRandomPositions)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
