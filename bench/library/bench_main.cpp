// The library and interface benchmarks run under a Qt application (image codecs, the pool threads
// the scanner hands its batches to, widgets painted offscreen) and end with the table of goals.

#include "bench/library/bench_goals.h"

#include <benchmark/benchmark.h>
#include <QApplication>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    torvelina::bench::printGoals();
    return 0;
}
