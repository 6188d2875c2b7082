/*
 * Synthesises each sound effect as a buffer of float samples. An effect is a recipe in the switch
 * of render: tones and noises, each with its own envelope, are made separately, laid over one
 * another by mix at offsets in seconds, and in two cases roughened by crush. Lengths are counted
 * in samples. The noise seeds are fixed by the recipe and the variant, so the same request gives
 * the same samples again. The envelope cache lives for one call of render only.
 */
#include "sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace halvane::SoundSynth {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

enum class Wave { sine, triangle, square };

// The shape every part shares: a straight rise over the first fraction `attack` of its
// length, then a fall to zero at its end, curved by `exponent`.
struct Envelope {
    double attack;
    double exponent;

    double at(double t) const
    {
        // With attack 0.01 and exponent 2, t = 0.505 is halfway down the fall: (1 - 0.495 / 0.99)
        // squared is 0.25. An attack of zero skips the rise, so nothing is divided by it.
        if (t < attack) return t / attack;
        return std::pow(1 - (t - attack) / (1 - attack), exponent);
    }
};

// The envelope of a part as the float factors its samples are multiplied by. Chords and
// arpeggios share one envelope among all their notes, so it is worked out once per shape.
class Envelopes {
public:
    const std::vector<float>& of(int length, const Envelope& e)
    {
        // The key holds the exact doubles, so only identical shapes share an entry. Adding entries
        // to a map leaves references to the earlier ones valid, so a returned envelope lasts as
        // long as the cache.
        auto [it, added] = cache_.try_emplace(std::make_tuple(length, e.attack, e.exponent));
        if (added) {
            it->second.resize(static_cast<std::size_t>(length));
            const double n = length;
            for (int i = 0; i < length; ++i) it->second[static_cast<std::size_t>(i)] = static_cast<float>(e.at(i / n));
        }
        return it->second;
    }

private:
    std::map<std::tuple<int, double, double>, std::vector<float>> cache_;
};

struct Tone {
    Wave wave;
    double frequency;
    int length;
    // The relative change of frequency over the tone's length: -0.5 glides down to half, 3 climbs
    // to four times the start.
    double sweep;
    Envelope envelope;
    float gain;
};

struct Noise {
    int length;
    std::uint64_t seed;
    float smoothing;
    float gain;
    Envelope envelope;
};

// The phase advances before the first sample is taken, so sample 0 is the sine of one step.
std::vector<float> tone(const Tone& p, Envelopes& envelopes)
{
    const std::vector<float>& envelope = envelopes.of(p.length, p.envelope);
    std::vector<float> out(static_cast<std::size_t>(p.length));
    const double n = p.length;
    double phase = 0;
    for (int i = 0; i < p.length; ++i) {
        const double t = i / n;
        // Adding up steps, rather than computing the phase from the time, keeps the wave
        // continuous while the sweep changes its frequency.
        phase = phase + p.frequency * (1 + p.sweep * t) * twoPi / sampleRate;
        const double y = std::sin(phase);
        double w = y;
        // The arcsine of a sine runs in straight lines between -π/2 and π/2; the factor 2/π brings
        // that to -1…1.
        if (p.wave == Wave::triangle) w = 2 * std::asin(y) / std::numbers::pi;
        else if (p.wave == Wave::square) w = y < 0 ? -1.0 : 1.0;
        out[static_cast<std::size_t>(i)] = static_cast<float>(w) * p.gain * envelope[static_cast<std::size_t>(i)];
    }
    return out;
}

// A one-pole low-pass over the generator: smoothing near 1 keeps it bright, near 0 darkens it.
std::vector<float> noise(const Noise& p)
{
    std::vector<float> out(static_cast<std::size_t>(p.length));
    const double n = p.length;
    // A fresh generator for each part, so its samples depend on its own seed and not on what was
    // rendered before.
    Rng rng{p.seed};
    float h = 0;
    for (int i = 0; i < p.length; ++i) {
        const double t = i / n;
        const double e = p.envelope.at(t);
        const float u = rng.next();
        h = h + (u - h) * p.smoothing;
        out[static_cast<std::size_t>(i)] = h * p.gain * static_cast<float>(e);
    }
    return out;
}

