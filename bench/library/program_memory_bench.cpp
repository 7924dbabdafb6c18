// The resident memory of the running program with 50,000 tracks in its library: the real program
// started in a home of its own, its track box filled beforehand, the library unchanged since its
// last scan (so what is measured is the library loaded and shown, not a scan at work).

#include "bench/library/generated_library.h"
#include "bench/library/program_home.h"
#include "bench/support/bench_goals.h"
#include "tests/support/build_folders.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

using torvelina::bench::GoalDirection;
using torvelina::bench::ProgramHome;
using torvelina::bench::residentKb;
using torvelina::bench::reportFigure;
using torvelina::bench::reportGoal;

// The program's resident memory once the window is up and the memory has settled.
double programResidentMb(const ProgramHome& h, QString& error) {
    QProcess program;
    program.setProcessEnvironment(h.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromStdString(testing_support::programPath()), {});
    if (!program.waitForStarted(10000)) {
        error = "the program did not start";
        return -1;
    }
    const QString ready = h.windowReadySocket();
    QElapsedTimer waiting;
    waiting.start();
    while (!QFile::exists(ready) && waiting.elapsed() < 60000) QThread::msleep(100);
    qint64 last = residentKb(program.processId());
    int steady = 0;
    while (waiting.elapsed() < 90000 && steady < 8) {
        QThread::msleep(250);
        const qint64 now = residentKb(program.processId());
        steady = std::abs(now - last) * 100 <= last ? steady + 1 : 0;
        last = now;
    }
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    if (!QFile::exists(ready) && waiting.elapsed() >= 60000) error = "the window never came up";
    return double(last) / 1024.0;
}

void BM_ProgramResidentMemory(benchmark::State& state) {
    const int tracks = int(state.range(0));
    const ProgramHome h = torvelina::bench::prepareProgramHome(
        torvelina::bench::benchDataFolder() + QStringLiteral("/rss-home-%1").arg(tracks), tracks);
    double mb = 0;
    for (auto _ : state) {
        QString error;
        mb = programResidentMb(h, error);
        if (!error.isEmpty()) return state.SkipWithError(qPrintable(error));
    }
    state.counters["resident_mb"] = mb;
    if (tracks == 0) {
        reportFigure("running program, empty library, resident memory", mb, "MB");
    } else {
        reportGoal("running program with 50,000 tracks, resident memory", mb, "MB", GoalDirection::atMost,
                   200);
    }
}
BENCHMARK(BM_ProgramResidentMemory)->Arg(0)->Arg(50'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
