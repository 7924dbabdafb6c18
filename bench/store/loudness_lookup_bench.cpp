// Loudness alignment's look-up of the files still to measure: one pass over a "tracks" box of 10,000
// and 50,000 records of which every other file is measured (goal: under 1 ms), and taking the next
// file from what that pass gathered.

#include "app/core/storage/preferences_store.h"
#include "app/core/storage/record_store.h"
#include "app/features/library/data/models/track_model.h"
#include "app/features/library/presentation/providers/loudness_alignment_notifier.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using namespace torvelina;

// Nothing reaches an engine: the benchmark never switches alignment on.
class IdleLoudnessEngine final : public library::LoudnessEngine {
public:
    // None of these stubs awaits anything, so a call finishes at once without needing the event
    // loop. The answer here is an empty optional: no measurement.
    QCoro::Task<Result<std::optional<toolkit::EncodableMap>>> scan(QString) override {
        co_return std::optional<toolkit::EncodableMap>();
    }
    QCoro::Task<> cancelScan(bool) override { co_return; }
    QCoro::Task<Result<void>> setTrackGain(double) override { co_return Result<void>::success(); }
    QCoro::Task<> pause(std::chrono::milliseconds) override { co_return; }
};

// Members are built in declaration order and destroyed in reverse, so the folder exists before the
// store and the preferences take paths in it, and is removed after this struct lets go of both.
struct LookupWorld {
    QTemporaryDir dir;
    std::shared_ptr<store::RecordStore> records = std::make_shared<store::RecordStore>(dir.filePath("boxes"));
    std::shared_ptr<PreferencesStore> preferences = PreferencesStore::load(dir.filePath("p.json"));

    explicit LookupWorld(int count) {
        records->registerAdapter(std::make_shared<library::TrackModelAdapter>());
        auto tracks = records->openBox("tracks").value();
        auto loudness = records->openBox("track_loudness").value();
        std::vector<store::RecordBox::KeyedValue> rows;
        std::vector<store::RecordBox::KeyedValue> measured;
        for (int i = 0; i < count; ++i) {
            auto m = std::make_shared<library::TrackModel>();
            // The artist and album numbers repeat but the full index does not, so ids stay unique.
            // Index 1500 gives "Artist 0/Album 300/1500 - Track title number 1500.flac"; both %3
            // markers take the same index.
            m->id = QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 - Track title number %3.flac")
                        .arg(i % 300)
                        .arg(i % 1200)
                        .arg(i);
            m->filePath = m->id;
            rows.emplace_back(store::BoxKey(m->id), store::RecordPtr(m));
            // Even indices get a loudness entry under the key the library derives from the id, odd
            // ones get none: of 10,000 files, 5,000 are left without one.
            if (i % 2 == 0) measured.emplace_back(store::BoxKey(library::loudnessKey(m->id)), -14.0);
        }
        (void)tracks->putAll(std::move(rows));
        (void)loudness->putAll(std::move(measured));
    }
};

// The boxes are filled and the notifier is made before the loop, so neither counts towards the
// time.
void BM_UnmeasuredLookupPass(benchmark::State& state) {
    LookupWorld world(int(state.range(0)));
    auto notifier = std::make_shared<library::LoudnessAlignmentNotifier>(world.preferences, world.records,
                                                                          std::make_shared<IdleLoudnessEngine>());
    for (auto _ : state) {
        // The refresh is repeated in each iteration, and the count is read inside the timed loop
        // too, so work that either call does is measured.
        notifier->refreshAfterLibraryChange();
        benchmark::DoNotOptimize(notifier->unmeasuredCount());
    }
    // Shown beside the time as a check on the seeding: half of the record count is without a
    // loudness entry.
    state.counters["unmeasured"] = double(notifier->unmeasuredCount());
}
BENCHMARK(BM_UnmeasuredLookupPass)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
