// The mixer without a device: effects are started as the main thread would, and the samples
// are pulled as the audio thread would, then compared with the effect buffers themselves.

#include "sound/AudioMixer.h"
#include "sound/SoundSynth.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

using namespace halvane;

// Counts heap allocations while `counting` is set, to hold the render path to its promise.
namespace {
// Atomic because the replaced operator new runs on whichever thread allocates. Both counters are
// constant-initialised, so an allocation made before main already sees valid values.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

// Replaces the global operator new for the whole test program, so allocations made inside the
// mixer and the standard containers come through here too. The default array form forwards to this
// one.
void* operator new(std::size_t n)
{
    if (counting.load()) ++allocations;
    // malloc(0) may return null, which would look like a failed allocation, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replacement new takes its memory from malloc, so both forms of delete have to give it back
// with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Only the effects: no drone, every level at 1.
AudioVolumes effectsOnly() { return {true, 1.0, 0.0, 1.0}; }

std::vector<float> pull(AudioMixer& mixer, std::size_t frames)
{
    // 99 lies far outside the mixer's -1 to 1 range, so a frame that pull() leaves unwritten shows
    // up as a mismatch instead of passing for silence.
    std::vector<float> out(frames, 99.0f);
    mixer.pull(out.data(), frames);
    return out;
}

// What the players should sum to: each buffer from `skip` samples on, added in player order.
std::vector<float> expected(const std::vector<const std::vector<float>*>& buffers, std::size_t frames,
                            float gain = 1.0f, std::size_t skip = 0)
{
    std::vector<float> sum(frames, 0.0f);
    for (std::size_t k = 0; k < frames; ++k) {
        // Float addition depends on order, so the buffers are summed in the order the players hold
        // them. A buffer that has run out adds nothing.
        float fx = 0;
        for (const auto* b : buffers)
            if (skip + k < b->size()) fx += (*b)[skip + k];
        // The gain is applied to the whole sum and the clamp comes last: a sum of 3 gives 0.75 at
        // gain 0.25, but 1 at gain 1.
        sum[k] = std::clamp(gain * fx, -1.0f, 1.0f);
    }
    return sum;
}

// The tolerance is absolute, per sample. Vectors of different length never match.
bool same(const std::vector<float>& a, const std::vector<float>& b, float tolerance = 1e-6f)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > tolerance) return false;
    return true;
}

}  // namespace

