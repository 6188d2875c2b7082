// What it costs to start the game, step by step, from a real saves folder whose first chapter has
// a 2,000-command save: rendering the sound effects, loading every save, the campaign, the
// chapter catalogue, building the default chapter's game, and replaying the save as the player
// continues. The whole road, from the view model's creation to the restored screen, should take
// under 150 ms.

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "model/SaveStore.h"
#include "model/Sound.h"
#include "platform/Scheduler.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "story/Bundle.h"
#include "support/BenchApp.h"
#include "support/LongSave.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace halvane;

namespace {

// The process the game runs in: an application object, the shipped content, and a home folder
// whose saves folder holds the long save and a campaign.
struct Bench {
    Bench()
    {
        bench::application();
        const SaveSlots store(SaveStore::folder());
        save = bench::longSave(bench::longSaveLength);
        store.write(save);
        store.writeCampaign(Campaign{});
        settings = std::make_unique<AppSettings>(std::make_shared<Preferences>(bench::home() + "/settings.json"),
                                                 SystemOptions::current());
        settings->setLanguage(Language::en);
    }

    SaveGame save;
    std::unique_ptr<AppSettings> settings;
};

Bench& bench()
{
    static Bench& b = bench::keep(std::make_unique<Bench>());
    return b;
}

void AudioSynthesis(benchmark::State& state)
{
    bench();
    for (auto _ : state) {
        auto sound = std::make_unique<EngineSound>();
        sound->start();
        benchmark::DoNotOptimize(sound.get());
        state.PauseTiming();
        sound.reset();
        state.ResumeTiming();
    }
}

void LoadAllSaves(benchmark::State& state)
{
    bench();
    for (auto _ : state) {
        auto saves = SaveStore::loadAll();
        SaveSlots(SaveStore::folder()).sealPlainFiles();
        benchmark::DoNotOptimize(saves);
    }
}

void LoadCampaign(benchmark::State& state)
{
    bench();
    for (auto _ : state) benchmark::DoNotOptimize(SaveSlots(SaveStore::folder()).loadCampaign());
}

void Catalogue(benchmark::State& state)
{
    bench();
    for (auto _ : state) benchmark::DoNotOptimize(Campaign::catalog(Language::en, "chapter1", {}));
}

// The first chapter as the fallback, then the default chapter with its marks.
void DefaultGame(benchmark::State& state)
{
    bench();
    for (auto _ : state) {
        Game first = Game::chapter("chapter1", Language::en, {});
        Game chosen = Game::chapter("chapter1", Language::en, {});
        benchmark::DoNotOptimize(first.nodes.size() + chosen.nodes.size());
    }
}

void ReplaySave(benchmark::State& state)
{
    const SaveGame& save = bench().save;
    for (auto _ : state) {
        auto restored = Game::restore(save, true);
        benchmark::DoNotOptimize(restored.second.size());
    }
    state.counters["commands"] = double(save.commands.size());
}

// The whole road: the view model created as the program creates it, then the player continues
// the default chapter and its transcript is on screen.
void WholeStartup(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        GameViewModel::Platform platform = GameViewModel::Platform::system();
        platform.announcer = std::make_unique<bench::SilentAnnouncer>();
        auto model = std::make_unique<GameViewModel>(*b.settings, std::move(platform));
        model->enter(model->game().chapterId, false, std::nullopt);
        benchmark::DoNotOptimize(model->lines().size());
        state.PauseTiming();
        if (model->lines().size() < bench::longSaveLength) std::abort();
        model.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(AudioSynthesis)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAllSaves)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCampaign)->Unit(benchmark::kMillisecond);
BENCHMARK(Catalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultGame)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaySave)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeStartup)->Unit(benchmark::kMillisecond);
