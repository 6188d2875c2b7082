// The two places a language model may touch a command's answer: the talk classifier that may
// understand free talk no keyword matched, and the writer that may reword a character's line.
// Each races a 1.5 s timeout; whatever fails or comes late leaves the story's own text.

#include "engine/Game.h"
#include "support/LanguageModelFakes.h"
#include "support/ViewModelRig.h"

#include <QtTest>

#include <thread>

using namespace halvane;
using namespace halvane::testing;

namespace {

// These two lines go both into the batch and into the recorded talk result, so the tests can tell
// the replaceable reply from the lines around it.
const Line fallback{LineStyle::sentinel, "[VORAVEVI] Noise."};
const Line tip{LineStyle::sys, "try: talk who are you"};

// A talk command's answer: its echo, the fallback reply with its tip, and a closing line.
std::vector<Event> talkBatch()
{
    return {Event::line(LineStyle::plain, "before"), Event::line(fallback), Event::line(tip),
            Event::line(LineStyle::plain, "after")};
}

// The network chapter of the test fixtures, whose VORAVEVI has talk topics, typed out at once.
struct HookRig : ViewModelRig {
    HookRig() : ViewModelRig(HALVANE_FIXTURES_DIR)
    {
        // Instant speed lets the tests check lines without stepping through their typing; whatever
        // delay remains comes from the fakes or the timeout.
        settings->setTextSpeed(TextSpeed::instant);
        settings->setTalkMode(TalkMode::ai);  // a fresh install here starts on keywords
        model();
        // The fakes share the rig's clock, so an answer's delay and the model's timeout are
        // measured on the same time line and can be raced to the millisecond.
        classifier = std::make_shared<FakeClassifier>(*clock);
        writer = std::make_shared<FakeWriter>(*clock);
        // The source captures this rig, so the rig must stay in place while the model can ask. A
        // null classifier is the answer for any mode but ai, which is how the words mode ends up
        // asking nobody.
        model().setClassifierSource([this](TalkMode mode, Language) {
            return mode == TalkMode::ai ? classifier : nullptr;
        });
    }

    // Sets the game's last talk by hand, without parsing a command. An empty topic means that no
    // keyword matched, the case in which the classifier may be asked.
    void heard(std::optional<std::string> topic)
    {
        model().game().lastTalk = TalkResult{"what are you", std::move(topic), fallback, tip};
    }

    std::shared_ptr<FakeClassifier> classifier;
    std::shared_ptr<FakeWriter> writer;
};

const std::string canonical = "[VORAVEVI] you should not be here at all.";
// The rewording comes without the speaker's tag; the guard puts "[VORAVEVI] " back in front, so
// expectations add it.
const std::string reworded = "you do not belong in here at all.";

}  // namespace

// Most races here are stepped on the rig's clock; the replies from other threads instead go
// through Qt's event loop. The fakes count what they were asked, which separates a remembered
// answer from a repeated request.
class GameViewModelHooksTest : public QObject {
    Q_OBJECT

private slots:
    void theClassifiersTopicReplacesTheFallbackReply()
    {
        HookRig rig;
        rig.heard(std::nullopt);
        rig.classifier->answer = "who";
        rig.classifier->delay = Scheduler::Duration(200);
        rig.model().run(talkBatch());
        QVERIFY(rig.model().busy());
        // The whole batch waits for the answer, even "before", which stands ahead of the reply in
        // question.
        QVERIFY(rig.texts().empty());
        rig.advance(200);
        // Four lines become three: the topic's single reply takes the place of both the fallback
        // and its tip.
        QCOMPARE(rig.texts(), (std::vector<std::string>{"before", "[VORAVEVI] I am the lab.", "after"}));
        QCOMPARE(rig.classifier->heard, std::vector<std::string>{"what are you"});
        QCOMPARE(rig.classifier->offered.size(), std::size_t(2));
        QVERIFY(!rig.model().busy());
    }

    void theBatchStandsWhenTheClassifierCannotHelp_data()
    {
        QTest::addColumn<bool>("matched");       // the keywords found a topic
        QTest::addColumn<bool>("ai");            // the talk mode asks a model
        QTest::addColumn<QString>("answer");     // empty: none
        QTest::addColumn<int>("delay");          // ms
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("wait");           // ms until the batch plays
        QTest::newRow("keywords found a topic") << true << true << "who" << 0 << 0 << 0;
        QTest::newRow("words mode") << false << false << "who" << 0 << 0 << 0;
        QTest::newRow("no answer") << false << true << "" << 0 << 1 << 0;
        QTest::newRow("an unknown topic") << false << true << "weather" << 0 << 1 << 0;
        // The answer would come at 3000 ms but the timeout falls at 1500, so that is when the
        // batch plays.
        QTest::newRow("too slow: 3 s") << false << true << "who" << 3000 << 1 << 1500;
    }

