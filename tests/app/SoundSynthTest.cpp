// The effect recipes, checked sample by sample against values worked out independently of this code.

#include "sound/SoundSynth.h"

#include <QtTest>

#include <cmath>
#include <vector>

using namespace halvane;

namespace {

// One expected buffer. The length and the four early samples catch a shifted or misshaped start,
// while the sum, energy and peak cover the rest of the buffer without storing it.
struct Golden {
    Sfx sfx;
    int variant;
    int length;
    // Plain sum of the samples, sensitive to sign. For many effects positive and negative halves
    // nearly cancel, so it can lie close to 0.
    double sum;
    double sumOfSquares;
    // Largest absolute sample, so a negative extreme counts as well.
    double peak;
    // Samples at indices 1, 2, 3 and 10. Index 0 is left out because the test requires it to be
    // exactly 0 for each row.
    std::vector<double> samples1to3and10;
};

// Every rendered buffer: its length, a checksum, its energy, its peak and a few early samples.
const std::vector<Golden> goldens = {
    {Sfx::key, 0, 793, -1.5263004863237093, 1.393136896187138, 0.3125360608100891, {0.012041272595524788, 0.15594422817230225, 0.14006111025810242, -0.1135624423623085}},
    {Sfx::key, 1, 793, -0.4679360108851038, 1.1865910724549278, 0.27046889066696167, {0.22905270755290985, 0.27046889066696167, 0.18571385741233826, -0.12051292508840561}},
    {Sfx::key, 2, 793, 2.041839847561125, 1.1272810190612583, 0.29468077421188354, {-0.11122990399599075, 0.13622193038463593, 0.12008155882358551, -0.11732766032218933}},
    {Sfx::key, 3, 793, 2.233535762996026, 1.2227465276174674, 0.30503588914871216, {0.10574891418218613, 0.25054171681404114, 0.16507747769355774, -0.042628563940525055}},
    {Sfx::key, 4, 793, -1.2859647766352165, 1.224251983456873, 0.2791523039340973, {-0.061619848012924194, -0.18785257637500763, -0.03685419633984566, -0.005409028381109238}},
    {Sfx::enter, 0, 3969, -0.049368630981064934, 8.542935494009097, 0.20909325778484344, {0.0015927520580589771, 0.004778256174176931, 0.009556512348353863, 0.08760135620832443}},
    {Sfx::tick, 0, 352, -0.16496171342177476, 0.6128180502727125, 0.12922434508800507, {0.007386363577097654, 0.014772727154195309, 0.022159090265631676, 0.07386363297700882}},
    {Sfx::done, 0, 8820, -0.023165413446908454, 17.200491946250963, 0.15508949756622314, {0.0007652961066924036, 0.0022958882618695498, 0.004591776989400387, 0.03853355348110199}},
    {Sfx::fragment, 0, 40571, 0.05285729300932651, 405.54081220621276, 0.5033321380615234, {0.00013165772543288767, 0.00039367954013869166, 0.0007837454904802144, 0.006698308512568474}},
    {Sfx::error, 0, 7056, 22.215427803774993, 115.42233186040465, 0.3499559164047241, {0.0049603171646595, 0.009920634329319, 0.01488095335662365, 0.049603171646595}},
    {Sfx::glitch, 0, 14112, 58.50000147521496, 360.2500163763438, 0.6666666865348816, {0.0, 0.0, 0.0, -0.0}},
    {Sfx::alarm, 0, 23814, 0.325900489972428, 166.50535239016375, 0.29838013648986816, {0.001277245581150055, 0.0028010213281959295, 0.004571327939629555, 0.02386631816625595}},
    {Sfx::purge, 0, 48510, 24.15697318749062, 491.0460229611967, 0.4964894652366638, {2.0567413230310194e-05, 6.170179403852671e-05, 0.0001234027004102245, 0.0011311342241242528}},
    {Sfx::stageUp, 0, 86436, -0.0018510245111258428, 446.0625566011511, 0.28431186079978943, {3.551492682163371e-07, 1.0645753718563356e-06, 2.126709887306788e-06, 1.9161030650138855e-05}},
    {Sfx::stageDown, 0, 52920, 0.002426775244714463, 171.40515482907767, 0.1974550485610962, {8.50687956699403e-06, 2.5449160602875054e-05, 5.069870894658379e-05, 0.0004378526646178216}},
    {Sfx::ping, 0, 14553, 0.16328437608399485, 29.415590507324556, 0.12943343818187714, {0.0045069120824337006, 0.013122869655489922, 0.025155268609523773, 0.10804866999387741}},
    {Sfx::voice, 0, 1058, -0.01698797468464619, 0.5860433451406596, 0.06687852740287781, {4.9141974159283563e-05, 0.0001467430411139503, 0.0002915804216172546, 0.002418849617242813}},
    {Sfx::voice, 1, 1058, -0.06562132101694118, 0.5881697574432291, 0.0680842474102974, {5.510697155841626e-05, 0.00016435609722975641, 0.00032602204009890556, 0.0026329217944294214}},
    {Sfx::voice, 2, 1058, 0.04708774629484225, 0.5881552644553142, 0.06922370940446854, {6.177979958010837e-05, 0.0001839765754994005, 0.00036415745853446424, 0.0028414896223694086}},
    {Sfx::voice, 3, 1058, -0.04199136031475348, 0.5881844468282224, 0.069469153881073, {7.329017535084859e-05, 0.00021758397633675486, 0.00042881345143541694, 0.0031164297834038734}},
    {Sfx::impact, 0, 30869, 28.626987979560454, 1110.797683713155, 0.558457612991333, {0.003459325060248375, 0.0015738368965685368, 0.01053215004503727, -0.03190229833126068}},
    {Sfx::win, 0, 134064, -0.001071791976960057, 854.4897099622651, 0.3944489359855652, {1.4768818346055923e-06, 4.4161338337289635e-06, 8.79173239809461e-06, 7.513885066146031e-05}},};

// Adds up in double, and widens each sample before squaring, so that float rounding over buffers
// of up to 134064 samples does not eat into the tolerances. An empty buffer gives 0.
double sum(const std::vector<float>& xs, bool squared)
{
    double total = 0;
    for (float x : xs) total += squared ? double(x) * x : x;
    return total;
}

double peak(const std::vector<float>& xs)
{
    double p = 0;
    for (float x : xs) p = std::max(p, std::fabs(double(x)));
    return p;
}

}  // namespace

