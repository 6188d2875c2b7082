// The title menu driven as the player drives it: the items offered for the saves and the unlocked
// chapters, the keys that move the mark and act, the chords and panels the menu leaves alone, what
// each item does, the chapter list's rows and the language switch.

#include "support/TitleBench.h"

#include "engine/Game.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "progress/SaveSlots.h"
#include "title/MenuButton.h"
#include "title/MenuMark.h"
#include "views/Pulse.h"

#include <QKeyEvent>
#include <QLabel>
#include <QtTest>

#include <filesystem>

using namespace halvane;
using namespace halvane::testing;

namespace {

// The results are left at their defaults, since what counts here is that the chapter has an entry.
// Completing a chapter also opens the next one: with chapter1 completed the menu lists chapter2 as
// well.
Campaign completing(std::initializer_list<const char*> chapters)
{
    Campaign campaign;
    for (const char* id : chapters) campaign.completed[id] = ChapterResult{};
    return campaign;
}

// The clock counts minutes, so 75 is shown as 01:15. The command and the date are fixed filler
// shared by the saves in these tests.
SaveGame saveAt(const std::string& chapter, std::int64_t clock)
{
    SaveGame save = saveOf(chapter, {"ls"}, "2025-03-01T10:00:00Z");
    save.clock = clock;
    return save;
}

// Hears the keys the screens above it let through, modifiers pressed alone aside.
struct KeyProbe {
    KeyProbe()
    {
        // The handler captures this, so a probe must stay where it was built for as long as it is
        // registered.
        handle = KeyRouter::shared().push([this](const QKeyEvent& key, QWidget*) {
            // A chord's modifiers arrive first as keys of their own.
            if (!QList<int>{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}.contains(key.key()))
                heard << key.key();
            // Reporting the key as not handled keeps the probe a pure listener.
            return false;
        });
    }
    // The router is shared by the whole process and outlives the probe; left registered, the
    // handler would write to a destroyed object during the next test.
    ~KeyProbe() { KeyRouter::shared().remove(handle); }

    KeyRouter::Handle handle;
    QList<int> heard;
};

// The title screen after its intro, with a probe under it.
struct Menu {
    // The callback runs before the screen opens, because the saves, campaign and settings it lays
    // down decide which items the menu is built with. The intro is finished here, as otherwise the
    // first key of a test would only end it.
    explicit Menu(const std::function<void(ViewModelRig&)>& lay = {})
    {
        if (lay) lay(bench.rig);
        bench.open();
        bench.finishIntro();
    }

    SplashView& view() { return *bench.view; }
    GameViewModel& model() { return bench.rig.model(); }

    // Members are built in order of declaration, so the probe registers before the title screen
    // and sits beneath it. Declared after the bench, it would hear keys that the menu is about to
    // consume.
    KeyProbe probe;
    TitleBench bench;
};

}  // namespace

