// Record box throughput: opening a "tracks" box of 50,000 records, storing 50,000 records in
// one batch, and compacting a box whose every record was stored twice.

#include "app/core/storage/record_store.h"
#include "app/features/library/data/models/track_model.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using torvelina::library::TrackModel;
using torvelina::library::TrackModelAdapter;
using torvelina::store::BoxKey;
using torvelina::store::RecordBox;
using torvelina::store::RecordPtr;
using torvelina::store::RecordStore;

// Shared by the seeding, the length check after opening and the rates, so these stay in step when
// the size changes.
constexpr int kTracks = 50000;

// Builds the same records on each call, with distinct ids and repeating details. Index 1500, for
// example, gets artist 0, album 300, 240 seconds, year 1990 and track number 3.
std::vector<RecordBox::KeyedValue> makeTracks(int count) {
    std::vector<RecordBox::KeyedValue> tracks;
    tracks.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        auto m = std::make_shared<TrackModel>();
        m->id = QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 - Track title number %3.flac")
                    .arg(i % 300)
                    .arg(i % 1200)
                    .arg(i);
        m->title = QStringLiteral("Track title number %1").arg(i);
        m->artist = QStringLiteral("Artist %1").arg(i % 300);
        m->album = QStringLiteral("Album %1").arg(i % 1200);
        // The path serves as record id, file path and box key alike; a repeated id would give two
        // rows the same key.
        m->filePath = m->id;
        m->durationInSeconds = 180 + i % 240;
        m->albumArtPath =
            QStringLiteral("/home/user/.local/share/torvelina-audio/album_art/%1.jpg").arg(i % 1200);
        m->genre = QStringLiteral("Rock");
        m->year = 1990 + i % 30;
        m->trackNumber = i % 14 + 1;
        tracks.emplace_back(BoxKey(m->id), RecordPtr(m));
    }
    return tracks;
}

// Registers the track adapter before handing the store out, so callers can open the tracks box
// straight away. A second store made on the same folder works with the files the first one left
// there.
std::unique_ptr<RecordStore> makeStore(const QString& folder) {
    auto store = std::make_unique<RecordStore>(folder);
    store->registerAdapter(std::make_shared<TrackModelAdapter>());
    return store;
}

// The box is seeded once in an inner block, whose end releases that box and store. Each iteration
// then opens the same folder through a store of its own.
void BM_OpenTracksBox(benchmark::State& state) {
    QTemporaryDir dir;
    std::int64_t fileBytes = 0;
    {
        auto store = makeStore(dir.path());
        auto box = store->openBox("tracks").value();
        if (!box->putAll(makeTracks(kTracks)).ok()) state.SkipWithError("seeding failed");
        fileBytes = box->writeOffset();
    }
    for (auto _ : state) {
        auto store = makeStore(dir.path());
        auto box = store->openBox("tracks");
        // Comparing the length keeps an open that loads only part of the records from passing as a
        // fast one.
        if (!box.ok() || box.value()->length() != std::size_t(kTracks)) state.SkipWithError("open failed");
        state.PauseTiming();
        box.value()->close().ok();
        // Overwriting the result drops its hold on the box before the store goes, all while the
        // clock is paused.
        box = torvelina::Error{"closed"};
        store.reset();  // freeing 50,000 records is not part of the open
        state.ResumeTiming();
    }
    // A rate counter is divided by the measured time: 10 iterations of 50,000 records in 2 seconds
    // show as 250,000 a second.
    state.counters["records_per_s"] =
        benchmark::Counter(double(kTracks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = double(fileBytes);
}
// Wall time is used for the result and the rate, so waiting for the disk counts as well as the CPU
// work.
BENCHMARK(BM_OpenTracksBox)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PutTracksInOneBatch(benchmark::State& state) {
    const auto tracks = makeTracks(kTracks);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh folder for each iteration makes every batch go into an empty box; making it
        // stays outside the timing.
        QTemporaryDir dir;
        auto store = makeStore(dir.path());
        auto box = store->openBox("tracks").value();
        state.ResumeTiming();
        // The batch is passed without a move because later iterations store the same rows again.
        if (!box->putAll(tracks).ok()) state.SkipWithError("put failed");
        bytes = box->bytesWritten();
    }
    state.counters["records_per_s"] =
        benchmark::Counter(double(kTracks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_written"] = double(bytes);
}
BENCHMARK(BM_PutTracksInOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// Storing every record a second time supersedes them all and compacts at once; the time is the
// second batch with its compaction.
void BM_StoreAgainAndCompact(benchmark::State& state) {
    // Both batches come from this one list, so the second has exactly the keys of the first.
    const auto tracks = makeTracks(kTracks);
    std::int64_t compactedBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = makeStore(dir.path());
        auto box = store->openBox("tracks").value();
        if (!box->putAll(tracks).ok()) state.SkipWithError("put failed");
        state.ResumeTiming();
        // The count covers both batches: 0 means the second did not trigger a compaction, and more
        // than 1 means an additional one ran. Either would make the time stand for different work,
        // so the run is marked as failed.
        if (!box->putAll(tracks).ok() || box->compactionCount() != 1)
            state.SkipWithError("compaction did not run");
        // Read after the compaction check, so the figure belongs to the compacted box and not to
        // the two batches as appended.
        compactedBytes = box->writeOffset();
    }
    state.counters["records_per_s"] =
        benchmark::Counter(double(kTracks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["compacted_bytes"] = double(compactedBytes);
}
BENCHMARK(BM_StoreAgainAndCompact)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
