/*
 * Reads CPU and wall clocks as seconds, measures shell commands, and condenses samples into a
 * median or a 95th percentile. A command's cost is the difference between readings taken before it
 * starts and after it has been waited for. The remaining helpers pick a number out of printed text
 * and locate the folder for generated test files.
 */
#include "bench/support/measure.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace torvelina::bench {
namespace {

double clockSeconds(clockid_t clock) noexcept {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The system adds a child to this total only once it has ended and been waited for, so a running
// command does not show up yet.
double childrenCpuSeconds() noexcept {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

double processCpuSeconds() noexcept { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double threadCpuSeconds() noexcept { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }
double wallSeconds() noexcept { return clockSeconds(CLOCK_MONOTONIC); }

// Commands have to run one at a time: the CPU figure is a difference of process-wide totals, and
// another child reaped meanwhile would be counted in. If the pipe cannot be opened, the result
// keeps ok false and zero times.
ChildRun runCommand(const std::string& command) {
    ChildRun run;
    const double cpuBefore = childrenCpuSeconds();
    const double wallBefore = wallSeconds();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    // Reading to the end before waiting keeps a command with much output from blocking on a full
    // pipe.
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, got);
    // pclose waits for the shell, so it must come before both closing readings. Only exit status 0
    // counts as ok.
    run.ok = pclose(pipe) == 0;
    run.wallSeconds = wallSeconds() - wallBefore;
    run.cpuSeconds = childrenCpuSeconds() - cpuBefore;
    return run;
}

// Works on its own copy because it sorts. An even count averages the middle two: {4, 1, 3, 2}
// gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double percentile95(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // With 100 values this takes index 95, with 21 values index 19, the second largest.
    return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

// Searches from the end, so the last occurrence of the key counts. Parsing stops at the first
// character that is not part of a number, and text without a number after the key gives 0.
double numberAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.rfind(key);
    if (at == std::string::npos) return -1.0;
    return std::atof(text.c_str() + at + key.size());
}

std::string benchDataPath(const std::string& name) {
    // Resolved once per process from the executable's real path, two levels up: /build/bench/run
    // leads to /build/bench_files, whatever the working directory is.
    static const std::filesystem::path folder = [] {
        const auto exe = std::filesystem::read_symlink("/proc/self/exe");
        auto dir = exe.parent_path().parent_path() / "bench_files";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return (folder / name).string();
}

}  // namespace torvelina::bench
