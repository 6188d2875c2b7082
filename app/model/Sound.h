#pragma once
// What the game screen asks of the sound: start an effect, hold everything silent through a
// blackout, let the drone follow the story, and take the player's volumes. The program's sound is
// the audio engine (EngineSound); tests write down what would have been heard.

#include "sound/AudioVolumes.h"
#include "sound/Sfx.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace halvane {

class AudioEngine;

class Sound {
public:
    virtual ~Sound() = default;

    // Starts an effect; no variant picks one at random, and a repeat of the same effect within
    // `minGap` seconds is dropped. A sound that cannot play is dropped silently.
    virtual void play(Sfx sfx, std::optional<int> variant, double minGap) = 0;
    // Holds the whole output at zero until released, then returns to the applied volume.
    virtual void setSilenced(bool silenced) = 0;
    // The drone's story stage and danger level (0…1).
    virtual void setAmbient(std::int64_t stage, double danger) = 0;
    virtual void apply(const AudioVolumes& volumes) = 0;
    // The window's first frame is on screen: a sound that waited for it may begin now.
    virtual void start() {}
};

// The program's sound: one audio engine (effects rendered, drone started). Opening the device and
// rendering the effects would hold up the first frame, so the engine is made at `start`; until
// then the latest volumes, silence and drone are kept, and effects asked for wait their turn and
// play (in order) once it is made.
class EngineSound final : public Sound {
public:
    EngineSound();
    ~EngineSound() override;

    void play(Sfx sfx, std::optional<int> variant, double minGap) override;
    void setSilenced(bool silenced) override;
    void setAmbient(std::int64_t stage, double danger) override;
    void apply(const AudioVolumes& volumes) override;
    void start() override;

    // The engine, once started.
    const AudioEngine* engine() const { return engine_.get(); }

private:
    struct Waiting {
        Sfx sfx;
        std::optional<int> variant;
        double minGap;
    };

    std::unique_ptr<AudioEngine> engine_;
    std::optional<AudioVolumes> volumes_;
    bool silenced_ = false;
    std::optional<std::pair<std::int64_t, double>> ambient_;
    std::vector<Waiting> waiting_;
};

}  // namespace halvane