// Each test that needs a mixer builds its own, so no players, gaps or levels carry over. The time
// of an effect is an argument of play(), so gaps are tested with chosen numbers and no waiting.
class AudioMixerTest : public QObject {
    Q_OBJECT

private slots:
    void rendersEveryVariantUpFront()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        int total = 0;
        for (Sfx s : sfx::allCases) total += mixer.variants(s);
        // With 5 for key and 4 for voice, the other effects share the remaining 13. Adding a
        // variant anywhere means changing this total.
        QCOMPARE(total, 22);
        QCOMPARE(mixer.variants(Sfx::key), 5);
        QCOMPARE(mixer.variants(Sfx::voice), 4);
        // Kept in 16-bit steps of the effect's loudest sample: every sample of every variant
        // within half a step of the render, though packed in well under half their 16-bit size.
        std::size_t samples = 0;
        for (Sfx s : sfx::allCases)
            for (int v = 0; v < mixer.variants(s); ++v) {
                const auto rendered = SoundSynth::render(s, v);
                // The 16-bit step is scaled to each variant's own peak, so the tolerance is too.
                // For a peak of 0.5 a step is about 0.0000153 and the allowed error about
                // 0.0000078; 0.51 instead of 0.5 leaves a little room for float rounding.
                float peak = 0;
                for (float x : rendered) peak = std::max(peak, std::fabs(x));
                // A silent render would make the tolerance zero and the comparison meaningless, so
                // it fails here first.
                QVERIFY(peak > 0);
                QVERIFY2(same(mixer.buffer(s, v), rendered, peak / 32767 * 0.51f),
                         qPrintable(QString("%1 %2").arg(QString::fromUtf8(sfx::rawValue(s).data(), qsizetype(sfx::rawValue(s).size()))).arg(v)));
                samples += rendered.size();
            }
        // Plain 16-bit storage takes two bytes a sample, so fewer bytes than samples means less
        // than half of that.
        QVERIFY2(mixer.keptBytes() < samples, qPrintable(QString("%1 bytes for %2 samples").arg(mixer.keptBytes()).arg(samples)));
    }

    void eightPlayersSoundTogetherInRotation()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply(effectsOnly());
        const Sfx eight[] = {Sfx::fragment, Sfx::enter, Sfx::tick, Sfx::done, Sfx::error, Sfx::alarm, Sfx::ping, Sfx::win};
        std::vector<std::vector<float>> held;
        for (std::size_t i = 0; i < 8; ++i) {
            // The rotation is checked before each start: effect i must find player i next.
            QCOMPARE(mixer.nextPlayer(), i);
            QVERIFY(mixer.play(eight[i], 0, 0, 1.0));
            held.push_back(mixer.buffer(eight[i], 0));
        }
        std::vector<const std::vector<float>*> playing;
        // Pointers are taken only once held has stopped growing, since a push_back that
        // reallocates would leave earlier ones dangling.
        for (const auto& b : held) playing.push_back(&b);
        // After player 7 the rotation wraps to 0, the player that started first.
        QCOMPARE(mixer.nextPlayer(), std::size_t(0));
        QVERIFY(same(pull(mixer, 3000), expected(playing, 3000)));
    }

    void theNinthCutsOffTheOldest()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply(effectsOnly());
        const Sfx first[] = {Sfx::fragment, Sfx::stageUp, Sfx::stageDown, Sfx::win, Sfx::purge, Sfx::impact, Sfx::alarm, Sfx::glitch};
        for (Sfx s : first) mixer.play(s, 0, 0, 1.0);
        // Moves all eight players 1000 samples on, so the ninth effect starts at a different
        // position from the rest.
        pull(mixer, 1000);
        // The fragment arpeggio is still sounding when the ninth effect takes its player.
        mixer.play(Sfx::ping, 0, 0, 1.1);
        // The ninth effect took player 0, so player 1 is now the oldest and next to go.
        QCOMPARE(mixer.nextPlayer(), std::size_t(1));
        const auto out = pull(mixer, 2000);

        std::vector<float> want(2000);
        const auto ping = mixer.buffer(Sfx::ping, 0);
        std::vector<std::vector<float>> rest;
        // Starts at 1 because the fragment in player 0 must be gone from the mix altogether, not
        // fading under the ping.
        for (std::size_t i = 1; i < 8; ++i) rest.push_back(mixer.buffer(first[i], 0));
        for (std::size_t k = 0; k < 2000; ++k) {
            // The ping comes first in the sum because it sits in player 0, and it plays from its
            // own start while the others go on from sample 1000. The index is unchecked, so each
            // of those seven buffers must hold at least 3000 samples.
            float fx = ping[k];
            for (const auto& b : rest) fx += b[1000 + k];
            want[k] = std::clamp(fx, -1.0f, 1.0f);
        }
        QVERIFY(same(out, want));
    }

    void finishedEffectsFallSilent()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply(effectsOnly());
        mixer.play(Sfx::tick, 0, 0, 1.0);
        const auto out = pull(mixer, 1000);
        const auto tick = mixer.buffer(Sfx::tick, 0);
        QVERIFY(same(out, expected({&tick}, 1000)));
        // Exact zeros, with no tolerance. This relies on the tick being over by sample 352.
        QVERIFY(std::all_of(out.begin() + 352, out.end(), [](float x) { return x == 0.0f; }));
    }

    void anEffectAskedForBeforeTheyAreRenderedPlaysWholeOnceTheyAre()
    {
        // Start-up renders the effects on a thread of their own; the first sound of the game
        // may come first. It is neither lost nor cut: it waits, then plays from its beginning.
        AudioMixer mixer(true);
        mixer.apply(effectsOnly());
        QVERIFY(!mixer.ready());
        // The request is accepted although there is no buffer to play yet.
        QVERIFY(mixer.play(Sfx::enter, 0, 0, 1.0));
        const auto waiting = pull(mixer, 512);
        QVERIFY(std::all_of(waiting.begin(), waiting.end(), [](float x) { return x == 0.0f; }));
        QVERIFY(!mixer.ready());

        mixer.release();
        mixer.waitUntilReady();
        QVERIFY(mixer.ready());
        const auto& enter = mixer.buffer(Sfx::enter, 0);
        // The 512 silent frames pulled earlier must not count as played time, so the effect is
        // expected from its first sample. The 64 extra frames check that it ends in silence.
        const auto out = pull(mixer, enter.size() + 64);
        QVERIFY(same(out, expected({&enter}, enter.size() + 64)));
    }

    void minGapDropsQuickRepeats()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        QVERIFY(mixer.play(Sfx::key, 0, 0.025, 10.000));
        QVERIFY(!mixer.play(Sfx::key, 0, 0.025, 10.010));
        // A dropped repeat must not move the recorded time. The next play at 10.030 is 0.030 after
        // the last accepted one and passes; measured from the dropped one at 10.010 it would be
        // only 0.020 and be dropped as well.
        QCOMPARE(mixer.lastPlay(Sfx::key), std::optional<double>(10.000));
        QCOMPARE(mixer.nextPlayer(), std::size_t(1));  // the dropped one took no player
        QVERIFY(mixer.play(Sfx::key, 0, 0.025, 10.030));
        QCOMPARE(mixer.lastPlay(Sfx::key), std::optional<double>(10.030));
        // The gap is per effect.
        QVERIFY(mixer.play(Sfx::tick, 0, 0.025, 10.031));
        // Gap 0 is never dropped, and still records the time.
        QVERIFY(mixer.play(Sfx::key, 0, 0, 10.032));
        QVERIFY(mixer.play(Sfx::key, 0, 0, 10.032));
        QCOMPARE(mixer.lastPlay(Sfx::key), std::optional<double>(10.032));
        // An effect that was never played has no time at all, rather than zero.
        QCOMPARE(mixer.lastPlay(Sfx::win), std::optional<double>());
    }

    void variantsWrap_data()
    {
        QTest::addColumn<int>("sfx");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("played");
        // The played column is the given number modulo the variant count, brought into range from
        // below too. Voice has 4, so 5 gives 1 and -1 gives 3.
        QTest::newRow("voice 5 plays 1") << int(Sfx::voice) << 5 << 1;
        QTest::newRow("key 7 plays 2") << int(Sfx::key) << 7 << 2;
        QTest::newRow("negative voice wraps to 3") << int(Sfx::voice) << -1 << 3;
        // In C++ -6 % 5 is -1, so a bare remainder would index before the first variant; adding 5
        // gives the 4 expected here.
        QTest::newRow("negative key wraps to 4") << int(Sfx::key) << -6 << 4;
        QTest::newRow("one-variant effect, any variant") << int(Sfx::tick) << 9 << 0;
        QTest::newRow("one-variant effect, negative") << int(Sfx::done) << -3 << 0;
    }

    void variantsWrap()
    {
        QFETCH(int, sfx);
        QFETCH(int, given);
        QFETCH(int, played);
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply(effectsOnly());
        // The effect travels through the data table as an int, a type Qt Test already knows, and
        // is turned back here.
        const Sfx s = Sfx(sfx);
        QVERIFY(mixer.play(s, given, 0, 1.0));
        const auto& b = mixer.buffer(s, played);
        QVERIFY(same(pull(mixer, b.size()), expected({&b}, b.size())));
    }

    void noVariantPicksOneOfThem()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply(effectsOnly());
        std::vector<int> seen(5, 0);
        std::vector<std::vector<float>> keys;
        for (int v = 0; v < 5; ++v) keys.push_back(mixer.buffer(Sfx::key, v));
        for (int round = 0; round < 60; ++round) {
            QVERIFY(mixer.play(Sfx::key, std::nullopt, 0, round));
            // 793 frames must cover the longest key variant: a tail left over would sound under
            // the next round's key and spoil the match.
            const auto out = pull(mixer, 793);
            int match = -1;
            for (int v = 0; v < 5; ++v)
                if (same(out, expected({&keys[std::size_t(v)]}, 793))) match = v;
            QVERIFY(match >= 0);
            ++seen[match];
        }
        // One variant may go unseen, so that chance does not fail the test. With even draws, a
        // given variant is missed in all 60 rounds about 1.5 times in a million (0.8 to the power
        // 60).
        QVERIFY(std::count(seen.begin(), seen.end(), 0) <= 1);  // not stuck on one variant
    }

    void volumesScaleTheirLayers()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply({true, 0.5, 0.0, 0.5});
        mixer.play(Sfx::impact, 0, 0, 1.0);
        const auto impact = mixer.buffer(Sfx::impact, 0);
        // Master 0.5 times effects 0.5 gives the 0.25 here; music at 0 keeps the drone out of the
        // sum.
        QVERIFY(same(pull(mixer, 4000), expected({&impact}, 4000, 0.25f)));

        // The drone alone, at master × music, against a twin drone pulled in the same blocks.
        AudioMixer music;
        music.waitUntilReady();
        music.apply({true, 0.8, 0.5, 1.0});
        music.setAmbient(2, 0.5);
        SoundSynth::Drone twin;
        twin.setStage(2);
        twin.setDanger(0.5f);
        const auto out = pull(music, 2048);
        std::vector<float> d(2048);
        // The twin has to see the same stage, danger and block sizes as the mixer's drone, as it
        // is compared sample by sample.
        for (std::size_t at = 0; at < 2048; at += 512) twin.render(d.data() + at, 512);
        for (std::size_t k = 0; k < 2048; ++k) QCOMPARE(out[k], std::clamp(0.8f * (0.5f * d[k] + 1.0f * 0.0f), -1.0f, 1.0f));
        // Two silent drones would also agree, so this makes sure there was something to compare.
        QVERIFY(std::any_of(out.begin(), out.end(), [](float x) { return x != 0.0f; }));
    }

    void applyFollowsTheSoundSettings_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<double>("master");
        QTest::addColumn<double>("music");
        QTest::addColumn<double>("effects");
        QTest::addColumn<float>("mainGain");
        QTest::addColumn<bool>("droneSilent");
        // Turning sound off acts as a master of 0. The drone is silent as soon as sound, master or
        // music is off, while the effects level leaves it alone.
        QTest::newRow("defaults") << true << 0.8 << 0.7 << 0.8 << 0.8f << false;
        QTest::newRow("sound off") << false << 0.8 << 0.7 << 0.8 << 0.0f << true;
        QTest::newRow("music 0") << true << 0.8 << 0.0 << 0.8 << 0.8f << true;
        QTest::newRow("master 0") << true << 0.0 << 0.7 << 0.8 << 0.0f << true;
        QTest::newRow("effects 0") << true << 0.8 << 0.7 << 0.0 << 0.8f << false;
    }

    void applyFollowsTheSoundSettings()
    {
        QFETCH(bool, sound);
        QFETCH(double, master);
        QFETCH(double, music);
        QFETCH(double, effects);
        QFETCH(float, mainGain);
        QFETCH(bool, droneSilent);
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply({sound, master, music, effects});
        QCOMPARE(mixer.masterGain(), mainGain);
        QCOMPARE(mixer.volume(), mainGain);
        QCOMPARE(mixer.musicGain(), float(music));  // the sub-levels keep their settings
        QCOMPARE(mixer.sfxGain(), float(effects));
        // Depends on the product of the levels: with sound off musicGain() still reads 0.7, yet
        // the drone counts as silent.
        QCOMPARE(mixer.drone().silent(), droneSilent);
    }

    void silencingHoldsTheOutputAtZero()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply({true, 0.9, 0.7, 1.0});
        mixer.setAmbient(3, 1);
        mixer.setSilenced(true);
        QVERIFY(mixer.silenced());
        // Started during the blackout, so that both an effect and the drone are there to be held
        // back.
        mixer.play(Sfx::impact, 0, 0, 1.0);
        auto out = pull(mixer, 4096);
        QVERIFY(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));

        // Settings changed during a blackout leave it dark, and the end restores the new level.
        mixer.apply({true, 0.6, 0.7, 1.0});
        QCOMPARE(mixer.masterGain(), 0.0f);
        mixer.setSilenced(false);
        // The level that returns is the 0.6 set during the blackout, not the 0.9 from before it.
        QCOMPARE(mixer.masterGain(), 0.6f);
        out = pull(mixer, 4096);
        QVERIFY(std::any_of(out.begin(), out.end(), [](float x) { return x != 0.0f; }));
    }

    void ambientDangerIsClamped()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        // NaN needs its own case because every comparison with it is false: std::clamp alone would
        // hand it back unchanged, and it would spread into the samples.
        const std::pair<double, float> cases[] = {{-0.5, 0.0f}, {0.42, 0.42f}, {1.7, 1.0f}, {std::nan(""), 0.0f}};
        for (auto [given, kept] : cases) {
            mixer.setAmbient(1, given);
            QCOMPARE(mixer.drone().danger(), kept);
        }
        mixer.setAmbient(3, 0);
        QCOMPARE(mixer.drone().stage(), std::int64_t(3));
    }

    void theMixIsClampedToFullScale()
    {
        AudioMixer mixer;
        mixer.waitUntilReady();
        mixer.apply(effectsOnly());
        // Eight copies in step multiply each sample by eight, so anything beyond 0.125 either way
        // reaches full scale.
        for (int i = 0; i < 8; ++i) mixer.play(Sfx::glitch, 0, 0, 1.0);
        const auto out = pull(mixer, 14112);
        QCOMPARE(*std::max_element(out.begin(), out.end()), 1.0f);
        QCOMPARE(*std::min_element(out.begin(), out.end()), -1.0f);
        const auto glitch = mixer.buffer(Sfx::glitch, 0);
        QVERIFY(same(out, expected(std::vector<const std::vector<float>*>(8, &glitch), 14112)));
    }

    void mainThreadAndAudioThreadTogether()
    {
        // The main thread starts effects and moves every level while another thread pulls,
        // as the sound card's thread does. Everything that comes out stays a finite sample.
        AudioMixer mixer;
        mixer.waitUntilReady();
        std::atomic<bool> stop{false};
        std::atomic<bool> bad{false};
        std::thread audio([&] {
            // Declared after the mixer and joined before the end of the test, so the mixer
            // outlives the thread pulling from it.
            std::vector<float> out(700);
            while (!stop.load()) {
                mixer.pull(out.data(), out.size());
                for (float x : out)
                    if (!(x >= -1.0f && x <= 1.0f)) bad = true;
            }
        });
        // No QVERIFY inside this loop: it returns on failure, and destroying a thread that has not
        // been joined ends the program.
        for (int i = 0; i < 20000; ++i) {
            mixer.play(sfx::allCases[std::size_t(i) % sfx::count], std::nullopt, i % 3 ? 0 : 0.01, i * 0.001);
            if (i % 100 == 0) {
                // Dividing by the largest remainder keeps the levels within 0 to 1: at i = 100 the
                // master is 2/6. Sound is off at 0, on at 100, off again at 200.
                mixer.apply({i % 200 != 0, (i % 7) / 6.0, (i % 5) / 4.0, (i % 3) / 2.0});
                mixer.setAmbient(i % 5, (i % 11) / 10.0);
                mixer.setSilenced(i % 300 == 0);
            }
        }
        stop = true;
        audio.join();
        QVERIFY(!bad.load());
    }

    void pullingNeverAllocates()
    {
        AudioMixer mixer;
        // Rendering must be over before the count begins, because allocations on any thread are
        // counted.
        mixer.waitUntilReady();
        mixer.setAmbient(3, 1);
        // Allocated ahead of the count, as the pulls themselves are all that may be measured.
        std::vector<float> out(4096);
        for (Sfx s : sfx::allCases) mixer.play(s, 0, 0, 1.0);
        allocations = 0;
        counting = true;
        // Alternates 333 frames with 4096, so short and long requests are both covered, in about
        // 110,000 frames altogether.
        for (int i = 0; i < 50; ++i) mixer.pull(out.data(), i % 2 ? 4096 : 333);
        // Lowered before the comparison, since the test framework may allocate for itself.
        counting = false;
        QCOMPARE(allocations.load(), 0);
    }
};

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(AudioMixerTest)
#include "AudioMixerTest.moc"
