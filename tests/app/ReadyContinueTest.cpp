// The title screen's continue, made ready on a worker thread while the title is up: choosing
// continue lands in exactly the game, transcript, feed and history a replay on the spot gives,
// plays nothing, and a continue made ready from anything that has changed since (the save, its
// deletion, the language, the hints) is never used. The window draws the glass and the backdrop of
// the continued look ahead and puts them in place when the game comes on, and lets them go when
// the look or the continue changes first.

#include "engine/Game.h"
#include "model/ReadyContinue.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "support/ViewModelRig.h"
#include "panels/MapView.h"
#include "views/Background.h"
#include "views/GameView.h"
#include "views/TerminalView.h"
#include "views/CRTOverlay.h"
#include "views/RootView.h"

#include <QFile>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <tuple>

using namespace halvane;
using namespace halvane::testing;

namespace fs = std::filesystem;

namespace {

// The first chapter's opening steps from its walkthrough (prologue answers included), then
// commands that keep it in play: enough for feed messages, bars, the board and a long transcript.
SaveGame playedSave(std::size_t count = 60)
{
    static const std::vector<std::string> filler{"help", "skills", "wait", "read nothing.txt", "ls", "xyzzy"};
    Game game = Game::chapter("chapter1", Language::en, {}, HALVANE_CONTENT_DIR);
    game.intro();
    std::ifstream walk(HALVANE_FIXTURES_DIR "/../walkthroughs/chapter1.txt");
    std::string line;
    for (int taken = 0; taken < 16 && std::getline(walk, line); ++taken) game.execute(line);
    for (std::size_t i = 0; game.log.size() < count; ++i) game.execute(filler[i % filler.size()]);
    auto save = game.saveGame();
    Q_ASSERT(save);
    save->savedAt = *timestamp::parse("2025-03-01T10:00:00Z");
    return *save;
}

// Everything a continue leaves on screen and in hand, line ids aside (each line has its own).
struct Landed {
    std::vector<std::pair<LineStyle, std::string>> lines;
    std::vector<std::tuple<std::string, std::string, std::string, FeedStyle>> feed;
    bool board = false;
    std::string chapter;
    Language language = Language::en;
    std::string state;
    bool autoHints = false;
    std::optional<SaveGame> save;
    std::map<std::string, SaveGame> saves;

    explicit Landed(const GameViewModel& model)
    {
        for (const DisplayLine& line : model.lines()) lines.emplace_back(line.style, line.text);
        for (const FeedItem& item : model.feed()) feed.emplace_back(item.time, item.who, item.text, item.style);
        board = model.showBoard();
        chapter = model.game().chapterId;
        language = model.game().language();
        state = model.game().languageFreeState();
        autoHints = model.game().autoHints;
        save = model.game().saveGame();
        // The moment of saving is the only thing that differs between two saves of one game.
        if (save) save->savedAt = {};
        saves = model.saves();
    }
    bool operator==(const Landed&) const = default;
};

// The settings a rig starts from.
struct Start {
    Language language = Language::en;
    bool hints = true;
};

// `save` continued in a model that had no chance to make it ready: a chapter is on screen first,
// so the continue is replayed on the spot.
Landed onTheSpot(const SaveGame& save, Start start)
{
    ViewModelRig rig(HALVANE_CONTENT_DIR);
    rig.settings->setLanguage(start.language);
    rig.settings->setHints(start.hints);
    SaveSlots(rig.savesFolder()).write(save);
    GameViewModel& model = rig.model();
    model.enter("chapter2", true, std::nullopt);
    Q_ASSERT(!model.readied());
    model.enter(save.chapter, false, std::nullopt);
    return Landed(model);
}

bool readyNow(const GameViewModel& model)
{
    return model.readied() && model.readied()->done();
}

// The title screen up in a window, with effects, and the continue of a played chapter made ready.
struct TitleWithContinue {
    TitleWithContinue() : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setReduceEffects(false);
        SaveSlots(rig.savesFolder()).write(playedSave());
        root = std::make_unique<RootView>(*rig.settings, rig.model());
        root->resize(1280, 800);
        root->show();
    }
    // On screen, its continue ready.
    bool up() { return QTest::qWaitForWindowExposed(root.get()) && QTest::qWaitFor([&] { return readyNow(model()); }); }
    GameViewModel& model() { return rig.model(); }

