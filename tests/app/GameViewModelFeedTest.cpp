// The side feed's messages arrive after their delays and only on the screen that sent them;
// lines and desktop changes are spoken to a listening screen reader; glitch pulses flare and
// calm, the first to end calming the screen.

#include "engine/Game.h"
#include "support/ViewModelRig.h"

#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. Every test builds its own rig, so no feed, sound or timer carries over,
// and time moves by explicit steps that can stop one millisecond short of a deadline.
class GameViewModelFeedTest : public QObject {
    Q_OBJECT

private slots:
    void eachMessageArrivesAfterItsOwnDelay()
    {
        // Each message sleeps its own delay, then is appended: the order is that of the delays,
        // not of the events; one posted by a later command keeps its own delay as well.
        ViewModelRig rig;
        auto& model = rig.model();
        std::vector<Transition> eased;
        // The transition is read inside the signal handler because the model exposes just the
        // current one; read after the test, it would not show what each append carried.
        connect(&model, &GameViewModel::feedAppended, &model, [&] { eased.push_back(model.transition()); });
        // The game clock becomes the message's time stamp: 61 is one hour of 60 and 1 left over,
        // hence "01:01" below.
        model.game().clock = 61;
        model.run({Event::feed("venn", "later", FeedStyle::venn, 2.0), Event::feed("lab", "sooner", FeedStyle::normal, 1.0)});
        // No time has passed since the first batch, so the delays share one starting point and the
        // arrivals fall at 1000, 2000 and 2500 ms.
        model.run({Event::feed("lab", "last", FeedStyle::normal, 2.5)});
        // Messages on their way do not hold the prompt: the model is free although three are still
        // due.
        QVERIFY(!model.busy());
        QVERIFY(model.feed().empty());

        rig.advance(999);
        QVERIFY(model.feed().empty());
        rig.advance(1);
        QCOMPARE(model.feed().size(), std::size_t(1));
        QCOMPARE(rig.sound->effects(), std::vector<Sfx>{Sfx::tick});
        rig.advance(1000);
        QCOMPARE(model.feed().size(), std::size_t(2));
        // The style picks the sound: the normal message ticked, the venn one pings.
        QCOMPARE(rig.sound->effects(), (std::vector<Sfx>{Sfx::tick, Sfx::ping}));
        rig.advance(500);
        QCOMPARE(model.feed().size(), std::size_t(3));

        const FeedItem& first = model.feed()[0];
        QCOMPARE(first.text, std::string("sooner"));
        QCOMPARE(first.who, std::string("lab"));
        QCOMPARE(first.time, std::string("01:01"));
        QCOMPARE(model.feed()[1].text, std::string("later"));
        QCOMPARE(model.feed()[2].text, std::string("last"));
        QVERIFY(first.id != model.feed()[1].id);
        QCOMPARE(eased, (std::vector<Transition>(3, Transition::easeOut(0.4))));
    }

    void aMessageOutlivesLaterCommandsButNotTheScreen()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();

        model.run({Event::feed("marina", "still coming", FeedStyle::dm, 3.0)});
        // The second command runs one second into the 3 s delay. The remaining 2000 ms complete
        // it, so the command neither cancels nor restarts the wait.
        rig.advance(1000);
        model.run({Event::line(LineStyle::plain, "another command")});
        rig.advance(2000);
        QCOMPARE(model.feed().size(), std::size_t(1));

