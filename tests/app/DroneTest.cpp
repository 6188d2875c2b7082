// The background drone rendered offline, block by block, as the audio thread would pull it.

#include "sound/Drone.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace halvane;
using SoundSynth::Drone;

namespace {

// One expected result: the stage and danger to set, then figures over the whole run. The sum shows
// a drift in offset, the sum of squares a change in loudness, the peak a single stray sample, and
// the samples pin the timing.
struct Golden {
    int stage;
    float danger;
    double sum;
    double sumOfSquares;
    double peak;
    std::vector<double> samples;  // at 0, 1000, 44100 and the last
};

// Two seconds from a new drone in blocks of 512, worked out independently of this code.
const std::vector<Golden> goldens = {
    {0, 0.0f, -17.140256334219885, 722.9946109724639, 0.20321640372276306, {-0.0024178316816687584, 0.009537339210510254, 0.042025092989206314, 0.1202845498919487}},
    {0, 1.0f, -4.63230449884577, 988.5560411441107, 0.2967258095741272, {-0.0024178316816687584, 0.013976194895803928, 0.14711515605449677, 0.11142032593488693}},
    {1, 0.0f, -21.062644863239257, 814.7120010725754, 0.23553533852100372, {-0.001036140602082014, 0.005985196214169264, 0.039926327764987946, 0.14247877895832062}},
    {1, 1.0f, -8.554693367292202, 1080.3093925919704, 0.33623969554901123, {-0.001036140602082014, 0.010424051433801651, 0.1450163871049881, 0.13361455500125885}},
    {2, 0.0f, -19.060870822031575, 742.083736154776, 0.2550290524959564, {-0.001036084140650928, 0.005333933047950268, 0.07240290939807892, 0.12373941391706467}},
    {2, 1.0f, -6.552921694616089, 1006.3974318141184, 0.35662198066711426, {-0.001036084140650928, 0.009772787801921368, 0.17749296128749847, 0.1148751899600029}},
    {3, 0.0f, -18.733401421282906, 754.0771336747451, 0.2696837782859802, {-0.0010360071901232004, 0.005437824409455061, 0.07080381363630295, 0.12162081897258759}},
    {3, 1.0f, -6.225451213613269, 1018.371977036365, 0.3744593560695648, {-0.0010360071901232004, 0.009876679629087448, 0.1758938580751419, 0.11275659501552582}},
};

// Renders in blocks and joins them. The last block is cut to what is left: 88200 samples make 172
// blocks of 512 and one of 136. The drone keeps its state between calls, so a second pull goes on
// where the first stopped.
std::vector<float> pull(Drone& drone, int total, int block = 512)
{
    std::vector<float> out(static_cast<std::size_t>(total));
    for (int at = 0; at < total; at += block) drone.render(out.data() + at, std::min(block, total - at));
    return out;
}

}  // namespace

class DroneTest : public QObject {
    Q_OBJECT

private slots:
    void stagesAndDangerMatchTheirGoldens()
    {
        for (const Golden& g : goldens) {
            const auto label = "stage " + QByteArray::number(g.stage) + " danger " + QByteArray::number(g.danger);
            Drone drone;
            drone.setStage(g.stage);
            drone.setDanger(g.danger);
            // Two seconds at 44100 samples a second.
            const auto xs = pull(drone, 88200);
            double sum = 0, squares = 0, peak = 0;
            for (float x : xs) {
                sum += x;
                // Squaring in double keeps float rounding from building up over 88200 terms.
                squares += double(x) * x;
                peak = std::max(peak, std::fabs(double(x)));
            }
            // The samples swing around zero and mostly cancel, so the sum gets a fixed tolerance.
            // The energy can't cancel and gets a relative one: for 722.99 it is about 0.0007.
            QVERIFY2(std::fabs(sum - g.sum) <= 1e-3, label + " sum");
            QVERIFY2(std::fabs(squares - g.sumOfSquares) <= 1e-6 * g.sumOfSquares, label + " energy");
            QVERIFY2(std::fabs(peak - g.peak) <= 1e-6, label + " peak");
            const std::size_t at[] = {0, 1000, 44100, 88199};
            for (int k = 0; k < 4; ++k)
                QVERIFY2(std::fabs(xs[at[k]] - g.samples[k]) <= 1e-6, label + " sample " + QByteArray::number(int(at[k])));
        }
    }

    void firstSampleIsTheHiss()
    {
        Drone drone;
        // Starts at a value the drone wouldn't give here, so an unwritten sample is noticed.
        float out = 1;
        drone.render(&out, 1);
        SoundSynth::Rng rng{42};
        // One step of a smoothing filter: the hiss moves 8% of the way from its last value, here
        // 0, to the next noise value. Seed 42 gives the same noise as the drone's own generator.
        const float hiss = 0 + (rng.next() - 0) * 0.08f;
        QVERIFY(std::fabs(out - 0.035f * hiss) < 1e-6);  // the voices start at level 0
        QCOMPARE(drone.hiss(), hiss);
    }

