// main for the benchmark areas held to goals: runs the benchmarks, then prints each goal as met or
// missed.

#include "bench/support/bench_goals.h"

int main(int argc, char** argv) { return torvelina::bench::runBenchmarksAndPrintGoals(argc, argv); }
