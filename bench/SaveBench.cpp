// Sealing and opening a long saved game: the view model writes the chapter's save after every
// command, so both must stay far below a frame even late in a long chapter.

#include "progress/SaveGame.h"
#include "progress/SaveSeal.h"
#include "progress/SaveSlots.h"

#include "support/Goals.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// A save with the variety of a real log, `length` commands long.
SaveGame saveOfLength(int length)
{
    static const char* verbs[] = {"ls", "scan 10.0.3.", "cat notas-", "link 10.0.7.", "talk onde esta o lucas",
                                  "read memo-", "hint", "map", "ask vera sobre o arquivo ", "2"};
    std::vector<std::string> commands;
    for (int i = 0; i < length; ++i) {
        std::string c = verbs[i % 10];
        if (c.back() == '.' || c.back() == '-' || c.back() == ' ') c += std::to_string(i % 97);
        commands.push_back(c);
    }
    SaveGame s("chapter3", Language::ptBR, commands, 4210, std::map<std::string, std::string>{{"lucas", "confia"}},
               *timestamp::parse("2025-03-01T18:04:05Z"));
    s.hints.emplace(1, '3');
    return s;
}

// CPU time of this thread: on a shared machine the wall clock mostly measures the neighbours.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A 10,000-command save with the variety of a real log.
const SaveGame& longSave()
{
    static const SaveGame save = saveOfLength(10000);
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

// The save written after a command, 16,000 commands into a chapter, over the save written after
// the command before, in a folder of its own: the write alone (encode, seal, replace), as it was
// before refused files were kept; the write as the game makes it, which reads the old file back
// only when it is not the one the game last wrote; and the write reading the old file back every
// time. CPU time of this thread, median; the disk's flush is not the game's work.
void BM_WriteSaveAt16000Commands(benchmark::State& state)
{
    const auto mode = state.range(0);
    const SaveGame save = saveOfLength(16000);
    const auto folder = std::filesystem::temp_directory_path() / ("halvane-savebench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const SaveSlots slots(folder);
    SaveSlots::Written written;
    slots.write(save, &written);
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = cpuMs();
        if (mode == 0)
            slots.put(save.encoded(), slots.url(save.chapter));
        else
            benchmark::DoNotOptimize(slots.write(save, mode == 1 ? &written : nullptr));
        ms.push_back(cpuMs() - start);
    }
    std::filesystem::remove_all(folder);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    const double median = ms[ms.size() / 2];
    static double bare = 0;
    if (mode == 0) {
        bare = median;
        bench::reportFigure("Writing a save, 16,000 commands, the write alone, CPU", median, "ms");
    } else if (mode == 1 && bare > 0) {
        // No more than the write alone, give or take the noise of a shared machine.
        bench::reportGoal("Writing a save, 16,000 commands, as the game writes it, CPU", median, bare * 1.15, "ms");
    } else if (mode == 2) {
        bench::reportFigure("Writing a save, 16,000 commands, reading the old file back first, CPU", median, "ms");
    }
}

}  // namespace

BENCHMARK(BM_WriteSaveAt16000Commands)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SealLongSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLongSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeAndSealLongSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndDecodeLongSave)->Unit(benchmark::kMicrosecond);
