// Decode plus conversion speed of the file decoder, as a multiple of real time, beside
// FFmpeg's own command-line tool decoding the same files to the null muxer in the same run.
// For the tool two figures: by its own decoding time (its -benchmark "rtime", which leaves out
// the start of the process) and by the wall time of the whole process.
// The files (30 s of independent pink noise per channel) are generated on first use next to
// the benchmark executable.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/engine/decode/ffmpeg_decoder.h"

namespace {

using torvelina::engine::FfmpegDecoder;

constexpr int kSeconds = 30;

struct BenchFile {
    const char* name;
    int rateHz;
    const char* encodeOptions;
};

constexpr BenchFile kFiles[] = {
    {"flac_16_44100.flac", 44100, "-c:a flac -sample_fmt s16"},
    {"flac_24_96000.flac", 96000, "-c:a flac -sample_fmt s32 -bits_per_raw_sample 24"},
    {"mp3_320_44100.mp3", 44100, "-c:a libmp3lame -b:a 320k"},
    {"wav_16_44100.wav", 44100, "-c:a pcm_s16le"},
};

std::string benchFolder() {
    static const std::string folder = [] {
        const auto exe = std::filesystem::read_symlink("/proc/self/exe");
        const auto dir = exe.parent_path().parent_path() / "decode_bench_files";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

std::string benchFile(const BenchFile& file) {
    const std::string path = benchFolder() + "/" + file.name;
    if (!std::filesystem::exists(path)) {
        const std::string rate = std::to_string(file.rateHz);
        const std::string noise = "anoisesrc=color=pink:amplitude=0.3:sample_rate=" + rate +
                                  ":duration=" + std::to_string(kSeconds);
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -filter_complex \"" +
                                    noise + ":seed=1[l];" + noise +
                                    ":seed=2[r];[l][r]join=inputs=2:channel_layout=stereo\" " +
                                    file.encodeOptions + " \"" + path + "\"";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("cannot generate " + path);
        }
    }
    return path;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void decodeWithOurDecoder(benchmark::State& state, const BenchFile* file) {
    const std::string path = benchFile(*file);
    std::vector<int32_t> buffer(2 * 4096);
    double audioSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto opened = FfmpegDecoder::open(path);
        if (!opened.ok()) {
            state.SkipWithError(opened.errorMessage().c_str());
            return;
        }
        int64_t frames = 0;
        int bytes = 0;
        while ((bytes = opened.value()->read(buffer.data(), static_cast<int>(buffer.size() * 4))) > 0) {
            frames += bytes / 8;
        }
        benchmark::DoNotOptimize(buffer.data());
        wallSeconds += secondsSince(start);
        audioSeconds += static_cast<double>(frames) / file->rateHz;
    }
    state.counters["x_realtime"] = audioSeconds / wallSeconds;
}

// Runs the tool once; returns its own "rtime" in seconds, or a negative value.
double runFfmpegTool(const std::string& path) {
    const std::string command = "ffmpeg -nostdin -hide_banner -benchmark -i \"" + path + "\" -f null - 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1.0;
    }
    double rtime = -1.0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        if (const char* at = std::strstr(line, "rtime=")) {
            rtime = std::atof(at + 6);
        }
    }
    return pclose(pipe) == 0 ? rtime : -1.0;
}

void decodeWithFfmpegTool(benchmark::State& state, const BenchFile* file) {
    const std::string path = benchFile(*file);
    double toolSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double rtime = runFfmpegTool(path);
        if (rtime <= 0.0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        wallSeconds += secondsSince(start);
        toolSeconds += rtime;
    }
    const double audioSeconds = double{kSeconds} * static_cast<double>(state.iterations());
    state.counters["x_realtime"] = audioSeconds / toolSeconds;
    state.counters["x_realtime_process"] = audioSeconds / wallSeconds;
}

const bool registered = [] {
    for (const BenchFile& file : kFiles) {
        benchmark::RegisterBenchmark((std::string("Decoder/") + file.name).c_str(), decodeWithOurDecoder,
                                     &file)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("FfmpegTool/") + file.name).c_str(), decodeWithFfmpegTool,
                                     &file)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
    return true;
}();

}  // namespace
