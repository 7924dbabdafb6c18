// The radio's station sources: unpacking and reading an offline index of 50,000 rows (goal 400 ms
// on one core), searching it (goal 30 ms for a two-letter query that fills 300 hits and for one
// that matches nothing) and parsing a catalog of 2,000 entries (goal 20 ms); ranking 5,000 measured
// stations against a dossier of 300 streams (goal 5 ms: every rebuild of the visible list runs it).

#include "app/features/radio/data/bundled_radio_catalog.h"
#include "app/features/radio/data/offline_radio_index.h"
#include "app/features/radio/data/radio_scan_ranking.h"
#include "bench/support/bench_goals.h"
#include "tests/support/gzip_fixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

namespace {

namespace tb = torvelina::bench;
using torvelina::radio::BundledRadioCatalog;
using torvelina::radio::OfflineIndexRows;
using torvelina::radio::OfflineRadioIndex;

// Each row is one JSON object on a line of its own. The remainders spread the rows over 97
// servers, 40 countries and 6 genres: row 100 gets server s3, country 20 and the genre "pop". The
// text depends only on the row count, so runs are comparable.
QByteArray indexText(int rows) {
    static const char* const genres[] = {"jazz", "rock", "classical", "ambient", "pop", "news"};
    QByteArray text;
    for (int n = 0; n < rows; ++n)
        text += QStringLiteral(R"({"name":"Bench Station %1","url":"http://s%2.example.org/stream/%1","country":"Country %3","countrycode":"C%3","codec":"MP3","tags":"%4,talk,music"})")
                    .arg(n)
                    .arg(n % 97)
                    .arg(n % 40)
                    .arg(QString::fromLatin1(genres[n % 6]))
                    .toUtf8() +
                '\n';
    return text;
}

const QByteArray& packedIndex() {
    // Built on the first call and reused for the rest of the process.
    static const QByteArray packed = testing_support::gzipPacked(indexText(50000));
    return packed;
}

const OfflineIndexRows& decodedIndex() {
    // Decoded once and shared by the two search benchmarks. Both fetch it before their timed loop,
    // so the decoding is not part of the search time.
    static const OfflineIndexRows rows = torvelina::radio::decodeAndFoldOfflineIndex(packedIndex()).value();
    return rows;
}

void BM_OfflineIndexDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto rows = torvelina::radio::decodeAndFoldOfflineIndex(packedIndex());
        benchmark::DoNotOptimize(rows.value().rows.size());
    }
}
BENCHMARK(BM_OfflineIndexDecode)->Unit(benchmark::kMillisecond);