    void silentWritesZerosAndFreezesEverything()
    {
        Drone drone;
        drone.setStage(3);
        drone.setDanger(1);
        // Gives the levels, the filter and the noise generator some history, so that a reset would
        // show as well as an advance.
        pull(drone, 4096);
        const double lfo = drone.lfo();
        const float hiss = drone.hiss(), level = drone.level(0), danger = drone.dangerLevel();
        const auto noise = drone.noiseState();

        drone.setSilent(true);
        // Filled with ones, so the zeros must really be written and not just left alone.
        std::vector<float> out(600, 1.0f);
        drone.render(out.data(), 600);
        QVERIFY(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
        QCOMPARE(drone.lfo(), lfo);
        QCOMPARE(drone.hiss(), hiss);
        QCOMPARE(drone.level(0), level);
        QCOMPARE(drone.dangerLevel(), danger);
        QCOMPARE(drone.noiseState(), noise);

        // Unsilenced, it goes on exactly where a drone that never paused would be.
        Drone twin;
        twin.setStage(3);
        twin.setDanger(1);
        pull(twin, 4096);
        drone.setSilent(false);
        // The twin never rendered the 600 silent samples, so an exact match means that they moved
        // neither the phases nor the noise.
        QCOMPARE(pull(drone, 1000), pull(twin, 1000));
    }

    void emptyBlockStillRebuildsTheActiveVoices()
    {
        Drone drone;
        drone.setStage(3);
        pull(drone, 512);
        QCOMPARE(drone.activeCount(), std::size_t(8));
        drone.setStage(0);
        // A block of no samples may come with a null buffer. Lowering the stage doesn't drop
        // voices at once, because a voice counts as active while its level is still fading.
        drone.render(nullptr, 0);
        QCOMPARE(drone.activeCount(), std::size_t(8));  // voices 2–7 are fading, not gone
    }

    void voicesGlideInAndFadeOut()
    {
        Drone drone;
        pull(drone, 4410);
        // Stage 0 plays voices 0 and 1; stage 3 adds 2 to 7.
        QCOMPARE(drone.activeCount(), std::size_t(2));
        drone.setStage(3);
        pull(drone, 4410);  // 0.1 s: on their way, far from full
        for (std::size_t v = 2; v < 8; ++v) {
            QVERIFY(drone.level(v) > 0.0f);
            QVERIFY(drone.level(v) < 0.25f * Drone::voices[v].amp);
        }
        pull(drone, 44100 * 4);
        for (std::size_t v = 0; v < 8; ++v) QVERIFY(std::fabs(drone.level(v) - Drone::voices[v].amp) < 0.01f * Drone::voices[v].amp);

        drone.setStage(0);
        pull(drone, 44100);
        // One second into the fade the six voices are below 30% but still rendered; cutting them
        // here would be heard as a click.
        QCOMPARE(drone.activeCount(), std::size_t(8));
        for (std::size_t v = 2; v < 8; ++v) QVERIFY(drone.level(v) < 0.3f * Drone::voices[v].amp);
        pull(drone, 44100 * 10);
        QCOMPARE(drone.activeCount(), std::size_t(2));
        // The levels must reach exactly zero and not just a tiny value, since that is what takes
        // the voices off the active list.
        for (std::size_t v = 2; v < 8; ++v) QCOMPARE(drone.level(v), 0.0f);
        QVERIFY(drone.level(0) > 0.15f);
    }

    void dangerLayerStartsOnThe21stSampleAndStopsWhenFaded()
    {
        Drone calm, watched;
        watched.setDanger(1);
        std::vector<float> a(21), b(21);
        calm.render(a.data(), 21);
        watched.render(b.data(), 21);
        // Samples 0 to 19 are equal and index 20, the 21st, is the first to differ.
        for (int k = 0; k < 20; ++k) QCOMPARE(b[k], a[k]);
        QVERIFY(b[20] != a[20]);

        // Both drones are always pulled by the same amounts. Otherwise their phases and noise
        // would drift apart and the exact comparison at the end would mean nothing.
        pull(calm, 44100 * 3);
        pull(watched, 44100 * 3);
        QVERIFY(watched.dangerLevel() > 0.99f);
        watched.setDanger(0);
        pull(calm, 44100 * 5);
        pull(watched, 44100 * 5);
        // Below this level the layer is left out entirely, which is why the outputs can match
        // exactly and not just closely.
        QVERIFY(watched.dangerLevel() <= 0.001f);
        // Faded out, the layer adds nothing: the voices and the hiss never depended on it.
        QCOMPARE(pull(watched, 2048), pull(calm, 2048));
    }

    void negativeStageHissesSoftlyWithNoVoice()
    {
        Drone drone;
        drone.setStage(-1);
        std::vector<float> out(64);
        drone.render(out.data(), 64);
        QCOMPARE(drone.activeCount(), std::size_t(0));
        SoundSynth::Rng rng{42};
        float hiss = 0;
        for (float x : out) {
            // The filter is carried along by hand from sample to sample. With no voices the output
            // is this hiss alone, at a gain of 0.015 against the 0.035 of stage 0.
            hiss = hiss + (rng.next() - hiss) * 0.08f;
            QCOMPARE(x, 0.015f * hiss);
        }
    }
};

// The drone needs no window system, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(DroneTest)
#include "DroneTest.moc"
