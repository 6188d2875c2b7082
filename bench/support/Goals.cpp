/*
 * Gathers figures into a list of named rows that lives as long as the process, and judges them
 * only when the table is printed. The report functions find or create a row by name, append the
 * figure with its load, and overwrite the rest. `printGoals` then reduces each measured row to
 * medians and picks its outcome. The list has no lock, so reports and printing must not overlap
 * between threads.
 */
#include "Goals.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

namespace halvane::bench {

namespace {

// `figures` and `loads` grow together, one pair for each measured report; the other fields hold
// what was last set.
struct Row {
    std::vector<double> figures;
    std::vector<double> loads;
    double bound = 0;
    std::string unit;
    bool goal = false;
    std::optional<double> ceiling;  // the load from which the bound no longer decides
    std::string unmeasured;  // why the goal could not be measured
};

// A vector rather than a map, so the table keeps the order in which names were first reported. The
// local static is built at the first call.
std::vector<std::pair<std::string, Row>>& rows()
{
    static std::vector<std::pair<std::string, Row>> all;
    return all;
}

// The reference lasts only until another row is added, since growing the vector may move every
// row; look it up again rather than keep it.
Row& row(const std::string& name)
{
    auto& all = rows();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.first == name; });
    if (it != all.end()) return it->second;
    all.emplace_back(name, Row{});
    return all.back().second;
}

// Takes a copy because it sorts. With an even count it averages the middle two: 1, 2, 4, 10 gives
// 3.
double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The three load averages as the kernel gives them.
std::string loadLine()
{
    std::ifstream file("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    file >> one >> five >> fifteen;
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

}  // namespace

double machineLoad()
{
    std::ifstream file("/proc/loadavg");
    double one = 0;
    file >> one;
    return one;
}

void reportGoal(const std::string& goal, double figure, double bound, const std::string& unit,
                std::optional<double> load)
{
    Row& r = row(goal);
    r.figures.push_back(figure);
    r.loads.push_back(load.value_or(machineLoad()));
    r.bound = bound;
    r.unit = unit;
    r.goal = true;
}

void reportGoalBelowLoad(const std::string& goal, double figure, double bound, const std::string& unit, double load,
                         double ceiling)
{
    reportGoal(goal, figure, bound, unit, load);
    row(goal).ceiling = ceiling;
}

void reportFigure(const std::string& name, double figure, const std::string& unit, std::optional<double> load)
{
    Row& r = row(name);
    r.figures.push_back(figure);
    r.loads.push_back(load.value_or(machineLoad()));
    r.unit = unit;
}

void reportNotMeasured(const std::string& goal, double bound, const std::string& unit, const std::string& why)
{
    Row& r = row(goal);
    r.goal = true;
    r.bound = bound;
    r.unit = unit;
    // A reason outweighs any figures in the same row, and must not be empty: an empty one marks a
    // measured goal.
    r.unmeasured = why;
}

bool printGoals()
{
    // A run that reported nothing prints no table and succeeds.
    if (rows().empty()) return true;
    bool all = true;
    std::printf("\nmachine load (1, 5, 15 min): %s on %u cores\n", loadLine().c_str(),
                std::thread::hardware_concurrency());
    std::printf("%-66s %11s %11s %6s  %s\n", "goal", "measured", "bound", "load", "");
    std::printf("%s\n", std::string(110, '-').c_str());
    for (const auto& [name, r] : rows()) {
        if (!r.unmeasured.empty()) {
            all = false;
            std::printf("%-66s %11s %11.3f %6.1f  %-7s MISSED, not measured: %s\n", name.c_str(), "-", r.bound,
                        machineLoad(), r.unit.c_str(), r.unmeasured.c_str());
            continue;
        }
        const double figure = median(r.figures);
        const double load = median(r.loads);
        if (!r.goal) {
            std::printf("%-66s %11.3f %11s %6.1f  %s\n", name.c_str(), figure, "", load, r.unit.c_str());
            continue;
        }
        // Tested before the bound, so a figure over it cannot fail the run here. With a ceiling of
        // 8 and loads 6, 9 and 10, the median 9 sends the row this way and `all` stays as it was.
        if (r.ceiling && load >= *r.ceiling) {
            std::printf("%-66s %11.3f %11.3f %6.1f  %-7s beside: its bound holds below load %.0f\n", name.c_str(), figure,
                        r.bound, load, r.unit.c_str(), *r.ceiling);
            continue;
        }
        const bool holds = figure <= r.bound;
        all = all && holds;
        std::printf("%-66s %11.3f %11.3f %6.1f  %-7s %s\n", name.c_str(), figure, r.bound, load, r.unit.c_str(),
                    holds ? "holds" : "MISSED");
    }
    std::printf("%s\n", all ? "every goal holds" : "a goal was missed");
    std::fflush(stdout);
    return all;
}

}  // namespace halvane::bench
