// How fast the engine answers a typed line, and how fast a save's command log replays into a
// fresh game. A command should take well under 10 µs, on the shipped chapters played as a player
// plays them as well as on the test network; ten thousand replayed well under 50 ms, growing
// linearly with the length of the log.

#include "engine/Game.h"
#include "progress/SaveLanguage.h"
#include "story/StoryLoader.h"
#include "support/Goals.h"
#include "text/Text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// A walk through the fixture network that touches the everyday verbs, refusals included.
const std::vector<std::string> session{
    "ls",           "ls -a",          "read readme.txt", "read .secret", "read notes.txt", "read memo.txt",
    "scan",         "link 10.0.0.2",  "ls",              "read chat.log", "scan",          "link 10.0.0.4",
    "ls",           "back",           "help",            "memories",     "talk who are you", "talk hello there",
    "link 10.0.0.3", "link 10.0.0.9", "CAT readme.txt",  "xyzzy",        "sudo",           "rm -rf /",
    "wait",         "clear",          "skills",          "ask marina",   "hint",           "ls --all",
};

// The fixture chapter with a deadline far enough away that a long session stays in play.
StoryData longStory()
{
    auto story = StoryLoader::load("chapter1", Language::en, HALVANE_FIXTURES_DIR);
    story.deadline = 1'000'000'000;
    return story;
}

Game freshGame(const StoryData& story, const Strings& strings)
{
    Game g(story, strings, "chapter1", {});
    g.skipPrologue();
    g.intro();
    return g;
}

// The log of a session of `count` commands, as a save would hold it.
std::vector<std::string> sessionLog(const StoryData& story, const Strings& strings, std::size_t count)
{
    auto g = freshGame(story, strings);
    for (std::size_t i = 0; g.log.size() < count; ++i) g.execute(session[i % session.size()]);
    return g.log;
}

void executePerCommand(benchmark::State& state)
{
    const auto story = longStory();
    const auto strings = Strings::load(Language::en, HALVANE_FIXTURES_DIR);
    auto g = freshGame(story, strings);
    std::vector<double> samples;
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == session.size()) {
            // Start the walk again from a fresh game, untimed.
            state.PauseTiming();
            g = freshGame(story, strings);
            next = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        auto events = g.execute(session[next++]);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(events);
        samples.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ns"] = samples[samples.size() / 2];
    state.counters["p90_ns"] = samples[samples.size() * 9 / 10];
    state.counters["max_ns"] = samples.back();
}

void replayLog(benchmark::State& state)
{
    const auto story = longStory();
    const auto strings = Strings::load(Language::en, HALVANE_FIXTURES_DIR);
    const auto log = sessionLog(story, strings, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto g = freshGame(story, strings);
        for (const auto& line : log) benchmark::DoNotOptimize(g.execute(line));
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    state.counters["commands"] = static_cast<double>(log.size());
    state.counters["ns_per_command"] =
        benchmark::Counter(static_cast<double>(log.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

// CPU time of the calling thread in microseconds. Reading it is a system call here (about
// 0.7 us a read on this machine's kernel), so it only times whole runs of many commands.
double threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The monotonic clock in microseconds: read without entering the kernel (a few tens of
// nanoseconds), so it can time one command.
double wallUs()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The written chapters in campaign order, each played along its walkthrough.
const std::vector<std::string> campaign{"chapter1", "chapter2", "chapter3", "chapter4", "chapter5"};

std::vector<std::string> walkthrough(const std::string& chapter)
{
    std::ifstream in(HALVANE_CONTENT_DIR "/../tests/walkthroughs/" + chapter + ".txt");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!text::trim(line).empty()) out.push_back(line);
    return out;
}

// One chapter as the campaign hands it on: the marks the chapters before leave, and its
// walkthrough as a player of `language` types it (the walkthroughs are written in Portuguese).
struct ChapterPlay {
    std::string chapter;
    Game::Marks marks;
    std::vector<std::string> commands;
};

std::vector<ChapterPlay> campaignPlays(Language language)
{
    std::vector<ChapterPlay> out;
    Game::Marks marks;
    for (const auto& id : campaign) {
        const auto commands = walkthrough(id);
        ChapterPlay play{id, marks, {}};
        auto pt = Game::chapter(id, Language::ptBR, marks, HALVANE_CONTENT_DIR);
        pt.intro();
        const auto names = SaveTranslation::names(id, Language::ptBR, language, HALVANE_CONTENT_DIR);
        for (const auto& command : commands) {
            play.commands.push_back(language == Language::ptBR || !names ? command : pt.translate(command, *names));
            pt.execute(command);
        }
        marks = pt.finalMarks();
        out.push_back(std::move(play));
    }
    return out;
}

// Every command of the five shipped chapters' walkthroughs, in both languages, each chapter played
// from a fresh game (made untimed) again and again. Each call of Game::execute is timed alone on
// the monotonic clock (median, p90, max); on a shared machine a neighbour can stretch some of
// them, which the median mostly leaves out. Beside it, the thread's CPU time over each chapter's
// whole walk, divided by its commands.
void executeShippedChapters(benchmark::State& state)
{
    const Language language = state.range(0) ? Language::en : Language::ptBR;
    const auto plays = campaignPlays(language);
    std::vector<double> samples;
    double cpuUs = 0;
    std::size_t commands = 0;
    for (auto _ : state) {
        for (const auto& play : plays) {
            state.PauseTiming();
            auto game = Game::chapter(play.chapter, language, play.marks, HALVANE_CONTENT_DIR);
            game.intro();
            state.ResumeTiming();
            const double cpuStart = threadCpuUs();
            for (const auto& command : play.commands) {
                const double start = wallUs();
                auto events = game.execute(command);
                const double stop = wallUs();
                benchmark::DoNotOptimize(events);
                samples.push_back(stop - start);
            }
            cpuUs += threadCpuUs() - cpuStart;
            commands += play.commands.size();
        }
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double p90 = samples[samples.size() * 9 / 10];
    const double cpuMean = cpuUs / double(commands);
    state.counters["commands"] = double(samples.size());
    state.counters["median_us"] = median;
    state.counters["p90_us"] = p90;
    state.counters["max_us"] = samples.back();
    state.counters["cpu_mean_us"] = cpuMean;
    const std::string name = "Game::execute, shipped chapters 1-5 (" +
                             std::string(language == Language::en ? "en" : "pt-BR") + "), one call";
    bench::reportGoal(name + ": median", median, 10, "us");
    bench::reportFigure(name + ": p90", p90, "us");
    bench::reportFigure(name + ": max", samples.back(), "us");
    bench::reportFigure(name + ": mean CPU over whole walks", cpuMean, "us");
}

}  // namespace

BENCHMARK(executePerCommand);
BENCHMARK(executeShippedChapters)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(replayLog)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
