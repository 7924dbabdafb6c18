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

}  // namespace torvelina::bench
