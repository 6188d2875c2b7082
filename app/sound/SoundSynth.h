#pragma once
// The game's sound is made by arithmetic, never loaded: each effect is a short recipe of tones
// and filtered noise, rendered once into a mono buffer of 44100 Hz float samples.
// The same inputs give the same samples on every run; nothing here touches Qt.

#include "sound/Sfx.h"

#include <cstdint>
#include <vector>

namespace halvane::SoundSynth {

inline constexpr int sampleRate = 44100;

// The noise source shared by the effects and the drone: Knuth's MMIX linear congruential step,
// read back as a float in [-1, 1).
struct Rng {
    std::uint64_t s = 0;

    float next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(static_cast<std::int64_t>(s) >> 11) * 0x1p-52f;
    }
};

// One effect variant. Only `key` and `voice` read the variant; a negative one wraps like any other.
std::vector<float> render(Sfx sfx, int variant = 0);

// The parts summed at their offsets in seconds (a missing offset counts as 0); no scaling or clipping.
std::vector<float> mix(const std::vector<std::vector<float>>& parts, const std::vector<double>& offsets);

// Quantises to steps of 1 / bits, holding each quantised value for `hold` samples.
std::vector<float> crush(const std::vector<float>& samples, float bits, int hold);

}  // namespace halvane::SoundSynth