Tone sine(double f, int n, double sweep, double attack, double exponent, float gain)
{
    return {Wave::sine, f, n, sweep, {attack, exponent}, gain};
}

Tone triangle(double f, int n, double sweep, double attack, double exponent, float gain)
{
    return {Wave::triangle, f, n, sweep, {attack, exponent}, gain};
}

Tone square(double f, int n, double sweep, double attack, double exponent, float gain)
{
    return {Wave::square, f, n, sweep, {attack, exponent}, gain};
}

// Variants index their tables modulo the table's size, wrapping negative numbers too.
int wrap(int v, int size) { return ((v % size) + size) % size; }

// Several equal sines started one after another: the arpeggios and chords.
std::vector<float> arpeggio(const std::vector<double>& frequencies, const std::vector<double>& offsets,
                            int n, double sweep, double attack, double exponent, float gain, Envelopes& envelopes)
{
    std::vector<std::vector<float>> parts;
    // The notes differ in frequency alone, so the envelope is computed for the first and reused
    // for the others.
    for (double f : frequencies) parts.push_back(tone(sine(f, n, sweep, attack, exponent, gain), envelopes));
    return mix(parts, offsets);
}

}  // namespace

std::vector<float> mix(const std::vector<std::vector<float>>& parts, const std::vector<double>& offsets)
{
    std::vector<std::size_t> starts(parts.size(), 0);
    std::size_t length = 0;
    for (std::size_t j = 0; j < parts.size(); ++j) {
        // Seconds become whole samples, the fraction dropped; a part without an offset starts at
        // 0. Offsets must not be negative, as the result is unsigned.
        if (j < offsets.size()) starts[j] = static_cast<std::size_t>(offsets[j] * sampleRate);
        length = std::max(length, starts[j] + parts[j].size());
    }
    std::vector<float> out(length, 0.0f);
    // Overlapping parts simply add up with no limit applied, so the gains in the recipes decide
    // how loud the sum gets.
    for (std::size_t j = 0; j < parts.size(); ++j)
        for (std::size_t i = 0; i < parts[j].size(); ++i) out[starts[j] + i] += parts[j][i];
    return out;
}

std::vector<float> crush(const std::vector<float>& samples, float bits, int hold)
{
    // A hold below 1 would make the remainder below divide by zero.
    hold = std::max(hold, 1);
    std::vector<float> out(samples.size());
    float held = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Here `bits` is the number of steps per unit of amplitude, not a bit depth: with 6, a
        // sample of 0.4 becomes round(2.4) / 6, about 0.33. That value then stands for `hold`
        // samples.
        if (i % static_cast<std::size_t>(hold) == 0) held = std::round(samples[i] * bits) / bits;
        out[i] = held;
    }
    return out;
}