class SoundSynthTest : public QObject {
    Q_OBJECT

private slots:
    // Renders each golden row and compares it in stages. The length check comes first because a
    // failed QVERIFY2 leaves the function, which keeps the indexed reads below inside the buffer.
    void everyBufferMatchesItsGolden()
    {
        // Five key variants, four voice variants and one buffer for each of the other 13 effects
        // make 5 + 4 + 13 = 22, so a row dropped from the table is noticed.
        QCOMPARE(int(goldens.size()), 22);
        for (const Golden& g : goldens) {
            // Names the effect and variant in the failure message, since the loop would otherwise
            // not tell which row failed.
            const auto label = QByteArray(sfx::rawValue(g.sfx).data()) + " " + QByteArray::number(g.variant);
            const auto xs = SoundSynth::render(g.sfx, g.variant);
            QVERIFY2(int(xs.size()) == g.length, label);
            // The tone parts' envelopes start at 0, and so does every effect's first sample.
            QVERIFY2(xs[0] == 0.0f, label);
            const int at[] = {1, 2, 3, 10};
            for (int k = 0; k < 4; ++k)
                QVERIFY2(std::fabs(xs[at[k]] - g.samples1to3and10[k]) <= 1e-7, label + " sample " + QByteArray::number(at[k]));
            // The sum has an absolute tolerance, because a relative one would shrink to almost
            // nothing for sums near 0. The energy is always well above 0 here and gets a relative
            // one: for impact, about 1110.8 * 1e-6 = 0.0011.
            QVERIFY2(std::fabs(sum(xs, false) - g.sum) <= 1e-4, label + " sum");
            QVERIFY2(std::fabs(sum(xs, true) - g.sumOfSquares) <= 1e-6 * g.sumOfSquares, label + " energy");
            QVERIFY2(std::fabs(peak(xs) - g.peak) <= 1e-6, label + " peak");
            // Headroom limit for a single effect. The loudest golden row is glitch, with a peak of
            // about 0.667.
            QVERIFY2(peak(xs) < 0.7, label);
        }
    }

