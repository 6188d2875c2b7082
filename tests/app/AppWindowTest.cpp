// The game's window with its menu bar, driven by real shortcuts: each item sets its flag or calls
// its operation (some only during a chapter), the text size steps along its ladder, the reading
// pickers follow the settings both ways, labels follow the language, updates stay greyed out, and
// a picture of the whole window is kept to look at.

#include "support/Animations.h"
#include "support/Pictures.h"
#include "support/TextContrast.h"
#include "support/ViewModelRig.h"
#include "support/WindowBench.h"

#include "engine/Game.h"
#include "model/SaveStore.h"
#include "panels/DesktopPanel.h"
#include "panels/DesktopWindow.h"
#include "panels/WrappedText.h"
#include "platform/AppWindow.h"
#include "platform/GameCommands.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "platform/WindowStyle.h"
#include "progress/SaveSlots.h"
#include "settings/PanelFrame.h"
#include "settings/SettingsView.h"
#include "title/MenuButton.h"
#include "title/SplashView.h"
#include "title/TitleWord.h"
#include "views/FeedView.h"
#include "views/GameView.h"
#include "views/RootView.h"
#include "views/SuggestionChip.h"
#include "views/TerminalView.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWindow>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// The rows of a test run at the instant speed, where a line answers at once, and at another.
void speeds()
{
    QTest::addColumn<TextSpeed>("speed");
    QTest::newRow("instant") << TextSpeed::instant;
    QTest::newRow("fast") << TextSpeed::fast;
}

bool has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Runs `then` on each event of one type its watched objects receive.
class OnEvent final : public QObject {
public:
    OnEvent(QEvent::Type type, std::function<void()> then) : type_(type), then_(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_) then_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> then_;
};

// Where the title's name, every row of its menu and bottom row, and its key hint stand in the
// window, an empty rectangle for one not shown.
std::vector<QRect> titlePlaces(AppWindow& window)
{
    auto* splash = qobject_cast<SplashView*>(window.root().screenWidget());
    if (!splash) return {};
    std::vector<QWidget*> parts{&splash->word(), &splash->keyHint()};
    for (const char* id : {"main", "achievements", "settings", "quit"}) parts.push_back(splash->button(id));
    std::vector<QRect> places;
    for (QWidget* part : parts)
        places.push_back(part && part->isVisible() ? QRect(part->mapTo(&window, QPoint()), part->size()) : QRect());
    return places;
}

// A menu label as the player reads it, without its letter's mark.
QString plain(QString label)
{
    return label.remove(QLatin1Char('&'));
}

// The window on the real content, on the title screen.
struct Bench : WindowBench {
    using WindowBench::WindowBench;
    // A shortcut pressed wherever the keyboard is.
    void press(QKeySequence keys)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        const QKeyCombination combo = keys[0];
        QTest::keyClick(target, combo.key(), combo.keyboardModifiers());
        QCoreApplication::processEvents();
    }
    void start()
    {
        model().enter(model().game().chapterId, true, std::nullopt);
        rig.settle();
        finishAnimations(*window);
        QApplication::processEvents();
    }
    QAction* action(const char* key) const { return window->commands().action(key); }
    // Types `text` into the window as a player would, wherever the keyboard is, and presses Return
    // when asked.
    void type(const QString& text, bool enter = true)
    {
        for (QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
        if (enter) QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
    }
    // Chapter 2 on the board, its remote desktop on top, with a feed long enough to scroll.
    void startDesktopChapter()
    {
        model().enter("chapter2", true, std::nullopt);
        rig.settle();
        std::vector<Event> feed;
        for (int i = 1; i <= 8; ++i)
            feed.push_back(Event::feed("ti.suporte", "message " + std::to_string(i) + ": reimage of nb-marina at 10:30",
                                       FeedStyle::normal, 0));
        model().render(feed);
        finishAnimations(*window);
        QApplication::processEvents();
    }
    // Every panel of the game screen lies inside the window, and the feed's newest message shows
    // inside the feed's own frame.
    void checkSideColumnInside()
    {
        QApplication::processEvents();
        GameView* view = window->root().gameView();
        QVERIFY(view && view->showsBoard());
        const QRect inWindow(view->mapTo(window.get(), QPoint()), view->size());
        QVERIFY2(window->rect().contains(inWindow), "the game screen lies inside the window");
        const QRect screen = view->rect().adjusted(GameView::padding, GameView::padding, -GameView::padding,
                                                   -GameView::padding);
        int bottom = -1;
        for (auto slot : {GameView::Slot::desktop, GameView::Slot::status, GameView::Slot::feed}) {
            PanelFrame* panel = view->panel(slot);
            QVERIFY(panel);
            const QRect at = panel->geometry();
            QVERIFY2(screen.contains(at), qPrintable(QString("panel %1 at %2,%3 %4x%5 runs past the window")
                                                         .arg(int(slot)).arg(at.x()).arg(at.y())
                                                         .arg(at.width()).arg(at.height())));
            QVERIFY2(at.top() > bottom, "the column's panels don't overlap");
            bottom = at.bottom();
        }
        PanelFrame* frame = view->panel(GameView::Slot::feed);
        QVERIFY(frame->height() >= GameView::feedMinHeight || frame->height() == screen.height());
        auto* feed = qobject_cast<FeedView*>(frame->content());
        QVERIFY(feed && !feed->rows().empty());
        QWidget* viewport = feed->scrollArea().viewport();
        const QRect seen(viewport->mapTo(view, QPoint()), viewport->size());
        QVERIFY2(frame->geometry().contains(seen), "the feed's list lies inside its frame");
        FeedRow* newest = feed->rows().back();
        const QRect row(newest->mapTo(view, QPoint()), newest->size());
        QVERIFY2(seen.contains(row), "the newest feed message is in view");
    }
};

}  // namespace

class AppWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program's own style and router, as it starts them.
        WindowStyle::install();
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void windowOpensAtItsSizeAndKeepsItsMinimum()
    {
        Bench bench;
        QCOMPARE(bench.window->windowTitle(), QString("Halvane"));
        QCOMPARE(bench.window->size(), QSize(1280, 800));
        bench.window->resize(600, 400);
        QApplication::processEvents();
        QVERIFY(bench.window->root().width() >= 1000);
        QVERIFY(bench.window->root().height() >= 640);
    }

    // Opening the sound device and rendering the effects wait until the first frame is out.
    void soundStartsAfterTheFirstFrame()
    {
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        AppWindow window(*rig.settings, rig.model());
        QApplication::processEvents();
        QCOMPARE(rig.sound->starts, 0);
        int startsAtFirstPaint = -1;
        OnEvent paint(QEvent::Paint, [&] {
            if (startsAtFirstPaint < 0) startsAtFirstPaint = rig.sound->starts;
        });
        qApp->installEventFilter(&paint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(rig.sound->starts, 1);
        qApp->removeEventFilter(&paint);
        QCOMPARE(startsAtFirstPaint, 0);
        window.root().update();
        QTest::qWait(50);
        QCOMPARE(rig.sound->starts, 1);
    }

    // Opening on the backdrop: the first frame has no screen in it; the screen the window would
    // have opened with comes right after, for a player who has been here before and for one who
    // hasn't.
    void opensOnTheBackdropThenItsScreen()
    {
        for (const bool onboarded : {true, false}) {
            ViewModelRig rig(HALVANE_CONTENT_DIR);
            rig.settings->setOnboarded(onboarded);
            const QByteArray expected = [&] {
                AppWindow whole(*rig.settings, rig.model());
                return QByteArray(whole.root().screenWidget()->metaObject()->className());
            }();
            AppWindow window(*rig.settings, rig.model(), nullptr, RootView::Opening::backdropFirst);
            QVERIFY(!window.root().screenWidget());
            int screenAtFirstPaint = -1;
            OnEvent paint(QEvent::Paint, [&] {
                if (screenAtFirstPaint < 0) screenAtFirstPaint = window.root().screenWidget() ? 1 : 0;
            });
            qApp->installEventFilter(&paint);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(window.root().screenWidget());
            qApp->removeEventFilter(&paint);
            QCOMPARE(screenAtFirstPaint, 0);
            QCOMPARE(QByteArray(window.root().screenWidget()->metaObject()->className()), expected);
            QVERIFY(window.root().screenWidget()->isVisible());
        }
    }

    // For a player whose title comes at once, the window opens with it: its first frame holds the
    // title whole. Otherwise the window opens on the backdrop (the intro shows nothing else for its
    // first moments), and so does the first-run form.
    void opensWholeWhenTheTitleComesAtOnce()
    {
        struct Case {
            bool onboarded;
            TextSpeed speed;
            RootView::Opening opening;
        };
        for (const Case c : {Case{true, TextSpeed::instant, RootView::Opening::whole},
                             Case{true, TextSpeed::fast, RootView::Opening::backdropFirst},
                             Case{false, TextSpeed::instant, RootView::Opening::backdropFirst}}) {
            ViewModelRig rig;
            rig.settings->setOnboarded(c.onboarded);
            rig.settings->setTextSpeed(c.speed);
            QCOMPARE(AppWindow::openingFor(*rig.settings), c.opening);
        }
    }

    // The title that comes at once is drawn in one go: the first frame that holds it has every row
    // of the menu and of the bottom row, laid out under the menu bar as it stays, whichever way the
    // window opens (no frame of a half-built title, no jump when the bar takes its look).
    void titleComesWholeInItsFirstFrame()
    {
        for (const auto opening : {RootView::Opening::whole, RootView::Opening::backdropFirst}) {
            ViewModelRig rig(HALVANE_CONTENT_DIR);
            rig.settings->setOnboarded(true);
            rig.settings->setTextSpeed(TextSpeed::instant);
            AppWindow window(*rig.settings, rig.model(), nullptr, opening);
            std::vector<QRect> atFirstFrame;
            OnEvent paint(QEvent::Paint, [&] {
                auto* splash = qobject_cast<SplashView*>(window.root().screenWidget());
                if (atFirstFrame.empty() && splash && splash->done()) atFirstFrame = titlePlaces(window);
            });
            qApp->installEventFilter(&paint);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(!atFirstFrame.empty());
            qApp->removeEventFilter(&paint);
            QVERIFY2(std::find(atFirstFrame.begin(), atFirstFrame.end(), QRect()) == atFirstFrame.end(),
                     "every part of the title is in its first frame");
            QTest::qWait(200);
            QCoreApplication::processEvents();
            QCOMPARE(titlePlaces(window), atFirstFrame);
        }
    }

    void shortcutsOnTheTitleScreen()
    {
        Bench bench;
        GameViewModel& model = bench.model();
        QVERIFY(!model.started());
        // Skills and help wait for a chapter.
        bench.press(QKeySequence("Ctrl+J"));
        QVERIFY(!model.showingSkills());
        const auto lines = model.lines().size();
        bench.press(QKeySequence("Ctrl+/"));
        QCOMPARE(model.lines().size(), lines);
        // Achievements and settings open anywhere.
        bench.press(QKeySequence("Ctrl+K"));
        QVERIFY(model.showingAchievements());
        model.setShowingAchievements(false);
        bench.press(QKeySequence("Ctrl+,"));
        QVERIFY(model.showingSettings());
        model.setShowingSettings(false);
        // A new game without a save starts the chapter at once.
        bench.press(QKeySequence("Ctrl+N"));
        QVERIFY(model.started());
        QCOMPARE(bench.window->root().screen(), RootView::Screen::game);
    }

    void gameCommandsWaitForTheFirstRunForm()
    {
        Bench bench;
        GameViewModel& model = bench.model();
        bench.rig.settings->setOnboarded(false);
        QCOMPARE(bench.window->root().screen(), RootView::Screen::firstRun);
        for (const char* keys : {"Ctrl+N", "Ctrl+K", "Ctrl+,", "Ctrl+J", "Ctrl+/"}) bench.press(QKeySequence(keys));
        QVERIFY(!model.started());
        QVERIFY(!model.showingPanel());
        QVERIFY(!model.showingSkills() && !model.showingAchievements());
        QCOMPARE(bench.window->root().screen(), RootView::Screen::firstRun);

        // Done with the form: the title screen, and the commands work again.
        bench.rig.settings->setOnboarded(true);
        QCOMPARE(bench.window->root().screen(), RootView::Screen::title);
        bench.press(QKeySequence("Ctrl+K"));
        QVERIFY(model.showingAchievements());
    }

    void shortcutsDuringAChapter()
    {
        Bench bench;
        GameViewModel& model = bench.model();
        bench.start();
        QVERIFY(QApplication::focusWidget());  // the command line has the keyboard

        bench.press(QKeySequence("Ctrl+K"));
        QVERIFY(model.showingAchievements());
        model.setShowingAchievements(false);
        bench.press(QKeySequence("Ctrl+J"));
        QVERIFY(model.showingSkills());
        model.setShowingSkills(false);

        bench.press(QKeySequence("Ctrl+/"));
        QVERIFY(model.busy() || !model.lines().empty());
        bench.rig.settle();
        const auto texts = bench.rig.texts();
        QVERIFY(std::find(texts.begin(), texts.end(), model.game().prompt() + " help") != texts.end());

        // Show saves: the chapter's save file when there is one, else the folder.
        QString folder, selected;
        SaveStore::setViewer([&](const QString& f, const QString& s) {
            folder = f;
            selected = s;
        });
        bench.press(QKeySequence("Ctrl+Shift+S"));
        QVERIFY(!folder.isEmpty());
        QVERIFY(selected.contains(QString::fromStdString(model.game().chapterId)));
        model.deleteSave(model.game().chapterId);
        bench.press(QKeySequence("Ctrl+Shift+S"));
        QVERIFY(selected.isEmpty());
        SaveStore::setViewer({});

        // A new game with progress asks first.
        bench.press(QKeySequence("Ctrl+N"));
        QVERIFY(model.confirm());
    }

    void commandLineKeepsTheKeyboardWhenTheScreenIsReplaced_data() { speeds(); }

    void commandLineKeepsTheKeyboardWhenTheScreenIsReplaced()
    {
        QFETCH(TextSpeed, speed);
        Bench bench;
        bench.rig.settings->setTextSpeed(speed);
        bench.start();
        GameViewModel& model = bench.model();
        // The prologue answered, then the chapter started over: the board gives way to the
        // prologue's panel with a new command line.
        bench.type("skip");
        QVERIFY(model.showBoard());
        bench.type("restart");
        bench.type("y");
        QVERIFY(!model.showBoard());
        bench.type("abc", false);
        QCOMPARE(model.input(), std::string("abc"));
        bench.type("", true);

        // A language switch mid-game replaces the whole transcript.
        bench.type("skip");
        bench.type("set lang pt");
        bench.rig.settle();
        QCOMPARE(model.game().language(), Language::ptBR);
        bench.type("xyz", false);
        QCOMPARE(model.input(), std::string("xyz"));
    }

    void languageSwitchPrintsItsLinesBeforeTheChapterReturns_data() { speeds(); }

    void languageSwitchPrintsItsLinesBeforeTheChapterReturns()
    {
        QFETCH(TextSpeed, speed);
        Bench bench;
        bench.rig.settings->setTextSpeed(speed);
        bench.start();
        GameViewModel& model = bench.model();
        bench.type("skip");
        bench.type("ls");
        bench.type("set lang pt");
        QCOMPARE(model.game().language(), Language::ptBR);
        // The restored transcript closes with the switch's note; nothing of the set line trails it.
        const auto texts = bench.rig.texts();
        QCOMPARE(texts.back(), model.settings().strings().t("ui.languageSwitched"));
        QVERIFY(std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find("ravi.lang") != t.npos; }));
        QVERIFY(has(texts, model.game().prompt() + " ls"));
    }

    // A won chapter keeps no save, yet a switch of language on its ending keeps the player there:
    // the chapter's ending is told again in the new language, and `next` goes on to the next
    // chapter (the last chapter keeps its credits and says the story ends there). The campaign
    // keeps the win and its ending.
    void languageSwitchOnAnEndingKeepsTheEnding_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<Language>("from");
        QTest::addColumn<bool>("typed");
        // The walkthroughs name the last chapter's files as the Portuguese chapter does.
        for (const auto& [chapter, from] : {std::pair{"chapter1", Language::ptBR}, std::pair{"chapter1", Language::en},
                                            std::pair{"chapter5", Language::ptBR}})
            for (const bool typed : {true, false})
                QTest::addRow("%s, from %s, %s", chapter, from == Language::en ? "en" : "pt-BR",
                              typed ? "set lang" : "settings")
                    << QString(chapter) << from << typed;
    }

    void languageSwitchOnAnEndingKeepsTheEnding()
    {
        QFETCH(QString, chapter);
        QFETCH(Language, from);
        QFETCH(bool, typed);
        const Language to = from == Language::en ? Language::ptBR : Language::en;
        const std::string id = chapter.toStdString();
        Bench bench([&](ViewModelRig& rig) {
            // The last chapter is reached with the marks the chapters before it hand on.
            if (id != "chapter5") return;
            Campaign campaign;
            for (const char* before : {"chapter1", "chapter2", "chapter3"}) campaign.completed[before] = {};
            campaign.completed["chapter4"] = {{{"marina", "aliada"}, {"ecos", "v7,irmas"}, {"sentinel", "junto"},
                                               {"destino", "comite"}, {"provas", "2"}, {"skill.hearing", "1"}}, {}};
            SaveSlots(rig.savesFolder()).writeCampaign(campaign);
        });
        bench.rig.settings->setLanguage(from);
        bench.rig.settings->setTextSpeed(TextSpeed::instant);
        GameViewModel& model = bench.model();
        model.enter(id, true, std::nullopt);
        bench.rig.settle();
        // The last chapter by the path that erases VORAVEVI, from the marks laid out above.
        const auto commands = walkthrough(id == "chapter5" ? "paths/chapter5.apagar" : id.c_str());
        QVERIFY(!commands.empty());
        for (const std::string& line : commands) {
            if (line.starts_with("#")) continue;
            model.submit(line);
            bench.rig.settle();
        }
        QCOMPARE(model.game().phase, Phase::won);
        const bool last = id == "chapter5";
        const Strings before = Strings::load(from, HALVANE_CONTENT_DIR);
        const Strings after = Strings::load(to, HALVANE_CONTENT_DIR);
        const std::string ending = last ? "credits.title" : "end.next";
        QVERIFY(has(bench.rig.texts(), before.t(ending)));
        const Campaign won = model.campaign();
        QVERIFY(won.completed.count(id));
        const std::size_t logged = model.game().log.size();

        if (typed)
            bench.type(to == Language::en ? "set lang en" : "set lang pt");
        else
            bench.rig.settings->setLanguage(to);
        bench.rig.settle();
        finishAnimations(*bench.window);

        // Still the won chapter, its whole log carried over, its ending on screen in the new
        // language, and the screen the player was on: no prologue, no opening afresh.
        QCOMPARE(model.game().language(), to);
        QCOMPARE(model.game().chapterId, id);
        QCOMPARE(model.game().phase, Phase::won);
        QCOMPARE(model.game().log.size(), logged);
        QCOMPARE(bench.window->root().screen(), RootView::Screen::game);
        QVERIFY(model.showBoard());
        const auto texts = bench.rig.texts();
        QVERIFY2(has(texts, after.t(ending)), "the ending is not on screen in the new language");
        QVERIFY(!has(texts, before.t(ending)));
        QVERIFY(has(texts, after.t("ui.languageSwitched")));
        QCOMPARE(std::count(texts.begin(), texts.end(), after.t("credits.title")), std::ptrdiff_t(last ? 1 : 0));
        QCOMPARE(model.campaign().completed, won.completed);
        QCOMPARE(model.campaign().endings, won.endings);
        QVERIFY(!model.canContinue(id));

        bench.type("next");
        QVERIFY(!has(bench.rig.texts(), after.t("next.notNow")));
        if (last) {
            QCOMPARE(model.game().chapterId, id);
            QCOMPARE(bench.rig.texts().back(), after.t("next.none"));
        } else {
            QCOMPARE(model.game().chapterId, std::string("chapter2"));
            QCOMPARE(model.game().language(), to);
            QVERIFY(model.game().log.empty());
        }
    }

    // The feed that comes back after a language switch holds every message that arrived, each
    // once: played through in one language, there and back again, the same messages are listed.
    // (Live, each message comes after its own delay; the restored feed lists them as the story
    // posted them, so only the order may differ.)
    void feedKeepsItsMessagesAcrossALanguageSwitch_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<TextSpeed>("speed");
        for (const char* chapter : {"chapter1", "chapter2", "chapter3", "chapter4", "chapter5"})
            QTest::addRow("%s, instant", chapter) << chapter << TextSpeed::instant;
        QTest::newRow("chapter4, cinematic") << "chapter4" << TextSpeed::cinematic;
    }

    void feedKeepsItsMessagesAcrossALanguageSwitch()
    {
        QFETCH(QString, chapter);
        QFETCH(TextSpeed, speed);
        Bench bench;
        bench.rig.settings->setLanguage(Language::ptBR);
        bench.rig.settings->setTextSpeed(speed);
        GameViewModel& model = bench.model();
        model.enter(chapter.toStdString(), true, std::nullopt);
        bench.rig.settle();
        finishAnimations(*bench.window);
        auto commands = walkthrough(chapter.toUtf8().constData());
        QVERIFY(!commands.empty());
        // Played to the command before the win: a won chapter keeps no save, and a switch would
        // start it over.
        commands.pop_back();
        // Each command typed as soon as the last answer is out, while its feed may still be coming.
        for (const std::string& line : commands) {
            model.submit(line);
            for (int i = 0; i < 10000 && model.busy(); ++i) bench.rig.advance(20);
        }
        bench.rig.settle();
        QVERIFY(model.game().phase != Phase::won);
        // What the feed panel lists (read from the model: the panel may have faded out by the end).
        const auto shown = [&] {
            std::vector<std::string> out;
            for (const FeedItem& item : model.feed()) out.push_back(item.who + ": " + item.text);
            return out;
        };
        finishAnimations(*bench.window);
        const auto before = shown();
        QVERIFY(!before.empty());
        bench.type("set lang en");
        QCOMPARE(model.game().language(), Language::en);
        bench.type("set lang pt");
        QCOMPARE(model.game().language(), Language::ptBR);
        finishAnimations(*bench.window);
        auto after = shown();
        std::vector<std::string> arrived = before;
        std::sort(arrived.begin(), arrived.end());
        std::sort(after.begin(), after.end());
        QCOMPARE(after, arrived);
    }

    void keysForAMenuOrAnotherWindowStayThere()
    {
        Bench bench;
        bench.rig.settings->setTextSpeed(TextSpeed::instant);
        GameViewModel& model = bench.model();
        auto* title = qobject_cast<SplashView*>(bench.window->root().screenWidget());
        QVERIFY(title);
        if (!title->done()) QTest::keyClick(bench.window->windowHandle(), Qt::Key_Escape);  // skips the intro
        QVERIFY(title->done());
        QCOMPARE(title->sel(), QString("main"));
        const Language language = bench.rig.settings->language();

        // The About box: Return and the arrows pressed there are the box's own.
        bench.action("menu.about")->trigger();
        QPointer<QMessageBox> about = bench.window->commands().aboutBox();  // it goes when closed
        QVERIFY(about && about->isVisible());
        QWidget* inBox = about->focusWidget() ? about->focusWidget() : about;
        QTest::keyClick(inBox, Qt::Key_Down);
        QCOMPARE(title->sel(), QString("main"));
        QTest::keyClick(inBox, Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(!model.started());
        if (about) about->close();
        const QString selected = title->sel();

        // An open menu of the menu bar: Right goes along the menus, never to the language.
        QMenu* view = bench.window->commands().menus().at(2);
        bench.window->menuBar()->setActiveAction(view->menuAction());
        QTRY_VERIFY(view->isVisible());
        // The platform hands the keys to the window, which passes them to the open menu.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            QTest::keyClick(bench.window->windowHandle(), Qt::Key_Right);
        }
        QApplication::processEvents();
        QCOMPARE(bench.rig.settings->language(), language);
        QVERIFY(!model.started());
        QCOMPARE(title->sel(), selected);
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        // The bar hands the keys back once the menu has gone, before the player's next key.
        QTRY_VERIFY(QApplication::focusWidget() != bench.window->menuBar());

        // Keys aimed at the window itself still drive the title.
        QTest::keyClick(bench.window->windowHandle(), Qt::Key_Down);
        QVERIFY(title->sel() != selected);
    }

    // Reading clicked, Appearance hovered until its submenu opens, then Escape twice: with no
    // menu open the typed line goes to the command line, and Return runs it, not a menu item.
    void keysGoBackToTheCommandLineWhenTheMenusClose()
    {
        Bench bench;
        AppSettings& settings = *bench.rig.settings;
        settings.setTextSpeed(TextSpeed::instant);
        settings.setAppearance(Appearance::graphite);
        bench.start();
        bench.type("skip");
        GameViewModel& model = bench.model();
        const double scale = settings.textScale();
        const auto label = [&](const char* key) { return QString::fromStdString(settings.strings().t(std::string("ui.") + key)); };

        QMenuBar* bar = bench.window->menuBar();
        QMenu* reading = nullptr;
        for (QMenu* menu : bench.window->commands().menus())
            if (plain(menu->title()) == label("menu.reading")) reading = menu;
        QVERIFY(reading);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(reading->menuAction()).center());
        QTRY_VERIFY(reading->isVisible());
        QMenu* look = nullptr;
        for (QAction* action : reading->actions())
            if (action->menu() && plain(action->text()) == label("settings.appearance")) look = action->menu();
        QVERIFY(look);
        QTest::mouseMove(reading, reading->actionGeometry(look->menuAction()).center());
        QTRY_VERIFY(look->isVisible());

        QTest::keyClick(bench.window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!look->isVisible());
        QVERIFY(reading->isVisible());
        QTest::keyClick(bench.window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!reading->isVisible());
        QApplication::processEvents();

        bench.type("set appearance dark");
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(settings.appearance(), Appearance::dark);
        QCOMPARE(settings.textScale(), scale);
        QVERIFY(has(bench.rig.texts(), model.game().prompt() + " set appearance dark"));
        QVERIFY(bar->activeAction() == nullptr);
    }

    // Alt with a letter that no menu has opens nothing and types nothing: the line typed next is
    // the player's own.
    void altWithALetterNoMenuHasTypesNothing()
    {
        Bench bench;
        bench.rig.settings->setTextSpeed(TextSpeed::instant);
        bench.start();
        bench.type("skip");
        QSet<QChar> letters;
        for (QMenu* menu : bench.window->commands().menus()) {
            const QString title = menu->title();
            const qsizetype at = title.indexOf(QLatin1Char('&'));
            if (at >= 0) letters.insert(title[at + 1].toLower());
        }
        QVERIFY(!letters.contains(QLatin1Char('a')) && !letters.contains(QLatin1Char('q')));
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_A, Qt::KeyboardModifiers(Qt::AltModifier)},
                                             std::pair{Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier}})
            QTest::keyClick(bench.window->windowHandle(), key, modifiers);
        QApplication::processEvents();
        QVERIFY(!QApplication::activePopupWidget());
        bench.type("set suggestions full");
        const std::string echo = bench.model().game().prompt() + " set suggestions full";
        QVERIFY2(has(bench.rig.texts(), echo), qPrintable(QString::fromStdString(bench.rig.texts().back())));
        QCOMPARE(bench.rig.settings->suggestionMode(), SuggestionMode::full);
    }

    // Alt and a menu's letter sent as one instant chord, handed on the way a screen reader's bridge
    // hands keys on: the letter's shortcut opens the menu at once, and the chord's own Alt press
    // and releases reach the open menu afterwards. The menu stays open and takes the next key; a
    // later Alt press, after the release, still closes it.
    void aMenuOpenedByAChordStaysOpen()
    {
        Bench bench;
        bench.rig.settings->setTextSpeed(TextSpeed::instant);
        bench.start();
        bench.type("skip");
        QWindow* window = bench.window->windowHandle();
        QMenu* app = bench.window->commands().menus().front();
        const QString title = app->title();
        const QChar letter = title[title.indexOf(QLatin1Char('&')) + 1].toLower();
        const auto send = [&](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
            QKeyEvent event(type, key, modifiers, text);
            QCoreApplication::sendEvent(window, &event);
            QApplication::processEvents();
        };
        const auto chord = [&] {
            qt_sendShortcutOverrideEvent(window, 0, Qt::Key_Alt, Qt::AltModifier);
            QVERIFY(qt_sendShortcutOverrideEvent(window, 0, Qt::Key(letter.toUpper().unicode()), Qt::AltModifier, letter));
            QTRY_VERIFY(app->isVisible());
            send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
            send(QEvent::KeyRelease, Qt::Key(letter.toUpper().unicode()), Qt::AltModifier, letter);
            send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
            QVERIFY2(app->isVisible(), "the menu closed on its own chord");
        };
        chord();
        if (QTest::currentTestFailed()) return;
        // The menu's own letter for the settings runs that item, not a letter in the command line.
        QAction* settings = bench.action("menu.settings");
        const QString label = settings->text();
        QTest::keyClick(window, Qt::Key(label[label.indexOf(QLatin1Char('&')) + 1].toUpper().unicode()));
        QTRY_VERIFY(bench.model().showingSettings());
        QVERIFY(bench.model().input().empty());
        bench.model().setShowingSettings(false);
        bench.rig.settle();

        chord();
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QTRY_VERIFY(!app->isVisible());
    }

    void aSaveDeletedDuringPlayStaysDeleted()
    {
        Bench bench;
        bench.rig.settings->setTextSpeed(TextSpeed::instant);
        bench.start();
        GameViewModel& model = bench.model();
        bench.type("skip");
        bench.type("ls");
        const SaveSlots saved(bench.rig.savesFolder());
        QVERIFY(saved.load("chapter1"));

        // Settings, the data tab, the delete row, confirmed.
        bench.press(QKeySequence("Ctrl+,"));
        finishAnimations(*bench.window);
        auto* settings = bench.window->root().findChild<SettingsView*>();
        QVERIFY(settings && settings->isVisible());
        bench.press(QKeySequence("Ctrl+5"));
        QTest::keyClick(bench.window->windowHandle(), Qt::Key_End);
        QTest::keyClick(bench.window->windowHandle(), Qt::Key_Up);
        QCOMPARE(settings->selected().value_or(""), std::string("deleteSave"));
        QTest::keyClick(bench.window->windowHandle(), Qt::Key_Return);
        QTest::keyClick(bench.window->windowHandle(), Qt::Key_Return);
        QVERIFY(!saved.load("chapter1"));
        QTest::keyClick(bench.window->windowHandle(), Qt::Key_Escape);
        bench.rig.settle();
        finishAnimations(*bench.window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The erased game is gone from the screen, and no later save brings its log back.
        QCOMPARE(bench.window->root().screen(), RootView::Screen::title);
        model.persist();
        QVERIFY(!saved.load("chapter1"));
        QVERIFY(!model.canContinue("chapter1"));
        // The chapter starts again from its beginning.
        model.enter("chapter1", false, std::nullopt);
        bench.rig.settle();
        QVERIFY(model.game().log.empty());
    }

    void textSizeStepsAlongItsLadder()
    {
        Bench bench;
        AppSettings& settings = *bench.rig.settings;
        struct Case {
            double from;
            const char* keys;
            double to;
        };
        for (const Case& c : {Case{1.0, "Ctrl++", 1.2}, Case{1.0, "Ctrl+=", 1.2}, Case{1.45, "Ctrl++", 1.45},
                              Case{0.85, "Ctrl+-", 0.85}, Case{1.1, "Ctrl++", 1.2}, Case{1.1, "Ctrl+-", 0.85},
                              Case{1.45, "Ctrl+0", 1.0}}) {
            settings.setTextScale(c.from);
            bench.press(QKeySequence(c.keys));
            QCOMPARE(settings.textScale(), c.to);
        }
    }

    void readingPickersFollowTheSettingsBothWays()
    {
        Bench bench;
        AppSettings& settings = *bench.rig.settings;
        bench.action("settings.speed.fast")->trigger();
        QCOMPARE(settings.textSpeed(), TextSpeed::fast);
        QVERIFY(bench.action("settings.speed.fast")->isChecked());
        QVERIFY(!bench.action("settings.speed.cinematic")->isChecked());

        settings.setAppearance(Appearance::solar);
        QVERIFY(bench.action("settings.appearance.solar")->isChecked());
        bench.action("settings.appearance.graphite")->trigger();
        QCOMPARE(settings.appearance(), Appearance::graphite);
        QVERIFY(!bench.action("settings.appearance.solar")->isChecked());

        bench.action("settings.contrast")->trigger();
        QVERIFY(settings.highContrast());
        settings.setReduceEffects(true);
        QVERIFY(bench.action("settings.reduceEffects")->isChecked());
        bench.action("settings.reduceEffects")->trigger();
        QVERIFY(!settings.reduceEffects());
    }

    void labelsFollowTheLanguage()
    {
        Bench bench;
        AppSettings& settings = *bench.rig.settings;
        const auto label = [&](const char* key) { return QString::fromStdString(settings.strings().t(std::string("ui.") + key)); };
        QCOMPARE(plain(bench.action("menu.newGame")->text()), label("menu.newGame"));
        settings.setLanguage(settings.language() == Language::en ? Language::ptBR : Language::en);
        for (const char* key : {"menu.newGame", "menu.settings", "settings.speed.instant", "settings.contrast"})
            QCOMPARE(plain(bench.action(key)->text()), label(key));
        QStringList titles;
        for (QMenu* menu : bench.window->commands().menus()) titles << plain(menu->title());
        QVERIFY(titles.contains(label("menu.reading")));
        QVERIFY(titles.contains(label("menu.fileMenu")));
    }

    // Each menu's letter is underlined where the player sees the line: clear of the letter's own
    // ink, descenders included (Portuguese "Ajuda" by its j).
    void menuLettersShowTheirLine()
    {
        Bench bench;
        QMenuBar* bar = bench.window->menuBar();
        for (const Language language : {Language::ptBR, Language::en}) {
            bench.rig.settings->setLanguage(language);
            QApplication::processEvents();
            for (QMenu* menu : bench.window->commands().menus()) {
                const QString title = menu->title();
                const QRect item = bar->actionGeometry(menu->menuAction());
                const QImage marked = bar->grab(item).toImage();
                menu->menuAction()->setText(plain(title));
                const QImage bare = bar->grab(item).toImage();
                menu->menuAction()->setText(title);
                QCOMPARE(marked.size(), bare.size());
                // The background is the colour of the item's corner; ink is anything else.
                const QRgb ground = bare.pixel(0, 0);
                bool shown = false;
                for (int y = 0; y < bare.height() && !shown; ++y) {
                    int from = bare.width(), to = -1;
                    for (int x = 0; x < bare.width(); ++x)
                        if (marked.pixel(x, y) != bare.pixel(x, y)) {
                            from = std::min(from, x);
                            to = std::max(to, x);
                        }
                    if (to - from < 1) continue;
                    bool clear = true;
                    for (int x = std::max(0, from - 1); x <= std::min(bare.width() - 1, to + 1); ++x)
                        clear = clear && bare.pixel(x, y) == ground;
                    shown = clear;
                }
                QVERIFY2(shown, qPrintable(QString("the letter of \"%1\" shows no line of its own").arg(title)));
            }
        }
    }

    void sideColumnStaysInsideTheWindow_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("text 1.0") << 1.0 << QSize(1280, 800);
        QTest::newRow("text 1.2") << 1.2 << QSize(1280, 800);
        QTest::newRow("text 1.45") << 1.45 << QSize(1280, 800);
        QTest::newRow("smallest window") << 1.0 << QSize(1000, 640);
        QTest::newRow("smallest window, text 1.45") << 1.45 << QSize(1000, 640);
    }

    void sideColumnStaysInsideTheWindow()
    {
        QFETCH(double, scale);
        QFETCH(QSize, size);
        Bench bench;
        bench.rig.settings->setTextScale(scale);
        bench.startDesktopChapter();
        bench.window->resize(size);
        QApplication::processEvents();
        bench.checkSideColumnInside();
    }

    // Chapter 2, watched twice: the chat and the notes on the remote screen start a new line at
    // every "\n" of their text, in both languages, and a row is as tall as its lines.
    void remoteScreenTextBreaksAtEveryNewline()
    {
        Bench bench;
        bench.rig.settings->setLanguage(Language::ptBR);
        bench.rig.settings->setTextSpeed(TextSpeed::instant);
        bench.model().enter("chapter2", true, std::nullopt);
        bench.rig.settle();
        finishAnimations(*bench.window);
        // Played on until the owner has her chat open beside the notes, readable.
        const auto both = [&] {
            const auto desk = bench.model().game().desktopView();
            if (!desk || desk->vision < 2) return false;
            int open = 0;
            for (const WindowView& window : desk->windows) open += window.id == "chat" || window.id == "notas";
            return open == 2;
        };
        const auto commands = walkthrough("chapter2");
        QVERIFY(!commands.empty());
        for (auto line = commands.begin(); line != commands.end() && !both(); ++line)
            bench.type(QString::fromStdString(*line));
        QVERIFY(both());

        const auto check = [&](const char* language) {
            GameView* view = bench.window->root().gameView();
            QVERIFY(view && view->panel(GameView::Slot::desktop));
            auto* panel = qobject_cast<DesktopPanel*>(view->panel(GameView::Slot::desktop)->content());
            QVERIFY(panel);
            int broken = 0;
            QStringList shown;
            for (DesktopWindow* window : panel->windows()) shown << QString::fromStdString(window->window().id);
            for (const char* id : {"chat", language == QString("en") ? "notes" : "notas"}) {
                DesktopWindow* window = panel->window(id);
                QVERIFY2(window && window->isVisible(), qPrintable(QString("%1 among %2, vision %3").arg(id, shown.join(" ")).arg(bench.model().game().desk->vision)));
                for (const DesktopWindow::Row& row : window->rows()) {
                    if (!row.text.contains('\n')) continue;
                    ++broken;
                    // The lines of the whole text are those of its paragraphs, one after the other.
                    const QFont font = window->rowFont();
                    QStringList apart;
                    double height = 0;
                    for (const QString& paragraph : row.text.split('\n')) {
                        apart << WrappedText::lines(paragraph, font, row.box.width());
                        height += WrappedText::height(paragraph, font, row.box.width());
                    }
                    const QStringList together = WrappedText::lines(row.text, font, row.box.width());
                    QVERIFY2(together == apart, qPrintable(QString("%1 (%2): %3").arg(id, language, together.join(" | "))));
                    QVERIFY(std::abs(row.box.height() - height) < 0.5);
                }
            }
            QVERIFY2(broken >= 2, language);
        };
        check("pt-BR");
        QVERIFY(keepPicture(bench.window->grab(), "chapter2-chat.png"));

        bench.type("set lang en");
        QCOMPARE(bench.model().game().language(), Language::en);
        finishAnimations(*bench.window);
        check("en");
        QVERIFY(keepPicture(bench.window->grab(), "chapter2-chat.en.png"));
    }

    // A change of look reaches the terminal and its chips at once, before any further command:
    // typed, from the Reading menu, and with increase contrast.
    void terminalFollowsAChangeOfLookAtOnce()
    {
        Bench bench;
        bench.rig.settings->setReduceEffects(true);
        bench.startDesktopChapter();
        GameViewModel& model = bench.model();
        QVERIFY(model.game().stage() >= 1);
        QVERIFY(!model.suggestions().empty());
        const auto check = [&](const QString& where) {
            QApplication::processEvents();
            const Theme& theme = bench.window->root().theme();
            GameView* view = bench.window->root().gameView();
            QVERIFY(view && view->terminal());
            TerminalView& terminal = *view->terminal();
            const QImage picture = terminal.grab().toImage();
            QCOMPARE(picture.pixelColor(picture.width() - 3, 3).name(), theme.bg().name());
            // Every text of the terminal in a colour of the new look, on its ground, and readable.
            const QRect inWindow(terminal.mapTo(bench.window.get(), QPoint()), terminal.size());
            QList<TextSample> samples;
            for (const TextSample& sample : measureTexts(*bench.window))
                if (inWindow.contains(sample.rect.center().toPoint())) samples << sample;
            QVERIFY2(samples.size() >= 3, qPrintable(where));
            QStringList wrong;
            // A chip's ground is the page's tinted by the chip's faint fill.
            for (const TextSample& sample : samples)
                if (contrastRatio(sample.ground, theme.bg()) > (sample.widget.endsWith("SuggestionChip") ? 1.25 : 1.05))
                    wrong << sample.text + " on " + sample.ground.name();
            QVERIFY2(wrong.isEmpty(), qPrintable(where + ": " + wrong.join(", ")));
            if (theme.hc) QVERIFY2(failingTexts(samples).isEmpty(), qPrintable(where + ": " + failingTexts(samples).join("; ")));
            // The chips' words are drawn in the new palette's main colour.
            QVERIFY(!terminal.chips().empty());
            for (SuggestionChip* chip : terminal.chips()) {
                const QImage face = chip->grab().toImage();
                int inked = 0;
                for (int y = 0; y < face.height(); ++y)
                    for (int x = 0; x < face.width(); ++x) {
                        const QColor c = face.pixelColor(x, y), fg = theme.p().fg;
                        inked += std::abs(c.red() - fg.red()) + std::abs(c.green() - fg.green())
                                     + std::abs(c.blue() - fg.blue()) < 12;
                    }
                QVERIFY2(inked > 0, qPrintable(where + ": chip " + chip->text()));
            }
        };
        bench.type("set appearance light");
        QVERIFY(bench.window->root().theme().light);
        check("typed light");
        QVERIFY(keepPicture(bench.window->root().gameView()->terminal()->grab(), "terminal-after-set-appearance-light.png"));
        bench.action("settings.contrast")->trigger();
        QVERIFY(bench.window->root().theme().hc);
        check("increase contrast, light");
        bench.action("settings.appearance.dark")->trigger();
        check("increase contrast, dark");
        bench.action("settings.contrast")->trigger();
        check("dark");
    }

    void pictureOfTheDesktopChapter()
    {
        Bench bench;
        bench.rig.settings->setTextScale(1.2);
        bench.startDesktopChapter();
        bench.window->resize(1280, 800);
        QTest::qWait(300);
        bench.checkSideColumnInside();
        QVERIFY(keepPicture(bench.window->grab(), "chapter2-text-1.2.png"));
    }

    // The feed's scroll bar and the menus wear the game's colours, not the desktop's light ones.
    void scrollBarsAndMenusFollowTheTheme()
    {
        Bench bench;
        bench.startDesktopChapter();
        QTest::qWait(100);
        GameView* view = bench.window->root().gameView();
        auto* feed = qobject_cast<FeedView*>(view->panel(GameView::Slot::feed)->content());
        QScrollBar* bar = feed->scrollArea().verticalScrollBar();
        QVERIFY(bar->isVisible());  // the feed overflows
        const QImage picture = bench.window->grab().toImage();
        const QRect at(bar->mapTo(bench.window.get(), QPoint()), bar->size());
        int light = 0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) light += picture.pixelColor(x, y).lightness() > 150;
        QVERIFY2(light == 0, qPrintable(QString("%1 light pixels in the feed's scroll bar").arg(light)));

        const Theme& theme = bench.window->root().theme();
        QMenu* menu = bench.window->commands().menus().at(1);
        menu->popup(bench.window->mapToGlobal(QPoint(40, 40)));
        QTRY_VERIFY(menu->isVisible());
        const QImage drop = menu->grab().toImage();
        const QColor ground = drop.pixelColor(drop.width() - 4, drop.height() / 2);
        QVERIFY2(std::abs(ground.lightness() - theme.bg().lightness()) < 12,
                 qPrintable(QString("menu ground %1, game ground %2").arg(ground.name(), theme.bg().name())));
        menu->close();
    }

    // The menu bar and the about box wear the game's look, light or dark, and follow its changes
    // while they are shown.
    void menuBarAndAboutFollowTheLook()
    {
        Bench bench;
        bench.start();
        bench.action("menu.about")->trigger();
        QMessageBox* about = bench.window->commands().aboutBox();
        QVERIFY(about && about->isVisible());
        const auto close = [](const QColor& a, const QColor& b) { return contrastRatio(a, b) < 1.15; };
        for (const Appearance look : {Appearance::light, Appearance::dark, Appearance::cloud, Appearance::night}) {
            const QString where = QString::fromUtf8(rawValue(look).data(), qsizetype(rawValue(look).size()));
            bench.action(("settings.appearance." + where).toUtf8().constData())->trigger();
            QApplication::processEvents();
            const Theme& theme = bench.window->root().theme();
            QCOMPARE(theme.appearance, look);

            QMenuBar* bar = bench.window->menuBar();
            const QImage strip = bar->grab().toImage();
            const QColor barGround = strip.pixelColor(strip.width() - 4, strip.height() / 2);
            QVERIFY2(close(barGround, theme.bg()),
                     qPrintable(where + ": bar " + barGround.name() + ", game " + theme.bg().name()));
            QStringList unread = failingTexts(measureTexts(*bar));
            QVERIFY2(unread.isEmpty(), qPrintable(where + ": " + unread.join("; ")));

            const QImage box = about->grab().toImage();
            const QColor boxGround = box.pixelColor(4, 4);
            QVERIFY2(close(boxGround, theme.bg()),
                     qPrintable(where + ": about " + boxGround.name() + ", game " + theme.bg().name()));
            const QList<TextSample> texts = measureTexts(*about);
            QVERIFY(texts.size() >= 2);
            unread = failingTexts(texts);
            QVERIFY2(unread.isEmpty(), qPrintable(where + ": " + unread.join("; ")));
            if (look == Appearance::light) QVERIFY(keepPicture(about->grab(), "about-light.png"));
        }
        QVERIFY(keepPicture(bench.window->grab(), "window-night.png"));
        about->close();
    }

    void updatesGreyedOutAndAboutShowsTheMaker()
    {
        Bench bench;
        QVERIFY(!bench.action("menu.checkUpdates")->isEnabled());
        bench.action("menu.checkUpdates")->trigger();  // does nothing
        bench.action("menu.about")->trigger();
        QMessageBox* about = bench.window->commands().aboutBox();
        QVERIFY(about && about->isVisible());
        QVERIFY(about->text().contains("Halvane"));
        QVERIFY(about->text().contains("Vostral"));
        about->close();
    }

    void screenshotOfTheWholeWindow()
    {
        Bench bench;
        QDir().mkpath(HALVANE_TEST_OUTPUT_DIR);
        bench.rig.settle();
        finishAnimations(*bench.window);
        QTest::qWait(300);
        QVERIFY(bench.window->grab().save(QDir(HALVANE_TEST_OUTPUT_DIR).filePath("window-title.png")));

        bench.start();
        for (const char* line : {"skip", "help", "status", "ls"}) {
            bench.model().submit(line);
            bench.rig.settle();
        }
        finishAnimations(*bench.window);
        QTest::qWait(800);
        bench.window->resize(1280, 800);
        QCoreApplication::processEvents();
        QVERIFY(bench.window->grab().save(QDir(HALVANE_TEST_OUTPUT_DIR).filePath("window.png")));
        // And with the settings open over the board.
        bench.model().setShowingSettings(true);
        finishAnimations(*bench.window);
        QCoreApplication::processEvents();
        QVERIFY(bench.window->grab().save(QDir(HALVANE_TEST_OUTPUT_DIR).filePath("window-settings.png")));
    }
};

QTEST_MAIN(AppWindowTest)
#include "AppWindowTest.moc"
