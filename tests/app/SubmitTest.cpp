// A typed line either stays with the program (clear, menu, settings, update, set) or goes to the
// engine, which costs game time, is saved and played. The arrow keys walk the chapter's lines and
// Tab completes verbs and their arguments.

#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "model/LineLimit.h"
#include "progress/SaveGame.h"

#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// A model on the first fixture chapter, its opening played out.
GameViewModel& started(ViewModelRig& rig)
{
    GameViewModel& model = rig.model();
    model.enter("chapter1", true, std::nullopt);
    // The opening is played to its end here, so line counts that a test takes afterwards move only
    // through what the test itself does.
    rig.settle();
    return model;
}

// Looks for the piece anywhere inside a line, so a prompt in front of it does not matter. An empty
// transcript gives false.
bool contains(const std::vector<std::string>& texts, const std::string& piece)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(piece) != std::string::npos; });
}

}  // namespace

class SubmitTest : public QObject {
    Q_OBJECT

private slots:
    void programWordsNeverReachTheEngine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("lines");  // lines in the terminal afterwards; -1: more than before
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("started");
        // Zero lines means that not even an echo of the word is left behind. The other rows only
        // ask for growth, since the length of their answers is not the point.
        QTest::newRow("clear") << "clear" << 0 << false << true;
        QTest::newRow("CLEAR in capitals") << "CLEAR" << 0 << false << true;
        QTest::newRow("settings") << "Settings" << -1 << true << true;
        QTest::newRow("prefs") << "prefs" << -1 << true << true;
        // Leaving turns started off, which sets the two leaving words apart from the rest; either
        // one works, whatever language the test runs in.
        QTest::newRow("exit leaves") << "Exit" << -1 << false << false;
        QTest::newRow("sair leaves") << "sair" << -1 << false << false;
        QTest::newRow("update: no updater here") << "update" << -1 << false << true;
        QTest::newRow("set lists the options") << "set" << -1 << false << true;
    }

    // The size of the engine's log is the witness: a word handed to the engine would add an entry,
    // and none of these may.
    void programWordsNeverReachTheEngine()
    {
        QFETCH(QString, line);
        QFETCH(int, lines);
        QFETCH(bool, settings);
        QFETCH(bool, started);
        ViewModelRig rig;
        // The fetched bool named started hides the free function of that name in this scope, so
        // the call goes through the static member started_.
        GameViewModel& model = started_(rig);
        const auto log = model.game().log.size();
        const auto before = model.lines().size();
        model.submit(line.toStdString());
        rig.settle();
        QCOMPARE(model.game().log.size(), log);
        if (lines >= 0) QCOMPARE(int(model.lines().size()), lines);
        else QVERIFY(model.lines().size() > before);
        QCOMPARE(model.showingSettings(), settings);
        QCOMPARE(model.started(), started);
        // The enter sound belongs to lines that reach the engine, so a program word must leave
        // none recorded.
        QVERIFY(!rig.sound->of(Sfx::enter).size());
    }

    // Upgrade is accepted as another word for update. The expected text is looked up by its key,
    // so the test does not depend on the wording, and it is read straight after submit because the
    // answer needs no playing out.
    void updateWithoutAnUpdaterSaysSo()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        model.submit("upgrade");
        QCOMPARE(model.lines().back().text, model.settings().strings().t("ui.update.unavailable"));
        QCOMPARE(model.lines().back().style, LineStyle::sys);
    }

    // Both set and sysctl change a setting, and the verb is matched in capitals too. The new value
    // can be read as soon as submit returns.
    void setChangesASettingAsTyped()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        model.submit("SYSCTL hints off");
        QCOMPARE(model.settings().hints(), false);
        model.submit("set hints on");
        QCOMPARE(model.settings().hints(), true);
    }

    // A bare clear is the program's, but with words after it the whole line is the engine's. Had
    // it been taken for clear, the transcript would be empty and the echo could not be found.
    void aWordWithMoreAfterItGoesToTheEngine()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        model.submit("clear the screen");
        QVERIFY(contains(rig.texts(), "clear the screen"));
        QCOMPARE(rig.sound->of(Sfx::enter).size(), std::size_t(1));
    }

    void engineLineIsEchoedSavedAndPlayed()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        // Blanks and the tab around the word are trimmed before it is used: the echo reads prompt,
        // one blank, help, and the save keeps just help.
        model.setInput("  help\t");
        model.submit();
        QCOMPARE(model.input(), std::string());
        QVERIFY(contains(rig.texts(), model.game().prompt() + " help"));
        // The answer is still playing out when submit returns. Busy turns false only once the rig
        // has let it finish.
        QVERIFY(model.busy());
        rig.settle();
        QVERIFY(!model.busy());
        QVERIFY(model.canContinue("chapter1"));
        QCOMPARE(model.saves().at("chapter1").commands.back(), std::string("help"));
    }

    // A pasted wall of text is refused before the engine logs it: a save must stay readable.
    void anOverLongLineIsRefusedAndNeverLogged()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        const auto logged = model.game().log.size();
        // The verb and its blank take 5 characters, so filling up with maxLineLength - 5 gives a
        // line of exactly the limit. One more x is the shortest line that must be refused.
        const std::string longest = "talk " + std::string(maxLineLength - 5, 'x');
        model.submit(longest + "x");
        QCOMPARE(model.game().log.size(), logged);
        QCOMPARE(model.lines().back().style, LineStyle::sys);
        QCOMPARE(model.lines().back().text, model.settings().strings().t("input.tooLong", {std::to_string(maxLineLength)}));
        // The refused line holds this text as its beginning, so an echo of it would be caught
        // here.
        QVERIFY(!contains(rig.texts(), longest));
        QCOMPARE(rig.sound->of(Sfx::enter).size(), std::size_t(0));
        // The longest line goes through; characters are counted, not bytes.
        model.submit(longest);
        rig.settle();
        // Each accented letter is one character but two bytes. With a limit of 100, say, the line
        // would have 5 + 95 = 100 characters in 5 + 190 = 195 bytes, so a count of bytes would
        // wrongly refuse it.
        std::string accented = "talk ";
        while (accented.size() < 5 + 2 * (maxLineLength - 5)) accented += "\u00e9";
        model.submit(accented);
        rig.settle();
        // Two more entries than at the start: the two lines at the limit were logged, the refused
        // one was not.
        QCOMPARE(model.game().log.size(), logged + 2);
        QCOMPARE(model.game().log.back().size(), 5 + 2 * (maxLineLength - 5));
    }

    void returnWhileBusyFastForwardsAndKeepsTheLine()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        model.submit("help");
        QVERIFY(model.busy());
        // Counted after the echo of help, so the check at the end looks only at what is printed
        // from here on. That includes the rest of the help answer, which must not contain look in
        // this chapter.
        const auto count = model.lines().size();
        model.setInput("look");
        model.submit();
        QCOMPARE(model.input(), std::string("look"));
        rig.settle();
        const auto texts = rig.texts();
        QVERIFY(!contains(std::vector<std::string>(texts.begin() + long(count), texts.end()), "look"));
    }

    void blankAndUnstartedLinesAreDropped()
    {
        ViewModelRig rig;
        GameViewModel& model = rig.model();
        model.setInput("help");
        model.submit();
        QCOMPARE(model.input(), std::string("help"));  // nothing started yet
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        const auto count = model.lines().size();
        model.setInput("   ");
        model.submit();
        // A blank line is emptied from the input but prints nothing. That differs from a line sent
        // before the start, which stays in the input.
        QCOMPARE(model.input(), std::string());
        QCOMPARE(model.lines().size(), count);
        // Covers both dropped lines: neither the blanks nor the help typed before the chapter
        // began may come back from the history.
        model.historyUp();
        QCOMPARE(model.input(), std::string());  // nothing was kept
    }

    void historyWalksBothWays()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        for (const char* line : {"one", "two", "three"}) {
            model.submit(std::string(line));
            rig.settle();
        }
        std::vector<std::string> seen;
        // Four steps up over three lines: the last one finds nothing older and stays on the oldest
        // line.
        for (int i = 0; i < 4; ++i) {
            model.historyUp();
            seen.push_back(model.input());
        }
        QCOMPARE(seen, (std::vector<std::string>{"three", "two", "one", "one"}));
        // From one, a step down gives two, the next gives three, and the one after that passes the
        // newest line and empties the input. A further step leaves it empty.
        model.historyDown();
        QCOMPARE(model.input(), std::string("two"));
        model.historyDown();
        model.historyDown();
        QCOMPARE(model.input(), std::string());
        model.historyDown();
        QCOMPARE(model.input(), std::string());
    }

    void completion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("listed");
        // Only one verb begins with rea, so it is filled in with a blank after it, ready for an
        // argument. Two letters fit several verbs and leave the input as it was.
        QTest::newRow("one verb fills with a blank") << "rea" << "read " << false;
        QTest::newRow("a finished verb again") << "read " << "read " << false;
        QTest::newRow("several are listed") << "re" << "re" << true;
        QTest::newRow("empty lists every verb") << "" << "" << true;
        QTest::newRow("case-sensitive") << "Rea" << "Rea" << false;
    }

    void completion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, listed);
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        const auto count = model.lines().size();
        model.setInput(typed.toStdString());
        model.complete();
        QCOMPARE(QString::fromStdString(model.input()), after);
        // However many verbs fit, they are listed together in one line. When nothing is listed the
        // transcript must not grow at all.
        QCOMPARE(model.lines().size(), count + (listed ? 1 : 0));
        if (listed) {
            QCOMPARE(model.lines().back().style, LineStyle::sys);
            QVERIFY(model.lines().back().text.find("   ") != std::string::npos);
        }
    }

    // click and type take a window as their first word and free words after it: Tab completes the
    // window, and past it completes nothing (chapter 2 in English, at Marina's laptop).
    void clickAndTypeCompleteOnlyTheirWindow()
    {
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        GameViewModel& model = rig.model();
        model.enter("chapter2", true, std::nullopt);
        rig.settle();
        Game& game = model.game();
        // Sets the game's state by hand instead of playing up to it: the player is on the
        // desktop's own machine, owns it, and has two windows open.
        game.current = game.desktop()->host;
        game.nodes.at(game.current).owned = true;
        game.desk->vision = 3;
        game.desk->open = {"mail", "vault"};
        // In each of these the window is already given, as a name or as 2, so the m after it is
        // free text. Completing it would turn it into mail.
        for (const char* typed : {"type vault m", "click vault m", "TYPE vault m", "type vault mail m", "click 2 m"}) {
            model.setInput(typed);
            model.complete();
            QCOMPARE(model.input(), std::string(typed));
        }
        model.setInput("type ma");
        model.complete();
        QCOMPARE(model.input(), std::string("type mail"));
        // The password is not one of the two windows opened above, so the candidates for click
        // reach beyond those.
        model.setInput("click pass");
        model.complete();
        QCOMPARE(model.input(), std::string("click password"));
    }

    void onlySetCompletesOptionKeys()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        model.setInput("set spe");
        model.complete();
        QCOMPARE(QString::fromStdString(model.input()), QString("set speed"));
        // Submit takes sysctl as it takes set, but Tab completes option keys after set alone.
        model.setInput("sysctl spe");
        model.complete();
        QCOMPARE(model.input(), std::string("sysctl spe"));
    }

    void tapOnTheCurrentNodeSendsNothing()
    {
        ViewModelRig rig;
        GameViewModel& model = started_(rig);
        const auto count = model.lines().size();
        model.tapNode(model.game().current);
        QCOMPARE(model.lines().size(), count);
        // The name need not be a real node. The tap is turned into a typed link command, and its
        // echo is all that is checked.
        model.tapNode("elsewhere");
        QVERIFY(contains(rig.texts(), model.game().prompt() + " link elsewhere"));
    }

private:
    static GameViewModel& started_(ViewModelRig& rig) { return started(rig); }
};

QTEST_MAIN(SubmitTest)
#include "SubmitTest.moc"
