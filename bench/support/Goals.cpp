#include "Goals.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace halvane::bench {

namespace {

struct Row {
    std::vector<double> figures;
    double bound = 0;
    std::string unit;
    bool goal = false;
};

std::vector<std::pair<std::string, Row>>& rows()
{
    static std::vector<std::pair<std::string, Row>> all;
    return all;
}

Row& row(const std::string& name)
{
    auto& all = rows();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.first == name; });
    if (it != all.end()) return it->second;
    all.emplace_back(name, Row{});
    return all.back().second;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void reportGoal(const std::string& goal, double figure, double bound, const std::string& unit)
{
    Row& r = row(goal);
    r.figures.push_back(figure);
    r.bound = bound;
    r.unit = unit;
    r.goal = true;
}

void reportFigure(const std::string& name, double figure, const std::string& unit)
{
    Row& r = row(name);
    r.figures.push_back(figure);
    r.unit = unit;
}

bool printGoals()
{
    if (rows().empty()) return true;
    bool all = true;
    std::printf("\n%-58s %12s %12s  %s\n", "goal", "measured", "bound", "");
    std::printf("%s\n", std::string(92, '-').c_str());
    for (const auto& [name, r] : rows()) {
        const double figure = median(r.figures);
        if (!r.goal) {
            std::printf("%-58s %12.3f %12s  %s\n", name.c_str(), figure, "", r.unit.c_str());
            continue;
        }
        const bool holds = figure <= r.bound;
        all = all && holds;
        std::printf("%-58s %12.3f %12.3f  %-6s %s\n", name.c_str(), figure, r.bound, r.unit.c_str(),
                    holds ? "holds" : "MISSED");
    }
    std::fflush(stdout);
    return all;
}

}  // namespace halvane::bench
