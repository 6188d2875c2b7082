// Start-up of the game screen's model: which chapter it holds when the title screen opens (the
// most recent save, else the furthest open chapter), the fatal stop when the first chapter is
// missing, the game it makes for a chapter, and the values the screens derive from it.

#include "engine/Game.h"
#include "progress/SaveSlots.h"
#include "story/Bundle.h"
#include "support/ViewModelRig.h"

#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// Thrown in place of stopping the program. It isn't derived from `std::exception`, so a handler
// for those won't swallow it on its way to the test.
struct Stopped {
    std::string message;
};

// Each chapter gets a default result: having an entry is what counts as completed, so no marks or
// other values are needed.
Campaign completing(std::initializer_list<const char*> chapters)
{
    Campaign campaign;
    for (const char* id : chapters) campaign.completed[id] = ChapterResult{};
    return campaign;
}

}  // namespace

class GameViewModelStartupTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, and `cleanup` after it. The
    // handler is static and so shared by all models; it has to be in place before a model is
    // built, as building one can already stop. Throwing brings control back to the test.
    void init()
    {
        GameViewModel::setFatalStop([](const std::string& message) { throw Stopped{message}; });
    }

    // An empty function takes the throwing handler away again, also after a failed test.
    void cleanup() { GameViewModel::setFatalStop({}); }

    void defaultChapterFollowsSavesThenCampaign_data()
    {
        QTest::addColumn<QStringList>("saved");  // chapter=savedAt
        QTest::addColumn<QStringList>("completed");
        QTest::addColumn<QString>("chapter");

        // Without a save, the rows fit one rule: search from the last chapter back for one that is
        // open and not yet won, and take the first chapter if there is none. A win in chapter1
        // opens chapter2, for example, and with all three won the search finds nothing.
        QTest::newRow("nothing yet") << QStringList{} << QStringList{} << "chapter1";
        QTest::newRow("first chapter won") << QStringList{} << QStringList{"chapter1"} << "chapter2";
        QTest::newRow("two won") << QStringList{} << QStringList{"chapter1", "chapter2"} << "chapter3";
        QTest::newRow("all won: back to the first") << QStringList{}
                                                    << QStringList{"chapter1", "chapter2", "chapter3"} << "chapter1";
        // chapter3 is already won and chapter2 is closed because chapter1 isn't won, so the search
        // ends at chapter1.
        QTest::newRow("a later chapter won, its gate not: first open one from the end")
            << QStringList{} << QStringList{"chapter3"} << "chapter1";
        QTest::newRow("latest save wins, even an earlier chapter")
            << QStringList{"chapter1=2025-03-02T10:00:00Z", "chapter2=2025-03-01T10:00:00Z"}
            << QStringList{"chapter1"} << "chapter1";
        // One second decides. The save wins although the campaign has no chapter completed, so a
        // saved chapter needn't be open to be chosen.
        QTest::newRow("latest save, later chapter")
            << QStringList{"chapter1=2025-03-01T10:00:00Z", "chapter3=2025-03-01T10:00:01Z"} << QStringList{}
            << "chapter3";
        // Only a strictly later time replaces the save already held, so equal times leave chapter2
        // in place.
        QTest::newRow("a tie keeps the first held") << QStringList{"chapter2=2025-03-01T10:00:00Z",
                                                                   "chapter3=2025-03-01T10:00:00Z"}
                                                    << QStringList{} << "chapter2";
    }

    void defaultChapterFollowsSavesThenCampaign()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, completed);
        QFETCH(QString, chapter);

        ViewModelRig rig;
        // Saves and campaign are written before the first call of `rig.model()`, because the model
        // picks its chapter when that call builds it. Written later, they would not affect the
        // choice.
        const SaveSlots store(rig.savesFolder());
        for (const QString& entry : saved) {
            // The time contains no equals sign, so the split gives exactly two parts: the chapter
            // and when it was saved.
            const auto parts = entry.split('=');
            store.write(saveOf(parts[0].toStdString(), {"ls"}, parts[1].toStdString().c_str()));
        }
        Campaign campaign;
        for (const QString& id : completed) campaign.completed[id.toStdString()] = ChapterResult{};
        store.writeCampaign(campaign);

        auto& model = rig.model();
        QCOMPARE(QString::fromStdString(model.game().chapterId), chapter);
        QCOMPARE(model.catalog().size(), std::size_t(3));
        // Holding a chapter isn't starting it: behind the title screen no line has been shown and
        // no batch has moved the counter.
        QVERIFY(!model.started());
        QVERIFY(model.lines().empty());
        QCOMPARE(model.version(), 0);
    }

    void theFirstChapterMissingStopsTheProgram()
    {
        QTemporaryDir empty;
        // The folder is declared before the rig and so outlives it. The rig itself can be made
        // without chapters; the stop comes from `rig.model()`, which is why only that call is
        // inside the `try`.
        ViewModelRig rig(empty.path().toStdString());
        try {
            rig.model();
            QFAIL("started without a first chapter");
        } catch (const Stopped& stop) {
            QVERIFY2(stop.message.find("chapter1") != std::string::npos, stop.message.c_str());
        }
    }

    void aChapterAndTheFirstBothMissingStopWithTheChaptersName()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        QTemporaryDir empty;
        // The folder is switched only after the model has been built from a complete one;
        // otherwise the stop would already come at start-up, outside the `try`. Now neither
        // chapter2 nor the first chapter can be read, and the message must name the one that was
        // asked for.
        setBundleDirectory(empty.path().toStdString());
        try {
            model.enter("chapter2", true, std::nullopt);
            QFAIL("entered a chapter that isn't there");
        } catch (const Stopped& stop) {
            QCOMPARE(QString::fromStdString(stop.message), QString("chapter2 não encontrado"));
        }
    }

    void suggestionsFollowTheModeThePhaseAndPlayback_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("offered");  // basic, full or none
        QTest::newRow("basic") << int(SuggestionMode::basic) << int(Phase::playing) << "basic";
        QTest::newRow("full") << int(SuggestionMode::full) << int(Phase::playing) << "full";
        // Off is obeyed only in this phase. In the four others the full suggestions are offered in
        // spite of it.
        QTest::newRow("off while playing") << int(SuggestionMode::off) << int(Phase::playing) << "none";
        QTest::newRow("off in the prologue") << int(SuggestionMode::off) << int(Phase::prologue) << "full";
        QTest::newRow("off awaiting a reply") << int(SuggestionMode::off) << int(Phase::awaitingReply) << "full";
        QTest::newRow("off once won") << int(SuggestionMode::off) << int(Phase::won) << "full";
        QTest::newRow("off once lost") << int(SuggestionMode::off) << int(Phase::lost) << "full";
    }

    void suggestionsFollowTheModeThePhaseAndPlayback()
    {
        QFETCH(int, mode);
        QFETCH(int, phase);
        QFETCH(QString, offered);
        ViewModelRig rig;
        rig.settings->setSuggestionMode(SuggestionMode(mode));
        auto& model = rig.model();
        model.game().phase = Phase(phase);
        // Worked out before the batch and compared again after it, which holds because a pause
        // changes nothing in the game.
        const auto expected = offered == "basic"  ? model.game().basicSuggestions()
                              : offered == "full" ? model.game().suggestions()
                                                  : std::vector<std::string>{};
        QCOMPARE(model.suggestions(), expected);
        // Off hides chips that are there to show.
        if (offered == "none") QVERIFY(!model.game().suggestions().empty());

        // Nothing is offered while a batch plays.
        model.run({Event::pause(1)});
        QVERIFY(model.busy());
        QVERIFY(model.suggestions().empty());
        rig.settle();
        QCOMPARE(model.suggestions(), expected);
    }

    void beforeAChapterStartsTheDroneStaysAtStageZero()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.game().memories.resize(4);
        // Makes sure the game's own stage is above zero, so that the 0 sent to the sound player
        // must come from the chapter not having started.
        QVERIFY(model.game().stage() > 0);
        model.updateAmbient();
        QCOMPARE(rig.sound->stage, std::int64_t(0));
        model.enter("chapter1", true, std::nullopt);
        // Set again so that the check doesn't rest on what entering the chapter did to the
        // memories. As they are changed directly, `updateAmbient` has to be called for the drone
        // to follow.
        model.game().memories.resize(4);
        model.updateAmbient();
        QCOMPARE(rig.sound->stage, model.game().stage());
    }

    void achievementsAlreadyEarnedAreUnlockedQuietly()
    {
        ViewModelRig rig;
        // The campaign has chapter1 completed but no achievements, so start-up has to add the one
        // it has earned.
        SaveSlots(rig.savesFolder()).writeCampaign(completing({"chapter1"}));
        auto& model = rig.model();
        QVERIFY(model.campaign().achievements.count("c1"));
        // Read back through a second store, which shows that the achievement was written to disk
        // and not just added in memory. Nothing is pending, so the player isn't told of it again.
        QVERIFY(SaveSlots(rig.savesFolder()).loadCampaign().achievements.count("c1"));
        QVERIFY(model.pendingAchievements().empty());
    }

    void aSaveOfAChapterThatNoLongerLoadsFallsBackToTheFirst()
    {
        ViewModelRig rig;
        // As the only save, this is the chapter start-up would choose, but the catalogue ends at
        // chapter3.
        SaveSlots(rig.savesFolder()).write(saveOf("chapter9", {"ls"}, "2025-03-01T10:00:00Z"));
        auto& model = rig.model();
        QCOMPARE(QString::fromStdString(model.game().chapterId), QString("chapter1"));
        // The save that couldn't be loaded is left in place. The model holds chapter1 instead,
        // which has no save of its own.
        QVERIFY(model.canContinue("chapter9"));
        QVERIFY(!model.savedGame());
    }

    void theGameInheritsMarksAndTakesTheHintBudget()
    {
        {
            ViewModelRig rig;
            Campaign campaign = completing({"chapter1"});
            // Marks are stored with the result of the chapter that set them. With chapter1 won the
            // model opens on chapter2, whose game must already carry them.
            campaign.completed["chapter1"].marks = {{"trust", "marina"}, {"final", "fugir"}};
            SaveSlots(rig.savesFolder()).writeCampaign(campaign);
            auto& model = rig.model();
            QCOMPARE(QString::fromStdString(model.game().chapterId), QString("chapter2"));
            QCOMPARE(QString::fromStdString(model.game().marks.at("trust")), QString("marina"));
            QCOMPARE(model.hintsLeft(), std::optional<std::int64_t>(3));
            model.game().hintsUsed = 5;
            // The remainder stops at zero: 5 hints used of 3 would otherwise give -2.
            QCOMPARE(model.hintsLeft(), std::optional<std::int64_t>(0));
        }
        {
            ViewModelRig rig;
            rig.settings->setHintMode(HintMode::unlimited);
            // No value means no limit, which callers must keep apart from 0, where the hints are
            // used up.
            QCOMPARE(rig.model().hintsLeft(), std::nullopt);
        }
    }

    void startUpAppliesTheVolumesAndQuietsTheDrone()
    {
        ViewModelRig rig;
        rig.settings->setMusicVolume(0.25);
        rig.settings->setSound(false);
        auto& model = rig.model();
        // The volumes are optional until the model sends them, so this check has to come before
        // they are read.
        QVERIFY(rig.sound->volumes);
        QCOMPARE(rig.sound->volumes->musicVolume, 0.25);
        QCOMPARE(rig.sound->volumes->sound, false);
        QCOMPARE(rig.sound->stage, std::int64_t(0));
        QCOMPARE(rig.sound->danger, 0.0);
        QVERIFY(rig.sound->plays.empty());
        QVERIFY(!model.busy());
    }

    void theDroneFollowsVoraveviOnlyWhileAwake_data()
    {
        QTest::addColumn<bool>("awake");
        QTest::addColumn<int>("attention");
        QTest::addColumn<double>("danger");
        // Danger is attention divided by 100 and held between 0 and 1: 55 gives 0.55, 130 gives
        // 1.0 and -5 gives 0.0. Asleep, it is 0 whatever the attention, as with 80 here.
        QTest::newRow("asleep") << false << 80 << 0.0;
        QTest::newRow("awake at 55") << true << 55 << 0.55;
        QTest::newRow("awake at 100") << true << 100 << 1.0;
        QTest::newRow("awake beyond 100") << true << 130 << 1.0;
        QTest::newRow("awake below 0") << true << -5 << 0.0;
    }

    void theDroneFollowsVoraveviOnlyWhileAwake()
    {
        QFETCH(bool, awake);
        QFETCH(int, attention);
        QFETCH(double, danger);
        ViewModelRig rig;
        auto& model = rig.model();
        model.game().sentinelAwake = awake;
        model.game().attention = attention;
        // No chapter has been started at this point. Unlike the stage, the danger doesn't wait for
        // that.
        model.updateAmbient();
        QCOMPARE(rig.sound->danger, danger);
    }

    void panelsAndNextChapter()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        QVERIFY(!model.showingPanel());
        QSignalSpy settingsSpy(&model, &GameViewModel::showingSettingsChanged);
        model.setShowingSettings(true);
        // Setting the same value again must not notify, so the count stays at 1.
        model.setShowingSettings(true);
        QCOMPARE(settingsSpy.count(), 1);
        QVERIFY(model.showingPanel());
        model.setShowingSettings(false);
        // A confirmation counts as a panel by itself, with the settings already closed.
        model.setConfirm(Confirmation{});
        QVERIFY(model.showingPanel());
        model.setConfirm(std::nullopt);
        QVERIFY(!model.showingPanel());

        // There is a next chapter only once the current one is won. A fresh rig holds chapter1, so
        // winning leads to chapter2.
        QVERIFY(!model.nextInfo());
        model.game().phase = Phase::won;
        QCOMPARE(QString::fromStdString(model.nextInfo().value().id), QString("chapter2"));
        QCOMPARE(QString::fromStdString(model.nextInfo()->title), QString("Relay"));
    }
};

QTEST_MAIN(GameViewModelStartupTest)
#include "GameViewModelStartupTest.moc"
