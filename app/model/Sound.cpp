#include "model/Sound.h"

#include "sound/AudioEngine.h"

namespace halvane {

namespace {

// Effects asked for before the engine exists, at most: a start-up never asks for more, and a
// runaway caller is cut off rather than flooding the first second of sound.
constexpr std::size_t waitingLimit = 16;

}  // namespace

EngineSound::EngineSound() = default;

EngineSound::~EngineSound() = default;

void EngineSound::start()
{
    if (engine_) return;
    engine_ = std::make_unique<AudioEngine>();
    if (volumes_) engine_->apply(*volumes_);
    engine_->setSilenced(silenced_);
    if (ambient_) engine_->setAmbient(ambient_->first, ambient_->second);
    for (const Waiting& w : waiting_) engine_->play(w.sfx, w.variant, w.minGap);
    waiting_.clear();
}

void EngineSound::play(Sfx sfx, std::optional<int> variant, double minGap)
{
    if (engine_) engine_->play(sfx, variant, minGap);
    else if (waiting_.size() < waitingLimit) waiting_.push_back({sfx, variant, minGap});
}

void EngineSound::setSilenced(bool silenced)
{
    silenced_ = silenced;
    if (engine_) engine_->setSilenced(silenced);
}

void EngineSound::setAmbient(std::int64_t stage, double danger)
{
    ambient_ = {stage, danger};
    if (engine_) engine_->setAmbient(stage, danger);
}

void EngineSound::apply(const AudioVolumes& volumes)
{
    volumes_ = volumes;
    if (engine_) engine_->apply(volumes);
}

}  // namespace halvane