std::vector<float> render(Sfx sfx, int variant)
{
    Envelopes env;
    switch (sfx) {
    case Sfx::key: {
        // The seed takes the variant as it is while the pitch wraps it: variant 6 sounds at 1940
        // Hz like variant 1, but over different noise.
        const auto seed = static_cast<std::uint64_t>(17 + static_cast<std::int64_t>(variant));
        return mix({noise({793, seed, 0.55f, 0.35f, {0.001, 6.666666666666667}}),
                    tone(sine(1800 + 140 * wrap(variant, 5), 529, 0, 0.01, 5, 0.1f), env)},
                   {0, 0});
    }
    case Sfx::enter:
        return mix({tone(triangle(880, 2205, 0, 0.01, 2.5, 0.22f), env), tone(triangle(1320, 2646, 0, 0.01, 2, 0.12f), env)},
                   {0, 0.03});
    case Sfx::tick:
        return tone(square(1400, 352, 0, 0.05, 5, 0.13f), env);
    case Sfx::done:
        return mix({tone(triangle(1046.5, 3969, 0, 0.01, 1.6666666666666667, 0.16f), env),
                    tone(triangle(1568, 6174, 0, 0.01, 1.6666666666666667, 0.14f), env)},
                   {0, 0.06});
    case Sfx::fragment:
        return arpeggio({440, 659.25, 880, 987.77, 1318.5}, {0, 0.055, 0.11, 0.165, 0.22}, 30869, 0, 0.004,
                        1.1111111111111112, 0.13f, env);
    case Sfx::error:
        return mix({tone(square(110, 7056, 0, 0.01, 2, 0.2f), env), tone(square(116.5, 7056, 0, 0.01, 2, 0.15f), env)}, {0, 0});
    case Sfx::glitch:
        // Noise and tone are crushed together here, so the steps apply to their sum; in `purge`
        // only the noise is crushed and the tone stays smooth.
        return crush(mix({noise({14112, 99, 0.9f, 0.45f, {0.001, 2}}),
                          tone(square(60, 14112, 3, 0.01, 1.6666666666666667, 0.25f), env)},
                         {0, 0}),
                     6, 9);
    case Sfx::alarm:
        // The second note enters at 0.2 s, just before the first, 9702 samples or 0.22 s long, has
        // ended, so no gap opens between them. The square doubles the first note.
        return mix({tone(triangle(659.25, 9702, 0, 0.01, 1.4285714285714286, 0.2f), env),
                    tone(triangle(880, 14994, 0, 0.01, 1.25, 0.2f), env),
                    tone(square(659.25, 9702, 0, 0.01, 1.4285714285714286, 0.1f), env)},
                   {0, 0.2, 0});
    case Sfx::purge:
        return mix({crush(noise({48510, 7, 0.25f, 0.5f, {0.001, 1.1111111111111112}}), 4, 24),
                    tone(triangle(220, 48510, -0.7, 0.01, 1, 0.25f), env)},
                   {0, 0});
    case Sfx::stageUp:
        return arpeggio({220, 329.63, 440, 659.25}, {0, 0.12, 0.24, 0.36}, 70560, 0.002, 0.25, 1.1111111111111112,
                        0.1f, env);
    case Sfx::stageDown:
        return mix({tone(sine(440, 52920, -0.5, 0.05, 1.1111111111111112, 0.12f), env),
                    tone(sine(329.63, 52920, -0.5, 0.05, 1.1111111111111112, 0.08f), env)},
                   {0, 0});
    case Sfx::ping:
        return mix({tone(sine(1318.5, 5292, 0, 0.002, 1.6666666666666667, 0.13f), env),
                    tone(sine(1760, 11025, 0, 0.002, 1.25, 0.11f), env)},
                   {0, 0.08});
    case Sfx::voice: {
        static constexpr double notes[] = {523.25, 587.33, 659.25, 783.99};
        // Wrapping keeps the index inside the table: variant 5 takes note 1, and -1 takes note 3.
        return tone(sine(notes[wrap(variant, 4)], 1058, 0, 0.2, 2, 0.07f), env);
    }
    case Sfx::impact:
        return mix({tone(sine(48, 30869, -0.4, 0.01, 1.25, 0.5f), env), noise({11025, 3, 0.15f, 0.3f, {0.001, 2.5}})},
                   {0, 0});
    case Sfx::win:
        return arpeggio({440, 554.37, 659.25, 880, 1108.73}, {0, 0.16, 0.32, 0.48, 0.64}, 105840, 0, 0.08,
                        1.0526315789473684, 0.1f, env);
    }
    // Reached only by a value outside the enum, which gives an empty buffer.
    return {};
}

}  // namespace halvane::SoundSynth
