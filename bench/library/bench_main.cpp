// The library and interface benchmarks run under a Qt application (image codecs, the pool threads
// the scanner hands its batches to, widgets painted offscreen) and end with the table of goals.

#include "bench/support/bench_goals.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return torvelina::bench::runBenchmarksAndPrintGoals(argc, argv);
}
