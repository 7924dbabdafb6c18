// The folders tab against its goals: a level of 5,000 tracks shown (goal under 100 ms), the face
// lookup of a folder of 2,000 entries off the UI thread (goal under 50 ms), and the longest
// event-loop stall while the faces of 200 folders load (goal under 16 ms).

#include "app/core/localization/localization_scope.h"
#include "app/features/library/domain/library_state.h"
#include "app/features/library/presentation/pages/folders_tab.h"
#include "app/features/library/presentation/widgets/folder_face.h"
#include "app/features/library/presentation/widgets/folder_level_list.h"
#include "app/shared/images/sized_image_loader.h"
#include "bench/support/bench_goals.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// Makes track entries only; no files are written. The path doubles as the id, so calls with
// different folders can be joined without duplicates. Durations run from 120 to 419 seconds and
// the artists repeat after 40.
QList<playback::Track> folderBenchTracks(const QString& folder, int count) {
    QList<playback::Track> tracks;
    for (int i = 0; i < count; ++i) {
        playback::Track t;
        t.id = t.filePath = QStringLiteral("%1/%2 song.flac").arg(folder).arg(i);
        t.title = QStringLiteral("Song %1").arg(i);
        t.artist = QStringLiteral("Artist %1").arg(i % 40);
        t.durationInSeconds = 120 + i % 300;
        tracks << t;
    }
    return tracks;
}

struct FoldersWindow {
    LocalizationScope scope;
    // Owned by the scope as its parent, so it goes away with the window.
    library::FoldersTab* tab;
    FoldersWindow() {
        scope.setTable(lookupAppLocalizations(u"en").value());
        scope.resize(1400, 900);
        tab = new library::FoldersTab(nullptr, {}, &scope);
        tab->resize(1400, 900);
        scope.show();
    }
};

void BM_FolderLevelOfFiveThousandTracks(benchmark::State& state) {
    // The two lists join into one library of 5,003 tracks, with Big and Small side by side under
    // /music.
    const library::LibraryState library = library::LibraryState().copyWith(
        {.tracks = folderBenchTracks(QStringLiteral("/music/Big"), 5000) + folderBenchTracks(QStringLiteral("/music/Small"), 3)});
    // The result is dropped: the call is made for its effect on the state alone, before any clock
    // runs.
    library.folderTree();
    double total = 0;
    for (auto _ : state) {
        FoldersWindow window;
        library::FoldersTab* tab = window.tab;
        tab->setLibraryState(library);
        // Lets the window's first events run before the timer starts, so the figure holds only
        // opening the folder and drawing it.
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        tab->openFolder(QStringLiteral("/music/Big"));
        QImage frame(window.scope.size(), QImage::Format_ARGB32_Premultiplied);
        // Drawing straight into an image makes the level's layout and paint finish before the
        // timer is read.
        window.scope.render(&frame);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportGoal("folders tab, a level of 5,000 tracks shown", total / double(state.iterations()), "ms",
                      GoalDirection::atMost, 100);
}
BENCHMARK(BM_FolderLevelOfFiveThousandTracks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FolderFaceInTwoThousandEntries(benchmark::State& state) {
    QTemporaryDir dir;
    // Every third file is a .png, from 0000.png on, which gives 667 of them among 1,333 .flac
    // files. All hold 64 filler bytes and no image data.
    for (int i = 0; i < 2000; ++i) {
        QFile f(dir.filePath(QStringLiteral("%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 3 ? "flac" : "png")));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(64, 'x'));
    }
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Called directly on the benchmark's own thread, so the time holds the lookup without the
        // cost of handing it to another thread.
        benchmark::DoNotOptimize(library::FolderFace::pictureInside(dir.path()));
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportGoal("folder face lookup in a folder of 2,000 entries", total / double(state.iterations()), "ms",
                      GoalDirection::atMost, 50);
}
BENCHMARK(BM_FolderFaceInTwoThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FolderFacesOfTwoHundredFolders(benchmark::State& state) {
    QTemporaryDir dir;
    QList<playback::Track> tracks;
    // Each folder gets a real JPEG to find and decode, while its two tracks exist as entries only.
    for (int i = 0; i < 200; ++i) {
        const QString folder = dir.filePath(QStringLiteral("Folder %1").arg(i, 3, 10, QLatin1Char('0')));
        QDir().mkpath(folder);
        QImage cover(600, 600, QImage::Format_RGB32);
        cover.fill(QColor::fromHsv(i % 360, 160, 200));
        cover.save(folder + QStringLiteral("/cover.jpg"), "JPG", 85);
        tracks << folderBenchTracks(folder, 2);
    }
    double longestStall = 0;
    for (auto _ : state) {
        FoldersWindow window;
        library::FoldersTab* tab = window.tab;
        tab->setLibraryState(library::LibraryState().copyWith({.tracks = tracks}));
        QApplication::processEvents();
        // The list scrolls down a screen at a time, so every face is asked for as its row shows;
        // the loop turns until all 200 are found and decoded.
        const auto allShown = [&] {
            // A folder counts as done when its lookup has an answer, the answer holds a picture's
            // path and the loader has that picture decoded at kDecodeSide. The first folder that
            // fails a test ends the check, so early calls are cheap.
            for (const auto& node : tab->list()->level()->folders()) {
                const auto face = library::FolderFace::cached(node.path);
                if (!face || !*face || !SizedImageLoader::shared().cached(**face, library::FolderFace::kDecodeSide))
                    return false;
            }
            return true;
        };
        // `turn` measures a single pass of the loop and restarts each time, while `whole` runs on
        // and ends the wait after a minute if some face never arrives.
        QElapsedTimer turn;
        turn.start();
        QElapsedTimer whole;
        whole.start();
        QScrollBar* bar = tab->list()->verticalScrollBar();
        while (!allShown() && whole.elapsed() < 60000) {
            // The bar clamps the value to its maximum, and the next pass goes back to the top.
            // With a maximum of 1,000 the positions are 0, 400, 800, 1,000 and 0 again, so rows
            // that went by before their face was ready are shown again.
            bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 400);
            // The 5 ms limit is checked between events and can't interrupt one. A handler that
            // takes 20 ms therefore shows up as a stall of at least 20 ms, which is what this
            // benchmark looks for.
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            // The span runs from one restart to the next reading, so it includes the allShown()
            // check and the scroll step as well as the events.
            longestStall = std::max(longestStall, double(turn.nsecsElapsed()) / 1e6);
            turn.restart();
        }
    }
    // The worst turn is reported as it is, not averaged, because one long stall is enough to be
    // seen.
    bench::reportGoal("folder faces of 200 folders loading, longest event-loop stall", longestStall, "ms",
                      GoalDirection::atMost, 16);
}
BENCHMARK(BM_FolderFacesOfTwoHundredFolders)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
