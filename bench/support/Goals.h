#pragma once
// The speed goals the benchmarks check: each benchmark that measures one reports its figure and
// the bound it must stay under, and the run ends with one table of every goal, so anyone sees at
// a glance which hold. Ratios are measured against baselines taken in the same run. Beside every
// figure stands the machine's load when it was taken: on a shared machine a figure means little
// without it.

#include <optional>
#include <string>

namespace halvane::bench {

// A figure measured in this run and the bound it must not exceed; `unit` is printed after both.
// Reporting the same goal again (a repeated benchmark) keeps the median of all its figures. The
// load beside it is the machine's load average now, unless the benchmark measured its own.
void reportGoal(const std::string& goal, double figure, double bound, const std::string& unit,
                std::optional<double> load = std::nullopt);
// A goal whose bound holds on a machine whose load is below `ceiling`: taken at that load or more
// (its median load), the figure stands in the table with the bound it has below it, and decides
// nothing.
void reportGoalBelowLoad(const std::string& goal, double figure, double bound, const std::string& unit, double load,
                         double ceiling);
// A figure shown beside the goals for reference only (a baseline, or the other half of a pair).
void reportFigure(const std::string& name, double figure, const std::string& unit,
                  std::optional<double> load = std::nullopt);
// A goal that could not be measured here (no display server, say, or a scene that never came):
// shown as "not measured" with the reason, and counted as missed, since nothing shows it holds.
void reportNotMeasured(const std::string& goal, double bound, const std::string& unit, const std::string& why);

// The machine's load average over the last minute.
double machineLoad();

// Prints the table of goals and figures reported so far, with the machine's load; false when a
// goal does not hold.
bool printGoals();

}  // namespace halvane::bench
