#include "bench/support/bench_goals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace torvelina::bench {
namespace {

struct Goal {
    bool hasTarget = true;
    double value = 0;
    std::string unit;
    GoalDirection direction = GoalDirection::atLeast;
    double target = 0;
};

std::vector<std::pair<std::string, Goal>>& goals() {
    static std::vector<std::pair<std::string, Goal>> all;
    return all;
}

void remember(const std::string& name, const Goal& goal) {
    for (auto& [known, held] : goals()) {
        if (known == name) {
            held = goal;
            return;
        }
    }
    goals().emplace_back(name, goal);
}

}  // namespace

void reportGoal(const std::string& name, double value, const std::string& unit, GoalDirection direction,
                double target) {
    remember(name, Goal{true, value, unit, direction, target});
}

void reportFigure(const std::string& name, double value, const std::string& unit) {
    remember(name, Goal{false, value, unit, GoalDirection::atLeast, 0});
}

int printGoals() {
    int missed = 0;
    std::printf("\nGoals\n");
    for (const auto& [name, goal] : goals()) {
        if (!goal.hasTarget) {
            std::printf("  %-6s %-58s %12.2f %s\n", "figure", name.c_str(), goal.value, goal.unit.c_str());
            continue;
        }
        const bool met =
            goal.direction == GoalDirection::atLeast ? goal.value >= goal.target : goal.value <= goal.target;
        if (!met) ++missed;
        std::printf("  %-6s %-58s %12.2f %-8s (goal %s %.2f)\n", met ? "met" : "MISSED", name.c_str(),
                    goal.value, goal.unit.c_str(),
                    goal.direction == GoalDirection::atLeast ? ">=" : "<=", goal.target);
    }
    return missed;
}

int runBenchmarksAndPrintGoals(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printGoals();
    return 0;
}

}  // namespace torvelina::bench
