// Loudness scan of a generated 5-minute 44.1 kHz stereo FLAC, measured side by side with FFmpeg's
// `ebur128` filter run in this process through the FFmpeg libraries on the same file.

#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/k_weighting_meter.h"
#include "host/engine/analysis/loudness_scan.h"
#include "host/engine/decode/decoder_threads.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <benchmark/benchmark.h>

#include <sndfile.h>
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace torvelina::engine;
namespace tb = torvelina::bench;

constexpr int kRateHz = 44100;
constexpr int kSeconds = 300;

// Music-like: pink noise under a slow chord progression, with a quieter bridge.
const std::filesystem::path& benchFilePath() {
    // The process id in the name keeps benchmark processes running at the same time from writing
    // to one another's file.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("torvelina-bench-loudness-" + std::to_string(::getpid()) + ".flac");
    return path;
}

std::filesystem::path makeFile() {
    // The static initialiser runs once per process, so the benchmarks that call makeFile share one
    // file and later calls just return its path.
    static const std::filesystem::path path = [] {
        const auto& file = benchFilePath();
        SF_INFO info{};
        info.samplerate = kRateHz;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        // The fixed seed gives the same noise from run to run with the same standard library, so
        // figures stay comparable.
        std::mt19937 random(7);
        std::normal_distribution<double> white(0.0, 1.0);
        double b[2][7] = {};
        // One block is 4410 stereo frames, a tenth of a second; 3000 of them make up the
        // 13,230,000 frames exactly. The inner loop advances the frame counter, so the outer one
        // has no step of its own.
        std::vector<short> block(2 * 4410);
        const double chords[4][3] = {{220.0, 277.18, 329.63},
                                     {196.0, 246.94, 293.66},
                                     {174.61, 220.0, 261.63},
                                     {164.81, 207.65, 246.94}};
        for (std::int64_t frame = 0; frame < static_cast<std::int64_t>(kRateHz) * kSeconds;) {
            for (std::size_t f = 0; f < block.size() / 2; ++f, ++frame) {
                const double t = static_cast<double>(frame) / kRateHz;
                // A chord lasts 4 seconds and the cycle 16: at t = 18 the quotient is 4, and 4 % 4
                // returns to the first chord.
                const auto& chord = chords[static_cast<int>(t / 4.0) % 4];
                // The bridge between 120 and 150 seconds drops to a quarter of the amplitude,
                // about 12 dB lower.
                const double level = (t > 120 && t < 150) ? 0.25 : 1.0;
                double tone = 0.0;
                // Three sines of 0.12 peak at 0.36 at most, which leaves headroom for the noise.
                for (const double hz : chord) tone += 0.12 * std::sin(2.0 * std::numbers::pi * hz * t);
                for (int c = 0; c < 2; ++c) {
                    const double w = white(random);
                    // One-pole filters with staggered decay rates turn white noise into roughly
                    // pink noise when summed. Each channel has its own state and its own random
                    // draws, so the noise differs between left and right while the tone is common
                    // to both.
                    b[c][0] = 0.99886 * b[c][0] + w * 0.0555179;
                    b[c][1] = 0.99332 * b[c][1] + w * 0.0750759;
                    b[c][2] = 0.96900 * b[c][2] + w * 0.1538520;
                    b[c][3] = 0.86650 * b[c][3] + w * 0.3104856;
                    b[c][4] = 0.55000 * b[c][4] + w * 0.5329522;
                    b[c][5] = -0.7616 * b[c][5] - w * 0.0168980;
                    const double pink =
                        b[c][0] + b[c][1] + b[c][2] + b[c][3] + b[c][4] + b[c][5] + b[c][6] + w * 0.5362;
                    // Stored after the sum, so this term adds the previous sample's white noise,
                    // not the current one's.
                    b[c][6] = w * 0.115926;
                    // The clamp bounds the product below to ±32767; without it a rare noise peak
                    // could overflow the 16-bit sample.
                    const double x = std::clamp(level * (tone + 0.03 * pink), -1.0, 1.0);
                    block[2 * f + static_cast<std::size_t>(c)] = static_cast<short>(std::lround(x * 32767.0));
                }
            }
            sf_writef_short(out, block.data(), static_cast<sf_count_t>(block.size() / 2));
        }
        sf_close(out);
        // The handler captures nothing and so asks benchFilePath for the name. That static was
        // constructed before the registration, so it is destroyed only after the handler has run.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(benchFilePath(), ignored);
        });
        return file;
    }();
    return path;
}

