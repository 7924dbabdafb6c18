// Opening the track box of 50,000 records beside SQLite reading the same rows (one table, the
// same thirteen fields) into the same records, in the same run.

#include "bench/support/bench_goals.h"
#include "bench/library/synthetic_library.h"
#include "bench/library/track_box_fixture.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using torvelina::bench::GoalDirection;
using torvelina::bench::reportFigure;
using torvelina::bench::reportGoal;
using torvelina::library::TrackModel;
using Clock = std::chrono::steady_clock;

// Accepts the success codes of open, exec and prepare (OK) and of step (ROW, DONE). Anything else
// becomes an exception carrying the connection's own message, so call it before another SQLite
// call replaces that message.
void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Writes the synthetic library into a new database; the table must not exist yet, since CREATE
// TABLE would fail.
void writeSqlite(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    // The closing BEGIN opens a transaction that lasts until the COMMIT after the loop. Without it
    // every insert would be a transaction of its own, and filling the table would take far longer.
    check(
        sqlite3_exec(db,
                     "CREATE TABLE tracks (id TEXT PRIMARY KEY, title TEXT NOT NULL, artist TEXT NOT NULL, "
                     "album TEXT NOT NULL, filePath TEXT NOT NULL, durationInSeconds INTEGER NOT NULL, "
                     "albumArtPath TEXT, genre TEXT, year INTEGER, discNumber INTEGER, trackNumber INTEGER, "
                     "cueStartMs INTEGER, cueEndMs INTEGER); BEGIN;",
                     nullptr, nullptr, nullptr),
        db);
    sqlite3_stmt* insert = nullptr;
    check(
        sqlite3_prepare_v2(db, "INSERT INTO tracks VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr),
        db);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when the
    // lambda returns. The length is in bytes, not characters.
    const auto text = [&](int column, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(insert, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    // An absent value is bound as NULL rather than skipped: bindings survive sqlite3_reset, so a
    // skipped column would keep the previous track's value.
    const auto optionalInt = [&](int column, const std::optional<std::int64_t>& value) {
        if (value) {
            sqlite3_bind_int64(insert, column, *value);
        } else {
            sqlite3_bind_null(insert, column);
        }
    };
    // Bind positions count from 1 and follow the column order of the table; the reader below uses
    // the same order counted from 0.
    for (const auto& t : torvelina::bench::syntheticLibrary(torvelina::bench::kSyntheticTracks)) {
        text(1, t.id);
        text(2, t.title);
        text(3, t.artist);
        text(4, t.album);
        text(5, t.filePath);
        sqlite3_bind_int64(insert, 6, t.durationInSeconds);
        if (t.albumArtPath)
            text(7, *t.albumArtPath);
        else
            sqlite3_bind_null(insert, 7);
        if (t.genre)
            text(8, *t.genre);
        else
            sqlite3_bind_null(insert, 8);
        optionalInt(9, t.year);
        optionalInt(10, t.discNumber);
        optionalInt(11, t.trackNumber);
        optionalInt(12, t.cueStartMs);
        optionalInt(13, t.cueEndMs);
        check(sqlite3_step(insert), db);
        // Makes the one prepared statement ready for the next row, so the SQL is parsed once for
        // the whole library.
        sqlite3_reset(insert);
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while a
    // statement is still open.
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Keeps NULL apart from an empty string, and copies the text into a QString because SQLite's
// pointer is valid only until the next step or finalize.
std::optional<QString> optionalText(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                             sqlite3_column_bytes(row, column));
}

// The type is checked first because sqlite3_column_int64 returns 0 for NULL, which would look like
// a stored 0.
std::optional<std::int64_t> optionalInt(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(row, column);
}

// One SQLite read of every row into records.
std::size_t readAllFromSqlite(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM tracks ORDER BY id", -1, &select, nullptr), db);
    std::vector<std::shared_ptr<const TrackModel>> records;
    // Reserving up front keeps the vector's regrowth out of the measured time.
    records.reserve(torvelina::bench::kSyntheticTracks);
    // Any code other than ROW ends the loop, an error included; the caller notices a read cut
    // short by comparing the returned count.
    while (sqlite3_step(select) == SQLITE_ROW) {
        auto m = std::make_shared<TrackModel>();
        // These five are dereferenced without a check, which relies on writeSqlite binding text to
        // the first five columns of every row.
        m->id = *optionalText(select, 0);
        m->title = *optionalText(select, 1);
        m->artist = *optionalText(select, 2);
        m->album = *optionalText(select, 3);
        m->filePath = *optionalText(select, 4);
        m->durationInSeconds = sqlite3_column_int64(select, 5);
        m->albumArtPath = optionalText(select, 6);
        m->genre = optionalText(select, 7);
        m->year = optionalInt(select, 8);
        m->discNumber = optionalInt(select, 9);
        m->trackNumber = optionalInt(select, 10);
        m->cueStartMs = optionalInt(select, 11);
        m->cueEndMs = optionalInt(select, 12);
        records.push_back(std::move(m));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return records.size();
}

// The two reads take turns, each first every other time, so a busy machine slows both alike; the
// best run of each counts.
void BM_TrackBoxBesideSqlite(benchmark::State& state) {
    // Both stores are built once, before any timing, from the same synthetic tracks; the folder
    // and its contents are removed when the function ends.
    QTemporaryDir dir;
    const QString database = dir.filePath("tracks.sqlite");
    writeSqlite(database);
    torvelina::bench::TrackBoxFixture::create(
        dir.filePath("box"), torvelina::bench::syntheticLibrary(torvelina::bench::kSyntheticTracks))
        .close();
    // Larger than any plausible run, so the first measurement replaces it.
    double bestBox = 1e9;
    double bestSqlite = 1e9;
    // The elapsed time is taken straight after the open, so neither the length check nor the
    // closing adds to it.
    const auto timeBox = [&] {
        const auto started = Clock::now();
        auto opened = torvelina::bench::TrackBoxFixture::open(dir.filePath("box"));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (opened.box->length() != std::size_t(torvelina::bench::kSyntheticTracks))
            state.SkipWithError("wrong count");
        opened.close();  // closing and freeing are not part of the open
        return ms;
    };
    const auto timeSqlite = [&] {
        const auto started = Clock::now();
        if (readAllFromSqlite(database) != std::size_t(torvelina::bench::kSyntheticTracks))
            state.SkipWithError("wrong count");
        return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    };
    // Over the nine iterations the box goes first in five and SQLite in four.
    bool boxFirst = true;
    for (auto _ : state) {
        double box = 0;
        double sqlite = 0;
        if (boxFirst) {
            box = timeBox();
            sqlite = timeSqlite();
        } else {
            sqlite = timeSqlite();
            box = timeBox();
        }
        boxFirst = !boxFirst;
        bestBox = std::min(bestBox, box);
        bestSqlite = std::min(bestSqlite, sqlite);
        // Manual time is given in seconds: runs of 10 ms and 30 ms are recorded as 0.04. This
        // feeds the library's own time column, while the goal uses the best runs.
        state.SetIterationTime((box + sqlite) / 1000.0);
    }
    state.counters["box_ms"] = bestBox;
    state.counters["sqlite_ms"] = bestSqlite;
    reportFigure("track box open, 50,000 records (best run)", bestBox, "ms");
    reportFigure("SQLite read of the same rows, 50,000 records (best run)", bestSqlite, "ms");
    // A ratio below 1 means the box was faster: 20 ms against 40 ms gives 0.5.
    reportGoal("track box open time / SQLite read time", bestBox / bestSqlite, "ratio", GoalDirection::atMost,
               1.0);
}
// UseManualTime makes the library take the times set in the loop instead of its own clock.
BENCHMARK(BM_TrackBoxBesideSqlite)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
