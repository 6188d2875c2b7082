// The audio module's entry point: a port on the default output, pulling from the given source.

#include "sound/output/AudioOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>

extern "C" Q_DECL_EXPORT halvane::AudioPort* halvane_open_audio_port(halvane::SampleSource* source)
{
    // The platform's list of devices is made here, so that it belongs to the calling (main)
    // thread rather than to the audio thread the port moves to.
    QMediaDevices::audioOutputs();
    return new halvane::AudioOutput(*source);
}
