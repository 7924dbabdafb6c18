// Decode plus conversion cost of the file decoder beside FFmpeg's own command-line tool
// decoding the same file to the null muxer (`ffmpeg -i FILE [-ar RATE] -f null -`), run in
// alternation, several rounds, medians. The tool's figures are its own -benchmark times, which
// leave out the start of the process; ours time open plus decoding. Both decode with FFmpeg's
// frame threads where the codec has them. The goal: for 24-bit/96 kHz FLAC, with and without
// resampling to 48 kHz, our CPU time is at most the tool's (its speed is printed beside it).
// The files (30 s of independent pink noise per channel) are generated on first use.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"
#include "host/engine/decode/ffmpeg_decoder.h"

namespace {

using torvelina::engine::FfmpegDecoder;
namespace tb = torvelina::bench;

constexpr int kSeconds = 30;
constexpr int kRounds = 7;

struct BenchFile {
    const char* name;
    int rateHz;
    const char* encodeOptions;
};

struct DecodeCase {
    const BenchFile* file;
    int outputRateHz;  // 0: the file's own rate
    bool hasGoal;
};

constexpr BenchFile kFlac16{"flac_16_44100.flac", 44100, "-c:a flac -sample_fmt s16"};
constexpr BenchFile kFlac24{"flac_24_96000.flac", 96000, "-c:a flac -sample_fmt s32 -bits_per_raw_sample 24"};
constexpr BenchFile kMp3{"mp3_320_44100.mp3", 44100, "-c:a libmp3lame -b:a 320k"};
constexpr BenchFile kWav{"wav_16_44100.wav", 44100, "-c:a pcm_s16le"};

const DecodeCase kCases[] = {
    {&kFlac24, 0, true}, {&kFlac24, 48000, true}, {&kFlac16, 0, false}, {&kMp3, 0, false}, {&kWav, 0, false},
};

std::string benchFile(const BenchFile& file) {
    const std::string path = tb::benchDataPath(file.name);
    if (!std::filesystem::exists(path)) {
        const std::string rate = std::to_string(file.rateHz);
        const std::string noise = "anoisesrc=color=pink:amplitude=0.3:sample_rate=" + rate +
                                  ":duration=" + std::to_string(kSeconds);
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -filter_complex \"" +
                                    noise + ":seed=1[l];" + noise +
                                    ":seed=2[r];[l][r]join=inputs=2:channel_layout=stereo\" " +
                                    file.encodeOptions + " \"" + path + "\"";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot generate " + path);
    }
    return path;
}

struct Times {
    double cpu = 0.0;
    double wall = 0.0;
};

// Opens and decodes the whole file as the engine's decoder worker does; {-1, -1} on failure.
Times decodeOnce(const std::string& path, int outputRateHz) {
    std::vector<int32_t> buffer(2 * 4096);
    const double cpuBefore = tb::processCpuSeconds();
    const double wallBefore = tb::wallSeconds();
    auto opened = FfmpegDecoder::open(path, outputRateHz);
    if (!opened.ok()) return {-1.0, -1.0};
    while (opened.value()->read(buffer.data(), static_cast<int>(buffer.size() * 4)) > 0) {
        benchmark::DoNotOptimize(buffer.data());
    }
    return {tb::processCpuSeconds() - cpuBefore, tb::wallSeconds() - wallBefore};
}

// The tool's own times for its decoding; {-1, -1} on failure.
Times toolOnce(const std::string& path, int outputRateHz) {
    const std::string rate = outputRateHz > 0 ? " -ar " + std::to_string(outputRateHz) : "";
    const tb::ChildRun run = tb::runCommand("ffmpeg -nostdin -hide_banner -benchmark -i \"" + path + "\"" +
                                            rate + " -f null - 2>&1");
    const double user = tb::numberAfter(run.output, "utime=");
    const double system = tb::numberAfter(run.output, "stime=");
    const double real = tb::numberAfter(run.output, "rtime=");
    if (!run.ok || user < 0 || system < 0 || real <= 0) return {-1.0, -1.0};
    return {user + system, real};
}

void compareWithTool(benchmark::State& state, const DecodeCase* c) {
    const std::string path = benchFile(*c->file);
    std::vector<double> ourCpu, ourWall, toolCpu, toolWall;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const Times ours = decodeOnce(path, c->outputRateHz);
            const Times tool = toolOnce(path, c->outputRateHz);
            if (ours.cpu < 0 || tool.cpu < 0) {
                state.SkipWithError("decoding failed");
                return;
            }
            ourCpu.push_back(ours.cpu);
            ourWall.push_back(ours.wall);
            toolCpu.push_back(tool.cpu);
            toolWall.push_back(tool.wall);
        }
    }
    const double cpuRatio = tb::median(toolCpu) / tb::median(ourCpu);
    const double speedRatio = tb::median(toolWall) / tb::median(ourWall);
    state.counters["ours_cpu_s"] = tb::median(ourCpu);
    state.counters["ffmpeg_cpu_s"] = tb::median(toolCpu);
    state.counters["x_realtime"] = kSeconds / tb::median(ourWall);
    state.counters["ffmpeg_x_realtime"] = kSeconds / tb::median(toolWall);
    state.counters["cpu_ratio"] = cpuRatio;
    state.counters["speed_ratio"] = speedRatio;
    const std::string name = std::string(c->file->name) +
                             (c->outputRateHz > 0 ? " to " + std::to_string(c->outputRateHz) + " Hz" : "");
    if (c->hasGoal) {
        tb::reportGoal("decode " + name + ": ffmpeg CPU / ours", cpuRatio, "x", tb::GoalDirection::atLeast,
                       1.0);
    } else {
        tb::reportFigure("decode " + name + ": ffmpeg CPU / ours", cpuRatio, "x");
    }
    tb::reportFigure("decode " + name + ": speed, ours / ffmpeg (wall)", speedRatio, "x");
}

const bool registered = [] {
    for (const DecodeCase& c : kCases) {
        const std::string name = std::string("DecodeBesideFfmpeg/") + c.file->name +
                                 (c.outputRateHz > 0 ? "/to_" + std::to_string(c.outputRateHz) : "");
        benchmark::RegisterBenchmark(name.c_str(), compareWithTool, &c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

}  // namespace