    void theBatchStandsWhenTheClassifierCannotHelp()
    {
        QFETCH(bool, matched);
        QFETCH(bool, ai);
        QFETCH(QString, answer);
        QFETCH(int, delay);
        QFETCH(int, asked);
        QFETCH(int, wait);

        HookRig rig;
        rig.settings->setTalkMode(ai ? TalkMode::ai : TalkMode::words);
        rig.heard(matched ? std::optional<std::string>("who") : std::nullopt);
        // Left unset, the fake has no answer to give, which the table writes as an empty string.
        if (!answer.isEmpty()) rig.classifier->answer = answer.toStdString();
        rig.classifier->delay = Scheduler::Duration(delay);
        rig.model().run(talkBatch());
        if (wait > 0) {
            rig.advance(wait - 1);
            QVERIFY(rig.texts().empty());
            rig.advance(1);
        } else {
            // Advancing by zero runs what is due now without moving time, enough for an answer
            // with no delay.
            rig.advance(0);
        }
        QCOMPARE(rig.texts(), (std::vector<std::string>{"before", fallback.text, tip.text, "after"}));
        QCOMPARE(int(rig.classifier->heard.size()), asked);
        // A late answer changes nothing.
        rig.settle();
        QCOMPARE(rig.texts().size(), std::size_t(4));
    }

    void aChapterChangeWhileUnderstandingDropsTheBatch()
    {
        HookRig rig;
        rig.heard(std::nullopt);
        rig.classifier->answer = "who";
        rig.classifier->delay = Scheduler::Duration(1000);
        rig.model().run(talkBatch());
        // Half of the 1000 ms answer time has passed, so the question is still open when the
        // chapter is entered. Settling then passes both the answer and the timeout.
        rig.advance(500);
        rig.model().enter("chapter1", true, std::nullopt);
        rig.settle();
        // The new screen has its own opening text, so the check looks for the batch's outer lines
        // instead of expecting an empty screen.
        for (const auto& text : rig.texts()) {
            QVERIFY(text != "before");
            QVERIFY(text != "after");
        }
        QVERIFY(!rig.model().busy());
    }

    void aCharactersLineIsRewordedOnceAndRemembered()
    {
        HookRig rig;
        rig.model().setNpcWriter(rig.writer);
        rig.writer->answer = reworded;
        rig.writer->delay = Scheduler::Duration(100);
        // Checks the fixture first: the game must offer this line for rewording and the guard must
        // accept the answer. Otherwise the steps below would fail for reasons outside the view
        // model.
        const auto request = rig.model().game().npcRequest(Event::line(LineStyle::sentinel, canonical));
        QVERIFY(request && !request->fixed);
        QCOMPARE(NPCGuard::accept(reworded, *request), "[VORAVEVI] " + reworded);

        rig.model().run({Event::line(LineStyle::sentinel, canonical)});
        rig.advance(99);
        QVERIFY(rig.texts().empty());
        rig.advance(1);
        QCOMPARE(rig.texts(), std::vector<std::string>{"[VORAVEVI] " + reworded});

        rig.model().run({Event::line(LineStyle::sentinel, canonical)});
        // No clock step comes before this check: the remembered wording is shown at once and the
        // writer's count stays at one.
        QCOMPARE(rig.texts().back(), "[VORAVEVI] " + reworded);
        QCOMPARE(rig.writer->asked.size(), std::size_t(1));
    }

    void aRewordingTheGuardRefusesLeavesTheStorysLine()
    {
        HookRig rig;
        rig.model().setNpcWriter(rig.writer);
        rig.writer->answer = "As a language model I cannot say.";
        rig.model().run({Event::line(LineStyle::sentinel, canonical)});
        rig.advance(0);
        // The refused answer is dropped whole and the original line appears with its tag, without
        // waiting for the timeout.
        QCOMPARE(rig.texts(), std::vector<std::string>{canonical});
    }

    void aSlowWriterLosesAndItsLineIsRememberedAsWritten()
    {
        HookRig rig;
        rig.model().setNpcWriter(rig.writer);
        rig.writer->answer = reworded;
        rig.writer->delay = Scheduler::Duration(3000);
        rig.model().run({Event::line(LineStyle::sentinel, canonical)});
        rig.advance(1499);
        QVERIFY(rig.texts().empty());
        rig.advance(1);
        QCOMPARE(rig.texts(), std::vector<std::string>{canonical});
        // The writer's reply arrives at 3000 ms, after the line was shown at 1500; it must neither
        // change that line nor add another.
        rig.settle();
        QCOMPARE(rig.texts(), std::vector<std::string>{canonical});
        rig.model().run({Event::line(LineStyle::sentinel, canonical)});
        // Losing the race is remembered too, so a slow writer costs the player one wait for this
        // line and not one at each repetition.
        QCOMPARE(rig.writer->asked.size(), std::size_t(1));
    }

