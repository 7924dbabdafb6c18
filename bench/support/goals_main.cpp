// main for the benchmark areas held to goals: runs the benchmarks, then prints each goal as met or
// missed. The exit status stays 0 when a goal is missed: a run on a busy machine is a measurement,
// not a verdict.

#include <benchmark/benchmark.h>

#include "bench/support/bench_goals.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    torvelina::bench::printGoals();
    return 0;
}
