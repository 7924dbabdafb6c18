// How fast the background loudness measuring gets through a library: one scan of a generated
// 44.1 kHz stereo FLAC of 30 s, 3 min and 10 min, with the program's own request (48 kHz at
// most, 30 s sampled from long files), idle and beside a decode paced at real time that stands in
// for the playing song. Figures: files per minute and seconds of audio measured per wall second.

#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/loudness_scan.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace torvelina::engine;

constexpr int kThroughputRateHz = 44100;
constexpr int kDurationsSeconds[] = {30, 180, 600};

// A chord with a little noise, written once per length for the whole run.
std::string throughputFile(int seconds) {
    static std::map<int, std::string> made;
    if (const auto found = made.find(seconds); found != made.end()) return found->second;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("torvelina-bench-throughput-" + std::to_string(::getpid()) + "-" +
                               std::to_string(seconds) + ".flac"))
                                 .string();
    SF_INFO info{};
    info.samplerate = kThroughputRateHz;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> block(2 * 4410);
    std::uint32_t noise = 1;
    for (std::int64_t frame = 0; frame < std::int64_t{kThroughputRateHz} * seconds;) {
        for (std::size_t f = 0; f < block.size() / 2; ++f, ++frame) {
            const double t = double(frame) / kThroughputRateHz;
            double x = 0.0;
            for (const double hz : {220.0, 277.18, 329.63}) x += 0.15 * std::sin(2.0 * std::numbers::pi * hz * t);
            noise = noise * 1664525u + 1013904223u;
            x += 0.02 * (double(noise >> 8) / double(1u << 24) - 0.5);
            block[2 * f] = block[2 * f + 1] = static_cast<short>(std::lround(x * 32767.0));
        }
        sf_writef_short(out, block.data(), sf_count_t(block.size() / 2));
    }
    sf_close(out);
    if (made.empty())
        std::atexit([] {
            for (const auto& [length, file] : made) {
                std::error_code ignored;
                std::filesystem::remove(file, ignored);
            }
        });
    made.emplace(seconds, path);
    return path;
}

// Decodes a file no faster than it plays, as the player's decoder does, until told to stop.
class PacedDecode {
public:
    explicit PacedDecode(const std::string& path)
        : thread_([this, path] {
              std::vector<std::int32_t> buffer(2 * 4410);
              while (!stop_.load()) {
                  auto source = openFfmpegLoudnessSource(path, 0);
                  if (!source) return;
                  const auto started = std::chrono::steady_clock::now();
                  std::int64_t frames = 0;
                  while (!stop_.load()) {
                      const auto got = source.value()->read(buffer.data(), buffer.size());
                      if (got <= 0) break;
                      frames += got / 2;
                      std::this_thread::sleep_until(started + std::chrono::microseconds(frames * 1000000 / kThroughputRateHz));
                  }
              }
          }) {}
    ~PacedDecode() {
        stop_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_LoudnessScanThroughput(benchmark::State& state) {
    const int seconds = kDurationsSeconds[state.range(0)];
    const bool playing = state.range(1) != 0;
    const std::string file = throughputFile(seconds);
    const std::string song = throughputFile(kDurationsSeconds[2]);
    std::optional<PacedDecode> player;
    if (playing) player.emplace(song);
    const std::atomic<bool> cancelled{false};
    const LoudnessScanRequest request{file, 48000, 30};
    double wall = 0.0;
    double audio = 0.0;
    std::int64_t scans = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const LoudnessScanResult result = scanLoudness(openFfmpegLoudnessSource, request, cancelled);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (result.code != LoudnessScanCode::measured) {
            state.SkipWithError("the scan failed");
            return;
        }
        audio += result.seconds;
        ++scans;
    }
    state.SetLabel(std::to_string(seconds) + " s file, " + (playing ? "while playing" : "idle"));
    state.counters["files_per_min"] = 60.0 * double(scans) / wall;
    state.counters["audio_s_per_wall_s"] = audio / wall;
}
BENCHMARK(BM_LoudnessScanThroughput)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
