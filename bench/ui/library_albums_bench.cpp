// The albums tab against its goals with 5,000 albums: its first frame (goal under 300 ms) and a
// scroll frame while the covers load (p95 under 16 ms).

#include "app/core/localization/localization_scope.h"
#include "app/features/library/domain/library_state.h"
#include "app/features/library/presentation/pages/albums_tab.h"
#include "app/features/library/presentation/widgets/album_grid.h"
#include "bench/support/bench_goals.h"
#include "bench/ui/scroll_frames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

using namespace torvelina;
using bench::GoalDirection;

constexpr int kAlbums = 5000;

// 5,000 albums of three tracks; every album has a cover, drawn from 400 distinct pictures.
struct GeneratedAlbums {
    // Holds the cover files that the tracks point to, so it must live as long as the tracks are in
    // use.
    QTemporaryDir dir;
    QList<playback::Track> tracks;
    GeneratedAlbums() {
        QStringList covers;
        for (int i = 0; i < 400; ++i) {
            QImage cover(1000, 1000, QImage::Format_RGB32);
            // The hue stays within 0 to 359, the range fromHsv takes, so cover 360 has the colour
            // of cover 0 but is still a file of its own.
            cover.fill(QColor::fromHsv(i % 360, 150, 210));
            const QString path = dir.filePath(QStringLiteral("cover_%1.jpg").arg(i));
            cover.save(path, "JPG", 85);
            covers << path;
        }
        for (int a = 0; a < kAlbums; ++a) {
            for (int n = 1; n <= 3; ++n) {
                playback::Track t;
                t.id = t.filePath = QStringLiteral("/music/album %1/%2.flac").arg(a).arg(n);
                t.title = QStringLiteral("Song %1").arg(n);
                // Padding to four digits makes the order as text agree with the order by number:
                // "Album 0042" comes before "Album 0100".
                t.album = QStringLiteral("Album %1").arg(a, 4, 10, QLatin1Char('0'));
                t.artist = QStringLiteral("Artist %1").arg(a % 300);
                t.trackNumber = n;
                t.durationInSeconds = 200;
                // The covers go round, so album 401 uses cover_1.jpg and each picture serves 12 or
                // 13 albums.
                t.albumArtPath = covers[a % covers.size()];
                tracks << t;
            }
        }
    }
};

GeneratedAlbums& albums() {
    // Built on the first call and kept until the program ends, so both benchmarks share one set
    // and the 400 pictures are encoded once.
    static GeneratedAlbums generated;
    return generated;
}

struct AlbumsWindow {
    LocalizationScope scope;
    // The scope is the tab's parent and deletes it, so the window needs no destructor. The
    // language table is set before the tab is built.
    library::AlbumsTab* tab;
    AlbumsWindow() {
        scope.setTable(lookupAppLocalizations(u"en").value());
        scope.resize(1400, 900);
        tab = new library::AlbumsTab(nullptr, {}, &scope);
        tab->resize(1400, 900);
        scope.show();
        QApplication::processEvents();
    }
};

void BM_AlbumsTabFirstFrame(benchmark::State& state) {
    const library::LibraryState generated = library::LibraryState().copyWith({.tracks = albums().tracks});
    generated.albums();  // the library state derives its albums once, before any screen asks
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The window is built inside the timed part, so the first frame includes the tab's
        // construction, showing it and handing over the library.
        AlbumsWindow window;
        window.tab->setLibraryState(generated);
        QImage frame(window.scope.size(), QImage::Format_ARGB32_Premultiplied);
        // render() draws into the image at once, without waiting for the event loop to deliver a
        // paint event.
        window.scope.render(&frame);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportGoal("albums tab first frame, 5,000 albums", total / double(state.iterations()), "ms",
                      GoalDirection::atMost, 300);
}
BENCHMARK(BM_AlbumsTabFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AlbumsTabScrollWithCovers(benchmark::State& state) {
    AlbumsWindow window;
    window.tab->setLibraryState(library::LibraryState().copyWith({.tracks = albums().tracks}));
    double p95 = 0;
    // The benchmark is registered for one iteration, so the value kept here is the only result,
    // and scrolling starts on a window that has not been scrolled before.
    for (auto _ : state) p95 = bench::scrollFrameP95(*window.tab->grid(), 60);
    bench::reportGoal("albums tab scroll frame with covers loading, p95", p95, "ms", GoalDirection::atMost, 16);
}
BENCHMARK(BM_AlbumsTabScrollWithCovers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
