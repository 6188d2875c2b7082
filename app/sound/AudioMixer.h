#pragma once
// Everything the game hears, mixed in one place: the drone at the music level, eight effect
// players in strict rotation at the effects level, and the master level over both. The main
// thread starts effects and sets levels; the audio thread pulls samples. No Qt, no device.
//
// The effects are rendered on a thread of their own while the game starts. An effect asked for
// before they are ready waits and plays, from its beginning, as soon as they are; the drone
// plays from the first pull. Each rendered effect is kept in 16-bit steps of its own loudest
// sample (still 96 dB below it), packed without loss (a sixth of the memory of the rendered
// floats).

#include "sound/AudioVolumes.h"
#include "sound/SampleSource.h"
#include "sound/Drone.h"
#include "sound/PackedPcm.h"
#include "sound/Sfx.h"
#include "sound/SpscQueue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace halvane {

class AudioMixer final : public SampleSource {
public:
    static constexpr std::size_t playerCount = 8;

    // Starts rendering every effect in all its variants (22 buffers) and creates the drone. A
    // mixer made `held` renders nothing until released.
    explicit AudioMixer(bool held = false);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Lets a held mixer render its effects.
    void release();
    // Every effect is rendered.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Waits until every effect is rendered.
    void waitUntilReady() const;

    // --- Main thread ---

    // Starts one effect on the next player at `now` (seconds on a monotonic clock). Dropped when
    // the same effect started less than `minGap` seconds ago. No variant picks one at random;
    // a given one wraps into the effect's variants. True when the effect was started.
    bool play(Sfx sfx, std::optional<int> variant, double minGap, double now);

    // The sound settings onto the three levels and the drone's silence.
    void apply(const AudioVolumes& volumes);

    // Holds the whole output at zero (blackouts) until released, whatever `apply` says meanwhile.
    void setSilenced(bool silenced);

    // The story's stage and the watcher's attention (clamped to 0…1) for the drone.
    void setAmbient(std::int64_t stage, double danger);

    bool silenced() const { return silenced_; }
    float volume() const { return volume_; }
    std::optional<double> lastPlay(Sfx sfx) const { return lastPlay_[sfx::ordinal(sfx)]; }
    std::size_t nextPlayer() const { return next_; }
    float masterGain() const { return masterGain_.load(std::memory_order_relaxed); }
    float musicGain() const { return musicGain_.load(std::memory_order_relaxed); }
    float sfxGain() const { return sfxGain_.load(std::memory_order_relaxed); }

    // The samples of one effect variant as the players read them.
    std::vector<float> buffer(Sfx sfx, int variant) const;
    // The memory every rendered effect takes, kept.
    std::size_t keptBytes() const;
    int variants(Sfx sfx) const { return sfx::variantCount(sfx); }
    const SoundSynth::Drone& drone() const { return drone_; }

    // --- Audio thread ---

    // Writes `frames` mono samples in [-1, 1]. Never locks, never allocates.
    void pull(float* out, std::size_t frames) override;

private:
    // The drone is rendered in blocks of this many samples.
    static constexpr std::size_t block = 512;

    struct Start {
        std::size_t player = 0;
        std::size_t sfx = 0;
        std::size_t variant = 0;
    };

    static PackedPcm pack(const std::vector<float>& samples);

    // Written by the rendering thread, then immutable once `ready_` is set.
    std::array<std::vector<PackedPcm>, sfx::count> buffers_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> held_{false};
    mutable std::thread renderer_;

    // Main thread.
    std::array<std::optional<double>, sfx::count> lastPlay_{};
    std::size_t next_ = 0;
    float volume_ = 1.0f;
    bool silenced_ = false;
    std::mt19937 random_;

    // Shared.
    SpscQueue<Start, 64> starts_;
    std::atomic<float> masterGain_{1.0f};
    std::atomic<float> musicGain_{1.0f};
    std::atomic<float> sfxGain_{1.0f};
    SoundSynth::Drone drone_;

    // Audio thread.
    std::array<PackedPcm::Reader, playerCount> players_{};
    std::array<float, block> droneBlock_{};
    std::array<float, block> effectsBlock_{};
};

}  // namespace halvane
