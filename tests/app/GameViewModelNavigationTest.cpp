// Moving between chapters and screens: opening and switching chapters after their moment, the
// retry from the checkpoint, leaving for the title screen, the language switch on the title
// screen and mid-game, the listings, and what closes a batch: new achievements and the credits.
// Every delayed move gives way to anything newer that replaced the screen in the meantime.

#include "engine/Game.h"
#include "progress/Achievements.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "support/ViewModelRig.h"

#include <QtTest>

#include <algorithm>
#include <filesystem>

using namespace halvane;
using namespace halvane::testing;

namespace fs = std::filesystem;

namespace {

// Two chapters in both languages; the first leads to the second, both have endings to choose.
fs::path chapters()
{
    return fs::path(HALVANE_FIXTURES_DIR) / "navigation";
}

// Being present in the map is what marks a chapter as completed, so a default result is enough to
// unlock the chapter that follows.
Campaign completing(std::initializer_list<const char*> ids)
{
    Campaign campaign;
    for (const char* id : ids) campaign.completed[id] = ChapterResult{};
    return campaign;
}

// The chapter on screen, its opening played.
GameViewModel& playing(ViewModelRig& rig, const std::string& chapter)
{
    auto& model = rig.model();
    model.enter(chapter, true, std::nullopt);
    // Plays the opening to its end, so that a later look at the last line sees what the test
    // caused. The returned reference belongs to the rig and must not outlive it.
    rig.settle();
    return model;
}

bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Returns the last n texts in their order. The count is capped at the size, so asking for 4 of 3
// texts gives all 3 instead of starting before the beginning.
std::vector<std::string> lastOf(const std::vector<std::string>& texts, std::size_t n)
{
    return {texts.end() - std::ptrdiff_t(std::min(n, texts.size())), texts.end()};
}

// The transition the last change of `started` carried.
struct StartedWatch {
    // The handler writes through this object's address, so a watch must not be copied or moved
    // once connected. The model is the connection's context, so the connection ends with the
    // model.
    explicit StartedWatch(GameViewModel& model)
    {
        QObject::connect(&model, &GameViewModel::startedChanged, &model, [this, &model] { seen = model.transition(); });
    }
    // Stays empty until the signal comes, which keeps "never changed" apart from "changed without
    // a transition".
    std::optional<Transition> seen;
};

}  // namespace

