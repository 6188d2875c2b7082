#pragma once
// The line from the mixer to the sound card: one Qt audio sink in pull mode on the audio thread,
// asking the mixer for samples as the device drains them. Without a device it says so once in
// the log and stays silent; when the default output device changes it moves to the new one.

#include "sound/AudioPort.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <memory>

class QAudioSink;
class QIODevice;
class QMediaDevices;

namespace halvane {

class SampleSource;

class AudioOutput final : public QObject, public AudioPort {
    Q_OBJECT

public:
    explicit AudioOutput(SampleSource& source);
    ~AudioOutput() override;

    // True while samples flow to a device. Readable from any thread.
    bool running() const override { return running_.load(std::memory_order_acquire); }
    QObject* object() override { return this; }

    // These run on the output's own thread.
    void start() override;
    void shutdown() override;

private:
    void outputsChanged();
    void fail(const QString& reason);
    void release();

    SampleSource& samples_;
    QMediaDevices* devices_ = nullptr;
    QAudioSink* sink_ = nullptr;
    std::unique_ptr<QIODevice> source_;
    QByteArray deviceId_;
    std::atomic<bool> running_{false};
};

}  // namespace halvane
