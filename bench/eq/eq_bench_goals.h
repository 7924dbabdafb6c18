#pragma once
// Per-call timings of the equalizer benchmarks and the goals they are held to. Each benchmark
// times its calls one by one (so a median and a 99th percentile exist), publishes them as
// counters and records them here; main prints every goal as met or missed at the end. A call is
// timed by the calling thread's CPU clock: on a shared machine the time the thread spends
// preempted is not the code's cost.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace eq_bench {

// The calling thread's CPU time.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now() noexcept;
};

struct CallTimes {
    std::vector<double> ms;
    void add(ThreadClock::duration d) { ms.push_back(std::chrono::duration<double, std::milli>(d).count()); }
    double percentile(double p) const;
};

// Publishes median and p99 as counters and keeps them for the goal summary; `goalMs` <= 0
// records the figure without a goal.
void report(benchmark::State& state, const std::string& name, const CallTimes& times, double goalMs,
            const std::string& extra = {});

// Prints one line per recorded figure: "<name>: median … ms, p99 … ms, goal … ms: met|missed".
void printGoals();

}  // namespace eq_bench