// FFmpeg's `ebur128` filter in this process: the file decoded by libavcodec with the same
// threads as the scan's source, through abuffer -> ebur128 (sample peak, as the scan measures)
// -> abuffersink. Returns the integrated loudness of the last frame's metadata, NaN on failure.
double ffmpegEbur128Lufs(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return std::nan("");
    // From here each early return frees what was opened. The guards are destroyed in reverse
    // order: the filter graph, then the decoder, then the input.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatGuard(
        format, [](AVFormatContext* f) { avformat_close_input(&f); });
    if (avformat_find_stream_info(format, nullptr) < 0) return std::nan("");
    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || codec == nullptr) return std::nan("");
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    avcodec_parameters_to_context(decoder.get(), format->streams[streamIndex]->codecpar);
    decoder->pkt_timebase = format->streams[streamIndex]->time_base;
    // Thread settings take effect only when made before avcodec_open2.
    applyDecoderThreads(*decoder, *codec, DecoderThreads::FrameThreads);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nan("");

    std::unique_ptr<AVFilterGraph, void (*)(AVFilterGraph*)> graph(
        avfilter_graph_alloc(), [](AVFilterGraph* g) { avfilter_graph_free(&g); });
    char layout[128] = {};
    av_channel_layout_describe(&decoder->ch_layout, layout, sizeof layout);
    // The abuffer filter must know the format before the first frame, so it is read from the
    // opened decoder. For the file of makeFile this gives a time base of 1/44100, a rate of 44100
    // and a stereo layout.
    const std::string sourceArgs = "time_base=1/" + std::to_string(decoder->sample_rate) +
                                   ":sample_rate=" + std::to_string(decoder->sample_rate) +
                                   ":sample_fmt=" + av_get_sample_fmt_name(decoder->sample_fmt) +
                                   ":channel_layout=" + layout;
    AVFilterContext* source = nullptr;
    AVFilterContext* meter = nullptr;
    AVFilterContext* sink = nullptr;
    // The checks stop at the first failure, so links are made only between filters that exist, and
    // the graph is configured last. The graph owns the three filters; the raw pointers are never
    // freed on their own.
    if (avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), "in", sourceArgs.c_str(),
                                     nullptr, graph.get()) < 0 ||
        avfilter_graph_create_filter(&meter, avfilter_get_by_name("ebur128"), "meter",
                                     "metadata=1:peak=sample", nullptr, graph.get()) < 0 ||
        avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                     graph.get()) < 0 ||
        avfilter_link(source, 0, meter, 0) < 0 || avfilter_link(meter, 0, sink, 0) < 0 ||
        avfilter_graph_config(graph.get(), nullptr) < 0) {
        return std::nan("");
    }

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* filtered = av_frame_alloc();
    double lufs = std::nan("");
    bool fed = true;  // a frame the filter refused makes the figure meaningless
    const auto drainSink = [&] {
        // Ends when the sink needs more input or has reached the end.
        while (av_buffersink_get_frame(sink, filtered) >= 0) {
            if (const AVDictionaryEntry* entry =
                    av_dict_get(filtered->metadata, "lavfi.r128.I", nullptr, 0)) {
                // The value is the integrated loudness up to this frame. Later frames overwrite
                // it, so what remains at the end covers the whole file.
                lufs = std::atof(entry->value);
            }
            av_frame_unref(filtered);
        }
    };
    const auto drainDecoder = [&] {
        // One packet may yield no frame or several. Taking all that are ready keeps the decoder
        // able to accept the next packet.
        while (avcodec_receive_frame(decoder.get(), frame) >= 0) {
            if (av_buffersrc_add_frame(source, frame) < 0) fed = false;
            drainSink();
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // Packets of other streams, such as a cover picture, are passed over but still released
        // below.
        if (packet->stream_index == streamIndex && avcodec_send_packet(decoder.get(), packet) >= 0)
            drainDecoder();
        av_packet_unref(packet);
    }
    // A null packet puts the decoder into draining. With frame threads it still holds frames at
    // this point, and without this step the end of the file would be missing from the measurement.
    avcodec_send_packet(decoder.get(), nullptr);
    drainDecoder();
    // A null frame tells the graph that the input has ended, so that frames still held in the
    // filters reach the sink for the last drain.
    if (av_buffersrc_add_frame(source, nullptr) < 0) fed = false;
    drainSink();
    av_frame_free(&filtered);
    av_frame_free(&frame);
    av_packet_free(&packet);
    return fed ? lufs : std::nan("");
}

