// The settings screen's costs against the goals: building the whole screen (goal under
// 50 ms) and refiltering every section for one more letter typed in the search (goal under 5 ms).

#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/features/settings/presentation/widgets/settings_search_field.h"
#include "bench/support/bench_goals.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// Three passes give work that an earlier pass queued a chance to run before the caller goes on.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Times construction, sizing and showing with its own timer and reports the mean: 20 builds adding
// up to 800 ms would report 40 ms.
void BM_SettingsScreenBuild(benchmark::State& state) {
    testing::TempPreferences prefs;
    auto container = prefs.container();
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto page = std::make_unique<SettingsPage>(*container);
        page->resize(1000, 800);
        page->show();
        // The clock is read as soon as show() returns, so events it leaves in the queue are
        // handled by settle() and not counted.
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        // The page goes while its container is still live; the teardown stays out of both the
        // benchmark's time and `totalMs`.
        page.reset();
        settle();
        state.ResumeTiming();
    }
    bench::reportGoal("settings screen built", totalMs / double(state.iterations()), "ms",
                      GoalDirection::atMost, 50);
    container->dispose();
}
BENCHMARK(BM_SettingsScreenBuild)->Unit(benchmark::kMillisecond)->Iterations(20);

// "crossfade" typed letter by letter, then erased: each step refilters every section.
void BM_SettingsSearchKeystroke(benchmark::State& state) {
    testing::TempPreferences prefs;
    auto container = prefs.container();
    {
        // The page lives in an inner block so that it is destroyed before the container is
        // disposed.
        SettingsPage page(*container);
        page.resize(1000, 800);
        page.show();
        settle();
        QLineEdit* input = page.searchField()->input();
        const QString word = QStringLiteral("crossfade");
        qint64 keystrokes = 0;
        double totalMs = 0;
        for (auto _ : state) {
            // The prefixes run "c", "cr", up to the whole word: 9 keystrokes a run, 180 over the
            // 20 runs, and the mean is taken over those.
            for (int length = 1; length <= word.size(); ++length) {
                QElapsedTimer timer;
                timer.start();
                // setText emits textChanged before it returns, so directly connected slots are
                // timed, while work they put off to the event loop is not.
                input->setText(word.left(length));
                totalMs += double(timer.nsecsElapsed()) / 1e6;
                ++keystrokes;
            }
            state.PauseTiming();
            // Erasing is not timed; it makes each run start again from an empty field.
            input->clear();
            settle();
            state.ResumeTiming();
        }
        bench::reportGoal("settings search, one keystroke", totalMs / double(keystrokes), "ms",
                          GoalDirection::atMost, 5);
    }
    container->dispose();
}
BENCHMARK(BM_SettingsSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
