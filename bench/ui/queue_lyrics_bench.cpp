// The queue page and the lyrics panel against their goals: the queue page's first frame with
// 20,000 entries (goal under 100 ms), a scroll frame of it while thumbnails load (p95 under
// 8 ms), and the lyrics panel's work for one position tick with 300 timed lines, the repaint of
// the rows whose look changed included (goal under 1 ms).

#include "app/core/localization/localization_scope.h"
#include "app/features/player/presentation/pages/queue_page.h"
#include "app/features/player/presentation/widgets/lyric_lines_view.h"
#include "app/features/player/presentation/widgets/lyrics_panel.h"
#include "app/features/player/presentation/widgets/queue_list.h"
#include "app/l10n/lookup_app_localizations.h"
#include "bench/support/bench_goals.h"
#include "bench/ui/scroll_frames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using namespace torvelina;
using namespace std::chrono_literals;
using bench::GoalDirection;

// Measures the queue page with a generated queue and the lyrics panel with generated timed lines,
// each inside a real window. The queue and its cover files are built once by generatedQueue();
// QueueWindow shows an empty page, and fill() hands it the entries afterwards, so a benchmark
// decides which of these steps its clock covers. The lyrics benchmark sets up its own scope and
// panel and charges each tick in CPU time of the calling thread, through threadCpuMs.
constexpr int kQueueEntries = 20000;

// A queue of generated tracks; every 20th has a cover of its own (200 distinct pictures).
struct GeneratedQueue {
    // Holds the cover files the tracks point to and deletes them on destruction, so it has to live
    // as long as the tracks are shown.
    QTemporaryDir dir;
    QList<playback::Track> tracks;
    GeneratedQueue() {
        QStringList covers;
        for (int i = 0; i < 200; ++i) {
            QImage cover(600, 600, QImage::Format_RGB32);
            // 7 shares no factor with 360, so the 200 hues all differ: cover 51 has hue 357 and
            // cover 52 wraps to 4.
            cover.fill(QColor::fromHsv((i * 7) % 360, 150, 210));
            const QString path = dir.filePath(QStringLiteral("cover_%1.jpg").arg(i));
            cover.save(path, "JPG", 85);
            covers << path;
        }
        for (int i = 0; i < kQueueEntries; ++i) {
            playback::Track t;
            t.id = t.filePath = QStringLiteral("/music/Folder %1/Song %2.flac").arg(i / 12).arg(i);
            t.title = QStringLiteral("Song number %1").arg(i);
            t.artist = QStringLiteral("Artist %1").arg(i % 97);
            t.durationInSeconds = 150 + i % 200;
            // Runs of 20 entries share a cover; after 4,000 entries the covers start again, so
            // entry 4,000 has the picture of entry 0.
            t.albumArtPath = covers[(i / 20) % covers.size()];
            tracks << t;
        }
    }
};

GeneratedQueue& generatedQueue() {
    static GeneratedQueue queue;
    return queue;
}

// The scope owns layout and page and deletes both. The page pointer is valid as long as the
// window.
struct QueueWindow {
    LocalizationScope scope;
    player::QueuePage* page;
    QueueWindow() {
        scope.setTable(lookupAppLocalizations(u"en").value());
        scope.resize(900, 900);
        // The layout installs itself on the scope, which is why scope.layout() finds it two lines
        // down.
        new QVBoxLayout(&scope);
        page = new player::QueuePage(nullptr, &scope);
        scope.layout()->addWidget(page);
        scope.show();
        QApplication::processEvents();
    }
    void fill() {
        player::QueuePage::Inputs inputs;
        // QList shares its data until one side writes, so this does not copy 20,000 tracks.
        inputs.queue = generatedQueue().tracks;
        // Entry 10,000 is current, so the page has a long stretch of queue on both sides of it.
        inputs.currentIndex = kQueueEntries / 2;
        page->setInputs(std::move(inputs));
    }
};

void BM_QueuePageFirstFrame(benchmark::State& state) {
    (void)generatedQueue();
    double total = 0;
    for (auto _ : state) {
        // Starts before the window exists: building, showing, filling and painting all count,
        // while destroying the window does not.
        QElapsedTimer timer;
        timer.start();
        QueueWindow window;
        window.fill();
        QImage frame(window.scope.size(), QImage::Format_ARGB32_Premultiplied);
        window.scope.render(&frame);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportGoal("queue page first frame, 20,000 entries", total / double(state.iterations()), "ms",
                      GoalDirection::atMost, 100);
}
BENCHMARK(BM_QueuePageFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QueuePageScrollWithThumbnails(benchmark::State& state) {
    QueueWindow window;
    window.fill();
    // Handles the events left by filling before the scroll is measured.
    QApplication::processEvents();
    double p95 = 0;
    // Assigned, not accumulated: the last pass is what gets reported, and one is registered.
    for (auto _ : state) p95 = bench::scrollFrameP95(*window.page->list(), 33);
    bench::reportGoal("queue page scroll frame with thumbnails loading, p95", p95, "ms", GoalDirection::atMost, 8);
}
BENCHMARK(BM_QueuePageScrollWithThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);

// CPU time used by the calling thread, so waiting and the work of other threads are left out. The
// difference of two readings is what counts; 2 s and 500,000,000 ns read as 2500 ms.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_LyricsPositionTick(benchmark::State& state) {
    LocalizationScope scope;
    scope.setTable(lookupAppLocalizations(u"en").value());
    scope.resize(600, 800);
    new QVBoxLayout(&scope);
    auto* panel = new player::LyricsPanel({std::nullopt, QStringLiteral("Song"), nullptr}, nullptr, &scope);
    scope.layout()->addWidget(panel);
    scope.show();
    std::vector<library::LyricLine> lines;
    // One line per second, from 0 to 299 s. The 500 ticks end at 100 s, so the lines never run out
    // and the current one changes about 100 times.
    for (int i = 0; i < 300; ++i) lines.push_back({std::chrono::seconds(i), QStringLiteral("A line of the song, number %1").arg(i)});
    panel->showLyrics(lines, std::nullopt);
    QApplication::processEvents();
    // Ticks every 200 ms of song time: each fifth one moves the current line.
    std::chrono::microseconds position{0};
    double total = 0;
    for (auto _ : state) {
        position += 200ms;
        const double start = threadCpuMs();
        panel->setPosition(position);
        // Inside the clock, so that repaints requested by setPosition are carried out and charged
        // to this tick.
        QApplication::processEvents();
        total += threadCpuMs() - start;
        // Outside the clock, so a glide begun by a change of line is not carried into the next
        // tick's time.
        panel->timedList()->finishGlide();
    }
    bench::reportGoal("lyrics panel work per position tick, 300 timed lines", total / double(state.iterations()), "ms",
                      GoalDirection::atMost, 1);
}
// The count is tied to the 300 lines: beyond 1,495 ticks the position would pass the last one.
BENCHMARK(BM_LyricsPositionTick)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
