// Lines type themselves out a few characters per 16 ms tick at their speaker's pace, with RAVI's
// voice and VORAVEVI's ticks, and progress bars fill over their time. Both finish at once when
// the player presses Return, and a line shows whole at the instant speed.

#include "support/ViewModelRig.h"

#include <QRegularExpression>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// Every text the terminal's last line showed, one per change.
struct Frames {
    // Only changes signalled after construction are recorded, so the tests build this before
    // run(). The lambda keeps this object's address, so a copied or moved Frames would not be the
    // one that gets filled.
    explicit Frames(GameViewModel& model)
    {
        // The signal gives an index and no text, so the text is copied here, at each change,
        // before the next step overwrites it.
        QObject::connect(&model, &GameViewModel::lineChanged, &model,
                         [this, &model](int index) { shown.push_back(model.lines()[std::size_t(index)].text); });
    }
    std::vector<std::string> shown;
};

// The pieces are block characters of three UTF-8 bytes each, which std::string's repeat
// constructor can't repeat. 24 of them make 72 bytes; a count of zero or less gives an empty
// string.
std::string blocks(const char* piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

}  // namespace

// Each test body builds its own rig, so no clock, sound log or setting carries over. Time moves
// only through advance() and settle(), which lets the tests name exact milliseconds.
class GameViewModelTypingTest : public QObject {
    Q_OBJECT

private slots:
    void typingPaceByStyleAndSpeed_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("ms");  // until the batch is done: ticks of 16 ms, then the pause

