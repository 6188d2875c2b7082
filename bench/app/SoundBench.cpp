// What sound costs: every effect rendered at start-up (on the main thread, target under 40 ms),
// and the drone and the full mix per second of audio (a fraction of one core while playing).

#include "sound/AudioMixer.h"
#include "sound/Drone.h"
#include "sound/SoundSynth.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace halvane;

namespace {

// All 22 buffers, as the engine renders them when it is created.
void RenderAllEffects(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t samples = 0;
        for (Sfx s : sfx::allCases)
            for (int v = 0; v < sfx::variantCount(s); ++v) {
                auto b = SoundSynth::render(s, v);
                samples += b.size();
                benchmark::DoNotOptimize(b.data());
            }
        state.counters["samples"] = double(samples);
    }
}
BENCHMARK(RenderAllEffects)->Unit(benchmark::kMillisecond);

// One second of drone in 512-sample blocks, at its richest: all voices and the danger layer.
// The time per iteration is the share of one core the drone takes while playing:
// 1 ms per iteration is 0.1 % of a core.
void DroneSecond(benchmark::State& state)
{
    SoundSynth::Drone drone;
    drone.setStage(state.range(0));
    drone.setDanger(float(state.range(1)));
    std::vector<float> block(512);
    for (auto _ : state) {
        for (int at = 0; at < SoundSynth::sampleRate; at += 512) drone.render(block.data(), 512);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(DroneSecond)->Args({0, 0})->Args({3, 1})->Unit(benchmark::kMicrosecond);

// One second of the whole mix: the drone at stage 3 under danger and eight effects at once.
void MixSecond(benchmark::State& state)
{
    AudioMixer mixer;
    mixer.apply({true, 0.8, 0.7, 0.8});
    mixer.setAmbient(3, 1);
    std::vector<float> block(512);
    double now = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) mixer.play(Sfx::win, 0, 0, now);
        now += 1;
        for (int at = 0; at < SoundSynth::sampleRate; at += 512) mixer.pull(block.data(), 512);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(MixSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
