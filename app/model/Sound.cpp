#include "model/Sound.h"

#include "sound/AudioEngine.h"

namespace halvane {

EngineSound::EngineSound() : engine_(std::make_unique<AudioEngine>()) {}

EngineSound::~EngineSound() = default;

void EngineSound::play(Sfx sfx, std::optional<int> variant, double minGap) { engine_->play(sfx, variant, minGap); }

void EngineSound::setSilenced(bool silenced) { engine_->setSilenced(silenced); }

void EngineSound::setAmbient(std::int64_t stage, double danger) { engine_->setAmbient(stage, danger); }

void EngineSound::apply(const AudioVolumes& volumes) { engine_->apply(volumes); }

}  // namespace halvane
