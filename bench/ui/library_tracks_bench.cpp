// The tracks tab against its goals with 50,000 tracks: its first frame (goal under 300 ms), one
// keystroke of search with the format filter and the letters rebuilt (goal under 50 ms), a
// scroll frame while row artwork loads (p95 under 16 ms), and measuring the size of 10,000 files
// for the list totals while the event loop stays free (longest stall under 16 ms).

#include "app/core/localization/localization_scope.h"
#include "app/features/library/domain/library_state.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/widgets/list_totals.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "bench/support/bench_goals.h"
#include "bench/ui/scroll_frames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <benchmark/benchmark.h>


namespace {

using namespace torvelina;
using bench::GoalDirection;

// Drives a real tracks tab with one generated library and reports what it measures against fixed
// goals. library() builds tracks and cover files on its first call; each benchmark of the tab
// opens its own Window and hands the tab a LibraryState made from those tracks. First frame and
// keystroke are means of clocks read inside the loop, so work outside the clock stays out of the
// reported numbers even though the benchmark library's own time column includes it. The list
// totals benchmark needs neither tab nor library: it writes small files and turns the event loop
// until the measuring ends.
constexpr int kTracks = 50000;
const char* const kWords[] = {"amber", "birch", "cedar", "delta", "ember", "fjord", "grove", "harbor", "isle", "juniper"};

// A library of generated tracks; every 50th has a cover of its own (300 distinct pictures).
struct GeneratedLibrary {
    // Owns the cover files. They are deleted with this object and each albumArtPath points into
    // it, so it has to outlive any use of the tracks' artwork.
    QTemporaryDir dir;
    QList<playback::Track> tracks;
    explicit GeneratedLibrary(int count) {
        QStringList covers;
        for (int i = 0; i < 300; ++i) {
            QImage cover(800, 800, QImage::Format_RGB32);
            cover.fill(QColor::fromHsv(i % 360, 160, 200));
            const QString path = dir.filePath(QStringLiteral("cover_%1.jpg").arg(i));
            cover.save(path, "JPG", 85);
            covers << path;
        }
        const char* const extensions[] = {"flac", "mp3", "wav", "dsf"};
        for (int i = 0; i < count; ++i) {
            playback::Track t;
            // Track 13 becomes /music/delta/birch 13.mp3. Words and extension repeat after 100
            // tracks, so the number is what keeps each id unique.
            t.id = t.filePath = QStringLiteral("/music/%1/%2 %3.%4")
                                    .arg(QLatin1String(kWords[i % 10]))
                                    .arg(QLatin1String(kWords[(i / 10) % 10]))
                                    .arg(i)
                                    .arg(QLatin1String(extensions[i % 4]));
            // 7 shares no factor with 10, so ten neighbouring tracks start with ten different
            // words, out of list order: track 13 is "birch delta 13".
            t.title = QStringLiteral("%1 %2 %3").arg(QLatin1String(kWords[(i * 7) % 10]), QLatin1String(kWords[i % 10])).arg(i);
            t.artist = QLatin1String(kWords[(i / 3) % 10]);
            t.album = QLatin1String(kWords[(i / 11) % 10]);
            t.durationInSeconds = 120 + i % 300;
            // Runs of 50 tracks share a cover: 0 to 49 take the first, 50 to 99 the second, and
            // track 15,000 starts again at the first.
            t.albumArtPath = covers[(i / 50) % covers.size()];
            tracks << t;
        }
    }
};

GeneratedLibrary& library() {
    // Built on the first call and kept until the program exits. Callers fetch it before starting a
    // clock, or the generating would be timed.
    static GeneratedLibrary generated(kTracks);
    return generated;
}

// The scope is the tab's parent and deletes it, so the raw pointer is valid exactly as long as the
// Window. Sizes are set before show, and the events of showing are handled before the constructor
// returns.
struct Window {
    LocalizationScope scope;
    library::TracksTab* tab;
    Window() {
        scope.setTable(lookupAppLocalizations(u"en").value());
        scope.resize(1400, 900);
        tab = new library::TracksTab(nullptr, {}, &scope);
        tab->resize(1400, 900);
        scope.show();
        QApplication::processEvents();
    }
};

void BM_TracksTabFirstFrame(benchmark::State& state) {
    const auto& tracks = library().tracks;
    double total = 0;
    for (auto _ : state) {
        // The clock includes building and showing the window. The Window is destroyed after the
        // total is read, so teardown is not counted.
        QElapsedTimer timer;
        timer.start();
        Window window;
        window.tab->setLibraryState(library::LibraryState().copyWith({.tracks = tracks}));
        QImage frame(window.scope.size(), QImage::Format_ARGB32_Premultiplied);
        // render paints at once into the image, without waiting for a paint event or the screen.
        window.scope.render(&frame);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportGoal("tracks tab first frame, 50,000 tracks", total / double(state.iterations()), "ms",
                      GoalDirection::atMost, 300);
}
// A fixed count keeps the library from calling the function again with growing counts, each call
// reporting its goal anew.
BENCHMARK(BM_TracksTabFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TracksTabKeystroke(benchmark::State& state) {
    const auto& tracks = library().tracks;
    Window window;
    const library::LibraryState all = library::LibraryState().copyWith({.tracks = tracks});
    window.tab->setLibraryState(all);
    // Chosen once before the loop, so the cost of choosing is not part of a keystroke.
    window.tab->chooseFormat(QStringLiteral("FLAC"));
    // What the library publishes for a query: its results, then the tab's rows and letters.
    const QStringList queries{QStringLiteral("a"), QStringLiteral("am"), QStringLiteral("amb"), QString()};
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        // Twelve iterations go three times through the four queries. "a" also matches cedar, delta
        // and harbor, while "am" and "amb" match amber alone; the empty query is the search being
        // cleared.
        const QString query = queries[step++ % queries.size()];
        QElapsedTimer timer;
        timer.start();
        QList<playback::Track> results;
        if (!query.isEmpty()) {
            for (const auto& t : tracks) {
                if (t.title.contains(query, Qt::CaseInsensitive) || t.artist.contains(query, Qt::CaseInsensitive) ||
                    t.album.contains(query, Qt::CaseInsensitive))
                    results << t;
            }
        }
        // An empty query hands back the unsearched state, so clearing the search is timed with all
        // 50,000 tracks.
        window.tab->setLibraryState(query.isEmpty() ? all
                                                     : all.copyWith({.searchResults = results, .searchQuery = query}));
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportGoal("tracks tab search, filter and letters per keystroke, 50,000 tracks",
                      total / double(state.iterations()), "ms", GoalDirection::atMost, 50);
}
BENCHMARK(BM_TracksTabKeystroke)->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_TracksTabScrollWithArtwork(benchmark::State& state) {
    Window window;
    window.tab->setLibraryState(library::LibraryState().copyWith({.tracks = library().tracks}));
    double p95 = 0;
    // Each pass overwrites p95, so the reported value is that of the last one; a single iteration
    // is registered.
    for (auto _ : state) p95 = bench::scrollFrameP95(*window.tab->list(), 45);
    bench::reportGoal("tracks tab scroll frame with artwork loading, p95", p95, "ms", GoalDirection::atMost, 16);
}
BENCHMARK(BM_TracksTabScrollWithArtwork)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListTotalsOfTenThousandFiles(benchmark::State& state) {
    QTemporaryDir dir;
    QList<playback::Track> tracks;
    for (int i = 0; i < 10000; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.flac").arg(i));
        // Destroyed at the end of each turn, which flushes and closes the file before anything
        // measures it.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(64, 'x'));
        playback::Track t;
        t.id = t.filePath = path;
        tracks << t;
    }
    // Kept across iterations: the worst turn of all runs is reported, while the total is averaged.
    double longestStall = 0;
    double total = 0;
    for (auto _ : state) {
        library::ListTotals totals;
        QElapsedTimer whole;
        whole.start();
        bool done = false;
        // Connected before setTracks, so the signal is caught even if it comes during that call.
        QObject::connect(&totals, &library::ListTotals::measured, [&done] { done = true; });
        totals.setTracks(tracks);
        // The longest the event loop is kept from turning while the sizes are measured.
        QElapsedTimer turn;
        turn.start();
        while (!done) {
            // Returns at once when nothing is pending, so the loop spins instead of sleeping. The
            // 5 ms cap cannot interrupt a handler: one that runs 20 ms makes a turn of at least 20
            // ms and misses the goal.
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longestStall = std::max(longestStall, double(turn.nsecsElapsed()) / 1e6);
            turn.restart();
        }
        total += double(whole.nsecsElapsed()) / 1e6;
    }
    bench::reportFigure("list totals of 10,000 files", total / double(state.iterations()), "ms");
    bench::reportGoal("list totals of 10,000 files, longest event-loop stall", longestStall, "ms",
                      GoalDirection::atMost, 16);
}
BENCHMARK(BM_ListTotalsOfTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