    // Repeats the lengths by effect, using the default variant. Lengths are durations at 44100
    // samples a second, cut to whole samples: 0.09 s gives the 3969 of enter.
    void theFifteenLengths()
    {
        const std::vector<std::pair<Sfx, int>> lengths = {
            {Sfx::key, 793},      {Sfx::enter, 3969},     {Sfx::tick, 352},   {Sfx::done, 8820},
            {Sfx::fragment, 40571}, {Sfx::error, 7056},   {Sfx::glitch, 14112}, {Sfx::alarm, 23814},
            {Sfx::purge, 48510},  {Sfx::stageUp, 86436},  {Sfx::stageDown, 52920}, {Sfx::ping, 14553},
            {Sfx::voice, 1058},   {Sfx::impact, 30869},   {Sfx::win, 134064},
        };
        // Ties the table to the number of effects, so adding an effect without giving its length
        // here fails.
        QCOMPARE(lengths.size(), sfx::count);
        for (auto [s, n] : lengths) QCOMPARE(int(SoundSynth::render(s).size()), n);
    }

    // Shows which part of a buffer depends on the variant. Voice and tick variants beyond the
    // table repeat an earlier buffer exactly, whereas a key variant beyond it still differs from
    // the one it wraps to.
    void variantsPickPitchAndNoise()
    {
        // key 5 clicks at variant 0's pitch over its own noise (seed 22).
        QVERIFY(SoundSynth::render(Sfx::key, 5) != SoundSynth::render(Sfx::key, 0));
        // Compares all ten pairs of the five key variants.
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b) QVERIFY(SoundSynth::render(Sfx::key, a) != SoundSynth::render(Sfx::key, b));
        // Voice has four variants, so 6 wraps to 6 - 4 = 2. Tick has one, so 3 falls back to 0.
        QCOMPARE(SoundSynth::render(Sfx::voice, 6), SoundSynth::render(Sfx::voice, 2));
        QCOMPARE(SoundSynth::render(Sfx::tick, 3), SoundSynth::render(Sfx::tick, 0));
        // A negative variant wraps into the table instead of reading outside it.
        QCOMPARE(SoundSynth::render(Sfx::voice, -1), SoundSynth::render(Sfx::voice, 3));
        // -4 is a full turn of the four voice variants and lands on 0. The remainder operator
        // alone would leave -1 negative, so the wrap has to correct the sign.
        QCOMPARE(SoundSynth::render(Sfx::voice, -4), SoundSynth::render(Sfx::voice, 0));
        // For key just the length is checked, as the variant also picks the noise and the samples
        // need not equal those of a variant inside the table.
        QCOMPARE(SoundSynth::render(Sfx::key, -1).size(), std::size_t(793));
    }

    // The envelope decays towards 0 without reaching it. The last sample must be small enough to
    // end without a click, yet not exactly 0, which would mean the tail had been cut or forced to
    // silence.
    void tonesEndSmallButNotSilent()
    {
        const auto tick = SoundSynth::render(Sfx::tick);
        QVERIFY(tick.back() != 0.0f);
        QVERIFY(std::fabs(tick.back()) < 1e-6);
    }

    // Pins the generator to exact values, since the noise in the golden buffers depends on its
    // sequence. Changing the step or the scaling changes those buffers too.
    void rngFirstValues()
    {
        SoundSynth::Rng zero{0};
        // 1442695040888963407 >> 11, scaled by 2^-52.
        QCOMPARE(zero.next(), 0.15641731023788452f);
        // The state after one draw is the very number that was shifted and scaled to give the
        // first value.
        QCOMPARE(zero.s, std::uint64_t(1442695040888963407ULL));
        QCOMPARE(zero.next(), 0.20339752733707428f);
        QCOMPARE(zero.next(), -0.7893533706665039f);
        // Two generators with the same seed are drawn in turn. Equal results show that neither
        // disturbs the other, so the state belongs to the object.
        SoundSynth::Rng a{42}, b{42};
        const float first[] = {-0.8635393381118774f, 0.45092687010765076f, 0.8256766200065613f};
        for (float f : first) {
            QCOMPARE(a.next(), f);
            QCOMPARE(b.next(), f);
        }
        // Always in [-1, 1).
        SoundSynth::Rng r{7};
        for (int i = 0; i < 100000; ++i) {
            const float u = r.next();
            QVERIFY(u >= -1.0f && u < 1.0f);
        }
    }

    // The second part starts at 0.08 * 44100 = 3528, so the result is 3528 + 11025 = 14553 samples
    // long. Up to 3527 only the first part sounds, from 3528 to 5291 both add up to 3, and from
    // 5292 the second is alone.
    void mixPlacesPartsAtTruncatedOffsets()
    {
        const std::vector<float> a(5292, 1.0f), b(11025, 2.0f);
        const auto ab = SoundSynth::mix({a, b}, {0, 0.08});
        QCOMPARE(int(ab.size()), 14553);
        QCOMPARE(ab[3527], 1.0f);
        QCOMPARE(ab[3528], 3.0f);
        QCOMPARE(ab[5291], 3.0f);
        QCOMPARE(ab[5292], 2.0f);
        // Parts without an offset start at 0, so the length is that of the longer part.
        QCOMPARE(int(SoundSynth::mix({a, b}, {}).size()), 11025);
        QVERIFY(SoundSynth::mix({}, {}).empty());
        // 0.055 s is 2425.5 samples: the start truncates to 2425.
        const auto late = SoundSynth::mix({{1.0f}, {1.0f}}, {0, 0.055});
        // The late part begins at 2425 and holds one sample, which makes 2425 + 1 = 2426.
        QCOMPARE(int(late.size()), 2426);
        QCOMPARE(late[2425], 1.0f);
        // Nothing is clipped.
        QCOMPARE(SoundSynth::mix({{0.9f}, {0.9f}}, {0, 0})[0], 0.9f + 0.9f);
    }

    // Each run of 24 samples takes the value of its first one, rounded to quarters. In the first
    // run 0.13 * 4 = 0.52 rounds to 1, giving 0.25; in the second 0.12 * 4 = 0.48 rounds to 0.
    void crushExamples()
    {
        std::vector<float> xs(48, 0.12f);
        xs[0] = 0.13f;
        xs[24] = 0.12f;
        // Sits one place after the start of the second run, so it must leave no trace in the
        // result.
        xs[25] = 0.5f;
        const auto c = SoundSynth::crush(xs, 4, 24);
        QCOMPARE(c.size(), xs.size());
        for (int i = 0; i < 24; ++i) QCOMPARE(c[i], 0.25f);
        for (int i = 24; i < 48; ++i) QCOMPARE(c[i], 0.0f);
        QVERIFY(SoundSynth::crush({}, 4, 24).empty());
        // Halves round away from zero, in both directions.
        QCOMPARE(SoundSynth::crush({0.125f, -0.125f}, 4, 1), (std::vector<float>{0.25f, -0.25f}));
        // 0.3 * 6 = 1.8 rounds to 2, giving 2/6. The hold of 9 is longer than the one-sample
        // buffer, which must be accepted.
        QCOMPARE(SoundSynth::crush({0.3f}, 6, 9)[0], 2.0f / 6.0f);
    }

    // Names go to effects and back without loss, and the lookup is exact: a different case or an
    // empty name gives no effect instead of a near match.
    void sfxNames()
    {
        for (Sfx s : sfx::allCases) QCOMPARE(sfx::fromRaw(sfx::rawValue(s)), std::optional<Sfx>(s));
        QCOMPARE(sfx::fromRaw("stageUp"), std::optional<Sfx>(Sfx::stageUp));
        QCOMPARE(sfx::fromRaw("stageup"), std::optional<Sfx>());
        QCOMPARE(sfx::fromRaw("Key"), std::optional<Sfx>());
        QCOMPARE(sfx::fromRaw(""), std::optional<Sfx>());
        // The variant counts must add up to the same 22 as the golden table, so a new variant
        // calls for a new golden row.
        int buffers = 0;
        for (Sfx s : sfx::allCases) buffers += sfx::variantCount(s);
        QCOMPARE(buffers, 22);
    }
};

// Rendering needs no window or screen, so the test runs on the core application alone.
QTEST_GUILESS_MAIN(SoundSynthTest)
#include "SoundSynthTest.moc"
