#pragma once
// The game's background music: an endless, slowly breathing chord of up to eight sine voices
// over soft noise. It grows richer with the story stage and gains a pulsing low tone while the
// security AI watches. Rendered live, block by block, on the audio thread; no Qt here.

#include "sound/SoundSynth.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace halvane::SoundSynth {

class Drone {
public:
    struct Voice {
        double f;      // Hz
        float amp;     // full amplitude
        int from;      // first story stage at which it sounds
    };

    static constexpr std::size_t voiceCount = 8;
    static constexpr std::array<Voice, voiceCount> voices{{
        {55, 0.16f, 0},
        {110, 0.045f, 0},
        {82.41, 0.06f, 1},
        {220, 0.035f, 2},
        {329.63, 0.022f, 2},
        {261.63, 0.018f, 3},
        {493.88, 0.012f, 3},
        {659.25, 0.008f, 3},
    }};

    // Writes n samples. Never blocks, never allocates. While silent it writes zeros and
    // changes nothing, so the drone resumes exactly where it stopped.
    void render(float* out, std::int64_t n);

    // The three inputs, written from the main thread and read once per block on the audio thread.
    void setStage(std::int64_t stage) { stage_.store(stage, std::memory_order_relaxed); }
    void setDanger(float danger) { danger_.store(danger, std::memory_order_relaxed); }
    void setSilent(bool silent) { silent_.store(silent, std::memory_order_relaxed); }
    std::int64_t stage() const { return stage_.load(std::memory_order_relaxed); }
    float danger() const { return danger_.load(std::memory_order_relaxed); }
    bool silent() const { return silent_.load(std::memory_order_relaxed); }

    // The generator's state, for whoever inspects it between blocks (tests, tools).
    float level(std::size_t voice) const { return level_[voice]; }
    float dangerLevel() const { return dangerLevel_; }
    double lfo() const { return lfo_; }
    float hiss() const { return hiss_; }
    std::uint64_t noiseState() const { return rng_.s; }
    std::size_t activeCount() const { return activeCount_; }

private:
    // A voice sounding in the current block: its per-sample rotation and the level it glides to.
    struct Active {
        std::size_t v;
        double c;
        double s;
        float target;
    };

    std::atomic<std::int64_t> stage_{0};
    std::atomic<float> danger_{0};
    std::atomic<bool> silent_{false};

    std::array<double, voiceCount> px_{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<double, voiceCount> py_{};
    std::array<float, voiceCount> level_{};
    float dangerLevel_ = 0;
    std::array<double, 2> dx_{1, 1};
    std::array<double, 2> dy_{0, 0};
    double lfo_ = 0;
    Rng rng_{42};
    float hiss_ = 0;
    std::array<Active, voiceCount> active_{};
    std::size_t activeCount_ = 0;
};

}  // namespace halvane::SoundSynth
