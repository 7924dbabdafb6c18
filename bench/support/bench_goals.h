#pragma once
// The goals benchmarks are held to: each benchmark reports its figure against its
// goal, and the run ends with one line per goal saying whether it was met.

#include <string>
#include <vector>

namespace torvelina::bench {

enum class GoalDirection { atLeast, atMost };

void reportGoal(const std::string& name, double value, const std::string& unit, GoalDirection direction,
                double target);
// A figure the issue asks to see, without a goal of its own.
void reportFigure(const std::string& name, double value, const std::string& unit);
// Prints every reported goal (the last figure of each), met or missed; returns how many missed.
int printGoals();
// The body of a benchmark main: runs the benchmarks named on the command line, then prints the
// goals. Returns the exit status: 0, also when a goal is missed (a run on a busy machine is a
// measurement, not a verdict), 1 for an unknown argument.
int runBenchmarksAndPrintGoals(int argc, char** argv);

// A time per run in milliseconds that the benchmarks whose names begin with `benchmarkPrefix` are
// held to; each is reported as its name followed by `label`.
struct TimeGoal {
    std::string benchmarkPrefix;
    double ms = 0;
    std::string label = " ms";
};
// Which time of a run is held to its goal: the CPU time is fair on a busy machine, the wall time
// counts waits the code itself causes.
enum class GoalClock { cpu, real };
// As runBenchmarksAndPrintGoals, with each run's time checked against its time goal as it ends.
int runBenchmarksAgainstTimeGoals(int argc, char** argv, std::vector<TimeGoal> goals, GoalClock clock);

}  // namespace torvelina::bench
