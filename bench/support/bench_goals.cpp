/*
 * Collects benchmark results by name in one process-wide list and prints them as met, missed or
 * plain figures. Results enter the list either from a benchmark that reports its own value or from
 * a console reporter that turns run times into milliseconds and matches them to goals by name
 * prefix. Both run functions parse the arguments, run the benchmarks and print the list last,
 * since it is filled only while they run.
 */
#include "bench/support/bench_goals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace torvelina::bench {
namespace {

// A plain figure is an entry with hasTarget off; its direction and target are then placeholders
// that printing does not read.
struct Goal {
    bool hasTarget = true;
    double value = 0;
    std::string unit;
    GoalDirection direction = GoalDirection::atLeast;
    double target = 0;
};

// A vector keeps the order of first reporting for the printout. The function-local static is
// created on first use, so it does not depend on initialization order between source files.
std::vector<std::pair<std::string, Goal>>& goals() {
    static std::vector<std::pair<std::string, Goal>> all;
    return all;
}

// A repeated name replaces the value but keeps its place. The library may call a benchmark
// function several times while it settles the iteration count, and only the last report should be
// printed.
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
        // Meeting the target exactly counts as met in both directions: 16.00 ms passes a goal of
        // at most 16.
        const bool met =
            goal.direction == GoalDirection::atLeast ? goal.value >= goal.target : goal.value <= goal.target;
        if (!met) ++missed;
        std::printf("  %-6s %-58s %12.2f %-8s (goal %s %.2f)\n", met ? "met" : "MISSED", name.c_str(),
                    goal.value, goal.unit.c_str(),
                    goal.direction == GoalDirection::atLeast ? ">=" : "<=", goal.target);
    }
    return missed;
}

namespace {

// Reports each run's time against the first goal whose prefix its name begins with.
class TimeGoalReporter : public benchmark::ConsoleReporter {
public:
    TimeGoalReporter(std::vector<TimeGoal> goals, GoalClock clock) : goals_(std::move(goals)), clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints the usual console table; without this call only the goals would
        // appear.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs have no usable time, and aggregate rows such as mean or median, which
            // appear with repetitions, would add entries besides the runs themselves.
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.benchmark_name();
            for (const TimeGoal& goal : goals_) {
                // Matches only at the start of the name. The first match wins, so a longer, more
                // specific prefix has to stand before a shorter one that also fits.
                if (name.rfind(goal.benchmarkPrefix, 0) != 0) continue;
                // In the run's own time unit.
                const double perRun = clock_ == GoalClock::cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
                // The multiplier is the number of units in a second: 2,500,000 ns * 1e3 / 1e9
                // gives 2.5 ms.
                const double ms = perRun * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
                reportGoal(name + goal.label, ms, "ms", GoalDirection::atMost, goal.ms);
                break;
            }
        }
    }

private:
    std::vector<TimeGoal> goals_;
    GoalClock clock_;
};

}  // namespace

int runBenchmarksAgainstTimeGoals(int argc, char** argv, std::vector<TimeGoal> goals, GoalClock clock) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left is unknown
    // and ends the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimeGoalReporter reporter(std::move(goals), clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printGoals();
    return 0;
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
