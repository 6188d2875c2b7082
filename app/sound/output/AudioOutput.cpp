/*
 * Opens the default output device and lets a QAudioSink pull the mixer's samples through a
 * MixerSource. start() builds that chain and sets running_ last; failures go through fail(), which
 * clears the flag and logs the reason. When the default device changes, the chain is torn down and
 * started again. release() takes the chain apart for restarts and for shutdown(), which also drops
 * the device watcher.
 */
#include "sound/output/AudioOutput.h"

#include "sound/SampleSource.h"
#include "sound/output/MixerSource.h"
#include "sound/SoundSynth.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDebug>
#include <QMediaDevices>


namespace halvane {

namespace {

// Our own 44100 Hz mono floats when the device takes them, else the nearest it does.
QAudioFormat formatFor(const QAudioDevice& device)
{
    // Channel count is the outer loop, so mono 16-bit wins over stereo float. When none of the
    // four combinations fits, the invalid format returned makes start() fail.
    for (int channels : {1, 2}) {
        for (auto sample : {QAudioFormat::Float, QAudioFormat::Int16}) {
            QAudioFormat f;
            f.setSampleRate(SoundSynth::sampleRate);
            f.setChannelCount(channels);
            f.setSampleFormat(sample);
            if (device.isFormatSupported(f)) return f;
        }
    }
    return {};
}

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError: return QStringLiteral("no error");
    case QAudio::OpenError: return QStringLiteral("the output device could not be opened");
    case QAudio::IOError: return QStringLiteral("the output device stopped accepting samples");
    case QAudio::UnderrunError: return QStringLiteral("the output ran out of samples");
    case QAudio::FatalError: return QStringLiteral("the output device failed");
    }
    return QStringLiteral("unknown error");
}

// About 60 ms between the mixer and the speaker.
constexpr int latencyMicroseconds = 60'000;

}  // namespace

AudioOutput::AudioOutput(SampleSource& source)
    : samples_(source)
{
}

AudioOutput::~AudioOutput() = default;

void AudioOutput::start()
{
    if (running()) return;
    // The watcher is made before the device checks and survives a failed start, so a device
    // plugged in later still leads to another try.
    if (!devices_) {
        devices_ = new QMediaDevices(this);
        connect(devices_, &QMediaDevices::audioOutputsChanged, this, &AudioOutput::outputsChanged);
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return fail(QStringLiteral("no audio output device"));
    const QAudioFormat format = formatFor(device);
    if (!format.isValid())
        return fail(QStringLiteral("%1 takes no 44100 Hz float or 16-bit format").arg(device.description()));

    release();
    deviceId_ = device.id();
    sink_ = new QAudioSink(device, format, this);
    // For mono float, 60 ms is 2646 frames of 4 bytes, so 10584 bytes are asked for.
    sink_->setBufferSize(format.bytesForDuration(latencyMicroseconds));
    source_ = std::make_unique<MixerSource>(samples_, format);
    source_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink_->start(source_.get());
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState)
        return fail(describe(sink_->error()));

    // Connected after the check above, so a failed start is not reported a second time from here.
    // fail() leaves the sink alive, which matters because the sink is the sender of this signal.
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError && running())
            fail(describe(sink_->error()));
    });
    running_.store(true, std::memory_order_release);
}

void AudioOutput::shutdown()
{
    running_.store(false, std::memory_order_release);
    release();
    delete devices_;
    devices_ = nullptr;
}

// A device came or went: move to the default output when it is another one, or retry.
void AudioOutput::outputsChanged()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (running() && !device.isNull() && device.id() == deviceId_) return;
    // start() returns at once while running_ is set, so the flag has to be cleared first.
    running_.store(false, std::memory_order_release);
    release();
    start();
}

void AudioOutput::fail(const QString& reason)
{
    running_.store(false, std::memory_order_release);
    qWarning().noquote() << QStringLiteral("Halvane: áudio indisponível: ") + reason;
}

void AudioOutput::release()
{
    if (sink_) {
        // Disconnecting first keeps the state change caused by stop() away from the handler. The
        // sink goes before source_, which it reads from.
        sink_->disconnect(this);
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
    }
    source_.reset();
    deviceId_.clear();
}

}  // namespace halvane
