#pragma once
// Clocks and helpers for benchmarks run side by side on a shared machine. CPU time is what the
// goals compare: the time a run spends preempted by other work is not its cost. Comparisons run
// their contenders in alternation, several rounds, and compare medians.

#include <string>
#include <vector>

namespace torvelina::bench {

// CPU time of the whole process (every thread) and of the calling thread, in seconds.
double processCpuSeconds() noexcept;
double threadCpuSeconds() noexcept;
double wallSeconds() noexcept;

struct ChildRun {
    bool ok = false;
    double cpuSeconds = 0.0;   // user + system of the command and what it waited for
    double wallSeconds = 0.0;  // start-up included
    std::string output;        // what it printed on stdout
};

// Runs a shell command and measures it.
ChildRun runCommand(const std::string& command);

double median(std::vector<double> values);
// The value 95 % of `values` do not exceed (the largest of fewer than 20).
double percentile95(std::vector<double> values);

// The value after `key` in `text` ("utime=" in "bench: utime=1.2s"), or a negative value.
double numberAfter(const std::string& text, const std::string& key);

// A generated test file kept beside the benchmark executables (built once per build folder).
std::string benchDataPath(const std::string& name);

}  // namespace torvelina::bench