// Each test builds a bench of its own, so saves and settings don't carry over. Slots ending in
// _data supply the rows for the test of the same name, which Qt runs once per row.
class TitleMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done once, before the first screen is built, so that the screens find the game's fonts
        // when they lay out their text.
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void itemsFollowSavesAndUnlockedChapters_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("completed");
        QTest::addColumn<QString>("mainLabel");
        QTest::addColumn<QStringList>("items");
        // These four close the menu in each row below; only what stands before them varies.
        const QStringList fixed{"lang", "achievements", "settings", "quit"};
        // With one chapter unlocked there is no chapter list, and a save adds "new". With two, the
        // list takes the place of "new": a saved chapter gives a resume row and a from-start row,
        // an unsaved one a single play row. The main label turns to "continue" once there is a
        // save.
        QTest::newRow("one chapter, no save")
            << QStringList{} << QStringList{} << "ui.splash.start" << QStringList{"main"} + fixed;
        QTest::newRow("one chapter with a save")
            << QStringList{"chapter1"} << QStringList{} << "ui.splash.continue" << QStringList{"main", "new"} + fixed;
        QTest::newRow("two chapters, the first saved")
            << QStringList{"chapter1"} << QStringList{"chapter1"} << "ui.splash.continue"
            << QStringList{"main", "ch:chapter1:resume", "ch:chapter1:fromStart", "ch:chapter2:play"} + fixed;
        QTest::newRow("two chapters, no save")
            << QStringList{} << QStringList{"chapter1"} << "ui.splash.start"
            << QStringList{"main", "ch:chapter1:play", "ch:chapter2:play"} + fixed;
    }

    void itemsFollowSavesAndUnlockedChapters()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, completed);
        QFETCH(QString, mainLabel);
        QFETCH(QStringList, items);
        // The campaign is written even when no chapter is completed, so the rows without one run
        // with an empty campaign on disk. Capturing the fetched columns by reference is fine, as
        // the callback runs inside the constructor.
        Menu menu([&](ViewModelRig& rig) {
            SaveSlots disk(rig.savesFolder());
            for (const QString& id : saved) disk.write(saveAt(id.toStdString(), 0));
            Campaign campaign;
            for (const QString& id : completed) campaign.completed[id.toStdString()] = ChapterResult{};
            disk.writeCampaign(campaign);
        });
        QCOMPARE(menu.view().menuItems(), items);
        QCOMPARE(menu.view().button("main")->text(), mainLabel);
        // Every item has its row, and its mark.
        for (const QString& id : items) QVERIFY2(menu.view().mark(id), qPrintable(id));
        QCOMPARE(menu.view().mark("main")->isOn(), true);
    }

    void chapterRowsOfferWhatEachChapterAllows()
    {
        Menu menu([](ViewModelRig& rig) {
            SaveSlots disk(rig.savesFolder());
            // Gives one chapter of each kind: the first won and saved, the second won without a
            // save, the third unlocked by the second but not yet won.
            disk.writeCampaign(completing({"chapter1", "chapter2"}));
            disk.write(saveAt("chapter1", 75));
        });
        SplashView& view = menu.view();
        // A won chapter with a save keeps resume and from-start, and wears its tag.
        QCOMPARE(view.button("ch:chapter1:resume")->accessibleName(), QString("EN resume 1 Wake 01:15"));
        QVERIFY(!view.button("ch:chapter1:resume")->underline());
        QCOMPARE(view.button("ch:chapter1:fromStart")->accessibleName(), QString("EN restart 1 Wake"));
        QVERIFY(view.button("ch:chapter1:fromStart")->underline());
        // A won chapter without one is played again; an open one is played.
        QCOMPARE(view.button("ch:chapter2:play")->text(), QString("ui.splash.replay"));
        QCOMPARE(view.button("ch:chapter2:play")->accessibleName(), QString("EN replay 2 Relay"));
        QCOMPARE(view.button("ch:chapter3:play")->text(), QString("ui.splash.play"));
        QCOMPARE(view.button("ch:chapter3:play")->accessibleName(), QString("EN play 3 Vault"));
        // The current chapter's saved lines, then the list: header, titles and tags.
        const QStringList texts = view.menuTexts();
        // Two lines for the current save, then the header, three titles and two "done" tags. Vault
        // has no tag because it isn't won.
        QCOMPARE(texts.size(), 8);
        QCOMPARE(texts.first(), QString("Wake"));
        // Only the start of the line is compared; how the time of the save is written after it is
        // left open.
        QVERIFY(texts[1].startsWith("01:15 · saved "));
        QCOMPARE(texts.mid(2), (QStringList{"UI.SPLASH.CHAPTERS", "Wake", "ui.splash.done", "Relay", "ui.splash.done",
                                             "Vault"}));
        // Asking for an item that isn't offered gives null. "new" is left out here because the
        // chapter list has its own from-start row.
        QVERIFY(!view.button("new"));
        QVERIFY(view.button("main")->isVisible());
        // A widget's y() is relative to its parent, so the row's origin is translated to the view
        // first. The check is that the main item ends above the first chapter row.
        QVERIFY(view.button("main")->y() + view.button("main")->height() <= view.button("ch:chapter1:resume")->mapTo(&view, QPoint()).y());
    }

    void theClockOfASaveReadsInHoursAndMinutes_data()
    {
        QTest::addColumn<int>("clock");
        QTest::addColumn<QString>("label");
        QTest::newRow("75") << 75 << "EN resume 1 Wake 01:15";
        QTest::newRow("0") << 0 << "EN resume 1 Wake 00:00";
        // Hours don't wrap at 24: 1500 minutes are 25 hours and 0 minutes.
        QTest::newRow("past a day") << 1500 << "EN resume 1 Wake 25:00";
    }

    void theClockOfASaveReadsInHoursAndMinutes()
    {
        QFETCH(int, clock);
        QFETCH(QString, label);
        Menu menu([&](ViewModelRig& rig) {
            SaveSlots disk(rig.savesFolder());
            // Completing chapter1 unlocks a second chapter. With only one there would be no
            // chapter list, and so no resume row to read the label from.
            disk.writeCampaign(completing({"chapter1"}));
            disk.write(saveAt("chapter1", clock));
        });
        QCOMPARE(menu.view().button("ch:chapter1:resume")->accessibleName(), label);
    }

    void returnBeforeTheEndOfTheIntroOnlyEndsIt()
    {
        // Uses the bench directly, since Menu would already have finished the intro.
        TitleBench bench;
        SplashView& view = bench.open();
        bench.rig.advance(1000);
        // The same key is sent twice: the first press is spent on ending the intro, and only the
        // second reaches the main item and starts the game.
        bench.key(Qt::Key_Return);
        QVERIFY(view.done());
        QVERIFY(!bench.rig.model().started());
        bench.key(Qt::Key_Return);
        QVERIFY(bench.rig.model().started());
        QCOMPARE(bench.rig.model().game().chapterId, std::string("chapter1"));
    }

    void arrowsAndTabMoveTheMarkAroundTheMenu()
    {
        Menu menu([](ViewModelRig& rig) { SaveSlots(rig.savesFolder()).write(saveAt("chapter1", 0)); });
        SplashView& view = menu.view();
        auto& bench = menu.bench;
        // main, new, lang, achievements, settings, quit
        bench.key(Qt::Key_Up);
        QCOMPARE(view.sel(), QString("quit"));
        QVERIFY(view.mark("quit")->isOn());
        QVERIFY(!view.mark("main")->isOn());
        QCOMPARE(view.button("quit")->colour(), view.theme().bright());
        // The main item pulses only while the mark is elsewhere, to keep drawing the eye to it;
        // when it is selected again the pulse stops.
        QVERIFY(view.mainPulse()->on());
        bench.key(Qt::Key_Down);
        QCOMPARE(view.sel(), QString("main"));
        QVERIFY(!view.mainPulse()->on());
        bench.key(Qt::Key_Tab);
        QCOMPARE(view.sel(), QString("new"));
        // Qt reports Shift+Tab as Key_Backtab with Shift still held, so the menu can't treat Shift
        // as the sign of a chord.
        bench.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(view.sel(), QString("main"));
        // Right moves the mark forward like Down, from main over new to lang. It changes its
        // meaning only once the mark is on lang, which is why the key hint changes there as well.
        bench.key(Qt::Key_Right);
        bench.key(Qt::Key_Right);
        QCOMPARE(view.sel(), QString("lang"));
        QCOMPARE(view.keyHint().text(), QString("ui.splash.keysLang"));
        // Shift turns the direction round: Down with Shift goes back from lang to new.
        bench.key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(view.sel(), QString("new"));
        QCOMPARE(view.keyHint().text(), QString("ui.splash.keys"));
        bench.key(Qt::Key_Left);
        QCOMPARE(view.sel(), QString("main"));
        // The menu consumed all of the keys above, so none reached the probe beneath it.
        QVERIFY(menu.probe.heard.isEmpty());
    }

    void leftAndRightOnTheLanguageItemSwitchLanguage()
    {
        Menu menu;
        SplashView& view = menu.view();
        AppSettings& settings = *menu.bench.rig.settings;
        // Without a save there is no "new" item, so one step down from main lands on lang.
        menu.bench.key(Qt::Key_Down);
        QCOMPARE(view.sel(), QString("lang"));
        // There are two languages and the choice wraps: Right goes from English to Portuguese and
        // back, and Left from English also gives Portuguese. Return switches too, so on this item
        // it acts like an arrow.
        menu.bench.key(Qt::Key_Right);
        QCOMPARE(settings.language(), Language::ptBR);
        menu.bench.key(Qt::Key_Right);
        QCOMPARE(settings.language(), Language::en);
        menu.bench.key(Qt::Key_Left);
        QCOMPARE(settings.language(), Language::ptBR);
        // Switching rebuilds the menu, and the mark has to be on the language item again
        // afterwards, or the next arrow would move instead of switching.
        QCOMPARE(view.sel(), QString("lang"));
        QVERIFY(view.mark("lang")->isOn());
        menu.bench.key(Qt::Key_Return);
        QCOMPARE(settings.language(), Language::en);
    }

    void chordsAndForeignKeysPassThrough()
    {
        // The probe is declared before the bench for the same reason as in Menu, which isn't used
        // here because the intro must still be running.
        KeyProbe probe;
        TitleBench bench;
        SplashView& view = bench.open();
        // Chords are the application's, even during the intro; a modifier alone is no key.
        bench.key(Qt::Key_Comma, Qt::ControlModifier);
        bench.key(Qt::Key_Q, Qt::AltModifier);
        bench.key(Qt::Key_Down, Qt::MetaModifier);
        bench.key(Qt::Key_Shift, Qt::ShiftModifier);
        QVERIFY(!view.done());
        // Shift is missing from the list because the probe leaves modifiers out; that it did not
        // end the intro is what the check above shows.
        QCOMPARE(probe.heard, (QList<int>{Qt::Key_Comma, Qt::Key_Q, Qt::Key_Down}));
        // During the intro any other key only ends it.
        bench.key(Qt::Key_Escape);
        QVERIFY(view.done());
        // Still three keys: the Escape that ended the intro was consumed and not passed on.
        QCOMPARE(probe.heard.size(), 3);
        // Afterwards the menu keeps its own keys and lets the rest by.
        bench.key(Qt::Key_Escape);
        bench.key(Qt::Key_X);
        bench.key(Qt::Key_Down);
        // Skips the three chords heard earlier. Down isn't among the rest because the menu used it
        // to move to lang.
        QCOMPARE(probe.heard.mid(3), (QList<int>{Qt::Key_Escape, Qt::Key_X}));
        QCOMPARE(view.sel(), QString("lang"));
    }

    void anOpenPanelTakesEveryKeyFromTheMenu()
    {
        Menu menu;
        // While a panel is open, the title screen must let keys fall through unhandled. The probe
        // hearing both of them shows that they were passed on and not swallowed.
        menu.model().setShowingSettings(true);
        menu.bench.key(Qt::Key_Down);
        menu.bench.key(Qt::Key_Return);
        QCOMPARE(menu.view().sel(), QString("main"));
        QVERIFY(!menu.model().started());
        QCOMPARE(menu.probe.heard, (QList<int>{Qt::Key_Down, Qt::Key_Return}));
        menu.model().setShowingSettings(false);
        menu.bench.key(Qt::Key_Down);
        QCOMPARE(menu.view().sel(), QString("lang"));
    }

    void mainStartsOrContinuesOnceWithItsOwnTransition_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("reduceEffects");
        QTest::newRow("start") << false << false;
        QTest::newRow("continue") << true << false;
        // Turning effects off makes no difference to the main item: all three rows expect the same
        // eased transition, unlike the chapter rows tested further down.
        QTest::newRow("continue, effects off") << true << true;
    }

    void mainStartsOrContinuesOnceWithItsOwnTransition()
    {
        QFETCH(bool, saved);
        QFETCH(bool, reduceEffects);
        Menu menu([&](ViewModelRig& rig) {
            rig.settings->setReduceEffects(reduceEffects);
            if (saved) SaveSlots(rig.savesFolder()).write(saveAt("chapter1", 0));
        });
        GameViewModel& model = menu.model();
        int entries = 0;
        Transition transition;
        // The transition is read inside the signal, at the moment of entry, since a later read
        // could find another value. Counting the signals shows whether the second activation below
        // starts the game again.
        connect(&model, &GameViewModel::startedChanged, this, [&] {
            ++entries;
            transition = model.transition();
        });
        menu.view().activate("main");
        menu.view().activate("main");
        QCOMPARE(entries, 1);
        QCOMPARE(transition, Transition::easeInOut(0.8));
        // The opening lines have to be played out before the text is read, or the "restored" line
        // might not be there yet. It appears only when a save was resumed.
        menu.bench.rig.settle();
        const auto texts = menu.bench.rig.texts();
        QCOMPARE(std::find(texts.begin(), texts.end(), "EN restored") != texts.end(), saved);
        QCOMPARE(model.canContinue("chapter1"), saved);
    }

    void chapterEntriesEaseUnlessEffectsAreOff_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("reduceEffects");
        QTest::addColumn<bool>("restored");
        QTest::newRow("resume") << "ch:chapter1:resume" << false << true;
        QTest::newRow("play, effects off") << "ch:chapter2:play" << true << false;
    }

    void chapterEntriesEaseUnlessEffectsAreOff()
    {
        QFETCH(QString, item);
        QFETCH(bool, reduceEffects);
        QFETCH(bool, restored);
        Menu menu([&](ViewModelRig& rig) {
            rig.settings->setReduceEffects(reduceEffects);
            SaveSlots disk(rig.savesFolder());
            disk.writeCampaign(completing({"chapter1"}));
            disk.write(saveAt("chapter1", 0));
        });
        GameViewModel& model = menu.model();
        // A value that neither row expects, so that a signal that never came would fail the
        // comparison instead of passing by chance.
        Transition transition{Transition::Curve::easeIn, 99};
        connect(&model, &GameViewModel::startedChanged, this, [&] { transition = model.transition(); });
        menu.view().activate(item);
        QVERIFY(model.started());
        // The chapter is the middle part of the item's id: "ch:chapter2:play" gives "chapter2".
        QCOMPARE(model.game().chapterId, item.section(':', 1, 1).toStdString());
        QCOMPARE(transition, reduceEffects ? Transition::none() : Transition::easeInOut(0.8));
        menu.bench.rig.settle();
        const auto texts = menu.bench.rig.texts();
        QCOMPARE(std::find(texts.begin(), texts.end(), "EN restored") != texts.end(), restored);
    }

    void fromStartAsksBeforeLosingTheSave()
    {
        Menu menu([](ViewModelRig& rig) {
            SaveSlots disk(rig.savesFolder());
            disk.writeCampaign(completing({"chapter1"}));
            disk.write(saveAt("chapter1", 0));
        });
        GameViewModel& model = menu.model();
        menu.view().activate("ch:chapter1:fromStart");
        // Choosing the item only raises the question. The work is held in the confirmation's
        // action and is done when that is called.
        QVERIFY(model.confirm());
        QCOMPARE(model.confirm()->title, std::string("EN restart chapter 1?"));
        QCOMPARE(model.confirm()->body, std::string("EN progress lost"));
        QCOMPARE(model.confirm()->ok, std::string("EN start over"));

        // Cancelled: nothing changes.
        model.setConfirm(std::nullopt);
        QVERIFY(!model.started());
        QVERIFY(model.canContinue("chapter1"));
        QVERIFY(std::filesystem::exists(menu.bench.rig.savesFolder() / "chapter1.sav"));

        // Confirmed: the chapter starts over.
        menu.view().activate("ch:chapter1:fromStart");
        // The action is copied out first: running it may replace or clear the confirmation that
        // holds it, which would destroy the function while it is still executing.
        const auto action = model.confirm()->action;
        action();
        QVERIFY(model.started());
        // Starting over gives up the old save, so there is nothing left to continue.
        QVERIFY(!model.canContinue("chapter1"));
    }

    void theOtherItemsOpenPanelsOrQuit()
    {
        Menu menu([](ViewModelRig& rig) { SaveSlots(rig.savesFolder()).write(saveAt("chapter1", 0)); });
        GameViewModel& model = menu.model();
        SplashView& view = menu.view();
        bool quit = false;
        // Replaces the real way out with a flag, as quitting would otherwise end the test run.
        view.setTerminate([&] { quit = true; });

        view.activate("new");
        QVERIFY(model.confirm());
        QCOMPARE(model.confirm()->title, std::string("EN new game?"));
        // The question is dismissed before going on, so the save must still exist at the end of
        // the test.
        model.setConfirm(std::nullopt);
        view.activate("settings");
        QVERIFY(model.showingSettings());
        view.activate("achievements");
        QVERIFY(model.showingAchievements());
        // Ids that name nothing are ignored.
        for (const char* id : {"ch:chapter9:play", "ch::", "ch:chapter1:play:x", "nothing"}) view.activate(id);
        QVERIFY(!model.started());

        view.activate("quit");
        QVERIFY(quit);
        QVERIFY(model.canContinue("chapter1"));
        QVERIFY(std::filesystem::exists(menu.bench.rig.savesFolder() / "chapter1.sav"));
    }

    void aSelectionThatVanishedFallsBackToMain()
    {
        Menu menu([](ViewModelRig& rig) { SaveSlots(rig.savesFolder()).write(saveAt("chapter1", 0)); });
        menu.bench.key(Qt::Key_Down);
        QCOMPARE(menu.view().sel(), QString("new"));
        // Takes away the save that "new" depends on while the mark is on it, leaving the selection
        // on an item that is gone.
        menu.model().deleteSave("chapter1");
        QVERIFY(!menu.view().menuItems().contains("new"));
        QVERIFY(!menu.view().mark("new"));
        // Return must now act on main. Had it still acted on "new", a confirmation would be open
        // and no game started.
        menu.bench.key(Qt::Key_Return);
        QVERIFY(menu.model().started());
        QVERIFY(!menu.model().confirm());
    }

    void rowsRespondToClicks()
    {
        TitleBench bench;
        SplashView& view = bench.open();
        // Before the intro is over a click on a row only ends it.
        QTest::mouseClick(view.button("settings"), Qt::LeftButton);
        QVERIFY(view.done());
        QVERIFY(!bench.rig.model().showingSettings());
        QTest::mouseClick(view.button("settings"), Qt::LeftButton);
        QVERIFY(bench.rig.model().showingSettings());
        // A click acts on its row without moving the keyboard's mark there.
        QCOMPARE(view.sel(), QString("main"));
    }

    void languageButtonsSwitchAtOnce()
    {
        Menu menu([](ViewModelRig& rig) { SaveSlots(rig.savesFolder()).write(saveAt("chapter1", 0)); });
        SplashView& view = menu.view();
        AppSettings& settings = *menu.bench.rig.settings;
        // The two language buttons belong to the one "lang" item but have ids of their own. The
        // active language is shown as checked, underlined and in the bright colour.
        QVERIFY(view.button("lang:en")->isChecked());
        QVERIFY(view.button("lang:en")->underline());
        QVERIFY(!view.button("lang:pt-BR")->underline());
        QCOMPARE(view.button("lang:pt-BR")->accessibleName(), QString("Português (Brasil)"));
        QCOMPARE(view.button("lang:en")->text(), QString("EN"));

        // Clicking the language already in use leaves it alone; a button names its language,
        // whereas Return and the arrows on the item switch to the other one.
        QTest::mouseClick(view.button("lang:en"), Qt::LeftButton);
        QCOMPARE(settings.language(), Language::en);
        QTest::mouseClick(view.button("lang:pt-BR"), Qt::LeftButton);
        QCOMPARE(settings.language(), Language::ptBR);
        QCOMPARE(view.sel(), QString("main"));
        // The menu is rebuilt in the new language.
        QVERIFY(view.button("lang:pt-BR")->isChecked());
        QVERIFY(view.button("lang:pt-BR")->underline());
        QCOMPARE(view.button("lang:pt-BR")->colour(), view.theme().bright());
        // Rows built while the screen is up show at once.
        QVERIFY(view.button("main")->isVisible());
        QVERIFY(view.button("main")->height() > 0);
        // The game and the catalogue follow (the window's reaction), and the menu with them.
        QCOMPARE(view.menuTexts().first(), QString("Wake"));
        menu.model().languageChanged();
        QCOMPARE(view.menuTexts().first(), QString("Despertar"));
    }
};

QTEST_MAIN(TitleMenuTest)
#include "TitleMenuTest.moc"