        const auto add = [](const char* name, LineStyle style, TextSpeed speed, int length, int ticks, int pause) {
            // The enums travel as int columns and are cast back in the test. For the first row the
            // end is 12 × 16 + 280 = 472 ms.
            QTest::newRow(name) << int(style) << int(speed) << length << ticks << ticks * 16 + pause;
        };
        add("ravi cinematic: 1 a tick", LineStyle::ravi, TextSpeed::cinematic, 12, 12, 280);
        add("ravi fast: 2 a tick", LineStyle::ravi, TextSpeed::fast, 12, 6, 98);
        add("sentinel cinematic", LineStyle::sentinel, TextSpeed::cinematic, 5, 5, 280);
        add("dm cinematic: 1 a tick", LineStyle::dm, TextSpeed::cinematic, 4, 4, 280);
        // A last step that is only partly filled still takes a whole tick: 9 characters at 4 a
        // tick show 4, 8, then 9.
        add("dm fast: 4 a tick", LineStyle::dm, TextSpeed::fast, 9, 3, 98);
        add("big cinematic: 2 a tick", LineStyle::big, TextSpeed::cinematic, 9, 5, 0);
        add("huge cinematic: 1 a tick", LineStyle::huge, TextSpeed::cinematic, 3, 3, 0);
        add("plain cinematic: 40 a tick", LineStyle::plain, TextSpeed::cinematic, 100, 3, 0);
        add("file fast: 160 a tick", LineStyle::file, TextSpeed::fast, 400, 3, 0);
        // With no characters there is no typing step and no lineChanged, yet the batch still holds
        // for the pause.
        add("empty ravi line: only the pause", LineStyle::ravi, TextSpeed::cinematic, 0, 0, 280);
    }

    void typingPaceByStyleAndSpeed()
    {
        QFETCH(int, style);
        QFETCH(int, speed);
        QFETCH(int, length);
        QFETCH(int, ticks);
        QFETCH(int, ms);

        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed(speed));
        auto& model = rig.model();
        Frames frames(model);
        const std::string text(std::size_t(length), 'x');
        model.run({Event::line(LineStyle(style), text)});

        // The line is in the list as soon as run() returns, before the clock has moved.
        QCOMPARE(model.lines().size(), std::size_t(1));
        // Stopping 1 ms short and then adding it pins the end from both sides. Rows without a
        // pause stay busy for a full tick after their last character: 3 steps at 0, 16 and 32 ms
        // end at 48.
        rig.advance(ms - 1);
        QVERIFY(model.busy());
        rig.advance(1);
        QVERIFY(!model.busy());
        // One change per typing step; adding the line itself emits no lineChanged, or the count
        // would be one higher.
        QCOMPARE(int(frames.shown.size()), ticks);
        QCOMPARE(model.lines().back().text, text);
    }

    void aPlainLineGrowsByWholeSteps()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        Frames frames(model);
        const std::string text(100, 'p');
        model.run({Event::line(LineStyle::plain, text)});
        rig.settle();
        // The first recorded frame already holds 40 characters, and the last step takes the
        // remaining 20.
        QCOMPARE(frames.shown, (std::vector<std::string>{text.substr(0, 40), text.substr(0, 80), text}));
        QVERIFY(rig.sound->plays.empty());
    }

    void charactersAreGraphemesNotBytes()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        Frames frames(model);
        // The flag is two code points in eight bytes, and the last letter is an e with a separate
        // combining accent. Cutting by byte or code point would show broken halves and give more
        // than four frames.
        model.run({Event::line(LineStyle::ravi, "añ🇧🇷e\u0301")});
        rig.settle();
        QCOMPARE(frames.shown,
                 (std::vector<std::string>{"a", "añ", "añ🇧🇷", "añ🇧🇷e\u0301"}));
    }

    void raviSpeaksEverySixthCharacter()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.run({Event::line(LineStyle::ravi, "abcdefghijkl")});
        rig.settle();
        const auto voices = rig.sound->of(Sfx::voice);
        QCOMPARE(voices.size(), std::size_t(2));
        QCOMPARE(voices[0].variant, std::optional<int>(1));
        // The first character appears at 0 ms, so the sixth falls on the fifth tick after it, at
        // 80 ms, and the twelfth at 176 ms.
        QCOMPARE(voices[0].at.count(), 5 * 16);
        QCOMPARE(voices[1].variant, std::optional<int>(2));
        QCOMPARE(voices[1].at.count(), 11 * 16);
        QCOMPARE(rig.sound->effects(), (std::vector<Sfx>{Sfx::voice, Sfx::voice}));
    }

    void voraveviTicksWhenASixthCharacterIsPassed()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::fast);
        auto& model = rig.model();
        Frames frames(model);
        model.run({Event::line(LineStyle::sentinel, "abcdefghijkl")});
        rig.settle();
        // Steps of two: ticks at 6 and 12 shown, not at 8 or 10.
        const auto ticks = rig.sound->of(Sfx::tick);
        QCOMPARE(ticks.size(), std::size_t(2));
        // Two characters show at 0 ms, four at 16 and six at 32, hence 2 × 16; twelve are reached
        // at 80 ms.
        QCOMPARE(ticks[0].at.count(), 2 * 16);
        QCOMPARE(ticks[1].at.count(), 5 * 16);
        QCOMPARE(frames.shown.size(), std::size_t(6));
    }

    void instantSpeedShowsLinesWholeButStillAnnouncesThem()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        Frames frames(model);
        model.run({Event::line(LineStyle::ravi, "Hello there."), Event::line(LineStyle::plain, "ok")});
        // No time is advanced here: the whole batch has to finish inside run().
        QVERIFY(!model.busy());
        QCOMPARE(rig.texts(), (std::vector<std::string>{"Hello there.", "ok"}));
        QVERIFY(frames.shown.empty());
        QVERIFY(rig.sound->plays.empty());
        // Only RAVI's line is spoken, with the speaker's name in front; the plain line stays
        // silent.
        QCOMPARE(rig.announcer->spoken, QStringList{"RAVI: Hello there."});
    }

    void returnFinishesTheLineAtItsNextStepAndTheRestWhole()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        Frames frames(model);
        const std::string first(30, 'a');
        model.run({Event::line(LineStyle::ravi, first), Event::pause(2.0), Event::line(LineStyle::sentinel, "after")});
        rig.advance(5 * 16);
        // Steps at 0, 16, 32, 48, 64 and 80 ms have shown six characters, so one voice has already
        // played.
        QCOMPARE(frames.shown.back(), first.substr(0, 6));
        const auto voicesBefore = rig.sound->of(Sfx::voice).size();

        QVERIFY(model.fastForward());
        // The request takes effect at the next tick, when the remaining 24 characters arrive
        // together. The voices due at characters 12, 18, 24 and 30 are skipped.
        rig.advance(16);
        QCOMPARE(model.lines().front().text, first);
        QCOMPARE(rig.sound->of(Sfx::voice).size(), voicesBefore);
        // No pause after the line, none for the pause event, and the next line whole.
        rig.advance(16);
        QVERIFY(!model.busy());
        QCOMPARE(rig.texts(), (std::vector<std::string>{first, "after"}));
        QVERIFY(rig.sound->of(Sfx::tick).empty());
        // With nothing left running, there is nothing to finish and the call reports false.
        QVERIFY(!model.fastForward());
    }

    void progressBarsFillOverTheirTime_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("ms");  // when the bar is full: the first 45 ms step at or past its duration
        // 1000 ms lies between 22 and 23 steps, so the bar fills at 23 × 45 = 1035. Likewise 500
        // ms gives 12 steps, 150 gives 4 and 50 gives 2.
        QTest::newRow("cinematic 1 s") << int(TextSpeed::cinematic) << 1.0 << 1035;
        QTest::newRow("fast 1 s takes half") << int(TextSpeed::fast) << 1.0 << 540;
        QTest::newRow("instant 1 s takes 0.15") << int(TextSpeed::instant) << 1.0 << 180;
        QTest::newRow("no time still runs 0.05 s") << int(TextSpeed::cinematic) << 0.0 << 90;
    }

    void progressBarsFillOverTheirTime()
    {
        QFETCH(int, speed);
        QFETCH(double, seconds);
        QFETCH(int, ms);

        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed(speed));
        auto& model = rig.model();
        Frames frames(model);
        model.run({Event::progress("scan", seconds)});
        // run() draws the empty bar at once, so front() is valid before any advance. The label is
        // padded to ten characters, then a space precedes the bracket.
        QVERIFY(frames.shown.front().starts_with("scan       [" + blocks("░", 24) + "]   0%  0x"));
        rig.advance(ms - 1);
        QVERIFY(rig.sound->of(Sfx::done).empty());
        rig.advance(1);
        QCOMPARE(rig.sound->of(Sfx::done).size(), std::size_t(1));
        QVERIFY(!model.busy());
        // The extra frame is the empty one at 0 ms: a bar full at 90 ms shows three.
        QCOMPARE(int(frames.shown.size()), ms / 45 + 1);
        // The first and the full frame tick too, and the sound log keeps each request with the gap
        // it carries.
        QCOMPARE(rig.sound->of(Sfx::tick).size(), frames.shown.size());
        for (const auto& tick : rig.sound->of(Sfx::tick)) QCOMPARE(tick.minGap, 0.09);
    }

    void aFullBarShowsItsLabelBlocksPercentAndCounter_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short label padded") << "scan" << "scan      ";
        QTest::newRow("long label cut") << "downloading" << "downloadin";
        QTest::newRow("exactly ten") << "0123456789" << "0123456789";
        // Four units leave six spaces of padding; counting UTF-8 bytes would leave only four.
        QTest::newRow("counted in UTF-16 units") << "ação" << "ação      ";
        // The emoji takes units ten and eleven, so the cut at ten would halve it. It is dropped
        // whole and a space fills the column.
        QTest::newRow("a pair is never split") << "123456789😀x" << "123456789 ";
    }

    void aFullBarShowsItsLabelBlocksPercentAndCounter()
    {
        QFETCH(QString, label);
        QFETCH(QString, shown);

        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();
        model.run({Event::progress(label.toStdString(), 0.1)});
        rig.settle();
        const QString bar = QString::fromStdString(model.lines().back().text);
        // The label is escaped so it matches literally. The counter's value isn't fixed, only its
        // form of eight uppercase hex digits.
        const QRegularExpression full("^" + QRegularExpression::escape(shown) + " \\[█{24}\\] 100%  0x[0-9A-F]{8}$");
        QVERIFY2(full.match(bar).hasMatch(), qPrintable(bar));
        QCOMPARE(model.lines().back().style, LineStyle::hl);
    }

    void returnFillsARunningBarAtItsNextStep()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        Frames frames(model);
        model.run({Event::progress("copy", 10.0), Event::line(LineStyle::plain, "next")});
        rig.advance(90);
        const auto ticks = rig.sound->of(Sfx::tick).size();
        // Steps at 0, 45 and 90 ms.
        QCOMPARE(ticks, std::size_t(3));
        model.fastForward();
        rig.advance(45);
        QVERIFY(frames.shown.back().starts_with("copy       [" + blocks("█", 24) + "] 100%"));
        // The forced fill makes no tick, but the bar still ends with its done sound and
        // announcement. The following line then shows whole within the same advance.
        QCOMPARE(rig.sound->of(Sfx::tick).size(), ticks);
        QCOMPARE(rig.sound->of(Sfx::done).size(), std::size_t(1));
        QCOMPARE(rig.announcer->spoken, QStringList{"copy done"});
        QVERIFY(!model.busy());
        QCOMPARE(rig.texts().back(), std::string("next"));
    }

    void aSupersededLineStopsWhereItStood()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.run({Event::line(LineStyle::ravi, "abcdefghijkl"), Event::line(LineStyle::plain, "never")});
        rig.advance(3 * 16);
        // Four characters are showing and the second line is still queued, so the new chapter
        // interrupts a batch in mid-line.
        model.enter("chapter3", true, std::nullopt);
        rig.settle();
        // The old line went with the old screen, and nothing of the old batch reaches the new one.
        for (const auto& text : rig.texts()) {
            // The prefix catches both the half-typed stub and a line that went on growing during
            // settle().
            QVERIFY(!text.starts_with("abc"));
            QVERIFY(text != "never");
        }
        QVERIFY(!model.busy());
    }
};

// Q_OBJECT in a .cpp needs the .moc include below, after the class; without it the meta-object is
// undefined at link time.
QTEST_MAIN(GameViewModelTypingTest)
#include "GameViewModelTypingTest.moc"