// Our scan and the filter in alternation, several rounds, medians of the process's CPU time.
// Goal: the scan is at least 1.5 times as fast, its result within 0.1 LU of the filter's.
void BM_LoudnessScanBesideEbur128(benchmark::State& state) {
    av_log_set_level(AV_LOG_ERROR);  // the filter prints its summary when it is freed
    // The file is made before any clock is read, so generating it does not count towards either
    // side.
    const std::string file = makeFile().string();
    constexpr int kRounds = 5;
    std::atomic<bool> cancel{false};
    std::vector<double> ourCpu, filterCpu, ourWall, filterWall;
    LoudnessScanResult result;
    double filterLufs = 0.0;
    for (auto _ : state) {
        // Alternating the two within a round spreads slow changes in clock speed or machine load
        // over both. The median of five rounds is the third smallest value, so two outliers on one
        // side cannot move it beyond the others.
        for (int round = 0; round < kRounds; ++round) {
            double cpu = tb::processCpuSeconds();
            double wall = tb::wallSeconds();
            result = scanLoudness(openFfmpegLoudnessSource, LoudnessScanRequest{file, 0, 0}, cancel);
            ourCpu.push_back(tb::processCpuSeconds() - cpu);
            ourWall.push_back(tb::wallSeconds() - wall);
            cpu = tb::processCpuSeconds();
            wall = tb::wallSeconds();
            filterLufs = ffmpegEbur128Lufs(file);
            filterCpu.push_back(tb::processCpuSeconds() - cpu);
            filterWall.push_back(tb::wallSeconds() - wall);
            // Checked after both timings, so a failed scan ends the benchmark before any ratio is
            // worked out from it.
            if (result.code != LoudnessScanCode::measured || std::isnan(filterLufs)) {
                state.SkipWithError("a scan failed");
                return;
            }
        }
    }
    // Above 1 means the filter costs more: 1.5 s against 1.0 s gives 1.5, which just meets the
    // goal.
    const double cpuRatio = tb::median(filterCpu) / tb::median(ourCpu);
    const double wallRatio = tb::median(filterWall) / tb::median(ourWall);
    // Both loudness values come from the last round; the file is the same in all of them.
    const double differenceLu = std::abs(result.lufs - filterLufs);
    state.counters["ours_cpu_s"] = tb::median(ourCpu);
    state.counters["ebur128_cpu_s"] = tb::median(filterCpu);
    state.counters["cpu_ratio"] = cpuRatio;
    state.counters["wall_ratio"] = wallRatio;
    state.counters["lufs"] = result.lufs;
    state.counters["ebur128_lufs"] = filterLufs;
    tb::reportGoal("loudness scan: ebur128 CPU / ours (in-process)", cpuRatio, "x",
                   tb::GoalDirection::atLeast, 1.5);
    tb::reportGoal("loudness scan: |ours - ebur128|", differenceLu, "LU", tb::GoalDirection::atMost, 0.1);
    tb::reportFigure("loudness scan: ebur128 wall / ours", wallRatio, "x");
}
// A single iteration is enough, since it already holds all the rounds.
BENCHMARK(BM_LoudnessScanBesideEbur128)->Unit(benchmark::kMillisecond)->Iterations(1);

// For the breakdown: decoding alone by the scan's source.
void BM_LoudnessSourceReadFlac5Min(benchmark::State& state) {
    const auto file = makeFile();
    std::vector<std::int32_t> buffer(16384);
    for (auto _ : state) {
        // A source is read through to its end, so each iteration opens a new one; the time of
        // opening is part of the figure.
        auto source = openFfmpegLoudnessSource(file.string(), 0);
        while (source.value()->read(buffer.data(), buffer.size()) > 0) {
        }
    }
}
BENCHMARK(BM_LoudnessSourceReadFlac5Min)->Unit(benchmark::kMillisecond)->Iterations(3);

// The meter alone (no decoding), 5 minutes of 44.1 kHz stereo from memory.
void BM_KWeightingMeter5Min(benchmark::State& state) {
    std::vector<std::int32_t> block(2 * 8192);
    std::mt19937 random(1);
    // The shift keeps samples within a quarter of the 32-bit range, from -536,870,912 to
    // 536,870,911.
    for (auto& s : block) s = static_cast<std::int32_t>(random()) >> 2;
    // The division rounds down to 1614 blocks, or 13,221,888 frames, about 0.2 s short of the five
    // minutes. The same block is fed each time, so no generation of samples is timed.
    const std::int64_t blocks = static_cast<std::int64_t>(kRateHz) * kSeconds / 8192;
    for (auto _ : state) {
        // A new meter for each iteration starts the measurement from nothing instead of adding to
        // the previous one.
        KWeightingMeter meter(kRateHz, 2);
        for (std::int64_t i = 0; i < blocks; ++i) meter.feed(block.data(), 8192, 2);
        // Using the result keeps the compiler from dropping the work that leads to it.
        benchmark::DoNotOptimize(meter.integratedLoudness());
    }
}
BENCHMARK(BM_KWeightingMeter5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