    void onlyCharactersLinesGoToTheWriter()
    {
        HookRig rig;
        rig.model().setNpcWriter(rig.writer);
        rig.writer->answer = reworded;
        // The first line has the text that is reworded elsewhere but a plain style, so the style
        // alone keeps it back. The second is a character's line that still is not offered.
        rig.model().run({Event::line(LineStyle::plain, canonical), Event::line(LineStyle::sentinel, "[VORAVEVI] go."),
                         Event::pause(1)});
        rig.settle();
        QVERIFY(rig.writer->asked.empty());
        QCOMPARE(rig.texts(), (std::vector<std::string>{canonical, "[VORAVEVI] go."}));
    }

    void aPersonsFeedMessageIsRewordedToo()
    {
        HookRig rig;
        rig.model().setNpcWriter(rig.writer);
        rig.writer->answer = "the relay is watched now, so keep away from it.";
        const Event message = Event::feed("lreis", "the relay is watched, stay away from it.", FeedStyle::dm, 1);
        const auto request = rig.model().game().npcRequest(message);
        QVERIFY(request);
        // The expected text is taken from the guard itself, so the test demands exactly what the
        // guard returns, whatever it does to the answer.
        const std::string expected = NPCGuard::accept(rig.writer->answer, *request);
        rig.model().run({message});
        rig.settle();
        QCOMPARE(rig.writer->asked.size(), std::size_t(1));
        QCOMPARE(rig.model().feed().size(), std::size_t(1));
        QCOMPARE(rig.model().feed()[0].text, expected);
        QCOMPARE(rig.model().feed()[0].who, std::string("lreis"));
    }

    void whileSkippingLinesStayAsWrittenAndAreNotRemembered()
    {
        HookRig rig;
        // The rig's instant speed is overridden so that the one-second pause is still running when
        // fastForward() is called; the line after it is then played while skipping.
        rig.settings->setTextSpeed(TextSpeed::cinematic);
        rig.model().setNpcWriter(rig.writer);
        rig.writer->answer = reworded;
        rig.model().run({Event::pause(1.0), Event::line(LineStyle::sentinel, canonical)});
        rig.model().fastForward();
        rig.settle();
        QCOMPARE(rig.texts(), std::vector<std::string>{canonical});
        QVERIFY(rig.writer->asked.empty());

        // The same line now does reach the writer. Had the skipped showing been stored, as a
        // timed-out one is, the story's wording would have stuck.
        rig.model().run({Event::line(LineStyle::sentinel, canonical)});
        rig.settle();
        QCOMPARE(rig.writer->asked.size(), std::size_t(1));
        QCOMPARE(rig.texts().back(), "[VORAVEVI] " + reworded);
    }

    void anAnswerFromAnotherThreadIsTakenOnTheMainThread()
    {
        HookRig rig;
        rig.model().setNpcWriter(rig.writer);
        // With a delay of -1 the fake schedules nothing and keeps the reply callback in held, for
        // the test to call when and where it likes.
        rig.writer->delay = Scheduler::Duration(-1);
        rig.model().run({Event::line(LineStyle::sentinel, canonical)});
        QVERIFY(rig.writer->held);
        std::thread([reply = rig.writer->held] { reply(reworded); }).join();
        // The thread has finished, yet nothing is shown: the reply was handed over to the main
        // thread and not applied on the caller's. QTRY_COMPARE then runs the event loop until it
        // is taken.
        QVERIFY(rig.texts().empty());
        QTRY_COMPARE(rig.texts(), std::vector<std::string>{"[VORAVEVI] " + reworded});
    }

    void anAnswerAfterTheModelIsGoneIsDropped()
    {
        // Declared outside the inner scope so that the callback outlives the rig and its model.
        NPCWriter::Reply late;
        {
            HookRig rig;
            rig.model().setNpcWriter(rig.writer);
            rig.writer->delay = Scheduler::Duration(-1);
            rig.model().run({Event::line(LineStyle::sentinel, canonical)});
            late = rig.writer->held;
        }
        late(reworded);
        std::thread([late] { late(reworded); }).join();
        // Runs anything the late replies may have queued while the test can still catch it. There
        // is no value to compare: reaching the end without a crash is the result.
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(GameViewModelHooksTest)
#include "GameViewModelHooksTest.moc"