    ViewModelRig rig;
    std::unique_ptr<RootView> root;
};

}  // namespace

class ReadyContinueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void continuingLandsWhereAReplayOnTheSpotDoes()
    {
        const SaveGame save = playedSave();
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        SaveSlots(rig.savesFolder()).write(save);
        GameViewModel& model = rig.model();
        QTRY_VERIFY(readyNow(model));
        QVERIFY(model.readied()->basis().save == save);
        const int version = model.version();

        model.enter("chapter1", false, std::nullopt);
        QVERIFY(!model.readied());
        const Landed landed(model);
        QVERIFY(landed.lines.size() > 100);
        QVERIFY(!landed.feed.empty());
        QVERIFY(landed.board);
        QCOMPARE(landed.save->commands, save.commands);
        QVERIFY(landed == onTheSpot(save, {}));
        QCOMPARE(model.version(), version + 1);
        // The arrow keys recall the save's commands, newest first.
        model.historyUp();
        QCOMPARE(model.input(), save.commands.back());
        // Nothing of the replay plays: no sound, nothing spoken, nothing waiting.
        QVERIFY(rig.sound->plays.empty());
        QVERIFY(rig.announcer->spoken.isEmpty());
        QCOMPARE(rig.clock->pending(), 0);
    }

    // On a machine so busy that the worker has not begun the replay when the player continues,
    // the continue is replayed on the spot instead of waited for, and lands in the same place.
    void aContinueNotYetBegunIsMadeOnTheSpot()
    {
        const SaveGame save = playedSave();
        // Every worker of the pool held (for 20 s at most), so the replay made ready cannot begin.
        QThreadPool* pool = QThreadPool::globalInstance();
        const int workers = pool->maxThreadCount();
        QSemaphore release;
        QAtomicInt held = 0;
        QAtomicInt gaveUp = 0;
        for (int i = 0; i < workers; ++i)
            pool->start([&] {
                held.fetchAndAddOrdered(1);
                if (!release.tryAcquire(1, 20000)) gaveUp.fetchAndAddOrdered(1);
            });
        QTRY_COMPARE(held.loadAcquire(), workers);
        std::optional<Landed> landed;
        {
            ViewModelRig rig(HALVANE_CONTENT_DIR);
            SaveSlots(rig.savesFolder()).write(save);
            GameViewModel& model = rig.model();
            const bool waiting = model.readied() && !model.readied()->done();
            model.enter("chapter1", false, std::nullopt);
            // Continued while every worker was still held.
            const bool stillHeld = gaveUp.loadAcquire() == 0;
            release.release(workers);
            pool->waitForDone();
            QVERIFY2(waiting, "the replay had not begun");
            QVERIFY(stillHeld);
            landed.emplace(model);
        }
        QVERIFY(*landed == onTheSpot(save, {}));
    }

    void theReadyContinueIsTheOneUsed()
    {
        // The chapter files go away once the continue is ready: only the ready game can be shown.
        QTemporaryDir bundle;
        for (const char* file : {"chapter1.en.json", "chapter2.en.json", "chapter3.en.json", "strings.en.json"})
            QVERIFY(QFile::copy(QString(HALVANE_FIXTURES_DIR "/viewmodel/") + file, bundle.filePath(file)));
        ViewModelRig rig(bundle.path().toStdString());
        // Were the chapter read again, nothing would stand in for it.
        GameViewModel::setFatalStop([](const std::string& message) { throw std::runtime_error(message); });
        const auto restoreStop = qScopeGuard([] { GameViewModel::setFatalStop({}); });
        SaveSlots(rig.savesFolder()).write(saveOf("chapter1", {"ls", "help"}, "2025-03-01T10:00:00Z"));
        GameViewModel& model = rig.model();
        QTRY_VERIFY(readyNow(model));
        QVERIFY(QFile::remove(bundle.filePath("chapter1.en.json")));

        model.enter("chapter1", false, std::nullopt);
        QCOMPARE(model.game().chapterId, std::string("chapter1"));
        QCOMPARE(rig.commands(), (std::vector<std::string>{"ls", "help"}));
        QCOMPARE(rig.texts().back(), std::string("EN restored"));
    }

    void theGlassOfTheContinuedLookIsDrawnAheadAndPutInPlace()
    {
        TitleWithContinue title;
        QVERIFY(title.up());
        GameViewModel& model = title.model();
        RootView& root = *title.root;
        const std::int64_t stage = *model.readyStage();
        QVERIFY(stage != root.theme().stage);
        // Once word of the ready continue has come, a second glass waits, hidden, at its stage.
        QTRY_COMPARE(root.findChildren<CRTOverlay*>().size(), qsizetype(2));
        QPointer<CRTOverlay> ahead;
        for (CRTOverlay* glass : root.findChildren<CRTOverlay*>())
            if (!glass->isVisible()) ahead = glass;
        QVERIFY(ahead);
        QCOMPARE(ahead->stage(), stage);

        model.enter("chapter1", false, std::nullopt);
        QCOMPARE(root.theme().stage, stage);
        QVERIFY(ahead && ahead->isVisible());
        QVERIFY(root.crtShown());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(root.findChildren<CRTOverlay*>().size(), qsizetype(1));
    }

    void theBackdropOfTheContinuedLookIsDrawnAheadAndTakenOrLetGo_data()
    {
        QTest::addColumn<QString>("change");
        // Continued: its first frame shows the picture drawn ahead.
        QTest::newRow("none") << "";
        // A new look on the title: the picture is drawn again for it.
        QTest::newRow("text size") << "text size";
        // Nothing left to continue: the picture goes.
        QTest::newRow("deleted") << "deleted";
    }

    void theBackdropOfTheContinuedLookIsDrawnAheadAndTakenOrLetGo()
    {
        QFETCH(QString, change);
        TitleWithContinue title;
        QVERIFY(title.up());
        GameViewModel& model = title.model();
        RootView& root = *title.root;
        ViewModelRig& rig = title.rig;
        auto* backdrop = root.findChild<Background*>();
        QVERIFY(backdrop);
        const std::int64_t stage = *model.readyStage();
        // A still backdrop: the one the picture is compared with has no moment of its own.
        QVERIFY(stage >= 1 && stage < 3);
        QTRY_VERIFY(backdrop->preparedLook() == Theme(stage, *rig.settings));
        if (change == "text size") {
            rig.settings->setTextScale(1.1);
            QVERIFY(backdrop->preparedLook() == Theme(stage, *rig.settings));
        } else if (change == "deleted") {
            model.eraseSave("chapter1");
            QVERIFY(!backdrop->preparedLook());
            return;
        }

        model.enter("chapter1", false, std::nullopt);
        QVERIFY(backdrop->theme() == Theme(stage, *rig.settings));
        const QImage shown = backdrop->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!backdrop->preparedLook());
        // Just what a backdrop of that look draws for itself.
        Background own;
        own.setTheme(Theme(stage, *rig.settings));
        own.resize(backdrop->size());
        QCOMPARE(shown, own.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void theGameScreenGoesUpOnceTheChapterIsInPlace_data()
    {
        QTest::addColumn<bool>("fresh");
        QTest::newRow("continue") << false;
        QTest::newRow("fresh start") << true;
    }

    void theGameScreenGoesUpOnceTheChapterIsInPlace()
    {
        // Entering from the title, the screen is built once, for the chapter it shows: never for
        // the title's game first (a board a fresh start would take down again at once).
        QFETCH(bool, fresh);
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        SaveSlots(rig.savesFolder()).write(playedSave());
        GameViewModel& model = rig.model();
        RootView root(*rig.settings, model);
        root.resize(1280, 800);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QTRY_VERIFY(readyNow(model));
        std::size_t linesWhenUp = 0;
        bool boardWhenUp = false;
        connect(&model, &GameViewModel::startedChanged, this, [&] {
            linesWhenUp = model.lines().size();
            boardWhenUp = model.showBoard();
        });

        model.enter("chapter1", fresh, std::nullopt);
        QVERIFY(root.gameView());
        QCOMPARE(linesWhenUp, model.lines().size());
        QCOMPARE(boardWhenUp, model.showBoard());
        QCOMPARE(root.gameView()->showsBoard(), !fresh);
        // No panel of another layout was ever made, not even one waiting to be deleted.
        QCOMPARE(root.findChildren<MapView*>().size(), qsizetype(fresh ? 0 : 1));
        QCOMPARE(root.findChildren<TerminalView*>().size(), qsizetype(1));
    }

    void aContinueMadeReadyFromWhatChangedSinceIsNeverUsed_data()
    {
        QTest::addColumn<QString>("change");
        // The chapter played on and left for the title: its save holds more commands.
        QTest::newRow("played on") << "played on";
        // The player switched the language on the title: the save is carried into it.
        QTest::newRow("language") << "language";
        QTest::newRow("hints") << "hints";
        // The same changes made while the model did not hear of them: what was made ready
        // stays, and it is the check at continue that turns it down.
        QTest::newRow("language, unheard") << "language, unheard";
        QTest::newRow("hints, unheard") << "hints, unheard";
        // The save was deleted from the settings' data tab: the chapter starts afresh.
        QTest::newRow("deleted") << "deleted";
    }

    void aContinueMadeReadyFromWhatChangedSinceIsNeverUsed()
    {
        QFETCH(QString, change);
        const SaveGame save = playedSave();
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        rig.settings->setTextSpeed(TextSpeed::instant);
        SaveSlots(rig.savesFolder()).write(save);
        GameViewModel& model = rig.model();
        QTRY_VERIFY(readyNow(model));

        Start now;
        if (change == "played on") {
            model.enter("chapter1", false, std::nullopt);
            model.submit("ls");
            rig.settle();
            model.exitToMenu();
            rig.settle();
            QVERIFY(!model.started());
            QCOMPARE(model.saves().at("chapter1").commands.size(), save.commands.size() + 1);
        } else if (change == "language") {
            rig.settings->setLanguage(Language::ptBR);
            model.languageChanged();
            now.language = Language::ptBR;
        } else if (change == "hints") {
            rig.settings->setHints(false);
            now.hints = false;
        } else if (change == "language, unheard") {
            const QSignalBlocker quiet(rig.settings.get());
            rig.settings->setLanguage(Language::ptBR);
            now.language = Language::ptBR;
            QCOMPARE(model.readied()->basis().language, Language::en);
        } else if (change == "hints, unheard") {
            const QSignalBlocker quiet(rig.settings.get());
            rig.settings->setHints(false);
            now.hints = false;
            QVERIFY(model.readied()->basis().hints);
        } else {
            model.eraseSave("chapter1");
            QVERIFY(!model.readied());
        }
        // Whatever was made ready for the new state is left to finish before continuing, so a
        // stale one would have had every chance to be taken.
        if (model.readied()) QTRY_VERIFY(readyNow(model));
        if (change != "deleted") QVERIFY(model.readied()->basis().save == model.saves().at("chapter1"));

        model.enter("chapter1", false, std::nullopt);
        if (change == "deleted") {
            QVERIFY(rig.commands().empty());  // a fresh start, its opening playing
            return;
        }
        const SaveGame& kept = model.saves().at("chapter1");
        QVERIFY(Landed(model) == onTheSpot(change.startsWith("language") ? save : kept, now));
        QCOMPARE(model.game().language(), now.language);
        QCOMPARE(model.game().autoHints, now.hints);
        if (change == "played on") QCOMPARE(rig.commands().back(), std::string("ls"));
    }
};

QTEST_MAIN(ReadyContinueTest)
#include "ReadyContinueTest.moc"
