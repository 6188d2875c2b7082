/*
 * Joins the mixer to an output port that lives on a thread of its own. Volumes, the drone's
 * settings and effect requests go straight into the mixer from the calling thread, while the port
 * is started and shut down by blocking calls into its thread.
 */
#include "sound/AudioEngine.h"

#include "sound/AudioPort.h"

#include <QDebug>
#include <QObject>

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
    QString why;
    output_ = AudioPort::open(mixer_, why);
    if (!output_) {
        qWarning().noquote() << QStringLiteral("Halvane: áudio indisponível: ") + why;
        return;
    }
    AudioPort* port = output_.get();
    // The move comes before the blocking call below, which would deadlock if the object still
    // belonged to the calling thread.
    port->object()->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("halvane-audio"));
    thread_.start(QThread::TimeCriticalPriority);
    QMetaObject::invokeMethod(port->object(), [port] { port->start(); }, Qt::BlockingQueuedConnection);
}

AudioEngine::~AudioEngine()
{
    if (!output_) return;
    AudioPort* port = output_.get();
    // This needs the thread's event loop still running, so it comes before quit().
    QMetaObject::invokeMethod(port->object(), [port] { port->shutdown(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void AudioEngine::apply(const AudioVolumes& volumes) { mixer_.apply(volumes); }

void AudioEngine::play(Sfx sfx, std::optional<int> variant, double minGap)
{
    // Returning here keeps unheard requests out of the mixer's queue and its record of last plays.
    if (!running()) return;
    mixer_.play(sfx, variant, minGap, uptime());
}

void AudioEngine::setSilenced(bool silenced) { mixer_.setSilenced(silenced); }

void AudioEngine::setAmbient(std::int64_t stage, double danger) { mixer_.setAmbient(stage, danger); }

bool AudioEngine::running() const { return output_ && output_->running(); }

}  // namespace halvane
