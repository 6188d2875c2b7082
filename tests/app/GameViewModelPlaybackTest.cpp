// Playing one batch of the engine's events in wall-clock time: the sounds of each event, pauses
// scaled by the text speed, the blackout, haptics, glitches and the board, the change counter,
// `busy`, fast-forward, and batches cut short by a restart or by a newer screen.

#include "engine/Game.h"
#include "support/ViewModelRig.h"

#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// The transitions a signal was notified with, in order.
template <typename Signal>
std::shared_ptr<std::vector<Transition>> transitions(GameViewModel& model, Signal signal)
{
    // The vector is shared because the slot goes on filling it after this function has returned.
    // The transition is read inside the slot, at the moment of the signal, so a test sees the one
    // in force for that change and not a later one. The model is also the context object, so the
    // connection ends with it.
    auto seen = std::make_shared<std::vector<Transition>>();
    QObject::connect(&model, signal, &model, [seen, &model] { seen->push_back(model.transition()); });
    return seen;
}

}  // namespace

// Each test builds its own rig, and time passes only when a test calls `advance` or `settle`. What
// is checked straight after `run` therefore happened inside that call, without any waiting.
class GameViewModelPlaybackTest : public QObject {
    Q_OBJECT

private slots:
    void anEmptyBatchStillOpensAndClosesIt()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        QSignalSpy busy(&model, &GameViewModel::busyChanged);
        // The stage is set to an impossible value after the model exists, so the 0 read below can
        // only have been written by the batch itself.
        rig.sound->stage = -1;
        model.run({});
        // One change to busy and one back, both inside `run`, since no time is advanced. The
        // counter reads 2 for the same reason: one step for the start, one for the end and none
        // for events.
        QCOMPARE(busy.count(), 2);
        QVERIFY(!model.busy());
        QCOMPARE(model.version(), 2);
        QCOMPARE(rig.sound->stage, std::int64_t(0));
    }

    void theChangeCounterMovesAtTheStartAfterEachEventAndAtTheEnd()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        model.run({Event::line(LineStyle::plain, "a"), Event::haptic(Haptic::light), Event::pause(1)});
        // 1 for the start, 3 for the events and 1 for the end. The haptic and the pause count
        // although they add no text, and instant speed lets the whole batch finish inside `run`.
        QCOMPARE(model.version(), 5);
    }

    void linesSoundByStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("sfx");  // -1: none
        // The gap handed to the sound player along with the effect; 0.0 means that none is asked
        // for. Enums travel through the table as int and are cast back in the test.
        QTest::addColumn<double>("minGap");
        QTest::newRow("err") << int(LineStyle::err) << int(Sfx::error) << 0.15;
        QTest::newRow("dm") << int(LineStyle::dm) << int(Sfx::ping) << 0.0;
        QTest::newRow("big") << int(LineStyle::big) << int(Sfx::fragment) << 0.0;
        QTest::newRow("huge") << int(LineStyle::huge) << int(Sfx::impact) << 0.6;
        QTest::newRow("plain") << int(LineStyle::plain) << -1 << 0.0;
        QTest::newRow("ravi") << int(LineStyle::ravi) << -1 << 0.0;
        QTest::newRow("cmd") << int(LineStyle::cmd) << -1 << 0.0;
    }

    void linesSoundByStyle()
    {
        QFETCH(int, style);
        QFETCH(int, sfx);
        QFETCH(double, minGap);
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        model.run({Event::line(LineStyle(style), "text")});
        // Silent styles must ask for no sound at all. Returning here also keeps the checks below
        // from indexing an empty list.
        if (sfx < 0) {
            QVERIFY(rig.sound->plays.empty());
            return;
        }
        QCOMPARE(rig.sound->plays.size(), std::size_t(1));
        QCOMPARE(rig.sound->plays[0].sfx, Sfx(sfx));
        QCOMPARE(rig.sound->plays[0].minGap, minGap);
        QCOMPARE(rig.sound->plays[0].variant, std::nullopt);
    }

    void pausesFollowTheTextSpeedButBlackoutsDoNot_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("pauseMs");
        // The same pause of 1.0 s is played in each row: 1000 ms is its full length, 350 ms is
        // 0.35 of it, and at instant speed it takes no time.
        QTest::newRow("cinematic") << int(TextSpeed::cinematic) << 1000;
        QTest::newRow("fast") << int(TextSpeed::fast) << 350;
        QTest::newRow("instant") << int(TextSpeed::instant) << 0;
    }

    void pausesFollowTheTextSpeedButBlackoutsDoNot()
    {
        QFETCH(int, speed);
        QFETCH(int, pauseMs);
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed(speed));
        auto& model = rig.model();

        model.run({Event::pause(1.0)});
        // At instant speed the batch must already be over when `run` returns, so no time is
        // advanced. Otherwise the pause is pinned to the millisecond: still busy at 999 ms, for
        // example, and finished at 1000 ms.
        if (pauseMs > 0) {
            rig.advance(pauseMs - 1);
            QVERIFY(model.busy());
            rig.advance(1);
        }
        QVERIFY(!model.busy());

        // The expected wait is 2000 ms in every row, whatever the text speed. Silence starts and
        // ends together with the blackout, and the batch is finished as soon as it lifts.
        model.run({Event::blackout(2.0)});
        QVERIFY(model.blackout());
        QVERIFY(rig.sound->silenced);
        rig.advance(1999);
        QVERIFY(model.blackout());
        rig.advance(1);
        QVERIFY(!model.blackout());
        QVERIFY(!rig.sound->silenced);
        QCOMPARE(rig.sound->silences, (std::vector<bool>{true, false}));
        QVERIFY(!model.busy());
    }

    void theBlackoutFallsAndLiftsWithItsAnimations()
    {
        // A fresh rig for each setting, so the second round starts without blackouts or
        // transitions left from the first.
        for (const bool reduced : {false, true}) {
            ViewModelRig rig;
            rig.settings->setReduceEffects(reduced);
            auto& model = rig.model();
            const auto seen = transitions(model, &GameViewModel::blackoutChanged);
            model.run({Event::blackout(0.5)});
            rig.settle();
            // With reduced effects the blackout still notifies twice, once falling and once
            // lifting, but neither change is animated. Otherwise it falls in 0.4 s and lifts in
            // 1.2 s, which doesn't depend on the 0.5 s it is held.
            const std::vector<Transition> expected =
                reduced ? std::vector<Transition>{Transition::none(), Transition::none()}
                        : std::vector<Transition>{Transition::easeIn(0.4), Transition::easeOut(1.2)};
            QCOMPARE(*seen, expected);
        }
    }

    void returnDuringAPauseLetsItEndThenShowsTheRestAtOnce()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.run({Event::pause(1.0), Event::feed("marina", "hi", FeedStyle::dm, 3.0), Event::pause(5.0),
                   Event::blackout(4.0), Event::line(LineStyle::ravi, "the rest at once")});
        rig.advance(500);
        // Half-way through the first pause. Fast-forward is accepted but doesn't cut the running
        // wait: the model is still busy at 999 ms. At 1000 ms the other events all play at once,
        // without the 5 s pause, the 4 s blackout or the typing of the line.
        QVERIFY(model.fastForward());
        rig.advance(499);
        QVERIFY(model.busy());
        rig.advance(1);
        QVERIFY(!model.busy());
        QCOMPARE(rig.texts(), (std::vector<std::string>{"the rest at once"}));
        // The blackout still fell and lifted, without its wait.
        QCOMPARE(rig.sound->silences, (std::vector<bool>{true, false}));
        // Feed messages keep their delays while skipping.
        QVERIFY(model.feed().empty());
        // The 3 s delay counts from the moment the feed event was played, at 1000 ms, not from the
        // start of the batch. The message arrives although the batch has long ended, so an idle
        // model can still have feed messages on the way.
        rig.advance(2999);
        QVERIFY(model.feed().empty());
        rig.advance(1);
        QCOMPARE(model.feed().size(), std::size_t(1));
    }

    void hapticsSoundAndAlwaysTick_data()
    {
        QTest::addColumn<int>("haptic");
        QTest::addColumn<int>("sfx");
        QTest::addColumn<double>("minGap");
        QTest::newRow("light") << int(Haptic::light) << -1 << 0.0;
        QTest::newRow("warning") << int(Haptic::warning) << int(Sfx::alarm) << 0.5;
        QTest::newRow("heavy") << int(Haptic::heavy) << int(Sfx::impact) << 0.6;
        QTest::newRow("success") << int(Haptic::success) << int(Sfx::win) << 0.0;
    }

    void hapticsSoundAndAlwaysTick()
    {
        QFETCH(int, haptic);
        QFETCH(int, sfx);
        QFETCH(double, minGap);
        ViewModelRig rig;
        auto& model = rig.model();
        model.run({Event::haptic(Haptic(haptic))});
        // The tick moves for the light haptic too, which has no sound. It must not be tied to the
        // sound being played.
        QCOMPARE(model.hapticTick(), 1);
        if (sfx < 0) {
            QVERIFY(rig.sound->plays.empty());
        } else {
            QCOMPARE(rig.sound->effects(), std::vector<Sfx>{Sfx(sfx)});
            QCOMPARE(rig.sound->plays[0].minGap, minGap);
        }
    }

    void glitchesFadesAndTheBoard()
    {
        for (const bool reduced : {false, true}) {
            ViewModelRig rig;
            rig.settings->setReduceEffects(reduced);
            auto& model = rig.model();
            model.enter("chapter2", true, std::nullopt);
            // The opening has to play out first. The recorders are attached and the sound and
            // speech lists cleared only afterwards, so that they hold nothing but what the batch
            // below causes.
            rig.settle();
            QVERIFY(!model.showBoard());
            const auto board = transitions(model, &GameViewModel::showBoardChanged);
            const auto glitch = transitions(model, &GameViewModel::glitchChanged);
            rig.sound->plays.clear();
            rig.announcer->spoken.clear();

            model.run({Event::glitch(0.5), Event::fade("map"), Event::chapterStart()});
            // One effect comes from the glitch and one from the fade; the chapter start adds none.
            // The recorder keeps both although they fall within the 0.3 gap, because it notes what
            // was asked for.
            QCOMPARE(rig.sound->effects(), (std::vector<Sfx>{Sfx::glitch, Sfx::glitch}));
            QCOMPARE(rig.sound->plays[0].minGap, 0.3);
            QCOMPARE(rig.sound->plays[1].minGap, 0.3);
            QCOMPARE(rig.announcer->spoken, QStringList{"Faded: the map"});
            QVERIFY(model.showBoard());
            QCOMPARE(*board, std::vector<Transition>{reduced ? Transition::none() : Transition::easeInOut(1.2)});
            // With reduced effects the glitch value never leaves 0 and no change is notified.
            // Otherwise it stands at its full 1.0 right after `run`, and must be back at 0 once
            // everything has settled.
            if (reduced) {
                QCOMPARE(model.glitch(), 0.0);
                QVERIFY(glitch->empty());
            } else {
                QCOMPARE(model.glitch(), 1.0);
                QCOMPARE(glitch->front(), Transition::easeIn(0.08));
            }
            rig.settle();
            QCOMPARE(model.glitch(), 0.0);
        }
    }

    void fadesAreSpokenOnlyToAListeningScreenReader()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        // Speech needs both a running screen reader and the setting. Each of the two batches lacks
        // just one of them, so dropping either condition would make a fade be spoken. The glitch
        // sound depends on neither.
        rig.announcer->running = false;
        model.run({Event::fade("map")});
        rig.announcer->running = true;
        rig.settings->setAnnounce(false);
        model.run({Event::fade("map")});
        QVERIFY(rig.announcer->spoken.isEmpty());
        QCOMPARE(rig.sound->of(Sfx::glitch).size(), std::size_t(2));
    }

    void feedTimesComeFromTheGameClockWhenPlayed_data()
    {
        QTest::addColumn<int>("clock");
        QTest::addColumn<QString>("time");
        QTest::newRow("start of day") << 0 << "00:00";
        QTest::newRow("01:15") << 75 << "01:15";
        QTest::newRow("last minute") << 1439 << "23:59";
        // Hours are held at 23 while minutes still wrap: 1500 is 25 hours and 0 minutes, which
        // gives 23:00 and not 01:00.
        QTest::newRow("past the day the hour stays") << 1500 << "23:00";
    }

    void feedTimesComeFromTheGameClockWhenPlayed()
    {
        QFETCH(int, clock);
        QFETCH(QString, time);
        ViewModelRig rig;
        auto& model = rig.model();
        model.game().clock = clock;
        model.run({Event::feed("venn", "hello", FeedStyle::venn, 2.0)});
        // The clock moves on while the message is still waiting out its 2 s delay. The time must
        // be the one taken when the event was played: for clock 75 that is 01:15, where reading it
        // on arrival would give 01:45.
        model.game().clock = clock + 30;
        rig.settle();
        QCOMPARE(model.feed().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(model.feed()[0].time), time);
        QCOMPARE(model.feed()[0].who, std::string("venn"));
        QCOMPARE(model.feed()[0].style, FeedStyle::venn);
    }

    void aNextChapterOutsideTheCatalogueChangesNothing()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        // An unknown chapter id is passed over without a line or a sound, and the batch must still
        // close, or the model would stay busy.
        model.run({Event::nextChapter("nowhere")});
        rig.settle();
        QVERIFY(model.lines().empty());
        QVERIFY(rig.sound->plays.empty());
        QVERIFY(!model.busy());
    }

    void aRestartEndsTheBatchAndStartsTheChapterAfresh()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        model.enter("chapter3", true, std::nullopt);
        rig.settle();
        // Kept only to compare addresses: a restart replaces the game object, so a pointer or
        // reference to the old one must not be used after it.
        Game* before = &model.game();
        model.game().log = {"ls"};
        model.persist();
        // Confirms that there is a save to lose; without this the check after the restart would
        // prove nothing.
        QVERIFY(model.canContinue("chapter3"));

        model.run({Event::line(LineStyle::plain, "bye"), Event::restart(), Event::line(LineStyle::plain, "dropped")});
        rig.settle();
        QVERIFY(&model.game() != before);
        QCOMPARE(QString::fromStdString(model.game().chapterId), QString("chapter3"));
        QVERIFY(!model.canContinue("chapter3"));
        // Neither line may remain: "bye" was shown before the restart and goes with the old
        // screen, and "dropped" comes after it in a batch that has already ended.
        for (const auto& text : rig.texts()) {
            QVERIFY(text != "bye");
            QVERIFY(text != "dropped");
        }
    }

    void onlyTheCurrentBatchLetsGoOfBusy()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        // A batch is typing its last line when the chapter is entered afresh: its opening plays.
        model.run({Event::line(LineStyle::ravi, "a long last line")});
        // 48 ms are enough to start the line but not to finish it, so the old batch is still
        // waiting for its next step when the chapter is entered.
        rig.advance(3 * 16);
        model.enter("chapter3", true, std::nullopt);
        QVERIFY(model.busy());
        // The old batch wakes, finds itself superseded and must leave `busy` to the opening, so
        // that Return can't start a second batch beside it.
        rig.advance(16);
        QVERIFY(model.busy());
        rig.settle();
        QVERIFY(!model.busy());
        // The opening's last line shows that it played to its end and that the old batch didn't
        // cut it short.
        QCOMPARE(rig.texts().back(), std::string("VAULT"));
        // The prefix finds the old line whole, or cut off anywhere after its first six characters.
        for (const auto& text : rig.texts()) QVERIFY(!text.starts_with("a long"));
    }
};

QTEST_MAIN(GameViewModelPlaybackTest)
#include "GameViewModelPlaybackTest.moc"
