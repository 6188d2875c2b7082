// The window's content: which screen shows, the panel layers coming and going (a click on the
// dimmed area closes them, a question is cancelled without its action), the screen beneath
// unreachable while a panel is open, the blackout over the panels, the look's danger and colour
// scheme, and the sound following only the sound settings.

#include "support/Animations.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "panels/OverlayPanel.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "panels/OverlayPanel.h"
#include "settings/PanelFrame.h"
#include "settings/SettingsView.h"
#include "title/SplashView.h"
#include "views/Afterimage.h"
#include "views/GameView.h"
#include "views/ModalLayer.h"
#include "views/RootView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

using Layer = RootView::Layer;
using Screen = RootView::Screen;

// Builds a question with filler texts, so a test names just the title and, where it matters, the
// action. The default action does nothing, which suits tests that look at the panel alone. An
// action that captures locals by reference must not run after those locals are gone.
Confirmation question(std::string title, std::function<void()> action = [] {})
{
    Confirmation c;
    c.title = std::move(title);
    c.body = "body";
    c.ok = "ok";
    c.action = std::move(action);
    return c;
}

// A shown window over a model of its own, with helpers that ask what a click or a screen reader
// would meet at a place. Tests build one each, so settings and open panels don't carry over from
// one to the next.
struct Bench {
    // Effects are off unless asked for, so that panels arrive and leave without animation and most
    // tests need not step time. The setting is stored inverted and is made before the view exists,
    // so the view is built under it.
    explicit Bench(bool effects = false)
    {
        rig.settings->setReduceEffects(!effects);
        rig.model();
        root = std::make_unique<RootView>(*rig.settings, rig.model());
        root->resize(1280, 800);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    }
    GameViewModel& model() { return rig.model(); }
    // Enters the first chapter, lets the model's pending work finish and then ends the animations,
    // so a test starts from a game screen at rest.
    void start()
    {
        model().enter("chapter1", true, std::nullopt);
        rig.settle();
        finishAnimations(*root);
    }
    // A real click at `at` in the window, delivered to whatever lies there.
    void click(QPoint at)
    {
        // The click goes to the native window, not to a chosen widget, so Qt's own hit testing
        // picks the receiver. Sent straight to a button, it would pass through any panel lying
        // over it and prove nothing.
        QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // What screen readers find under the window's content.
    std::vector<QObject*> accessibleLayers() const
    {
        std::vector<QObject*> out;
        // These are the direct children in the accessibility tree, which can differ from the
        // widget children. That difference is how a screen put out of reach shows up.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(root.get());
        for (int i = 0; i < face->childCount(); ++i) out.push_back(face->child(i)->object());
        return out;
    }
    // The layer of the window that is uppermost at `at`.
    QWidget* layerAt(QPoint at) const
    {
        // childAt gives the deepest visible widget, such as a label within a panel, and passes
        // over widgets transparent to the mouse. The climb stops at the window's own child. Where
        // nothing lies at the point the result is null.
        QWidget* widget = root->childAt(at);
        while (widget && widget->parentWidget() != root.get()) widget = widget->parentWidget();
        return widget;
    }
    // Looks for the parent of the screen widget, not the screen itself, among the accessible
    // children, because the screen sits one level down in a holder. Without a screen the answer is
    // false.
    bool reachesScreen() const
    {
        const auto layers = accessibleLayers();
        return std::any_of(layers.begin(), layers.end(), [&](QObject* layer) {
            return root->screenWidget() && root->screenWidget()->parent() == layer;
        });
    }

    // Declared before root, so it is destroyed after it: the view is built from the settings and
    // model held here and must go first.
    ViewModelRig rig;
    std::unique_ptr<RootView> root;
};

}  // namespace

class RootViewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the tests, so the fonts and the shared key router are in place before
    // the first window is built.
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    // The expected scale is the height over 620, held between 1 and 1.6. A height of 800 gives
    // about 1.29 and passes unchanged, 1300 gives about 2.10 and is cut to 1.6, and 500 gives
    // about 0.81 and is raised to 1.
    void firstRunScale_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("scale");
        QTest::newRow("smallest window: the height decides") << QSizeF(1000, 640) << 640.0 / 620.0;
        QTest::newRow("default window") << QSizeF(1280, 800) << 800.0 / 620.0;
        QTest::newRow("huge window: held at 1.6") << QSizeF(1800, 1300) << 1.6;
        QTest::newRow("tiny window: never below 1") << QSizeF(800, 500) << 1.0;
        QTest::newRow("empty") << QSizeF(0, 0) << 1.0;
    }

    void firstRunScale()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, scale);
        // QCOMPARE allows doubles a tiny relative difference, so the quotients need not agree to
        // the last bit.
        QCOMPARE(RootView::firstRunScale(size), scale);
    }

    // Walks the order of precedence: an unfinished first run wins over a chapter, and a chapter
    // wins over the title. The flag is set explicitly both ways, so the test doesn't lean on the
    // rig's starting value.
    void routesFirstRunThenTitleThenGame()
    {
        Bench bench;
        bench.rig.settings->setOnboarded(false);
        QCOMPARE(bench.root->screen(), Screen::firstRun);
        bench.rig.settings->setOnboarded(true);
        QCOMPARE(bench.root->screen(), Screen::title);
        QVERIFY(qobject_cast<SplashView*>(bench.root->screenWidget()));
        QVERIFY(!bench.root->gameView());

        bench.start();
        QCOMPARE(bench.root->screen(), Screen::game);
        QVERIFY(bench.root->gameView());
        QCOMPARE(bench.root->gameView()->geometry(), QRect(0, 0, 1280, 800));
        // The theme takes its stage from the running game, so the view must have been given the
        // look of this chapter.
        QCOMPARE(bench.root->gameView()->theme().stage, bench.model().game().stage());

        // Onboarding comes first even during a chapter.
        bench.rig.settings->setOnboarded(false);
        QCOMPARE(bench.root->screen(), Screen::firstRun);
        bench.rig.settings->setOnboarded(true);
        QCOMPARE(bench.root->screen(), Screen::game);

        bench.model().backToMenu();
        QCOMPARE(bench.root->screen(), Screen::title);
        // A widget released with deleteLater lives until its DeferredDelete event is delivered.
        // The test doesn't return to an event loop here, so it delivers those events itself before
        // looking for leftover game views.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(bench.root->findChildren<GameView*>().isEmpty());
    }

    void aTimedChangeOfScreenFadesOnlyThePicture()
    {
        Bench bench(true);
        GameViewModel& model = bench.model();
        // A QPointer turns null when its widget is destroyed, which lets the test tell the title
        // widget apart from the picture left of it.
        QPointer<QWidget> title = bench.root->screenWidget();
        QVERIFY(qobject_cast<SplashView*>(title));
        // Starting over from a question comes with a timing: the title's picture fades out.
        model.confirmNewGame();
        // A copy, since clearing the question on the next line would destroy the original together
        // with its action.
        const Confirmation question = *model.confirm();
        model.setConfirm(std::nullopt);
        question.action();
        QCOMPARE(bench.root->screen(), Screen::game);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The real title is already destroyed while its picture still fades, so nothing of the old
        // screen can be clicked or updated in the meantime.
        QVERIFY(!title);
        QCOMPARE(bench.root->findChildren<Afterimage*>().size(), qsizetype(1));
        finishAnimations(*bench.root);
        QVERIFY(bench.root->findChildren<Afterimage*>().isEmpty());
    }

    // The same form pointer is used before and after the resize: the form is rescaled and centred
    // again in place, which keeps whatever the player has set in it.
    void firstRunFormFollowsTheWindowAndEndsTheFirstRun()
    {
        Bench bench;
        bench.rig.settings->setOnboarded(false);
        auto* form = qobject_cast<SettingsView*>(bench.root->screenWidget());
        QVERIFY(form);
        QVERIFY(form->onboarding());
        QCOMPARE(form->scale(), RootView::firstRunScale(QSizeF(1280, 800)));
        QCOMPARE(form->geometry().center(), QRect(0, 0, 1280, 800).center());
        bench.root->resize(1800, 1300);
        // 1300 / 620 is about 2.1, so the upper limit of 1.6 applies, where the first size gave
        // 800 / 620, about 1.29.
        QCOMPARE(form->scale(), 1.6);
        QCOMPARE(form->geometry().center(), QRect(0, 0, 1800, 1300).center());

        // The frame's accessory button ends the first run. It stores the flag, and the window
        // follows that setting to the title without being told separately.
        QTest::mouseClick(form->frame().accessoryButton(), Qt::LeftButton);
        QVERIFY(bench.rig.settings->onboarded());
        QCOMPARE(bench.root->screen(), Screen::title);
    }

    void clickOnTheDimmedAreaClosesTheLayer()
    {
        Bench bench;
        bench.start();
        GameViewModel& model = bench.model();
        // Near enough to the window's edge to miss every panel used here, so the click lands on
        // the dimmed area.
        const QPoint corner(4, 4);

        model.setShowingSettings(true);
        QVERIFY(bench.root->layer(Layer::settings));
        bench.click(corner);
        QVERIFY(!model.showingSettings());
        QVERIFY(!bench.root->layer(Layer::settings));

        // Skills win over achievements; the dimmed area closes both.
        model.setShowingAchievements(true);
        // Both flags are served by the one sheet layer. Were only the skills flag cleared by the
        // click, the achievements would appear in its place and the sheet would still be there.
        model.setShowingSkills(true);
        QVERIFY(bench.root->layer(Layer::sheet));
        bench.click(corner);
        QVERIFY(!model.showingSkills() && !model.showingAchievements());
        QVERIFY(!bench.root->layer(Layer::sheet));

        // A question is cancelled without running its action.
        bool ran = false;
        // The flag is captured by reference, so it would record the action running at any point up
        // to the check below.
        model.setConfirm(question("t", [&] { ran = true; }));
        QVERIFY(bench.root->layer(Layer::confirm));
        bench.click(corner);
        QVERIFY(!model.confirm());
        QVERIFY(!ran);
        QVERIFY(!bench.root->layer(Layer::confirm));
    }

    // The question is opened first and the achievements last, yet the question must be uppermost.
    // The order therefore comes from the kind of layer and not from the order of opening.
    void layersStackInOrderAndAQuestionGetsItsOwnPanel()
    {
        Bench bench;
        bench.start();
        GameViewModel& model = bench.model();
        model.setConfirm(question("first"));
        model.setShowingSettings(true);
        model.setShowingAchievements(true);
        ModalLayer* settings = bench.root->layer(Layer::settings);
        ModalLayer* sheet = bench.root->layer(Layer::sheet);
        ModalLayer* first = bench.root->layer(Layer::confirm);
        QVERIFY(settings && sheet && first);
        // (640, 400) is the middle of the 1280 by 800 window, where the centred panels overlap, so
        // the answer there tells which is on top.
        QCOMPARE(bench.layerAt({640, 400}), first);

        // A new question replaces the panel, even while one is open.
        model.setConfirm(question("second"));
        QVERIFY(bench.root->layer(Layer::confirm));
        // The layer must be another object, not the first one with its text changed.
        QVERIFY(bench.root->layer(Layer::confirm) != first);

        // Closing the top layer uncovers the next one down.
        QCOMPARE(bench.layerAt({640, 400}), bench.root->layer(Layer::confirm));
        bench.click({4, 4});
        QVERIFY(!model.confirm());
        QVERIFY(model.showingSettings() && model.showingAchievements());
        // Clears away the closed question's widget, so that what childAt meets next is the layer
        // beneath and not a leftover.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The achievements sheet lies above the settings, although both are open.
        QCOMPARE(bench.layerAt({640, 400}), sheet);
    }

    // Every panel lies inside the window at every size the window allows and every text size;
    // the achievements list, too long for the least window at the largest text, scrolls.
    void everyPanelFitsTheWindow()
    {
        Bench bench;
        bench.start();
        GameViewModel& model = bench.model();
        // The smaller size is the least window, the larger the default one. With four text sizes
        // and four panels that makes 32 checks.
        for (const QSize size : {QSize(1000, 640), QSize(1280, 800)}) {
            bench.root->resize(size);
            for (const double scale : {0.85, 1.0, 1.2, 1.45}) {
                bench.rig.settings->setTextScale(scale);
                // Opens one panel, measures it and closes it again. The open and close steps are
                // passed in because each panel has its own switch in the model, while the
                // measuring is the same for all four.
                const auto check = [&](Layer which, const char* name, auto open, auto close) {
                    open();
                    // Lets posted layout work run first, as the geometry read below could
                    // otherwise be out of date.
                    QCoreApplication::processEvents();
                    ModalLayer* layer = bench.root->layer(which);
                    QVERIFY(layer && layer->panel());
                    QWidget* panel = layer->panel();
                    QRect shown = panel->geometry();
                    // For an overlay panel the card is measured instead of the whole widget. Its
                    // rectangle is in the panel's own coordinates, so it is moved by the panel's
                    // position to match the other case.
                    if (auto* card = qobject_cast<OverlayPanel*>(panel)) shown = card->cardRect().translated(shown.topLeft());
                    // The rectangle is now relative to the layer, and adding the layer's position
                    // brings it into the window's coordinates for the comparison.
                    QVERIFY2(bench.root->rect().contains(shown.translated(layer->pos())),
                             qPrintable(QString("%1 at %2×%3, text %4: %5,%6 %7×%8").arg(name).arg(size.width())
                                            .arg(size.height()).arg(scale).arg(shown.x()).arg(shown.y())
                                            .arg(shown.width()).arg(shown.height())));
                    if (auto* list = panel->findChild<QScrollArea*>()) {
                        QScrollBar* bar = list->verticalScrollBar();
                        QWidget* inner = list->widget();
                        // The end of the list can be scrolled into view. Content 900 high in a
                        // viewport of 500, for instance, needs a scroll range of at least 400.
                        QVERIFY(inner->height() <= list->viewport()->height() + bar->maximum());
                    }
                    close();
                    QCoreApplication::processEvents();
                    // Destroys the closed layer now, so that the next check starts without it.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                };
                check(Layer::settings, "settings", [&] { model.setShowingSettings(true); }, [&] { model.setShowingSettings(false); });
                // Skills and achievements share the sheet layer, so one must be closed before the
                // other is measured.
                check(Layer::sheet, "skills", [&] { model.setShowingSkills(true); }, [&] { model.setShowingSkills(false); });
                check(Layer::sheet, "achievements", [&] { model.setShowingAchievements(true); },
                      [&] { model.setShowingAchievements(false); });
                check(Layer::confirm, "confirmation", [&] { model.setConfirm(question("fits")); }, [&] { model.setConfirm(std::nullopt); });
            }
        }
    }

    void theScreenBeneathAPanelIsOutOfReach()
    {
        Bench bench;
        bench.start();
        GameViewModel& model = bench.model();
        // Establishes that the screen is reachable to begin with, without which the checks after
        // the question opens would prove little.
        QVERIFY(bench.root->screenReachable());
        QVERIFY(bench.reachesScreen());

        bool ran = false;
        model.setConfirm(question("t", [&] { ran = true; }));
        QVERIFY(!bench.root->screenReachable());
        QVERIFY(!bench.reachesScreen());
        // A click where the settings gear is lands on the dimmed area: it cancels, opens nothing.
        QAbstractButton* gear = bench.root->gameView()->panel(GameView::Slot::terminal)->accessoryButton();
        // The point is worked out once in window coordinates and clicked twice. Only the question
        // lying over it differs between the clicks, so the different results come from the layer.
        const QPoint onGear = gear->mapTo(bench.root.get(), gear->rect().center());
        bench.click(onGear);
        QVERIFY(!model.showingSettings());
        QVERIFY(!model.confirm());
        QVERIFY(!ran);
        QVERIFY(bench.root->screenReachable());
        QVERIFY(bench.reachesScreen());
        // Now the gear answers.
        bench.click(onGear);
        QVERIFY(model.showingSettings());
        QVERIFY(!bench.root->screenReachable());
    }

    void panelsComeAndGoOverTimeOnlyWithEffects()
    {
        {
            Bench bench(true);
            bench.model().setShowingSettings(true);
            ModalLayer* layer = bench.root->layer(Layer::settings);
            QVERIFY(layer);
            // The layer exists at once but starts wholly absent, and its presence grows only as
            // the animation is advanced.
            QCOMPARE(layer->presence(), 0.0);
            advanceAnimations(*bench.root, 0.5);
            // Any value strictly between the ends will do, so the test doesn't depend on the shape
            // of the animation curve.
            QVERIFY(layer->presence() > 0 && layer->presence() < 1);
            finishAnimations(*bench.root);
            QCOMPARE(layer->presence(), 1.0);

            QPointer<ModalLayer> going = layer;
            bench.model().setShowingSettings(false);
            // The window gives up the layer as soon as it closes, even though the widget is still
            // on show, and the screen can be used again before the fade is over.
            QVERIFY(!bench.root->layer(Layer::settings));
            QVERIFY(going && going->isVisible());
            QVERIFY(bench.root->screenReachable());
            finishAnimations(*bench.root);
            QVERIFY(!going);
        }
        {
            Bench bench(false);
            bench.model().setShowingSettings(true);
            // With effects reduced the layer is fully there straight away, without any step of
            // animation.
            QCOMPARE(bench.root->layer(Layer::settings)->presence(), 1.0);
            QPointer<ModalLayer> going = bench.root->layer(Layer::settings);
            bench.model().setShowingSettings(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!going);
        }
    }

    // A panel on its way out is gone as far as the window is concerned: no change of look,
    // language or size, and no shortcut opening a panel again, reaches what is left of it while
    // its picture fades, and a panel opened meanwhile still follows the look.
    void aPanelFadingOutOutlivesEveryChange_data()
    {
        // The layer travels beside the panel's name because skills and achievements use the same
        // one and the name alone decides which switch is turned.
        QTest::addColumn<Layer>("layer");
        QTest::addColumn<QString>("change");
        const std::pair<const char*, Layer> panels[] = {
            {"settings", Layer::settings}, {"skills", Layer::sheet}, {"achievements", Layer::sheet}, {"confirm", Layer::confirm}};
        // Four panels by eight changes make 32 rows. Each passes its panel and change as one
        // string, such as "skills/contrast", which the test splits at the slash.
        for (const auto& [panel, layer] : panels)
            for (const char* change : {"text bigger", "text smaller", "appearance", "contrast", "language", "minimum size",
                                       "reopened, then text bigger", "other sheet, then appearance"})
                QTest::addRow("%s, %s", panel, change) << layer << QString(panel) + "/" + change;
    }

    void aPanelFadingOutOutlivesEveryChange()
    {
        QFETCH(Layer, layer);
        QFETCH(QString, change);
        const QString panel = change.section('/', 0, 0);
        const QString what = change.section('/', 1);
        Bench bench(true);
        bench.start();
        GameViewModel& model = bench.model();
        AppSettings& settings = *bench.rig.settings;
        // Starts between the sizes 1.0 and 1.45, leaving room for a step up as well as down.
        settings.setTextScale(1.2);
        // Turns a panel on or off by its row name. The confirmation is raised through the model's
        // own new game request, so it is a question the game really asks.
        const auto show = [&](const QString& name, bool on) {
            if (name == "settings") model.setShowingSettings(on);
            if (name == "skills") model.setShowingSkills(on);
            if (name == "achievements") model.setShowingAchievements(on);
            if (name == "confirm") on ? model.requestNewGame() : model.setConfirm(std::nullopt);
        };
        show(panel, true);
        // The panel must have fully arrived, so that closing it starts a fade from a complete
        // picture.
        finishAnimations(*bench.root);
        QPointer<ModalLayer> going = bench.root->layer(layer);
        QVERIFY(going);
        // Layer and content are watched separately because they go at different times: the content
        // on closing, the layer when its fade ends.
        QPointer<QWidget> content = going->panel();

        show(panel, false);
        // The panel itself goes at once; its picture stays a while.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!content);
        QVERIFY(going && going->closing());

        // One of these branches runs per row. The texts must match those in the data function
        // exactly, or the row would pass without changing anything.
        if (what == "text bigger") settings.bumpText(1);
        if (what == "text smaller") settings.bumpText(-1);
        if (what == "appearance") settings.setAppearance(Appearance::light);
        if (what == "contrast") settings.setHighContrast(true);
        if (what == "language") settings.setLanguage(Language::ptBR);
        if (what == "minimum size") bench.root->resize(1000, 640);
        if (what == "reopened, then text bigger") {
            // The panel comes back on a new layer while the old one is still fading, and the text
            // change must reach the new one alone.
            show(panel, true);
            settings.bumpText(1);
        }
        if (what == "other sheet, then appearance") {
            // From skills this opens the achievements, and from any other panel the skills, so a
            // sheet other than the closing panel is open when the look changes.
            show(panel == "skills" ? "achievements" : "skills", true);
            settings.setAppearance(Appearance::light);
        }
        // Anything the change had wrongly marked for deletion would be destroyed here, so the
        // fading layer is checked after this and not before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(going);

        // A panel open now wears the look of the moment.
        if (ModalLayer* open = bench.root->layer(Layer::sheet); open && what.contains("then")) {
            auto* card = qobject_cast<OverlayPanel*>(open->panel());
            QVERIFY(card);
            QCOMPARE(card->theme().textScale, settings.textScale());
            QCOMPARE(card->theme().light, settings.appearance() == Appearance::light);
        }
        finishAnimations(*bench.root);
        QVERIFY(!going);
    }

    // The settings stay open throughout, so the changes must reach a layer that is already on
    // show, its dimming included.
    void lookFollowsAppearanceAndDanger()
    {
        Bench bench;
        bench.start();
        GameViewModel& model = bench.model();
        model.setShowingSettings(true);
        QVERIFY(!bench.root->lightScheme());
        QCOMPARE(bench.root->layer(Layer::settings)->dim(), 0.7);
        bench.rig.settings->setAppearance(Appearance::light);
        QVERIFY(bench.root->lightScheme());
        QVERIFY(bench.root->theme().light);
        QCOMPARE(bench.root->layer(Layer::settings)->dim(), 0.55);
        QVERIFY(!bench.root->crtShown());

        // Danger: an awake VORAVEVI watching more than 55.
        struct Case {
            bool awake;
            int attention;
            bool danger;
        };
        // The limit is strict: 55 is not yet danger and 56 is. A sleeping sentinel is no danger
        // even at 100, so both conditions are needed.
        for (const Case& c : {Case{true, 55, false}, Case{true, 56, true}, Case{false, 100, false}}) {
            model.game().sentinelAwake = c.awake;
            model.game().attention = c.attention;
            // The fields above are set behind the model's back. Running an empty list of events
            // gives the model a pass, after which the window shows the new values.
            model.run({});
            bench.rig.settle();
            QCOMPARE(bench.root->danger(), c.danger);
        }
    }

    void crtGlassOnlyOnDarkLooksWithEffects()
    {
        struct Case {
            bool effects;
            Appearance appearance;
            bool shown;
        };
        for (const Case& c : {Case{true, Appearance::dark, true}, Case{true, Appearance::graphite, true},
                              Case{false, Appearance::dark, false}, Case{true, Appearance::light, false},
                              Case{true, Appearance::cloud, false}}) {
            // A new bench for each case, because effects are chosen when the bench is built.
            Bench bench(c.effects);
            bench.rig.settings->setAppearance(c.appearance);
            QCOMPARE(bench.root->crtShown(), c.shown);
            if (c.shown) {
                // The glass lies over everything and never takes a click.
                bench.model().setShowingSettings(true);
                finishAnimations(*bench.root);
                QVERIFY(bench.root->layer(Layer::settings));
                // The glass is over the panel at this moment, so closing the settings shows that
                // the click went through it to the dimmed area.
                bench.click({4, 4});
                QVERIFY(!bench.model().showingSettings());
            }
        }
    }

    void blackoutFallsOverThePanels()
    {
        Bench bench;
        bench.start();
        GameViewModel& model = bench.model();
        model.setShowingSettings(true);
        model.run({Event::blackout(2.0)});
        // Looks while the blackout is still on: it is fully opaque, and the settle further down
        // carries the model past its end.
        bench.rig.advance(1000);
        QVERIFY(model.blackout());
        QCOMPARE(bench.root->blackoutOpacity(), 1.0);
        QWidget* top = bench.layerAt({640, 400});
        // The uppermost widget is neither missing nor a panel layer, so the blackout covers the
        // open settings as well as the screen.
        QVERIFY(top && !qobject_cast<ModalLayer*>(top));
        QVERIFY(!bench.reachesScreen());
        bench.rig.settle();
        QVERIFY(!model.blackout());
        QCOMPARE(bench.root->blackoutOpacity(), 0.0);
        // The settings were covered, not closed, and are uppermost again once the blackout lifts.
        QVERIFY(qobject_cast<ModalLayer*>(bench.layerAt({640, 400})));
    }

    void aNewLanguageReachesTheGame()
    {
        Bench bench;
        GameViewModel& model = bench.model();
        QCOMPARE(model.game().language(), Language::en);
        // Counts the announcements of a changed game, so a language applied twice would show as 2
        // even though the final language is right.
        QSignalSpy games(&model, &GameViewModel::gameChanged);
        bench.rig.settings->setLanguage(Language::ptBR);
        QCOMPARE(model.game().language(), Language::ptBR);
        QCOMPARE(games.count(), 1);
        // Setting the same language again changes nothing.
        bench.rig.settings->setLanguage(Language::ptBR);
        QCOMPARE(games.count(), 1);

        // From the settings overlay, during a chapter: the chapter comes back once, in English.
        bench.start();
        bench.model().setShowingSettings(true);
        auto* settings = qobject_cast<SettingsView*>(bench.root->layer(Layer::settings)->panel());
        QVERIFY(settings);
        // Entering the chapter may have announced games of its own, so counting starts again just
        // before the language row is used.
        games.clear();
        // One step on from Portuguese arrives at English. This goes through the same row handler
        // that the panel uses, not straight to the settings.
        settings->rowAdjusted("lang", 1);
        QCOMPARE(bench.rig.settings->language(), Language::en);
        bench.rig.settle();
        QCOMPARE(model.game().language(), Language::en);
        QCOMPARE(games.count(), 1);
    }

    void onlySoundSettingsReachTheAudio()
    {
        Bench bench;
        RecordingSound& sound = *bench.rig.sound;
        // Forgets what building the window may have sent, so that a value present later must come
        // from a change made below.
        sound.volumes.reset();
        bench.rig.settings->setTextSpeed(TextSpeed::instant);
        bench.rig.settings->setAppearance(Appearance::night);
        // Still empty after a change of text speed and of appearance: neither is passed on to the
        // sound.
        QVERIFY(!sound.volumes);
        bench.rig.settings->setMusicVolume(0.25);
        QVERIFY(sound.volumes);
        QCOMPARE(sound.volumes->musicVolume, 0.25);
        bench.rig.settings->setSound(false);
        QCOMPARE(sound.volumes->sound, false);
    }
};

// Widgets need a full QApplication, which this form of main creates.
QTEST_MAIN(RootViewTest)
#include "RootViewTest.moc"
