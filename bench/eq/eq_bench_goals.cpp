/*
 * Collects per-call CPU times of the equalizer benchmarks and prints them against their goals. A
 * benchmark fills a CallTimes from ThreadClock differences and hands it to report, which computes
 * the percentiles, sets the counters and stores a figure under the given name. The figures live in
 * one map without a lock, and main prints them after the benchmarks have run.
 */
#include "eq_bench_goals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <time.h>

namespace eq_bench {

namespace {

struct Figure {
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double goalMs = 0.0;
    std::string extra;
};

// The last run of each benchmark wins (the library calls each one several times).
std::map<std::string, Figure>& figures() {
    static std::map<std::string, Figure> all;
    return all;
}

}  // namespace

ThreadClock::time_point ThreadClock::now() noexcept {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

double CallTimes::percentile(double p) const {
    if (ms.empty()) return 0.0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // Nearest-rank percentile: with five samples the median is ceil(2.5) - 1 = index 2 and the p99
    // is ceil(4.95) - 1 = index 4, the slowest call.
    const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

void report(benchmark::State& state, const std::string& name, const CallTimes& times, double goalMs,
            const std::string& extra) {
    const double median = times.percentile(0.5);
    const double p99 = times.percentile(0.99);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    figures()[name] = {median, p99, goalMs, extra};
}

void printGoals() {
    std::printf("\nGoals (per call, thread CPU time; met when the p99 is under the goal):\n");
    for (const auto& [name, f] : figures()) {
        std::printf("  %-44s median %8.3f ms, p99 %8.3f ms", name.c_str(), f.medianMs, f.p99Ms);
        // Strictly less: a p99 equal to the goal counts as missed.
        if (f.goalMs > 0.0)
            std::printf(", goal < %g ms: %s", f.goalMs, f.p99Ms < f.goalMs ? "met" : "missed");
        if (!f.extra.empty()) std::printf("  [%s]", f.extra.c_str());
        std::printf("\n");
    }
}

}  // namespace eq_bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must follow the run, since the figures are recorded while the benchmarks execute.
    eq_bench::printGoals();
    return 0;
}
