// The library as the views see it, on 50,000 tracks: each order's displayed list, albums,
// artists, the folder tree (first and memoised read), a search, and the library ready at start-up
// (box open, stored tracks read, the user's covers laid over them, the first lists derived).

#include "app/features/library/data/cover_overrides.h"
#include "app/features/library/data/library_repository_impl.h"
#include "app/features/library/domain/library_state.h"
#include "app/features/library/domain/usecases/library_use_cases.h"
#include "bench/library/synthetic_library.h"
#include "bench/library/track_box_fixture.h"
#include "bench/support/bench_goals.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include <chrono>

namespace {

using namespace torvelina::library;
using torvelina::bench::GoalDirection;
using torvelina::bench::reportFigure;
using torvelina::bench::reportGoal;
using Clock = std::chrono::steady_clock;

// Built on the first call and kept for the life of the process, so the benchmarks here share one
// list of 50,000 tracks and building it never falls inside a timed step. QList shares its data
// between copies, so handing the list to a new state doesn't duplicate the tracks.
const QList<torvelina::playback::Track>& library() {
    static const QList<torvelina::playback::Track> tracks =
        torvelina::bench::syntheticLibrary(torvelina::bench::kSyntheticTracks);
    return tracks;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `prepare` untimed and `measure` on what it made, timed, each iteration; returns the best
// run in milliseconds (on a shared machine the best run is the one least slowed by other work).
template <class Prepare, class Measure>
double bestRunMs(benchmark::State& state, Prepare prepare, Measure measure) {
    // A start value far above a real run, so the first iteration replaces it.
    double best = 1e9;
    for (auto _ : state) {
        // What `prepare` made lives until the end of the loop body, after the clock has been read,
        // so neither making nor destroying it counts in the figure.
        auto prepared = prepare();
        const auto started = Clock::now();
        measure(prepared);
        const double ms = millisecondsSince(started);
        best = std::min(best, ms);
        // The library takes seconds here: a run of 25 ms is passed on as 0.025. This value counts
        // because the benchmarks are registered with UseManualTime.
        state.SetIterationTime(ms / 1000.0);
    }
    return best;
}

// Runs `derive` on a fresh state value each iteration and reports the best run against 30 ms.
template <class Derive>
void timeDerived(benchmark::State& state, const std::string& goal, Derive derive) {
    // A new value with nothing derived yet.
    const double best = bestRunMs(
        state, [] { return LibraryState().copyWith({.tracks = library()}); }, derive);
    // The goal is in milliseconds whatever unit a benchmark is registered to print in.
    reportGoal(goal, best, "ms", GoalDirection::atMost, 30);
}

void BM_DisplayedTracks(benchmark::State& state) {
    // The argument is an index into kAllSortTypes, so the range registered below must stay within
    // that list.
    const SortType type = kAllSortTypes[std::size_t(state.range(0))];
    state.SetLabel(sortTypeName(type).toStdString());
    // The sort type is set in the untimed step and the list is first asked for in the timed one,
    // so the figure holds the ordering and not the making of the state.
    const double best = bestRunMs(
        state, [type] { return LibraryState().copyWith({.tracks = library(), .sortType = type}); },
        [](const LibraryState& sorted) { benchmark::DoNotOptimize(sorted.displayedTracks().size()); });
    reportGoal("displayed list by " + sortTypeName(type).toStdString() + ", 50,000 tracks (best run)", best,
               "ms", GoalDirection::atMost, 30);
}
// DenseRange includes both ends, so this runs ten times, for indexes 0 to 9. A further sort type
// is measured once the upper end is raised.
BENCHMARK(BM_DisplayedTracks)
    ->DenseRange(0, 9)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Albums(benchmark::State& state) {
    timeDerived(state, "albums, 50,000 tracks (best run)",
                [](const LibraryState& s) { benchmark::DoNotOptimize(s.albums().size()); });
}
BENCHMARK(BM_Albums)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Artists(benchmark::State& state) {
    timeDerived(state, "artists, 50,000 tracks (best run)",
                [](const LibraryState& s) { benchmark::DoNotOptimize(s.artists().size()); });
}
BENCHMARK(BM_Artists)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FolderTreeFirstRead(benchmark::State& state) {
    timeDerived(state, "folder tree, first read, 50,000 tracks (best run)",
                [](const LibraryState& s) { benchmark::DoNotOptimize(s.folderTree().totalTracks()); });
}
BENCHMARK(BM_FolderTreeFirstRead)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Unlike the first-read benchmark, one state serves all iterations, and the read before the loop
// fills its memo. The timed reads then find the tree already built.
void BM_FolderTreeMemoisedRead(benchmark::State& state) {
    const LibraryState s = LibraryState().copyWith({.tracks = library()});
    benchmark::DoNotOptimize(s.folderTree().totalTracks());
    // There is nothing to prepare, so a dummy 0 is passed through to the measured step.
    const double best = bestRunMs(
        state, [] { return 0; }, [&s](int) { benchmark::DoNotOptimize(s.folderTree().totalTracks()); });
    reportGoal("folder tree, memoised read, 50,000 tracks (best run)", best, "ms", GoalDirection::atMost, 30);
}
BENCHMARK(BM_FolderTreeMemoisedRead)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SearchQuery(benchmark::State& state) {
    // Declared before the fixture, so it is destroyed after it: the box's folder must outlast the
    // open box.
    QTemporaryDir dir;
    auto fixture = torvelina::bench::TrackBoxFixture::create(dir.path(), library());
    const SearchTracks search(std::make_shared<LibraryRepositoryImpl>(nullptr, fixture.box));
    const double best = bestRunMs(
        state, [] { return 0; },
        [&search](int) {
            // The synthetic titles read "Song title number N". Of 50,000, eleven hold the number
            // sought as the start of N: 4711 itself and 47110 to 47119.
            benchmark::DoNotOptimize(search.call(QStringLiteral("Number 4711")).valueOr({}).size());
        });
    reportGoal("search query, 50,000 tracks (best run)", best, "ms", GoalDirection::atMost, 10);
}
BENCHMARK(BM_SearchQuery)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LibraryReady(benchmark::State& state) {
    QTemporaryDir dir;
    // The box is filled and closed before the loop, so each iteration has to open it from its
    // folder as a start of the program would.
    torvelina::bench::TrackBoxFixture::create(dir.path(), library()).close();
    auto overrides = CoverOverrides::load(dir.filePath("support"));
    // This must name a folder the synthetic library really makes, or the override would lie over
    // no track. Album 7 gives artist 7 % 900 = 7 and year 1960 + 7 = 1967, and its twelve tracks
    // lie directly in that folder.
    if (!overrides->setFolder("/home/user/Music/Artist 7/1967 - Album 7", "/img/own.png").ok()) {
        return state.SkipWithError("overrides not written");
    }
    double best = 1e9;
    for (auto _ : state) {
        // The clock starts before the box is opened, since opening is part of what start-up waits
        // for.
        const auto started = Clock::now();
        auto opened = torvelina::bench::TrackBoxFixture::open(dir.path());
        const GetAllTracks getAll(std::make_shared<LibraryRepositoryImpl>(nullptr, opened.box));
        const torvelina::Result<QList<torvelina::playback::Track>> stored = getAll.call();
        if (!stored) return state.SkipWithError(stored.errorMessage().c_str());
        const LibraryState ready = LibraryState().copyWith({.tracks = overrides->apply(stored.value())});
        // These three reads make the state derive its lists inside the timed stretch. Without them
        // the figure would cover loading the tracks but not getting them ready to show.
        benchmark::DoNotOptimize(ready.displayedTracks().size());
        benchmark::DoNotOptimize(ready.albums().size());
        benchmark::DoNotOptimize(ready.artists().size());
        const double ms = millisecondsSince(started);
        best = std::min(best, ms);
        state.SetIterationTime(ms / 1000.0);
        // The time has already been handed over, so closing the box is outside the figure. It has
        // to be closed here because the next iteration opens the same folder again.
        state.PauseTiming();
        opened.close();
        state.ResumeTiming();
    }
    reportGoal("library ready at start-up, 50,000 tracks (best run)", best, "ms", GoalDirection::atMost, 300);
}
BENCHMARK(BM_LibraryReady)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
