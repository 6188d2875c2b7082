// What the sound card reads: the mixer's samples in the device's own format.

#include "sound/AudioMixer.h"
#include "sound/output/MixerSource.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

using namespace halvane;

namespace {

QAudioFormat format(int channels, QAudioFormat::SampleFormat sample)
{
    QAudioFormat f;
    f.setSampleRate(44100);
    f.setChannelCount(channels);
    f.setSampleFormat(sample);
    return f;
}

// The drone at stage 3 under danger, and a few effects on top: the same in every mixer made here.
void setUp(AudioMixer& mixer)
{
    mixer.waitUntilReady();
    mixer.apply({true, 1.0, 1.0, 1.0});
    mixer.setAmbient(3, 1);
    mixer.play(Sfx::impact, 0, 0, 1.0);
    mixer.play(Sfx::glitch, 0, 0, 1.0);
    mixer.play(Sfx::key, 3, 0, 1.0);
}

}  // namespace

class MixerSourceTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheMixAsMonoFloats()
    {
        AudioMixer a, b;
        setUp(a);
        setUp(b);
        MixerSource source(a, format(1, QAudioFormat::Float));
        QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        // 3000 frames and a stray byte: only whole frames come back.
        const QByteArray bytes = source.read(3000 * 4 + 3);
        QCOMPARE(bytes.size(), 3000 * 4);
        std::vector<float> want(3000);
        b.pull(want.data(), 3000);
        QVERIFY(std::memcmp(bytes.constData(), want.data(), bytes.size()) == 0);
    }

    void writesTheMixAsStereo16Bit()
    {
        AudioMixer a, b;
        setUp(a);
        setUp(b);
        MixerSource source(a, format(2, QAudioFormat::Int16));
        QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const QByteArray bytes = source.read(2000 * 4);
        QCOMPARE(bytes.size(), 2000 * 4);
        std::vector<float> want(2000);
        b.pull(want.data(), 2000);
        std::vector<qint16> got(4000);
        std::memcpy(got.data(), bytes.constData(), bytes.size());
        bool loud = false;
        for (std::size_t k = 0; k < 2000; ++k) {
            const auto v = qint16(std::lround(want[k] * 32767.0f));
            QCOMPARE(got[2 * k], v);
            QCOMPARE(got[2 * k + 1], v);
            loud = loud || std::abs(v) > 16000;
        }
        QVERIFY(loud);  // the clamp at full scale maps to ±32767, never wrapping
    }
};

QTEST_GUILESS_MAIN(MixerSourceTest)
#include "MixerSourceTest.moc"
