// The tag-reading worker over 5,000 generated files: a first (cold) pass with no index and no
// saved covers, and a second (warm) pass over the unchanged library, each in both modes, in
// batches of 400 as the scanner runs them.

#include "app/features/library/data/tags/desktop_metadata_batch.h"
#include "bench/library/bench_goals.h"
#include "bench/library/generated_library.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace {

using namespace torvelina::library;
using torvelina::bench::GoalDirection;
using torvelina::bench::reportFigure;
using torvelina::bench::reportGoal;

struct PassFigures {
    double seconds = 0;
    std::int64_t tagReads = 0;
    // Bytes written to the index during the pass, as opposed to the size of its file afterwards: a
    // warm pass can write nothing and still leave a large file.
    std::int64_t indexBytes = 0;
    std::int64_t indexFileBytes = 0;
};

QString artworkDir() { return torvelina::bench::benchDataFolder() + QStringLiteral("/tagged5000/album_art"); }

// The index file lies in this folder beside the covers, so removing it takes away both and makes
// the next pass cold. The folder is made again, empty, for the pass to write to.
void clearArtworkDir() {
    QDir(artworkDir()).removeRecursively();
    QDir().mkpath(artworkDir());
}

PassFigures runPass(const QStringList& paths, ScanPass kind) {
    const auto started = std::chrono::steady_clock::now();
    // One state is carried through all the batches, so its index and its count of tag reads span
    // the whole pass. A new one for each call keeps passes from sharing anything but what is on
    // disk.
    MetadataPassState state;
    for (qsizetype at = 0; at < paths.size(); at += kMetadataBatchSize) {
        // With 5,000 paths in batches of 400, the thirteenth starts at 4,800 and is the last, as
        // 4,800 + 400 reaches past the end; `mid` then returns the 200 paths left.
        const bool last = at + kMetadataBatchSize >= paths.size();
        MetadataBatchInput input{artworkDir(), paths.mid(at, kMetadataBatchSize), std::nullopt, kind, false,
                                 last, {}};
        benchmark::DoNotOptimize(readDesktopMetadataBatch(input, state).records);
    }
    PassFigures figures;
    // The clock is read before the figures are gathered, so looking up the index file's size isn't
    // timed.
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    figures.tagReads = state.tagReads;
    // A pass may end without an index in its state, which counts as 0 bytes written.
    figures.indexBytes = state.index ? state.index->bytesWritten() : 0;
    figures.indexFileBytes = QFileInfo(artworkDir() + "/" + MetadataIndex::fileNameFor(false)).size();
    return figures;
}

const char* passName(ScanPass kind) { return kind == ScanPass::full ? "full" : "lightweight"; }

// The speed is taken over all iterations, the counters from the last one alone. Three passes of 2
// s over 5,000 files give 15,000 / 6 = 2,500 files/s.
void report(benchmark::State& state, const QStringList& paths, const PassFigures& last, double totalSeconds) {
    const double filesPerSecond = double(paths.size()) * double(state.iterations()) / totalSeconds;
    state.counters["files_per_s"] = filesPerSecond;
    state.counters["tag_reads"] = double(last.tagReads);
    state.counters["index_bytes_written"] = double(last.indexBytes);
}

void BM_TagPassCold(benchmark::State& state) {
    const auto kind = static_cast<ScanPass>(state.range(0));
    const QStringList paths = torvelina::bench::taggedLibrary5000();
    if (paths.isEmpty()) return state.SkipWithError("the generated library could not be made");
    PassFigures last;
    double total = 0;
    for (auto _ : state) {
        // Cleared in every iteration, since the pass before it has left an index and covers
        // behind. It isn't timed, because runPass keeps its own clock.
        clearArtworkDir();
        last = runPass(paths, kind);
        total += last.seconds;
        state.SetIterationTime(last.seconds);
    }
    report(state, paths, last, total);
    const std::string pass = passName(kind);
    reportGoal("tag worker, cold " + pass + " pass, 5,000 files",
               double(paths.size()) * state.iterations() / total, "files/s", GoalDirection::atLeast, 2000);
    // These two are reported without a goal to meet; the speed above is what the cold pass is held
    // to.
    reportFigure("tag worker, cold " + pass + " pass, index bytes written", double(last.indexBytes), "bytes");
    reportFigure("tag worker, cold " + pass + " pass, index file size", double(last.indexFileBytes), "bytes");
}
BENCHMARK(BM_TagPassCold)
    ->Arg(int(ScanPass::lightweight))
    ->Arg(int(ScanPass::full))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TagPassWarm(benchmark::State& state) {
    const auto kind = static_cast<ScanPass>(state.range(0));
    const QStringList paths = torvelina::bench::taggedLibrary5000();
    if (paths.isEmpty()) return state.SkipWithError("the generated library could not be made");
    // Starting from an empty folder and running one full pass, whose figures are dropped, gives
    // both modes the same index and covers to find. Leftovers of an earlier benchmark then have no
    // say in the result.
    clearArtworkDir();
    runPass(paths, ScanPass::full);
    PassFigures last;
    double total = 0;
    for (auto _ : state) {
        // The folder is left alone between iterations, so each pass meets what the earlier ones
        // stored.
        last = runPass(paths, kind);
        total += last.seconds;
        state.SetIterationTime(last.seconds);
    }
    report(state, paths, last, total);
    const std::string pass = passName(kind);
    // The goal is exactly zero: over unchanged files a single tag read, or below a single byte
    // written to the index, misses it. Both figures come from the last iteration.
    reportGoal("tag worker, warm " + pass + " pass, tag reads", double(last.tagReads), "reads",
               GoalDirection::atMost, 0);
    reportGoal("tag worker, warm " + pass + " pass, index bytes written", double(last.indexBytes), "bytes",
               GoalDirection::atMost, 0);
    reportGoal("tag worker, warm " + pass + " pass, 5,000 files",
               double(paths.size()) * state.iterations() / total, "files/s", GoalDirection::atLeast, 2000);
}
BENCHMARK(BM_TagPassWarm)
    ->Arg(int(ScanPass::lightweight))
    ->Arg(int(ScanPass::full))
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