void BM_OfflineIndexSearchFull(benchmark::State& state) {
    const OfflineIndexRows& rows = decodedIndex();
    for (auto _ : state) {
        // Within the generated rows "ja" occurs only in the genre "jazz", which is in every sixth
        // row. That makes 8,334 of the 50,000 rows.
        const auto hits = OfflineRadioIndex::searchRows(rows, QStringLiteral("ja"), {});
        // A search that returned fewer hits would do less work and look faster, so it is turned
        // into an error instead of a time.
        if (hits.size() != OfflineRadioIndex::kMaxHits) state.SkipWithError("the query did not fill the hits");
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_OfflineIndexSearchFull)->Unit(benchmark::kMillisecond);

void BM_OfflineIndexSearchNothing(benchmark::State& state) {
    const OfflineIndexRows& rows = decodedIndex();
    for (auto _ : state) {
        // No generated row contains "qx", so the search cannot end early by reaching its limit of
        // hits.
        const auto hits = OfflineRadioIndex::searchRows(rows, QStringLiteral("qx"), {});
        if (!hits.isEmpty()) state.SkipWithError("the query matched");
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_OfflineIndexSearchNothing)->Unit(benchmark::kMillisecond);

void BM_CatalogParse(benchmark::State& state) {
    // The JSON array is put together by hand before timing starts. The comma goes in front of each
    // entry but the first, since JSON allows none after the last.
    QString text = QStringLiteral("[");
    for (int n = 0; n < 2000; ++n)
        text += QStringLiteral(R"(%1{"name":"Catalog Station %2","url_resolved":"https://c.example.org/%2.mp3","url":"http://c.example.org/%2.pls","alternate_urls":["https://d.example.org/%2"],"country":"Country","tags":["jazz","swing",null],"codec":"MP3","bitrate":192,"verification_status":"sample","quality_tier":"sample"})")
                    .arg(n == 0 ? QString() : QStringLiteral(","))
                    .arg(n);
    text += QLatin1Char(']');
    for (auto _ : state) {
        const auto stations = BundledRadioCatalog::parse(text, QStringLiteral("world"));
        // Each entry carries a null among its tags and several kinds of address. An entry dropped
        // over one of these shows as an error here, not as a faster parse.
        if (stations.value().size() != 2000) state.SkipWithError("entries were lost");
        benchmark::DoNotOptimize(stations.value().size());
    }
}
BENCHMARK(BM_CatalogParse)->Unit(benchmark::kMillisecond);

void BM_RankingSorted(benchmark::State& state) {
    using torvelina::radio::RadioScanMeasurement;
    using torvelina::radio::RadioStation;
    // Stations, measurements and dossier are tied together by the stream address. The station
    // number in its path keeps the addresses distinct; with duplicates, a later measurement would
    // replace an earlier one in the map.
    QList<RadioStation> stations;
    QMap<QString, RadioScanMeasurement> measurements;
    QString dossierText = QStringLiteral("{");
    for (int n = 0; n < 5000; ++n) {
        RadioStation station;
        station.id = QString::number(n);
        station.name = QStringLiteral("Station %1").arg(n);
        station.streamUrl = QStringLiteral("https://r%1.example.org/stream/%2").arg(n % 97).arg(n);
        RadioScanMeasurement measurement;
        measurement.streamUrl = station.streamUrl;
        // Every fifth station did not respond, 1,000 in all, and keeps the measurement's default
        // time to first byte.
        measurement.responded = n % 5 != 0;
        // Multiplying by 37 scatters the times, so the list does not start out ordered by them:
        // station 101 gets 3,737 % 3,000 = 737 ms and station 102 gets 774 ms, while station 163
        // is back at 31 ms.
        if (measurement.responded) measurement.ttfbMs = (n * 37) % 3000;
        measurements.insert(station.streamUrl, measurement);
        // Only the first 300 stations have a play history, of eight plays each. The (n + r) % 4
        // test makes two of the eight failed plays, and the first sound varies with both numbers:
        // station 299 at play 7 gets 400 + 2,093 % 2,000 = 493 ms.
        if (n < 300) {
            dossierText += QStringLiteral(R"(%1"%2":[)").arg(n == 0 ? QString() : QStringLiteral(","), station.streamUrl);
            for (int r = 0; r < 8; ++r)
                dossierText += QStringLiteral(R"(%1{"at":"2026-12-16T10:0%2:00.000Z","profile":"wifi","played":%3,"firstSoundMs":%4,"stalls":%5})")
                                   .arg(r == 0 ? QString() : QStringLiteral(","))
                                   .arg(r)
                                   .arg((n + r) % 4 == 0 ? QStringLiteral("false") : QStringLiteral("true"))
                                   .arg(400 + (n * r) % 2000)
                                   .arg(r % 3);
            dossierText += QLatin1Char(']');
        }
        // The move comes last because the measurement and the dossier text above still read the
        // station's address.
        stations.append(std::move(station));
    }
    dossierText += QLatin1Char('}');
    const auto dossier = torvelina::playback::RadioPlayDossier::decode(dossierText);
    // An error set before the loop keeps the loop from running, so ranking against a shortened
    // dossier is not timed.
    if (dossier.streamUrls().size() != 300) state.SkipWithError("the dossier lost streams");
    // The plays are stamped from 10:00 to 10:07, so this start has five plays of each stream
    // before it, one at the same moment and two after it.
    const auto scanStart = torvelina::parseUtcTimestamp(QStringLiteral("2026-12-16T10:05:00.000Z"));
    for (auto _ : state) {
        const auto ordered = torvelina::radio::RadioScanRanking::sorted(stations, measurements, dossier, scanStart,
                                                                        QStringLiteral("wifi"));
        benchmark::DoNotOptimize(ordered.size());
    }
}
BENCHMARK(BM_RankingSorted)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object is created before the benchmarks run and lives until they have finished.
// The number beside each name is its goal in milliseconds, compared with CPU time. The names must
// match the registered functions exactly, so renaming a benchmark means changing its entry here
// too.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // CPU time per run: fair on a busy machine.
    return tb::runBenchmarksAgainstTimeGoals(argc, argv,
                                             {{"BM_RankingSorted", 5.0},
                                              {"BM_VisibleStationsScanOrder", 5.0},
                                              {"BM_VisibleStationsCatalogOrder", 5.0},
                                              {"BM_RussiaMerge", 10.0},
                                              {"BM_OfflineIndexDecode", 400.0},
                                              {"BM_OfflineIndexSearchFull", 30.0},
                                              {"BM_OfflineIndexSearchNothing", 30.0},
                                              {"BM_CatalogParse", 20.0}},
                                             tb::GoalClock::cpu);
}
