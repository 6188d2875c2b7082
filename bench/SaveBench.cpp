// Sealing and opening a long saved game: the view model writes the chapter's save after every
// command, so both must stay far below a frame even late in a long chapter.

#include "progress/SaveGame.h"
#include "progress/SaveSeal.h"

#include "support/Goals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace halvane;

namespace {

// A 10,000-command save with the variety of a real log.
const SaveGame& longSave()
{
    static const SaveGame save = [] {
        static const char* verbs[] = {"ls", "scan 10.0.3.", "cat notas-", "link 10.0.7.", "talk onde esta o lucas",
                                      "read memo-", "hint", "map", "ask vera sobre o arquivo ", "2"};
        std::vector<std::string> commands;
        for (int i = 0; i < 10000; ++i) {
            std::string c = verbs[i % 10];
            if (c.back() == '.' || c.back() == '-' || c.back() == ' ') c += std::to_string(i % 97);
            commands.push_back(c);
        }
        SaveGame s("chapter3", Language::ptBR, commands, 4210, std::map<std::string, std::string>{{"lucas", "confia"}},
                   *timestamp::parse("2025-03-01T18:04:05Z"));
        s.hints.emplace(1, '3');
        return s;
    }();
    return save;
}

void BM_SealLongSave(benchmark::State& state)
{
    const std::string plain = longSave().encoded();
    for (auto _ : state) benchmark::DoNotOptimize(SaveSeal::seal(plain));
    state.counters["plainKiB"] = static_cast<double>(plain.size()) / 1024;
    state.counters["sealedKiB"] = static_cast<double>(SaveSeal::seal(plain).size()) / 1024;
}

void BM_OpenLongSave(benchmark::State& state)
{
    const std::string sealed = SaveSeal::seal(longSave().encoded());
    for (auto _ : state) benchmark::DoNotOptimize(SaveSeal::open(sealed));
}

// The whole write and read paths: record to sealed bytes and back to a record.
void BM_EncodeAndSealLongSave(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(SaveSeal::seal(longSave().encoded()));
}

void BM_OpenAndDecodeLongSave(benchmark::State& state)
{
    const std::string sealed = SaveSeal::seal(longSave().encoded());
    // CPU time of this thread: on a shared machine the wall clock mostly measures the neighbours.
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = cpuMs();
        benchmark::DoNotOptimize(SaveGame::decode(*SaveSeal::open(sealed)));
        ms.push_back(cpuMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty())
        bench::reportGoal("Opening a save: seal-open + decode, 10,000 commands, CPU", ms[ms.size() / 2], 5, "ms");
}

}  // namespace

BENCHMARK(BM_SealLongSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLongSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeAndSealLongSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndDecodeLongSave)->Unit(benchmark::kMicrosecond);
