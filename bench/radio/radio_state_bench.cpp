// The radio state's list work that screens repeat: the visible list of 5,000 stations in scan order
// and in catalog order (goal 5 ms each: every rebuild of the list runs it), and the Russia list's
// merge of built-in, cached and fallback lists of 3,000 stations in all (goal 10 ms).

#include "app/features/radio/domain/radio_station_lists.h"
#include "app/features/radio/presentation/providers/radio_state.h"

#include <benchmark/benchmark.h>

namespace {

using torvelina::radio::RadioMode;
using torvelina::radio::RadioScanMeasurement;
using torvelina::radio::RadioState;
using torvelina::radio::RadioStation;

QList<RadioStation> benchStations(int count, const QString& tag) {
    QList<RadioStation> stations;
    stations.reserve(count);
    for (int n = 0; n < count; ++n) {
        RadioStation station;
        // Every third one from the built-in catalogs, names in no order.
        station.id = (n % 3 == 0 ? QStringLiteral("torvelina_world_") : QStringLiteral("dir-")) + tag + QString::number(n);
        station.name = QStringLiteral("Station %1").arg((n * 7919) % count);
        station.streamUrl = QStringLiteral("http://s%1.example.org/%2/%3").arg(n % 53).arg(tag).arg(n);
        station.tags = QStringLiteral("jazz,music");
        stations.append(station);
    }
    return stations;
}

RadioState benchState(bool scanOrder) {
    RadioState state;
    state.mode = RadioMode::world;
    state.stations = benchStations(5000, QStringLiteral("w"));
    state.useScanOrder = scanOrder;
    if (scanOrder)
        for (int n = 0; n < state.stations.size(); n += 2) {
            RadioScanMeasurement measurement;
            measurement.streamUrl = state.stations[n].streamUrl;
            measurement.responded = n % 4 == 0;
            if (measurement.responded) measurement.ttfbMs = 100 + (n * 31) % 900;
            state.scanMeasurements.insert(measurement.streamUrl, measurement);
        }
    return state;
}

void BM_VisibleStationsScanOrder(benchmark::State& state) {
    const RadioState radio = benchState(true);
    for (auto _ : state) benchmark::DoNotOptimize(radio.visibleStations().size());
}
BENCHMARK(BM_VisibleStationsScanOrder)->Unit(benchmark::kMillisecond);

void BM_VisibleStationsCatalogOrder(benchmark::State& state) {
    const RadioState radio = benchState(false);
    for (auto _ : state) benchmark::DoNotOptimize(radio.visibleStations().size());
}
BENCHMARK(BM_VisibleStationsCatalogOrder)->Unit(benchmark::kMillisecond);

void BM_RussiaMerge(benchmark::State& state) {
    const QList<RadioStation> builtIn = benchStations(1000, QStringLiteral("b"));
    QList<RadioStation> cached = benchStations(1000, QStringLiteral("c"));
    // A tenth of the cache repeats built-in streams.
    for (int n = 0; n < cached.size(); n += 10) cached[n].streamUrl = builtIn[n].streamUrl;
    const QList<RadioStation> fallback = benchStations(1000, QStringLiteral("f"));
    const QList<RadioStation> pinned = benchStations(1, QStringLiteral("p"));
    for (auto _ : state) {
        const auto merged = torvelina::radio::withPinnedRussia(pinned, torvelina::radio::mergeStations(builtIn, cached, fallback));
        benchmark::DoNotOptimize(merged.size());
    }
}
BENCHMARK(BM_RussiaMerge)->Unit(benchmark::kMillisecond);

}  // namespace
