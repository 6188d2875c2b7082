#pragma once
// The endless stream the audio sink pulls: the mixer's samples, written in the device's format
// (mono or stereo, float or 16-bit). Read on the audio thread; no lock, no allocation.

#include <QAudioFormat>
#include <QIODevice>

#include <array>

namespace halvane {

class SampleSource;

class MixerSource : public QIODevice {
public:
    MixerSource(SampleSource& mixer, const QAudioFormat& format);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SampleSource& mixer_;
    int channels_;
    bool isFloat_;
    int bytesPerFrame_;
    std::array<float, 512> block_{};
};

}  // namespace halvane