// Tests that need a campaign or save on disk write it before they first ask the rig for its model.
// Several then keep the address of the current Game: the same address afterwards means that the
// game was left alone, whatever the screen shows.
class GameViewModelNavigationTest : public QObject {
    Q_OBJECT

private slots:
    void openingAChapterThatCannotBeOpenedOnlySaysWhy_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("style");
        // With no campaign written, chapter 1 is not completed and chapter 2 stays locked. The
        // number and the id must lead to the same answer.
        QTest::newRow("locked by number") << "2" << "locked 2" << int(LineStyle::sys);
        QTest::newRow("locked by id") << "chapter2" << "locked 2" << int(LineStyle::sys);
        QTest::newRow("in play") << "1" << "already in 1" << int(LineStyle::sys);
        QTest::newRow("in play, by id in capitals") << "CHAPTER1" << "already in 1" << int(LineStyle::sys);
        // Ids match whatever their case, as the row above shows, but an unknown name is repeated
        // as the player typed it, and as an error.
        QTest::newRow("no such chapter, words as typed") << "The Vault" << "unknown The Vault" << int(LineStyle::err);
        QTest::newRow("no such number") << "7" << "unknown 7" << int(LineStyle::err);
    }

    void openingAChapterThatCannotBeOpenedOnlySaysWhy()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(int, style);
        ViewModelRig rig(chapters());
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = playing(rig, "chapter1");
        const Game* before = &model.game();
        // Drops the sounds of the opening, so that the last check speaks for the refused command
        // alone.
        rig.sound->plays.clear();

        model.run({Event::openChapter(typed.toStdString())});
        rig.settle();
        QCOMPARE(QString::fromStdString(model.lines().back().text), answer);
        QCOMPARE(model.lines().back().style, LineStyle(style));
        QVERIFY(&model.game() == before);
        QVERIFY(rig.sound->of(Sfx::stageUp).empty());
    }

    void goingToAChapterOpensItAfterAMoment_data()
    {
        QTest::addColumn<bool>("reduceEffects");
        QTest::addColumn<int>("wait");
        QTest::newRow("effects") << false << 1000;
        QTest::newRow("reduced effects") << true << 400;
    }

    void goingToAChapterOpensItAfterAMoment()
    {
        QFETCH(bool, reduceEffects);
        QFETCH(int, wait);
        ViewModelRig rig(chapters());
        // Completing chapter 1 unlocks chapter 2; without this the command below would just answer
        // that it is locked.
        SaveSlots(rig.savesFolder()).writeCampaign(completing({"chapter1"}));
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.settings->setReduceEffects(reduceEffects);
        auto& model = playing(rig, "chapter1");
        StartedWatch started(model);
        Transition entered;
        // The transition is taken at the moment the game is replaced, since settling afterwards
        // may set others.
        connect(&model, &GameViewModel::gameChanged, &model, [&] { entered = model.transition(); });

        model.run({Event::openChapter("2")});
        // The announcement and its sound come at once; the game itself is replaced after the wait,
        // 1000 ms or 400 with reduced effects.
        QCOMPARE(model.lines().back().text, std::string("opening 2: Relay"));
        QCOMPARE(model.lines().back().style, LineStyle::ok);
        QCOMPARE(rig.sound->of(Sfx::stageUp).size(), std::size_t(1));
        rig.advance(wait - 1);
        QCOMPARE(model.game().chapterId, std::string("chapter1"));

        rig.advance(1);
        QCOMPARE(model.game().chapterId, std::string("chapter2"));
        QCOMPARE(entered, reduceEffects ? Transition::none() : Transition::easeInOut(0.8));
        rig.settle();
        QVERIFY(contains(rig.texts(), "RELAY"));
        // A chapter opened fresh starts on a clean screen, so the announcement is gone; a resumed
        // one keeps its line, as the next test checks.
        QVERIFY(!contains(rig.texts(), "opening 2: Relay"));
    }

    void goingToAChapterWithASaveResumesItUnderTheSameLine()
    {
        ViewModelRig rig(chapters());
        SaveSlots store(rig.savesFolder());
        store.writeCampaign(completing({"chapter1"}));
        // This save turns the move into a resume: the line says "continuing" instead of "opening",
        // and the two commands come back as the game's log.
        store.write(saveOf("chapter2", {"ls", "help"}, "2025-03-01T10:00:00Z"));
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = playing(rig, "chapter1");

        model.run({Event::nextChapter("chapter2")});
        QCOMPARE(model.lines().back().text, std::string("continuing 2: Relay"));
        rig.settle();
        QCOMPARE(model.game().chapterId, std::string("chapter2"));
        QCOMPARE(model.game().log, (std::vector<std::string>{"ls", "help"}));
        QCOMPARE(rig.texts().back(), std::string("continuing 2: Relay"));
        // The usual notice of a restored save is left out here, because the line that announced
        // the move already stands for it.
        QVERIFY(!contains(rig.texts(), "EN restored"));
        // The prompt's history is rebuilt from the restored log, so the first step up gives its
        // last command.
        model.historyUp();
        QCOMPARE(model.input(), std::string("help"));
    }

    void delayedMovesGiveWayToANewerScreen()
    {
        // A chapter switch overtaken by the way back to the menu.
        {
            ViewModelRig rig(chapters());
            SaveSlots(rig.savesFolder()).writeCampaign(completing({"chapter1"}));
            rig.settings->setTextSpeed(TextSpeed::instant);
            auto& model = playing(rig, "chapter1");
            model.run({Event::openChapter("2")});
            // Halfway through the 1000 ms wait. The switch is still pending, and settling later
            // passes its moment without it taking place.
            rig.advance(500);
            model.backToMenu();
            rig.settle();
            QVERIFY(!model.started());
            QCOMPARE(model.game().chapterId, std::string("chapter1"));
        }
        // A language switch overtaken by the way back to the menu.
        {
            ViewModelRig rig(chapters());
            auto& model = playing(rig, "chapter1");
            // One command gives the chapter a save in English, whose language shows below whether
            // the chapter was entered again.
            model.submit("ls");
            rig.settle();
            rig.settings->setLanguage(Language::ptBR);
            model.languageChanged();
            rig.advance(600);
            model.backToMenu();
            rig.settle();
            QVERIFY(!model.started());
            // The overtaken switch did not re-enter the chapter, so the save on record keeps its
            // old language.
            QCOMPARE(model.saves().at("chapter1").language, Language::en);
            // The title screen is in the new language all the same.
            QCOMPARE(model.game().language(), Language::ptBR);
            QCOMPARE(model.catalog().front().title, std::string("Despertar"));
        }
        // The way back to the menu overtaken by a new game of the chapter.
        {
            ViewModelRig rig(chapters());
            auto& model = playing(rig, "chapter1");
            model.submit("exit");
            // The goodbye's wait is 600 ms at cinematic speed, so at 300 the way out is still
            // ahead when the new game begins. Were it not cancelled, it would end that game.
            rig.advance(300);
            model.enter("chapter1", true, std::nullopt);
            rig.settle();
            QVERIFY(model.started());
        }
        // A language switch taken back before its moment came.
        {
            ViewModelRig rig(chapters());
            auto& model = playing(rig, "chapter1");
            const Game* before = &model.game();
            // Both changes come before the clock moves. The second one returns to the language of
            // the running game, so the pending switch has nothing left to do.
            rig.settings->setLanguage(Language::ptBR);
            model.languageChanged();
            rig.settings->setLanguage(Language::en);
            model.languageChanged();
            rig.settle();
            QVERIFY(&model.game() == before);
            QCOMPARE(model.catalog().front().title, std::string("Wake"));
        }
    }

    void exitSavesSaysGoodbyeAndLeavesAfterAMoment_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("wait");
        QTest::newRow("cinematic") << int(TextSpeed::cinematic) << 600;
        QTest::newRow("instant: no wait") << int(TextSpeed::instant) << 0;
    }

    void exitSavesSaysGoodbyeAndLeavesAfterAMoment()
    {
        QFETCH(int, speed);
        QFETCH(int, wait);
        ViewModelRig rig(chapters());
        auto& model = playing(rig, "chapter1");
        rig.settings->setTextSpeed(TextSpeed(speed));
        // The log is set by hand so that the saved commands are known; "exit" itself must not be
        // added to them.
        model.game().log = {"ls"};
        model.setShowingSkills(true);
        StartedWatch started(model);

        model.submit("exit");
        // Read from disk before the clock moves: the save is made when the command runs, not when
        // the screen is left.
        QCOMPARE(SaveSlots(rig.savesFolder()).load("chapter1")->commands, (std::vector<std::string>{"ls"}));
        QCOMPARE(model.lines().back().text, std::string("bye"));
        QCOMPARE(model.lines().back().style, LineStyle::ok);
        // At instant speed the screen is left within submit() itself, so no clock step is needed,
        // not even one of zero.
        if (wait > 0) {
            rig.advance(wait - 1);
            QVERIFY(model.started());
            rig.advance(1);
        }
        QVERIFY(!model.started());
        QVERIFY(model.skipIntro());
        QVERIFY(!model.showingSkills());
        QCOMPARE(started.seen, std::optional(Transition::easeInOut(0.6)));
    }

    void theWayBackToTheMenuStopsWhatPlays()
    {
        ViewModelRig rig(chapters());
        rig.settings->setReduceEffects(true);
        auto& model = playing(rig, "chapter1");
        model.setShowingAchievements(true);
        model.setShowingSettings(true);
        StartedWatch started(model);

        // Leaves two things under way: a line still being typed after 50 ms and a message due in 2
        // s.
        model.run({Event::line(LineStyle::ravi, "a line long enough to be typed for a while"),
                   Event::feed("marina", "late", FeedStyle::dm, 2.0)});
        rig.advance(50);
        QVERIFY(model.busy());
        // The texts are copied with the long line unfinished. If typing went on after the return
        // to the menu, the comparison after settling would differ.
        const auto lines = rig.texts();
        model.backToMenu();
        QVERIFY(!model.busy());
        QVERIFY(!model.showingPanel());
        QVERIFY(!model.started());
        // Reduced effects replace the eased transition of the exit test with none at all.
        QCOMPARE(started.seen, std::optional(Transition::none()));
        rig.settle();
        QCOMPARE(rig.texts(), lines);
        QVERIFY(model.feed().empty());
    }

    void aLanguageChangeOnTheTitleScreenFollowsAtOnce()
    {
        ViewModelRig rig(chapters());
        auto& model = rig.model();
        const int version = model.version();
        rig.settings->setLanguage(Language::ptBR);
        model.languageChanged();
        QCOMPARE(model.game().language(), Language::ptBR);
        QCOMPARE(model.game().chapterId, std::string("chapter1"));
        QCOMPARE(model.catalog().front().title, std::string("Despertar"));
        // The version goes up by exactly one per real change, and the repeated call below must not
        // raise it.
        QCOMPARE(model.version(), version + 1);
        QVERIFY(model.lines().empty());
        QVERIFY(!model.started());

        // The same language again changes nothing.
        model.languageChanged();
        QCOMPARE(model.version(), version + 1);
    }

    void aLanguageChangeDuringPlayEntersTheChapterAgain_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("wait");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cinematic, with a save") << int(TextSpeed::cinematic) << 1200 << true;
        QTest::newRow("instant, with a save") << int(TextSpeed::instant) << 0 << true;
        QTest::newRow("nothing to save: starts over") << int(TextSpeed::instant) << 0 << false;
    }

    void aLanguageChangeDuringPlayEntersTheChapterAgain()
    {
        QFETCH(int, speed);
        QFETCH(int, wait);
        QFETCH(bool, saved);
        ViewModelRig rig(chapters());
        rig.settings->setTextSpeed(TextSpeed(speed));
        auto& model = playing(rig, "chapter1");
        // A command is what creates a save. Without one there is nothing to resume, and the switch
        // starts the chapter over.
        if (saved) {
            model.submit("ls");
            rig.settle();
        }

        rig.settings->setLanguage(Language::ptBR);
        model.languageChanged();
        if (wait > 0) {
            rig.advance(wait - 1);
            QCOMPARE(model.game().language(), Language::en);
            rig.advance(1);
        } else {
            // Even without a wait the switch comes on the next turn, after the line that asked.
            QCOMPARE(model.game().language(), Language::en);
            rig.advance(0);
        }
        QCOMPARE(model.game().language(), Language::ptBR);
        QCOMPARE(model.game().chapterId, std::string("chapter1"));
        QCOMPARE(model.catalog().front().title, std::string("Despertar"));
        rig.settle();
        if (saved) {
            // A resumed chapter ends with the notice that the language was switched, keeps its log
            // and has its save rewritten in the new language.
            QCOMPARE(rig.texts().back(), std::string("PT trocado"));
            QCOMPARE(model.game().log, std::vector<std::string>{"ls"});
            QCOMPARE(SaveSlots(rig.savesFolder()).load("chapter1")->language, Language::ptBR);
        } else {
            // Starting over shows the translated opening and no notice of a switch.
            QVERIFY(contains(rig.texts(), "DESPERTAR"));
            QVERIFY(!contains(rig.texts(), "PT trocado"));
        }
    }

    // A won chapter whose log can't be told again in the new language (here: it never won by its
    // commands) keeps its ending on screen as it was, says the chapter stays in its language, and
    // `next` opens the next chapter in the new one.
    void aLanguageChangeOnAnEndingThatCannotBeToldAgainKeepsTheScreen()
    {
        ViewModelRig rig(chapters());
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = playing(rig, "chapter1");
        model.submit("ls");
        rig.settle();
        // The win is set by hand: the log holds a single "ls", and replaying it does not reach an
        // ending.
        model.game().phase = Phase::won;
        model.persist();
        const Game* won = &model.game();
        const auto shown = rig.texts();

        rig.settings->setLanguage(Language::ptBR);
        model.languageChanged();
        rig.settle();
        QVERIFY(&model.game() == won);
        QCOMPARE(model.game().phase, Phase::won);
        // The screen must be exactly what it was plus one line, so clearing it or playing the
        // opening again would fail the comparison.
        auto expected = shown;
        expected.push_back(model.settings().strings().t("ui.languageKept", {"English (US)"}));
        QCOMPARE(rig.texts(), expected);

        model.submit("next");
        rig.settle();
        QCOMPARE(model.game().chapterId, std::string("chapter2"));
        QCOMPARE(model.game().language(), Language::ptBR);
    }

    void retryGoesBackToTheCheckpointAndSavesIt()
    {
        ViewModelRig rig(chapters());
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = playing(rig, "chapter1");
        const Game* lost = &model.game();
        model.game().log = {"ls", "help", "ls"};
        // The number is how many commands the checkpoint keeps: of "ls", "help", "ls" the first
        // two survive the retry.
        model.game().checkpoint = Game::Checkpoint{"gate", 2};
        model.game().phase = Phase::lost;
        model.persist();
        model.setInput("");

        // A feed message still on its way belongs to the lost game.
        model.run({Event::feed("marina", "late", FeedStyle::dm, 2.0), Event::retry(),
                   Event::line(LineStyle::plain, "dropped")});
        // The batch put a message before the retry and a line after it. Both belong to the lost
        // game, so replacing that game has to discard them.
        QVERIFY(&model.game() != lost);
        QCOMPARE(model.game().phase, Phase::playing);
        QCOMPARE(model.game().log, (std::vector<std::string>{"ls", "help"}));
        QCOMPARE(model.lines().back().text, std::string("back at gate"));
        QCOMPARE(model.lines().back().style, LineStyle::sys);
        QVERIFY(!model.busy());
        QVERIFY(model.showBoard());
        QCOMPARE(rig.sound->of(Sfx::stageUp).size(), std::size_t(1));
        // The shortened log is saved at once, so leaving right after a retry does not bring the
        // lost game back.
        QCOMPARE(SaveSlots(rig.savesFolder()).load("chapter1")->commands, (std::vector<std::string>{"ls", "help"}));
        model.historyUp();
        QCOMPARE(model.input(), std::string("help"));
        // Settling passes the message's 2 s delay, so the empty feed below means dropped and not
        // merely late.
        rig.settle();
        QVERIFY(!contains(rig.texts(), "dropped"));
        QVERIFY(model.feed().empty());
    }

    void retryWithoutACheckpointLeavesTheGameAndFreesThePrompt()
    {
        ViewModelRig rig(chapters());
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = playing(rig, "chapter1");
        const Game* lost = &model.game();
        model.game().log = {"ls"};
        // Lost, but with no checkpoint set: the retry has nowhere to go and must keep this same
        // game, silently.
        model.game().phase = Phase::lost;
        const auto lines = rig.texts();

        model.run({Event::retry()});
        rig.settle();
        QVERIFY(&model.game() == lost);
        QCOMPARE(rig.texts(), lines);
        QVERIFY(rig.sound->of(Sfx::stageUp).empty());
        // The terminal takes commands again.
        QVERIFY(!model.busy());
    }

    void newAchievementsAreAnnouncedAfterTheBatchWithOneSound()
    {
        ViewModelRig rig(chapters());
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.settings->setAnnounce(true);
        auto& model = playing(rig, "chapter1");
        model.game().log = {"ls"};
        model.game().phase = Phase::won;
        model.persist();
        // persist() works out what the win has earned and leaves it pending; the next batch to end
        // announces it.
        QCOMPARE(model.pendingAchievements(), (std::vector<std::string>{"c1", "sem.dicas"}));
        rig.announcer->spoken.clear();

        model.run({Event::line(LineStyle::plain, "won")});
        rig.settle();
        // Won, but the chapter has a next one: no credits.
        QCOMPARE(lastOf(rig.texts(), 3), (std::vector<std::string>{"won", "NEW First", "NEW Unaided"}));
        const auto dones = rig.sound->of(Sfx::done);
        // Both achievements ask for the sound, and each request carries the 0.4 gap that can merge
        // two in quick succession into one.
        QCOMPARE(dones.size(), std::size_t(2));
        for (const auto& play : dones) QCOMPARE(play.minGap, 0.4);
        QVERIFY(rig.announcer->spoken.contains("unlocked First. Won the first"));
        QVERIFY(model.pendingAchievements().empty());

        // An empty batch also reaches the closing step. The last line is unchanged because the
        // announced achievements were taken off the pending list.
        model.run({});
        QCOMPARE(rig.texts().back(), std::string("NEW Unaided"));
    }

    void theLastChapterEndsWithTheCreditsOncePerEntry()
    {
        ViewModelRig rig(chapters());
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.settings->setAnnounce(true);
        auto& model = playing(rig, "chapter2");
        // Reaches an ending by hand. The mark named "final" records which ending was chosen, which
        // the credits count as one of the two.
        const auto win = [&] {
            model.game().log = {"ls"};
            model.game().phase = Phase::won;
            model.game().marks["final"] = "fugir";
            model.persist();
        };
        const std::vector<std::string> credits{"CREDITS", "endings 1 of 2", "font", "again"};

        win();
        model.run({Event::line(LineStyle::plain, "the end")});
        rig.settle();
        QCOMPARE(lastOf(rig.texts(), 4), credits);
        QVERIFY(contains(rig.texts(), "the end"));
        QVERIFY(rig.announcer->spoken.contains("endings 1 of 2"));

        const auto shown = rig.texts().size();
        // The game is still won, but the credits have already been shown since the chapter was
        // entered, so this batch adds its own line and nothing more.
        model.run({Event::line(LineStyle::plain, "still here")});
        rig.settle();
        QCOMPARE(rig.texts().size(), shown + 1);

        model.enter("chapter2", true, std::nullopt);
        rig.settle();
        win();
        // Entering again allows the credits once more, even after an empty batch. The same ending
        // counts once, so they still say 1 of 2.
        model.run({});
        QCOMPARE(lastOf(rig.texts(), 4), credits);
    }

    void listingsShowTheCatalogueAndTheAchievements()
    {
        ViewModelRig rig(chapters());
        SaveSlots store(rig.savesFolder());
        store.writeCampaign(completing({"chapter1"}));
        store.write(saveOf("chapter1", {"ls"}, "2025-03-02T10:00:00Z"));
        // Saved in the other language: not marked as saved.
        store.write(saveOf("chapter2", {"ls"}, "2025-03-01T10:00:00Z", Language::ptBR));
        rig.settings->setTextSpeed(TextSpeed::instant);
        auto& model = rig.model();

        // No chapter has been entered, yet chapter 1 carries the arrow, being the one the title
        // screen's game holds. Both listings run in one batch, so their lines follow each other.
        model.run({Event::chapters(), Event::achievements()});
        const auto texts = rig.texts();
        QCOMPARE(std::vector<std::string>(texts.begin(), texts.begin() + 4),
                 (std::vector<std::string>{"CHAPTERS", " › 1 · Wake  · done · saved", "   2 · Relay", "how to"}));
        // Four lines of chapters, one heading, then one line per achievement.
        QCOMPARE(texts.size(), 4 + 1 + Achievements::all.size());
        // The total is written out here, unlike the size above, so adding an achievement means
        // changing this text as well.
        QCOMPARE(texts[4], std::string("ACHIEVEMENTS 1/22"));
    }
};

QTEST_MAIN(GameViewModelNavigationTest)
#include "GameViewModelNavigationTest.moc"
