#include "model/Sound.h"

#include "sound/AudioEngine.h"

namespace halvane {

namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clearUpperVectorHalves()
{
    __builtin_ia32_vzeroupper();
}
#endif

// Qt's application start-up leaves the upper halves of the x86 vector registers in use, and until
// they are cleared the synthesiser's plain SSE arithmetic (and the library's sine and power)
// runs about ten times slower: some 300 ms instead of 30 ms for the effects rendered below.
void readyVectorUnit()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) clearUpperVectorHalves();
#endif
}

std::unique_ptr<AudioEngine> makeEngine()
{
    readyVectorUnit();
    return std::make_unique<AudioEngine>();
}

}  // namespace

EngineSound::EngineSound() : engine_(makeEngine()) {}

EngineSound::~EngineSound() = default;

void EngineSound::play(Sfx sfx, std::optional<int> variant, double minGap) { engine_->play(sfx, variant, minGap); }

void EngineSound::setSilenced(bool silenced) { engine_->setSilenced(silenced); }

void EngineSound::setAmbient(std::int64_t stage, double danger) { engine_->setAmbient(stage, danger); }

void EngineSound::apply(const AudioVolumes& volumes) { engine_->apply(volumes); }

}  // namespace halvane
