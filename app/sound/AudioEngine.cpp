#include "sound/AudioEngine.h"

#include "sound/AudioOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <chrono>

namespace halvane {

namespace {

// Seconds on a monotonic clock: what the effects' minimum gaps are measured with.
double uptime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

AudioEngine::AudioEngine()
{
    // The platform's list of devices is made here, so that it belongs to the main thread
    // rather than to the output thread below.
    QMediaDevices::audioOutputs();

    output_ = new AudioOutput(mixer_);
    output_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("halvane-audio"));
    thread_.start(QThread::TimeCriticalPriority);
    QMetaObject::invokeMethod(output_, &AudioOutput::start, Qt::BlockingQueuedConnection);
}

AudioEngine::~AudioEngine()
{
    QMetaObject::invokeMethod(output_, &AudioOutput::shutdown, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete output_;
}

void AudioEngine::apply(const AudioVolumes& volumes) { mixer_.apply(volumes); }

void AudioEngine::play(Sfx sfx, std::optional<int> variant, double minGap)
{
    if (!running()) return;
    mixer_.play(sfx, variant, minGap, uptime());
}

void AudioEngine::setSilenced(bool silenced) { mixer_.setSilenced(silenced); }

void AudioEngine::setAmbient(std::int64_t stage, double danger) { mixer_.setAmbient(stage, danger); }

bool AudioEngine::running() const { return output_->running(); }

}  // namespace halvane
