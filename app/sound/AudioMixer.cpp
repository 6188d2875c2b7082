/*
 * Renders every effect once on a background thread, packs it to 16-bit steps, then mixes effects
 * and drone into blocks of output. play() only queues a start, which pull() hands to a player once
 * the rendered buffers are ready. Gains cross between the two sides as relaxed atomics, read once
 * per pull, so a change is heard from the next pull on.
 */
#include "sound/AudioMixer.h"

#include "sound/SoundSynth.h"
#include "sound/VectorUnit.h"

#include <algorithm>
#include <cmath>

namespace halvane {

AudioMixer::AudioMixer(bool held)
    : random_(std::random_device{}())
{
    readyVectorUnit();
    held_.store(held);
    renderer_ = std::thread([this] {
        // Blocks while the flag is true; a mixer built with `held` false passes straight through.
        held_.wait(true);
        for (Sfx s : sfx::allCases) {
            auto& list = buffers_[sfx::ordinal(s)];
            for (int v = 0; v < sfx::variantCount(s); ++v) list.push_back(pack(SoundSynth::render(s, v)));
        }
        // The release store comes after the last buffer is filled, so a thread that sees the flag
        // with an acquire load sees complete buffers.
        ready_.store(true, std::memory_order_release);
    });
}

AudioMixer::~AudioMixer()
{
    // A renderer still held would never end, and the join below would hang.
    release();
    waitUntilReady();
}

void AudioMixer::release()
{
    held_.store(false);
    held_.notify_all();
}

void AudioMixer::waitUntilReady() const
{
    if (renderer_.joinable()) renderer_.join();
}

PackedPcm AudioMixer::pack(const std::vector<float>& samples)
{
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    // Each effect is scaled to its own peak, so quiet ones use the full 16-bit range too. With a
    // peak of 0.5, a sample of 0.5 becomes 32767 and one of 0.1 becomes 6553. Silence gets scale 0
    // and zero steps, which avoids dividing by zero.
    const float scale = peak > 0 ? peak / 32767.0f : 0.0f;
    std::vector<std::int16_t> steps(samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k)
        steps[k] = peak > 0 ? static_cast<std::int16_t>(std::clamp(std::lround(samples[k] / scale), -32767L, 32767L)) : 0;
    return PackedPcm(steps, scale);
}

std::vector<float> AudioMixer::buffer(Sfx sfx, int variant) const
{
    waitUntilReady();
    // `variant` must be a valid index here; it isn't wrapped as in play().
    const PackedPcm& pcm = buffers_[sfx::ordinal(sfx)][static_cast<std::size_t>(variant)];
    const std::vector<std::int16_t> steps = pcm.unpack();
    std::vector<float> out(steps.size());
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = pcm.scale() * static_cast<float>(steps[k]);
    return out;
}

std::size_t AudioMixer::keptBytes() const
{
    waitUntilReady();
    std::size_t bytes = 0;
    for (const auto& variants : buffers_)
        for (const PackedPcm& pcm : variants) bytes += pcm.bytes();
    return bytes;
}

bool AudioMixer::play(Sfx sfx, std::optional<int> variant, double minGap, double now)
{
    const int count = sfx::variantCount(sfx);
    if (count <= 0) return false;
    auto& last = lastPlay_[sfx::ordinal(sfx)];
    // A dropped repeat leaves the last time untouched. With a gap of 0.1, after a play at 1.00 one
    // at 1.06 is dropped and one at 1.12 is let through.
    if (minGap > 0 && last && now - *last < minGap) return false;
    last = now;

    int index = 0;
    // Wraps negative numbers too: with 3 variants, -1 gives 2 and 4 gives 1.
    if (variant) index = ((*variant % count) + count) % count;
    else index = std::uniform_int_distribution<int>(0, count - 1)(random_);

    // Players are taken in turn, so a new start replaces whatever its player was still sounding.
    const std::size_t player = next_;
    next_ = (next_ + 1) % playerCount;
    // Before the effects are ready the start waits in the queue; a full queue drops it whole.
    starts_.push({player, sfx::ordinal(sfx), static_cast<std::size_t>(index)});
    return true;
}

void AudioMixer::apply(const AudioVolumes& v)
{
    // Kept even while silenced, so lifting the silence brings back the latest volume.
    volume_ = v.sound ? static_cast<float>(v.masterVolume) : 0.0f;
    masterGain_.store(silenced_ ? 0.0f : volume_, std::memory_order_relaxed);
    musicGain_.store(static_cast<float>(v.musicVolume), std::memory_order_relaxed);
    sfxGain_.store(static_cast<float>(v.sfxVolume), std::memory_order_relaxed);
    drone_.setSilent(!(v.sound && v.masterVolume > 0 && v.musicVolume > 0));
}

void AudioMixer::setSilenced(bool silenced)
{
    silenced_ = silenced;
    masterGain_.store(silenced ? 0.0f : volume_, std::memory_order_relaxed);
}

void AudioMixer::setAmbient(std::int64_t stage, double danger)
{
    // Written so that NaN lands on 0 too.
    const double level = danger > 0 ? (danger < 1 ? danger : 1) : 0;
    drone_.setStage(stage);
    drone_.setDanger(static_cast<float>(level));
}

void AudioMixer::pull(float* out, std::size_t frames)
{
    Start start;
    // Effects asked for before they were rendered start with the first pull after.
    while (ready() && starts_.pop(start)) players_[start.player] = PackedPcm::Reader(buffers_[start.sfx][start.variant]);

    const float master = masterGain_.load(std::memory_order_relaxed);
    const float music = musicGain_.load(std::memory_order_relaxed);
    const float effects = sfxGain_.load(std::memory_order_relaxed);

    for (std::size_t done = 0; done < frames;) {
        // The scratch buffers limit a pass to `block` frames; the last pass takes what is left.
        const std::size_t m = std::min(block, frames - done);
        drone_.render(droneBlock_.data(), static_cast<std::int64_t>(m));
        // Cleared first because the players add their samples to what is there.
        std::fill_n(effectsBlock_.begin(), m, 0.0f);
        for (PackedPcm::Reader& p : players_) p.addTo(effectsBlock_.data(), m);
        for (std::size_t k = 0; k < m; ++k) {
            const float y = master * (music * droneBlock_[k] + effects * effectsBlock_[k]);
            // Loud sums are cut at full scale: 1.3 becomes 1.
            out[done + k] = std::clamp(y, -1.0f, 1.0f);
        }
        done += m;
    }
}

}  // namespace halvane
