// The interface thread while music plays and only the position moves on screen: the program's own
// start-up path in this process (a temporary home, sound on a captured device paced as a real one),
// a generated file handed to it, then the library section shown, whose only moving content is the
// transport bar's position. Measured over BENCH_SECONDS (default 20) once it has settled: the main
// thread's CPU time scaled to 20 s and its wakes a second (voluntary context switches). Played once
// with no processing and once with every effect of the chain on. The player page that a file handed
// over opens asks for the live spectrum, which takes the item onto the native engine's path: both
// play there. BENCH_EVENTS=1 prints the timer, paint and queued-call events the thread handled.

#include "bench/support/bench_goals.h"
#include "e2e/support/captured_sound_device.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/sound_measurements.h"
#include "e2e/support/test_home.h"
#include "support/thread_switches.h"

#include <benchmark/benchmark.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using torvelina::bench::GoalDirection;
using torvelina::bench::reportFigure;
using torvelina::bench::reportGoal;
using torvelina::e2e::CapturedSoundDevice;
using torvelina::e2e::InProcessProgram;
using torvelina::e2e::TestHome;

constexpr double kGoalSecondsPer20 = 0.1;
constexpr int kSettleMs = 3000;
// A song of common length: the seek bar's playhead moves by one pixel every few hundred ms.
constexpr int kSongSeconds = 240;

// Every effect of the chain on: equalizer, dynamic EQ, compressor, bass, crystal, reverb, limiter.
constexpr const char* kFullChain = R"({
  "torvapp.eq_enabled": true,
  "torvapp.windows_dynamic_eq_enabled": true,
  "torvapp.windows_compressor_enabled": true,
  "torvapp.bass_boost_enabled": true,
  "torvapp.crystal_sound_enabled": true,
  "torvapp.reverb_enabled": true,
  "torvapp.windows_peak_guard_enabled": true
}
)";

int measuredSeconds() {
    const int seconds = qEnvironmentVariableIntValue("BENCH_SECONDS");
    return seconds > 0 ? seconds : 20;
}

// One home and one captured device for the whole run: the process's environment points at them.
struct Stage {
    TestHome home;
    CapturedSoundDevice device{home.workDir()};
    QString music;

    Stage() {
        home.applyToThisProcess();
        device.applyToThisProcess();
        music = home.musicDir() + QStringLiteral("/music.flac");
        std::string command =
            torvelina::e2e::LoopedPinkNoise{0.2, std::max(measuredSeconds() + 60, kSongSeconds)}
                .flacCommand();
        command.replace(command.find("{out}"), 5, "'" + music.toStdString() + "'");
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) music.clear();
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The calling thread's voluntary context switches; -1 when they cannot be read.
long voluntarySwitches() {
    const auto switches = testing_support::voluntarySwitches("/proc/thread-self/status");
    return switches ? long(*switches) : -1;
}

// With BENCH_EVENTS set, counts the timer and paint events the interface thread handles while
// measured, by receiver, and prints the busiest: what to look at when the goal is missed.
class EventCounter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer || type == QEvent::Paint || type == QEvent::UpdateRequest ||
            type == QEvent::MetaCall) {
            QString name = QString::fromLatin1(receiver->metaObject()->className());
            if (!receiver->objectName().isEmpty()) name += QLatin1Char('/') + receiver->objectName();
            if (const auto* timer = qobject_cast<const QTimer*>(receiver))
                name += QStringLiteral(" every %1 ms").arg(timer->interval());
            if (QObject* parent = receiver->parent()) {
                name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
                if (!parent->objectName().isEmpty()) name += QLatin1Char('/') + parent->objectName();
            }
            ++counts_[QString::number(int(type)).rightJustified(3) + QLatin1Char(' ') + name];
        }
        return false;
    }
    void print(int seconds) const {
        std::vector<std::pair<int, QString>> rows;
        for (auto it = counts_.begin(); it != counts_.end(); ++it) rows.emplace_back(it.value(), it.key());
        std::sort(rows.rbegin(), rows.rend());
        std::fprintf(stderr, "events a second (type receiver in parent):\n");
        for (std::size_t i = 0; i < rows.size() && i < 40; ++i)
            std::fprintf(stderr, "  %7.1f  %s\n", double(rows[i].first) / seconds,
                         qPrintable(rows[i].second));
    }

private:
    QHash<QString, int> counts_;
};

// Runs the event loop as the program's own does (no polling of ours) for `ms`.
void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void positionOnly(benchmark::State& state, bool chain, const std::string& path) {
    Stage& s = stage();
    if (s.music.isEmpty()) {
        state.SkipWithError("could not generate the music file (ffmpeg)");
        return;
    }
    QFile::remove(s.home.preferencesFile());
    if (chain) {
        QDir().mkpath(s.home.supportDirectory());
        QFile preferences(s.home.preferencesFile());
        if (!preferences.open(QIODevice::WriteOnly)) {
            state.SkipWithError("could not write the preferences");
            return;
        }
        preferences.write(kFullChain);
    }
    const int seconds = measuredSeconds();
    for (auto _ : state) {
        s.device.clear();
        InProcessProgram program({s.music});
        if (!program.start()) {
            state.SkipWithError(("the program did not start: " + program.startError().toStdString()).c_str());
            return;
        }
        if (!InProcessProgram::waitUntil([&] { return s.device.waitForSound(48000 / 4, 0ms); }, 30s)) {
            state.SkipWithError("no sound was heard");
            return;
        }
        auto* library = program.find<QAbstractButton>(QStringLiteral("navButton_library"));
        if (!library) {
            state.SkipWithError("no library button");
            return;
        }
        library->click();
        runEventLoop(kSettleMs);
        const double cpuBefore = threadCpuSeconds();
        const long switchesBefore = voluntarySwitches();
        const std::size_t framesBefore = s.device.frames();
        std::unique_ptr<EventCounter> counter;
        if (qEnvironmentVariableIsSet("BENCH_EVENTS")) {
            counter = std::make_unique<EventCounter>();
            QCoreApplication::instance()->installEventFilter(counter.get());
        }
        runEventLoop(seconds * 1000);
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double wakes = double(voluntarySwitches() - switchesBefore) / seconds;
        const double heardSeconds = double(s.device.frames() - framesBefore) / CapturedSoundDevice::kRateHz;
        const double per20 = cpu * 20.0 / seconds;
        if (counter) {
            QCoreApplication::instance()->removeEventFilter(counter.get());
            counter->print(seconds);
        }
        state.counters["interface_s_per_20s"] = per20;
        state.counters["interface_wakes_per_s"] = wakes;
        state.counters["played_s"] = heardSeconds;
        reportGoal("interface thread while only the position moves, " + path + ", per 20 s", per20, "s",
                   GoalDirection::atMost, kGoalSecondsPer20);
        reportFigure("interface thread wakes while only the position moves, " + path, wakes, "a second");
    }
}

void BM_PositionOnlyNoProcessing(benchmark::State& state) { positionOnly(state, false, "no processing"); }
void BM_PositionOnlyNativeChain(benchmark::State& state) { positionOnly(state, true, "full chain"); }

}  // namespace

BENCHMARK(BM_PositionOnlyNoProcessing)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PositionOnlyNativeChain)->Iterations(1)->Unit(benchmark::kSecond);
