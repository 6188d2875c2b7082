#pragma once
// The one object that makes the game's sound. Created once at start-up, it renders every effect,
// starts the drone and plays both through the default output at the player's volumes. Without
// an audio device it logs one line and everything else goes on silently. Main thread only.

#include "sound/AudioMixer.h"
#include "sound/AudioVolumes.h"
#include "sound/Sfx.h"

#include <QThread>

#include <cstdint>
#include <memory>
#include <optional>

namespace halvane {

class AudioPort;

class AudioEngine final {
public:
    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The sound settings: master switch, master, music and effects volumes.
    void apply(const AudioVolumes& volumes);

    // Starts one pre-rendered effect on the next of eight players. No variant picks a random one;
    // a repeat of the same effect within `minGap` seconds is dropped. Silent while not running.
    void play(Sfx sfx, std::optional<int> variant = std::nullopt, double minGap = 0);

    // Holds the whole output at zero for a blackout, and releases it to the applied volume.
    void setSilenced(bool silenced);

    // The drone follows the story stage and the watcher's attention (0…1).
    void setAmbient(std::int64_t stage, double danger);

    bool running() const;
    bool silenced() const { return mixer_.silenced(); }
    float volume() const { return mixer_.volume(); }

private:
    AudioMixer mixer_;
    QThread thread_;
    std::unique_ptr<AudioPort> output_;
};

}  // namespace halvane
