// The playlist page against its goals: which of 50,000 library tracks a chosen folder and 1,000
// chosen files stand for (each goal under 100 ms, with the path keys made afresh, as after a
// rescan), and a frame of dragging a row through a 2,000-row playlist (p95 under 16 ms).

#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/utils/playlist_track_selection.h"
#include "app/features/library/presentation/widgets/playlist_track_list.h"
#include "bench/support/bench_goals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// Times two track selections over one shared list of 50,000 tracks, and a mouse drag played into a
// real playlist widget. Both selections run through meanSelectionMs, which hands each iteration an
// empty path cache and returns the mean for the caller to report. The drag benchmark makes its own
// 2,000 tracks, sends mouse events straight to the viewport and renders after each move, then
// takes the 95th percentile over the frames of all iterations.
const char* const kPlaylistBenchFolders[] = {"amber", "birch", "cedar", "delta", "ember", "fjord", "grove", "harbor", "isle", "juniper"};

// Paths follow from the index alone: track 123 is delta/cedar/26 - Song 123.flac under the music
// folder, as 123 % 10 is 3, 12 % 10 is 2 and 123 % 97 is 26. The song number keeps ids unique.
QList<playback::Track> playlistBenchTracks(int count) {
    QList<playback::Track> tracks;
    tracks.reserve(count);
    for (int i = 0; i < count; ++i) {
        playback::Track t;
        t.id = t.filePath = QStringLiteral("/home/user/Music/%1/%2/%3 - Song %4.flac")
                                .arg(QLatin1String(kPlaylistBenchFolders[i % 10]), QLatin1String(kPlaylistBenchFolders[(i / 10) % 10]))
                                .arg(i % 97)
                                .arg(i);
        t.title = QStringLiteral("Song %1").arg(i);
        t.artist = QLatin1String(kPlaylistBenchFolders[(i / 3) % 10]);
        t.durationInSeconds = 120 + i % 300;
        tracks << t;
    }
    return tracks;
}

// Made on the first call and returned by reference, so the selections work on the same list
// without building it again.
const QList<playback::Track>& playlistLibrary() {
    static const QList<playback::Track> tracks = playlistBenchTracks(50000);
    return tracks;
}

// The mean time of `select` over the benchmark's iterations, with the path keys made afresh.
template <class Select>
double meanSelectionMs(benchmark::State& state, Select select) {
    playlistLibrary();  // generated before the clock starts
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Made inside the loop and inside the clock. A cache kept between iterations could spare
        // later ones the cost of making the keys.
        library::NormalizedPathCache keys;
        benchmark::DoNotOptimize(select(keys).size());
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    return total / double(state.iterations());
}

void BM_SelectTracksInsideFolder(benchmark::State& state) {
    const double ms = meanSelectionMs(state, [](library::NormalizedPathCache& keys) {
        // Tracks with i % 10 equal to 2 lie in this folder, 5,000 in all. Others have cedar as
        // their second folder, such as delta/cedar, and are not inside it.
        return library::selectTracksInsideFolder(playlistLibrary(), QStringLiteral("/home/user/Music/cedar/"), keys);
    });
    bench::reportGoal("tracks inside a chosen folder, 50,000 tracks", ms, "ms", GoalDirection::atMost, 100);
}
BENCHMARK(BM_SelectTracksInsideFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SelectTracksForFiles(benchmark::State& state) {
    QStringList files;
    // Every 50th track, from 0 to 49,950, so the chosen files are spread over the whole library.
    // The list is made outside the clock.
    for (int i = 0; i < 1000; ++i) files << playlistLibrary()[i * 50].filePath;
    const double ms = meanSelectionMs(state, [&files](library::NormalizedPathCache& keys) {
        return library::selectTracksForFiles(playlistLibrary(), files, keys);
    });
    bench::reportGoal("tracks of 1,000 chosen files, 50,000 tracks", ms, "ms", GoalDirection::atMost, 100);
}
BENCHMARK(BM_SelectTracksForFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlaylistDragFrame(benchmark::State& state) {
    LocalizationScope scope;
    scope.setTable(lookupAppLocalizations(u"en").value());
    scope.resize(1000, 700);
    // Owned by the scope, its parent, which deletes it when the benchmark ends.
    auto* list = new library::PlaylistTrackList(nullptr, &scope);
    list->resize(1000, 700);
    list->rows()->setTracks(playlistBenchTracks(2000));
    scope.show();
    QApplication::processEvents();
    QWidget* viewport = list->viewport();
    // sendEvent delivers before it returns and does not take the event, so one on the stack will
    // do. held is the set of buttons down after the event, hence none on release.
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        // Looked up anew in each iteration, since the previous drag may have moved or scrolled the
        // rows.
        const QPoint grab = list->delegate()->handleRect(list->visualRect(list->rows()->index(2))).center();
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        // Down to the bottom edge, where the list scrolls under the row, and back up.
        for (int i = 0; i < 400; ++i) {
            // Steps of 4 px make 796 px each way, more than the 700 px height of the list, so both
            // legs run into the clamp, which holds the pointer 2 px inside the viewport.
            const int y = i < 200 ? grab.y() + i * 4 : viewport->height() - 2 - (i - 200) * 4;
            QElapsedTimer timer;
            timer.start();
            send(QEvent::MouseMove, QPoint(grab.x(), std::clamp(y, 2, viewport->height() - 2)), Qt::LeftButton);
            // Handling the move and painting the viewport are timed together as one frame.
            viewport->render(&frame);
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // Ends the drag, so the next iteration does not press while a row is still held.
        send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
    }
    std::sort(frames.begin(), frames.end());
    // Three iterations give 1,200 frames, so this is index 1140 of the sorted times, with 59 after
    // it. The min keeps the index in range; at least one frame is needed.
    const double p95 = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    bench::reportGoal("playlist drag frame, 2,000 rows, p95", p95, "ms", GoalDirection::atMost, 16);
}
BENCHMARK(BM_PlaylistDragFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
