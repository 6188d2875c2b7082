// The core benchmarks' entry: Google Benchmark's run, then the table of goals they reported; the
// run fails when a goal does not hold.

#include "support/Goals.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return halvane::bench::printGoals() ? 0 : 1;
}
