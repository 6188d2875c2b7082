#pragma once
// The speed goals the benchmarks check: each benchmark that measures one reports its figure and
// the bound it must stay under, and the run ends with one table of every goal, so anyone sees at
// a glance which hold. Ratios are measured against baselines taken in the same run.

#include <string>

namespace halvane::bench {

// A figure measured in this run and the bound it must not exceed; `unit` is printed after both.
// Reporting the same goal again (a repeated benchmark) keeps the median of all its figures.
void reportGoal(const std::string& goal, double figure, double bound, const std::string& unit);
// A figure shown beside the goals for reference only (a baseline, or the other half of a pair).
void reportFigure(const std::string& name, double figure, const std::string& unit);

// Prints the table of goals and figures reported so far; false when a goal does not hold.
bool printGoals();

}  // namespace halvane::bench