        model.run({Event::feed("marina", "never shown", FeedStyle::dm, 3.0)});
        rig.advance(1000);
        // Entering the chapter again must both empty the feed of the message already shown and
        // drop the one still waiting; settling then gives the dropped one every chance to appear.
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        QVERIFY(model.feed().empty());
    }

    void linesAreSpokenWithTheirSpeaker_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");  // empty: nothing
        QTest::newRow("ravi") << int(LineStyle::ravi) << "words" << "RAVI: words";
        // The tag in the text gives way to the spoken label, so the reader hears "RAVI: words" and
        // not the name twice.
        QTest::newRow("ravi, tagged") << int(LineStyle::ravi) << "[RAVI] words" << "RAVI: words";
        QTest::newRow("sentinel") << int(LineStyle::sentinel) << "words" << "VORAVEVI: words";
        QTest::newRow("dm") << int(LineStyle::dm) << "words" << "Message: words";
        // A direct message shows its own tag; the reader hears the label once.
        QTest::newRow("dm, tagged") << int(LineStyle::dm) << "[DM] marina.vidal: words" << "Message: marina.vidal: words";
        // These two styles are spoken without a label, unlike the silent styles below, which
        // produce no announcement at all.
        QTest::newRow("big, bare") << int(LineStyle::big) << "words" << "words";
        QTest::newRow("huge, bare") << int(LineStyle::huge) << "words" << "words";
        QTest::newRow("plain, silent") << int(LineStyle::plain) << "words" << "";
        QTest::newRow("sys, silent") << int(LineStyle::sys) << "words" << "";
        QTest::newRow("cmd, silent") << int(LineStyle::cmd) << "words" << "";
    }

    void linesAreSpokenWithTheirSpeaker()
    {
        QFETCH(int, style);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        model.run({Event::line(LineStyle(style), text.toStdString())});
        // An empty expectation means an empty list, not a list holding one empty string. At
        // instant speed the line is spoken within run(), so the clock need not move.
        QCOMPARE(rig.announcer->spoken, spoken.isEmpty() ? QStringList{} : QStringList{spoken});
    }

    void nothingIsSpokenUnlessWantedAndListenedTo()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        // Two conditions are tested one at a time: first the setting is off, then the setting is
        // on but no reader is running. Either one alone must silence both the line and the
        // progress event.
        rig.settings->setAnnounce(false);
        model.run({Event::line(LineStyle::ravi, "a"), Event::progress("p", 0)});
        rig.settings->setAnnounce(true);
        rig.announcer->running = false;
        model.run({Event::line(LineStyle::ravi, "b"), Event::progress("p", 0)});
        rig.settle();
        QVERIFY(rig.announcer->spoken.isEmpty());
    }

    void desktopChangesSoundWithoutADesktopButStayUnspoken_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("sfx");  // -1: none
        QTest::addColumn<double>("minGap");
        QTest::newRow("opened") << int(DesktopChange::Kind::opened) << int(Sfx::tick) << 0.05;
        QTest::newRow("closed") << int(DesktopChange::Kind::closed) << int(Sfx::tick) << 0.05;
        QTest::newRow("focused") << int(DesktopChange::Kind::focused) << -1 << 0.0;
        QTest::newRow("vision") << int(DesktopChange::Kind::vision) << int(Sfx::stageUp) << 0.0;
        QTest::newRow("away") << int(DesktopChange::Kind::away) << -1 << 0.0;
    }

    void desktopChangesSoundWithoutADesktopButStayUnspoken()
    {
        QFETCH(int, kind);
        QFETCH(int, sfx);
        QFETCH(double, minGap);
        // The row's kind is used as an index into this list, so the entries must stay in the order
        // of the DesktopChange::Kind values.
        const std::vector<DesktopChange> changes{DesktopChange::opened("mail"), DesktopChange::closed("mail"),
                                                 DesktopChange::focused("ravi", "mail"), DesktopChange::vision(2),
                                                 DesktopChange::away(true)};
        ViewModelRig rig;
        auto& model = rig.model();
        model.run({Event::desktop(changes[std::size_t(kind)])});
        QVERIFY(rig.announcer->spoken.isEmpty());
        if (sfx < 0) {
            QVERIFY(rig.sound->plays.empty());
        } else {
            // This check comes before plays[0] is read: a failed QCOMPARE leaves the test, so the
            // index is not reached with an empty list.
            QCOMPARE(rig.sound->effects(), std::vector<Sfx>{Sfx(sfx)});
            QCOMPARE(rig.sound->plays[0].minGap, minGap);
        }
    }

    void desktopChangesAreSpokenOnceTheDesktopCanBeSeen()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.enter("desk", true, std::nullopt);
        rig.settle();
        QVERIFY(model.game().desktopView());
        // Entering the chapter may have spoken its own lines; they are cleared so that the lists
        // below hold just the desktop changes.
        rig.announcer->spoken.clear();
        const std::vector<Event> changes{
            Event::desktop(DesktopChange::opened("mail")),   Event::desktop(DesktopChange::closed("notes")),
            Event::desktop(DesktopChange::focused("vera", "mail")), Event::desktop(DesktopChange::vision(2)),
            Event::desktop(DesktopChange::away(true)),       Event::desktop(DesktopChange::away(false))};

        // Vision 0: static only, nothing to tell.
        model.game().desk->vision = 0;
        model.run(changes);
        QVERIFY(rig.announcer->spoken.isEmpty());

        model.game().desk->vision = 1;
        model.run(changes);
        // Six changes give six phrases in order. "mail" and "vera" are spoken by their display
        // names, "notes" as its bare id, and a focus change names the window but not the person.
        QCOMPARE(rig.announcer->spoken, (QStringList{"opened Mail", "closed notes", "front Mail", "vision 2",
                                                     "Vera away", "Vera back"}));
    }

    void overlappingPulsesCalmWhenTheFirstEnds()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        QSignalSpy changes(&model, &GameViewModel::glitchChanged);
        // The first pulse runs from 0 to 1000 ms and the second from 500 to 1500 ms, so they
        // overlap for half a second.
        model.run({Event::glitch(1.0), Event::pause(0.5), Event::glitch(1.0)});
        rig.advance(999);
        QCOMPARE(model.glitch(), 1.0);
        rig.advance(1);
        QCOMPARE(model.glitch(), 0.0);
        rig.advance(500);
        QCOMPARE(model.glitch(), 0.0);
        // One change up and one down: the second pulse raises no signal while the level is already
        // 1, and its own end finds the level already 0.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(rig.clock->pending(), 0);
    }
};

// The Q_OBJECT class lives in a .cpp file, so its moc output has to be included after the class,
// or the test would not link.
QTEST_MAIN(GameViewModelFeedTest)
#include "GameViewModelFeedTest.moc"
