// The accent dialog's live re-dressing against the goals: one accent change to the
// re-dressed frame of the desktop home at 1400 × 900 with the player page and the side pane shown
// (goal under 16 ms, a frame per wheel drag step), and how often the preferences file is written
// during a 2-second wheel drag at 60 steps a second (goal at most 10 a second).

#include "app/core/navigation/navigation_index.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/player/domain/accent_color.h"
#include "bench/support/bench_goals.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

using namespace torvelina;
using bench::GoalDirection;

void settleRedress() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A step of a drag once around the wheel at full saturation.
QColor wheelStep(int step) { return player::HsvColor{1, double((step * 6) % 360), 1, 1}.toColor(); }

void BM_AccentChangeToRedressedFrame(benchmark::State& state) {
    testing::TempPreferences prefs;
    auto container = prefs.container();
    container->notifier(navigationIndexProvider).set(1);
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scope = new SkinScope(container->read(skinProvider), &window);
        layout->addWidget(scope);
        Subscription following =
            container->listen(skinProvider, [scope](const PlayerSkin& skin) { scope->setSkin(skin); });
        auto* inner = new QVBoxLayout(scope);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* shell = new ShellPage(container.get(), scope);
        inner->addWidget(shell);
        window.resize(1400, 900);
        window.show();
        settleRedress();
        int step = 0;
        double totalMs = 0;
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            container->notifier(skinProvider).setAccent(wheelStep(++step));
            settleRedress();
            window.repaint();
            totalMs += double(timer.nsecsElapsed()) / 1e6;
        }
        bench::reportGoal("one accent change to the re-dressed frame (player, shell, side pane)",
                          totalMs / double(state.iterations()), "ms", GoalDirection::atMost, 16);
    }
    container->dispose();
}
BENCHMARK(BM_AccentChangeToRedressedFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

// The notifier alone, paced as a drag at 60 steps a second for 2 seconds.
void BM_PreferenceWritesDuringAWheelDrag(benchmark::State& state) {
    testing::TempPreferences prefs;
    double writesPerSecond = 0;
    for (auto _ : state) {
        SkinNotifier notifier(prefs.store);
        int writes = 0;
        const QByteArray path = QFile::encodeName(prefs.store->filePath());
        const auto inode = [&path] {
            struct stat info {};
            return ::stat(path.constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        ino_t lastSeen = inode();
        // Every write renames a new file over the old one: a new inode.
        const auto countWrite = [&] {
            const ino_t now = inode();
            if (now != lastSeen) ++writes;
            lastSeen = now;
        };
        QElapsedTimer drag;
        drag.start();
        for (int step = 0; step < 120; ++step) {
            notifier.setAccent(wheelStep(step + 1));
            countWrite();
            while (drag.elapsed() < (step + 1) * 1000 / 60) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                countWrite();
                QThread::usleep(500);
            }
        }
        writesPerSecond = writes / (double(drag.elapsed()) / 1000.0);
    }
    bench::reportGoal("preference writes a second during a 2-second wheel drag", writesPerSecond, "writes/s",
                      GoalDirection::atMost, 10);
}
BENCHMARK(BM_PreferenceWritesDuringAWheelDrag)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
