/*
 * Fills a block of the drone as a sum of rotating unit vectors, filtered noise and, while danger
 * is up, a pulsing tone. Each call first picks the block's voices and works out their rotations,
 * then runs sample by sample on the state the last call left, so blocks join without a click. At
 * the end the vectors are brought back to unit length.
 */
#include "sound/Drone.h"

#include <cmath>
#include <numbers>

namespace halvane::SoundSynth {

namespace {

// The slow modulation turns once every 1 / 0.07 s: 2π × 0.07 / 44100 radians per sample.
constexpr double lfoStep = 9.97331001139617e-6;

// Per-sample rotations of the danger layer: a 58.27 Hz tone and its 2.2 Hz pulse.
constexpr std::array<double, 2> dangerCos{0.9999655380296978, 0.9999999508755252};
constexpr std::array<double, 2> dangerSin{0.00830197283643903, 0.0003134468809398131};

constexpr float fadeFloor = 0.00001f;
constexpr float dangerFloor = 0.001f;

}  // namespace

void Drone::render(float* out, std::int64_t n)
{
    if (silent()) {
        for (std::int64_t k = 0; k < n; ++k) out[k] = 0;
        return;
    }
    const std::int64_t stage = this->stage();
    const float danger = this->danger();

    // The sines below use the phase at the block's start, so one modulation and one set of
    // detunings hold for the whole block.
    const double x = lfo_;
    lfo_ = lfo_ + static_cast<double>(n) * lfoStep;

    float hissGain = 0.015f;
    float modulation = 1;
    if (stage < 2) {
        if (stage == 0) hissGain = 0.035f;
    } else {
        modulation = static_cast<float>(0.85 + 0.15 * std::sin(x));
    }

    activeCount_ = 0;
    for (std::size_t i = 0; i < voiceCount; ++i) {
        const Voice& voice = voices[i];
        const float target = stage >= voice.from ? voice.amp : 0.0f;
        // A voice is left out only once its target is zero and its level has all but faded; one
        // still fading stays active, or it would cut off audibly.
        if (target == 0 && level_[i] < fadeFloor) {
            level_[i] = 0;
            continue;
        }
        const double r = 1 + 0.002 * std::sin(x * static_cast<double>(i + 1));
        const double angle = r * (voice.f * (2 * std::numbers::pi)) / sampleRate;
        active_[activeCount_++] = {i, std::cos(angle), std::sin(angle), target};
    }

    for (std::int64_t k = 0; k < n; ++k) {
        float sum = 0;
        for (std::size_t a = 0; a < activeCount_; ++a) {
            const Active& e = active_[a];
            const double p = px_[e.v];
            const double q = py_[e.v];
            px_[e.v] = e.c * p - e.s * q;
            py_[e.v] = e.s * p + e.c * q;
            level_[e.v] = level_[e.v] + (e.target - level_[e.v]) * 0.00004f;
            sum += level_[e.v] * static_cast<float>(py_[e.v]);
        }
        float y = modulation * sum;

        dangerLevel_ = dangerLevel_ + (danger - dangerLevel_) * 0.00005f;
        if (dangerLevel_ > dangerFloor) {
            for (std::size_t j = 0; j < 2; ++j) {
                const double ox = dx_[j];
                const double oy = dy_[j];
                dx_[j] = ox * dangerCos[j] - oy * dangerSin[j];
                dy_[j] = oy * dangerCos[j] + ox * dangerSin[j];
            }
            // The pulse, from -1 to 1, becomes a factor from 0.4 to 1, so the tone dips but
            // doesn't stop.
            y += static_cast<float>(dy_[0]) * 0.12f * dangerLevel_ *
                 (static_cast<float>(0.5 * dy_[1] + 0.5) * 0.6f + 0.4f);
        }

        const float u = rng_.next();
        hiss_ = hiss_ + (u - hiss_) * 0.08f;
        out[k] = hissGain * hiss_ + y;
    }

    // Rounding slowly changes a vector's length, and with it the loudness; voices left out of this
    // block didn't turn and need no correction.
    for (std::size_t a = 0; a < activeCount_; ++a) {
        const std::size_t v = active_[a].v;
        const double m = px_[v] * px_[v] + py_[v] * py_[v];
        if (m > 0) {
            const double root = std::sqrt(m);
            px_[v] /= root;
            py_[v] /= root;
        }
    }
    for (std::size_t j = 0; j < 2; ++j) {
        const double root = std::sqrt(dx_[j] * dx_[j] + dy_[j] * dy_[j]);
        dx_[j] /= root;
        dy_[j] /= root;
    }
}

}  // namespace halvane::SoundSynth
