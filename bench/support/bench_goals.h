#pragma once
// The goals benchmarks are held to: each benchmark reports its figure against its
// goal, and the run ends with one line per goal saying whether it was met.

#include <string>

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

}  // namespace torvelina::bench
