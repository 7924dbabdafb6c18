// The now-playing format's costs: a head without a chunk scanned to its end, the bit depth read
// from a file, file names and codec labels of a long list, the step that turns an engine state
// into a value, and how many values a playing FLAC publishes.

#include "app/core/audio/bit_depth_from_header.h"
#include "app/core/audio/format_from_head_bytes.h"
#include "app/features/playback/domain/utils/track_file_name.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// Times the small functions behind the now-playing format on made-up input, then runs the notifier
// itself with fake sources. The pure functions get a byte array, a temporary file or a list of
// paths. For the notifier, PlayingFlac wires an engine subject and two instantly answered lookups,
// and playingState supplies states that differ in position alone; one benchmark asks valueFor
// directly, the other sends the states through the subject and counts what listeners receive.
// Costs are CPU seconds, so waiting is not charged, and are scaled to the unit of each goal.
void BM_FormatFromEightKibHeadWithoutAChunk(benchmark::State& state) {
    const QByteArray head(8192, 'x');
    const QString name = QStringLiteral("song.wav");
    const double start = bench::threadCpuSeconds();
    // DoNotOptimize keeps the compiler from dropping a call whose result nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(audio::formatFromHeadBytes(name, head));
    bench::reportGoal("formatFromHeadBytes, an 8 KiB head without a chunk",
                      (bench::threadCpuSeconds() - start) / double(state.iterations()) * 1e6, "us",
                      GoalDirection::atMost, 20);
}
// No fixed count here: the library raises it until the run is long enough to trust a mean of
// microseconds.
BENCHMARK(BM_FormatFromEightKibHeadWithoutAChunk)->Unit(benchmark::kMicrosecond);

void BM_BitDepthFromHeaderWithItsRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // 1 MiB, far more than the 4 KiB that are read, so a read of the whole file would show in the
    // figure.
    file.write(QByteArray(1 << 20, '\0'));
    // Closed before timing, so all bytes are flushed when the path is opened again.
    file.close();
    // CPU time of the whole process, so work done on another thread for the call would count too.
    const double start = bench::processCpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(audio::bitDepthFromHeaderNow(path));
    bench::reportFigure("bitDepthFromHeader with its 4 KiB read",
                        (bench::processCpuSeconds() - start) / double(state.iterations()) * 1e6, "us");
}
BENCHMARK(BM_BitDepthFromHeaderWithItsRead)->Unit(benchmark::kMicrosecond);

void BM_FileNamesAndCodecsOf50000Paths(benchmark::State& state) {
    QStringList paths;
    for (int i = 0; i < 50000; ++i) {
        // Of ten paths five are flac, four mp3 and one a URL: 25,000, 20,000 and 5,000 in all.
        // Path 123 is "Artist 1/Album 12/3 - Song 1.flac" under the music folder.
        const int kind = i % 10;
        // arg replaces the lowest marker, %1, in both places and leaves %20 as an encoded space:
        // number 19 ends in Track%2019.flac. A second arg call would overwrite the %20.
        if (kind == 9)
            paths << QStringLiteral("https://cdn.example/get?id=%1&filename=Track%20%1.flac").arg(i);
        else
            paths << QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 - Song %1.%4")
                         .arg(i / 100)
                         .arg(i / 10)
                         .arg(i % 20)
                         .arg(kind < 5 ? QStringLiteral("flac") : QStringLiteral("mp3"));
    }
    double total = 0;
    for (auto _ : state) {
        const double start = bench::threadCpuSeconds();
        for (const QString& path : paths) {
            benchmark::DoNotOptimize(playback::fileNameFromPath(path));
            benchmark::DoNotOptimize(playback::codecFromExtension(path));
        }
        total += bench::threadCpuSeconds() - start;
    }
    // The goal of 20 ms leaves 400 ns for the two calls on one path.
    bench::reportGoal("fileNameFromPath + codecFromExtension, 50,000 paths", total / double(state.iterations()) * 1e3,
                      "ms", GoalDirection::atMost, 20);
}
BENCHMARK(BM_FileNamesAndCodecsOf50000Paths)->Unit(benchmark::kMillisecond);

// Position is the one field that depends on the step, 33 ms apart; the count of published values
// relies on this. The state is const once shared.
playback::NativeState playingState(int step) {
    native_audio::DynamicAudioState s;
    s.loaded = true;
    s.playing = true;
    s.sampleRateHz = 96000;
    s.position = std::chrono::milliseconds(33 * step);
    return std::make_shared<const native_audio::DynamicAudioState>(s);
}

// Never suspends, so the answer is ready as soon as the task is returned and no event loop has to
// turn. Its 96,000 Hz agrees with playingState.
QCoro::Task<std::optional<toolkit::EncodableMap>> flacProbe() {
    co_return toolkit::EncodableMap{{"sampleRateHz", 96000}, {"channels", 2}};
}
QCoro::Task<std::optional<int>> twentyFourBits() { co_return 24; }

// A notifier that learned a 96 kHz FLAC, fed by the benchmark's own engine states.
struct PlayingFlac {
    // Declared before the notifier, so it is destroyed after it and outlasts its listener.
    BehaviorSubject<playback::NativeState> engine;
    std::shared_ptr<playback::NowPlayingFormatNotifier> notifier;
    PlayingFlac() {
        playback::NowPlayingFormatNotifier::Sources sources;
        sources.engineStates = engine.stream();
        // A plain lambda that passes on the task of a free function, so no coroutine depends on
        // the lambda's lifetime.
        sources.probe = [](QString) { return flacProbe(); };
        sources.bitDepth = [](QString) { return twentyFourBits(); };
        notifier = std::make_shared<playback::NowPlayingFormatNotifier>(std::move(sources));
        playback::Track track;
        track.id = track.filePath = QStringLiteral("/music/a.flac");
        notifier->show(track);
    }
};

void BM_ValuePerEngineState(benchmark::State& state) {
    PlayingFlac flac;
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        // Built before the clock starts, so allocating the state is not charged to valueFor.
        const playback::NativeState s = playingState(++step);
        const double start = bench::threadCpuSeconds();
        benchmark::DoNotOptimize(flac.notifier->valueFor(s));
        total += bench::threadCpuSeconds() - start;
    }
    bench::reportGoal("the value of one engine state", total / double(state.iterations()) * 1e6, "us",
                      GoalDirection::atMost, 20);
}
BENCHMARK(BM_ValuePerEngineState)->Unit(benchmark::kMicrosecond);

void BM_ValuesPublishedPerSecondOfPlay(benchmark::State& state) {
    int published = 0;
    for (auto _ : state) {
        PlayingFlac flac;
        // Subscribed after the constructor has shown the track, and dropped before flac is
        // destroyed.
        const Subscription counting = flac.notifier->listen([&](const auto&) { ++published; });
        // One second of the native path's polls: only the position moves.
        for (int step = 1; step <= 30; ++step) flac.engine.add(playingState(step));
    }
    // Steps 1 to 30 cover 33 to 990 ms. With a goal of 0, a single value in any iteration lifts
    // the mean above it.
    bench::reportGoal("values published in a second of a playing FLAC", double(published) / double(state.iterations()),
                      "values", GoalDirection::atMost, 0);
}
BENCHMARK(BM_ValuesPublishedPerSecondOfPlay)->Unit(benchmark::kMicrosecond);

}  // namespace
