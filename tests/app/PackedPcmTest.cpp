// A packed effect gives back every sample exactly, however wild: full-scale swings every sample,
// steps that need every bit, lengths that end inside a block, read back whole and in small pulls.

#include "sound/PackedPcm.h"

#include <QTest>

#include <cstdint>
#include <random>
#include <vector>

using namespace halvane;

namespace {

std::vector<std::int16_t> wildSamples(std::size_t length)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(-32767, 32767);
    std::vector<std::int16_t> samples(length);
    for (std::size_t k = 0; k < length; ++k) {
        switch ((k / PackedPcm::blockLength) % 4) {
        case 0: samples[k] = k % 2 ? 32767 : -32767; break;       // the largest misses of all
        case 1: samples[k] = std::int16_t(any(random)); break;    // noise
        case 2: samples[k] = std::int16_t(int(k * 37) % 65535 - 32767); break;  // a ramp that wraps
        default: samples[k] = 0; break;                         // silence
        }
    }
    return samples;
}

}  // namespace

class PackedPcmTest : public QObject {
    Q_OBJECT

private slots:
    void givesBackEverySampleExactly_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("inside a block") << 29;
        QTest::newRow("whole blocks") << int(8 * PackedPcm::blockLength);
        QTest::newRow("ends inside a block") << int(13 * PackedPcm::blockLength + 5);
    }

    void givesBackEverySampleExactly()
    {
        QFETCH(int, length);
        const std::vector<std::int16_t> samples = wildSamples(std::size_t(length));
        const PackedPcm packed(samples, 0.5f);
        QCOMPARE(packed.length(), samples.size());
        QCOMPARE(packed.unpack(), samples);

        // Played in pulls of 7, each sample added at the scale onto what is there.
        std::vector<float> out(samples.size() + 10, 1.0f);
        PackedPcm::Reader reader(packed);
        for (std::size_t at = 0; at < out.size(); at += 7) reader.addTo(out.data() + at, std::min<std::size_t>(7, out.size() - at));
        QVERIFY(!reader.playing());
        for (std::size_t k = 0; k < out.size(); ++k)
            QCOMPARE(out[k], k < samples.size() ? 1.0f + 0.5f * float(samples[k]) : 1.0f);
    }
};

QTEST_MAIN(PackedPcmTest)
#include "PackedPcmTest.moc"
