// The game screen on a shown window: the prologue's single panel, the board's column and its
// widths, panels leaving as the story fades them, the desktop taking the map's place, the feed's
// trailing word, and the settings gear.

#include "support/Animations.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "settings/PanelFrame.h"
#include "views/Afterimage.h"
#include "views/GameView.h"
#include "views/TerminalView.h"

#include <QAbstractButton>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace halvane;
using namespace halvane::testing;

namespace {

using Slot = GameView::Slot;

// A game screen of 1280 × 800 on a chapter with its opening played out.
struct Bench {
    explicit Bench(const std::string& chapter = "chapter1", bool effects = false)
    {
        rig.settings->setReduceEffects(!effects);
        GameViewModel& model = rig.model();
        model.enter(chapter, true, std::nullopt);
        rig.settle();
        view = std::make_unique<GameView>(model, theme());
        view->resize(1280, 800);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    Theme theme() { return Theme(rig.model().game().stage(), *rig.settings); }
    GameViewModel& model() { return rig.model(); }
    void fade(std::set<std::string> ids)
    {
        model().game().faded = std::move(ids);
        view->refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QRect at(Slot slot) const { return view->targets().at(slot); }
    bool has(Slot slot) const { return view->panel(slot) != nullptr; }

    ViewModelRig rig;
    std::unique_ptr<GameView> view;
};

}  // namespace

class GameViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void columnWidthFollowsTheTextScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("desk");
        QTest::addColumn<int>("width");
        QTest::newRow("normal") << 1.0 << false << 380;
        QTest::newRow("large, held at 1.2") << 1.5 << false << 456;
        QTest::newRow("small, never below 1") << 0.9 << false << 380;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << 380;
        QTest::newRow("desktop") << 1.0 << true << 470;
        QTest::newRow("desktop, large") << 1.5 << true << 564;
        QTest::newRow("desktop, small") << 0.9 << true << 470;
    }

    void columnWidthFollowsTheTextScale()
    {
        QFETCH(double, scale);
        QFETCH(bool, desk);
        QFETCH(int, width);
        Bench bench(desk ? "desk" : "chapter1");
        QCOMPARE(bench.model().game().desktopView().has_value(), desk);
        bench.rig.settings->setTextScale(scale);
        QCOMPARE(bench.view->columnRect(), QRect(1280 - 16 - width, 16, width, 800 - 32));
        QCOMPARE(bench.at(Slot::terminal), QRect(16, 16, 1280 - 32 - 16 - width, 800 - 32));
        QCOMPARE(bench.has(Slot::desktop), desk);
        QCOMPARE(bench.has(Slot::map), !desk);
    }

    void columnRowsShareItsHeight()
    {
        Bench bench;
        const QRect column = bench.view->columnRect();
        const QRect map = bench.at(Slot::map), status = bench.at(Slot::status), feed = bench.at(Slot::feed);
        QCOMPARE(map.top(), column.top());
        QCOMPARE(status.top(), map.bottom() + 1 + 16);
        QCOMPARE(feed.top(), status.bottom() + 1 + 16);
        QCOMPARE(feed.bottom(), column.bottom());
        QCOMPARE(feed.height(), GameView::feedMaxHeight);  // a tall window gives the feed its most
        QVERIFY(map.height() > feed.height());

        // In the smallest window the status keeps its height, the feed and the map share the rest.
        bench.view->resize(1280, 640);
        QVERIFY(std::abs(bench.at(Slot::status).height() - status.height()) <= 1);
        QVERIFY(bench.at(Slot::feed).height() >= GameView::feedMinHeight);
        QVERIFY(bench.at(Slot::feed).height() < GameView::feedMaxHeight);
        QVERIFY(std::abs(bench.at(Slot::feed).height() - bench.at(Slot::map).height()) <= 1);
        QCOMPARE(bench.at(Slot::feed).bottom(), 640 - 16 - 1);
    }

    void fadedPanelsLeaveTheColumn()
    {
        Bench bench;
        // Without the map, the status and the feed go to the top and empty space stays below.
        bench.fade({"map"});
        QVERIFY(!bench.has(Slot::map));
        QCOMPARE(bench.at(Slot::status).top(), 16);
        QCOMPARE(bench.at(Slot::feed).top(), bench.at(Slot::status).bottom() + 1 + 16);
        QVERIFY(bench.at(Slot::feed).bottom() < bench.view->columnRect().bottom() - 100);
        QCOMPARE(bench.view->columnRect().width(), 380);

        bench.fade({"map", "status"});
        QVERIFY(!bench.has(Slot::status));
        QCOMPARE(bench.at(Slot::feed).top(), 16);

        // All three gone: no column, the terminal spans the window less the padding.
        bench.fade({"feed", "map", "status"});
        QCOMPARE(bench.view->columnRect(), QRect());
        QCOMPARE(bench.at(Slot::terminal), QRect(16, 16, 1280 - 32, 800 - 32));
        QCOMPARE(bench.view->findChildren<PanelFrame*>().size(), qsizetype(1));
        // A fade id the column doesn't know changes nothing.
        bench.fade({"feed", "map", "status", "echo"});
        QCOMPARE(bench.at(Slot::terminal), QRect(16, 16, 1280 - 32, 800 - 32));
    }

    void desktopTakesTheMapsPlace()
    {
        Bench bench("desk");
        GameViewModel& model = bench.model();
        const auto desk = model.game().desktopView();
        QVERIFY(desk);
        PanelFrame* panel = bench.view->panel(Slot::desktop);
        QVERIFY(panel);
        QCOMPARE(panel->title(), QString::fromStdString(bench.rig.settings->strings().t("ui.panel.desktop")));
        QCOMPARE(panel->trailing(),
                 QString::fromStdString(bench.rig.settings->strings().t("ui.desktop.perception", {desk->ownerName})) +
                     " " + QString::number(desk->perception) + "%");
        QVERIFY(bench.at(Slot::desktop).height() >= GameView::desktopMinHeight);

        // With every side panel faded the desktop stays, with empty space under it.
        bench.fade({"feed", "map", "status"});
        QCOMPARE(bench.view->columnRect().width(), 470);
        QVERIFY(bench.has(Slot::desktop));
        QCOMPARE(bench.at(Slot::desktop).top(), 16);
        QVERIFY(bench.at(Slot::desktop).bottom() < bench.view->columnRect().bottom());

        // A chapter without a desktop brings the map back in a narrower column.
        model.enter("chapter1", true, std::nullopt);
        bench.rig.settle();
        QVERIFY(!bench.has(Slot::desktop));
        QVERIFY(bench.has(Slot::map));
        QCOMPARE(bench.view->columnRect().width(), 380);
    }

    void panelsCarryTheirTitlesAndTrailingTexts()
    {
        Bench bench;
        GameViewModel& model = bench.model();
        const Strings& strings = bench.rig.settings->strings();
        const auto ui = [&](const char* key) { return QString::fromStdString(strings.t(std::string("ui.") + key)); };
        PanelFrame* terminal = bench.view->panel(Slot::terminal);
        QCOMPARE(terminal->title(), QString("RAVI://TERMINAL"));
        QCOMPARE(terminal->trailing(), QString::fromStdString(model.game().clockText()));
        QVERIFY(qobject_cast<TerminalView*>(terminal->content()));
        QCOMPARE(bench.view->panel(Slot::map)->title(), ui("panel.map"));
        QCOMPARE(bench.view->panel(Slot::map)->trailing(), QString("VOSTRAL CORP // LAB-7"));
        QCOMPARE(bench.view->panel(Slot::status)->title(), ui("panel.status"));
        QCOMPARE(bench.view->panel(Slot::status)->trailing(), std::nullopt);
        QVERIFY(!bench.view->panel(Slot::map)->accessoryButton());

        PanelFrame* feed = bench.view->panel(Slot::feed);
        QCOMPARE(feed->title(), ui("panel.feed"));
        QVERIFY(model.feed().empty());
        QCOMPARE(feed->trailing(), ui("feed.none"));
        // The first feed message turns the feed live; the clock follows the commands.
        model.submit("help");
        bench.rig.settle();
        QCOMPARE(terminal->trailing(), QString::fromStdString(model.game().clockText()));
        if (!model.feed().empty()) QCOMPARE(feed->trailing(), ui("feed.live"));

        // The gear opens the settings.
        QAbstractButton* gear = terminal->accessoryButton();
        QVERIFY(gear);
        QCOMPARE(gear->accessibleName(), ui("a11y.settings"));
        QTest::mouseClick(gear, Qt::LeftButton);
        QVERIFY(model.showingSettings());
    }

    void prologueIsOneCentredPanel()
    {
        Bench bench("chapter2");
        GameViewModel& model = bench.model();
        QVERIFY(!model.showBoard());
        QVERIFY(!bench.view->showsBoard());
        PanelFrame* panel = bench.view->panel(Slot::prologue);
        QVERIFY(panel);
        QCOMPARE(panel->title(), QString::fromStdString(bench.rig.settings->strings().t("ui.panel.prologue")));
        QCOMPARE(panel->trailing(), std::nullopt);
        QVERIFY(panel->accessoryButton());
        QCOMPARE(bench.at(Slot::prologue), QRect((1280 - 820) / 2, 16, 820, 800 - 32));
        QCOMPARE(bench.view->columnRect(), QRect());
        QVERIFY(!bench.has(Slot::terminal) && !bench.has(Slot::map));

        // In a narrow window the panel shrinks with it.
        bench.view->resize(700, 600);
        QCOMPARE(bench.at(Slot::prologue), QRect(16, 16, 700 - 32, 600 - 32));
    }

    void answeringThePrologueBringsTheBoardWithANewTerminal()
    {
        Bench bench("chapter2", true);
        GameViewModel& model = bench.model();
        QPointer<TerminalView> first = bench.view->terminal();
        QVERIFY(first);
        for (int i = 0; i < 6 && !model.showBoard(); ++i) {
            model.submit("1");
            bench.rig.settle();
        }
        QVERIFY(model.showBoard());
        QVERIFY(bench.view->showsBoard());
        // The prologue's terminal is gone at once; its picture fades while the board comes in.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(bench.view->findChildren<Afterimage*>().size(), qsizetype(1));
        QVERIFY(bench.view->terminal());
        QVERIFY(bench.has(Slot::map));
        finishAnimations(*bench.view);
        QVERIFY(bench.view->findChildren<Afterimage*>().isEmpty());
        QVERIFY(!bench.view->panel(Slot::map)->graphicsEffect());
    }

    void fadesTakeTimeOnlyWithEffects()
    {
        {
            Bench bench("chapter1", true);
            const QRect before = bench.view->panel(Slot::terminal)->geometry();
            bench.fade({"feed", "map", "status"});
            QVERIFY(!bench.has(Slot::status));
            // The three panels' pictures fade where they stood while the terminal widens.
            const auto pictures = bench.view->findChildren<Afterimage*>();
            QCOMPARE(pictures.size(), qsizetype(3));
            advanceAnimations(*bench.view, 0.5);
            for (Afterimage* picture : pictures) QVERIFY(picture->opacity() > 0 && picture->opacity() < 1);
            const QRect midway = bench.view->panel(Slot::terminal)->geometry();
            QVERIFY(midway.width() > before.width() && midway.width() < 1280 - 32);
            // Playback carries on during the fade without cutting it short.
            bench.view->refresh();
            QCOMPARE(bench.view->findChildren<Afterimage*>().size(), qsizetype(3));
            finishAnimations(*bench.view);
            QVERIFY(bench.view->findChildren<Afterimage*>().isEmpty());
            QCOMPARE(bench.view->panel(Slot::terminal)->geometry(), QRect(16, 16, 1280 - 32, 800 - 32));
        }
        {
            Bench bench("chapter1", false);
            QPointer<PanelFrame> status = bench.view->panel(Slot::status);
            bench.fade({"feed", "map", "status"});
            QVERIFY(!status);
            QVERIFY(bench.view->findChildren<Afterimage*>().isEmpty());
            QCOMPARE(bench.view->panel(Slot::terminal)->geometry(), QRect(16, 16, 1280 - 32, 800 - 32));
        }
    }

    void panelsLeavingDuringAStageChangeTakeNoPictureOfTheirOwn()
    {
        // The stage's picture of the screen fades; the faded panels leave under it: that picture
        // takes the screen in again, the panels still in it, and no picture of their own is
        // taken. It fades out from there over the panels' longer fade.
        Bench bench("chapter1", true);
        Theme next = bench.theme();
        next.stage += 1;
        bench.view->setTheme(next);
        QPointer<Afterimage> screen = bench.view->findChild<Afterimage*>();
        QVERIFY(screen && screen->fading());
        advanceAnimations(*bench.view, 0.3);
        const QImage shown = bench.view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPointer<PanelFrame> map = bench.view->panel(Slot::map);
        bench.fade({"feed", "map"});
        QVERIFY(!map && !bench.has(Slot::feed));
        QCOMPARE(bench.view->findChildren<Afterimage*>().size(), qsizetype(1));
        QVERIFY(screen && screen->fading());
        QCOMPARE(screen->opacity(), 1.0);
        QCOMPARE(screen->transition(), Transition::easeInOut(GameView::fadeSeconds));
        QCOMPARE(screen->picture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shown);
        finishAnimations(*bench.view);
        QVERIFY(bench.view->findChildren<Afterimage*>().isEmpty());
        QCOMPARE(bench.view->findChildren<PanelFrame*>().size(), qsizetype(2));
    }

    void stageChangeCrossFadesOnlyWithEffects()
    {
        for (bool effects : {true, false}) {
            Bench bench("chapter1", effects);
            const int before = bench.view->children().size();
            Theme next = bench.theme();
            next.stage += 1;
            bench.view->setTheme(next);
            QCOMPARE(bench.view->theme().stage, next.stage);
            QCOMPARE(bench.view->children().size() > before, effects);
            finishAnimations(*bench.view);
            QCOMPARE(bench.view->children().size(), before);
        }
    }

    void stageChangeDuringAFadeKeepsOneSnapshot()
    {
        Bench bench("chapter1", true);
        Theme next = bench.theme();
        next.stage += 1;
        bench.view->setTheme(next);
        QPointer<Afterimage> first = bench.view->findChild<Afterimage*>();
        QVERIFY(first);
        advanceAnimations(*bench.view, 0.5);
        QVERIFY(first->opacity() > 0 && first->opacity() < 1);
        // The next stage comes while the first fade runs: the screen, the fading picture in it,
        // is pictured into that same picture, which fades out from the start.
        next.stage += 1;
        bench.view->setTheme(next);
        QVERIFY(first);
        QCOMPARE(bench.view->findChildren<Afterimage*>().size(), qsizetype(1));
        QCOMPARE(first->opacity(), 1.0);
        finishAnimations(*bench.view);
        QVERIFY(bench.view->findChildren<Afterimage*>().isEmpty());
    }

    void aPictureTakenAgainIsTheScreenAsItShows()
    {
        // A screen of coloured blocks taller than one band, part faded under a picture of
        // another look: the picture taken again is that screen exactly as it shows, the fading
        // picture in it, a block stacked above the picture drawn above it.
        QWidget screen;
        screen.resize(300, 410);
        const auto block = [&](QColor colour, QRect area) {
            auto* w = new QWidget(&screen);
            w->setAutoFillBackground(true);
            QPalette p = w->palette();
            p.setColor(QPalette::Window, colour);
            w->setPalette(p);
            w->setGeometry(area);
            return w;
        };
        block(Qt::darkBlue, screen.rect());
        block(Qt::yellow, QRect(20, 100, 200, 200));
        QPixmap old(screen.size());
        old.fill(QColor(200, 40, 40, 180));
        Afterimage* picture = Afterimage::fadeOut(old, &screen, screen.rect(), Transition::easeInOut(1));
        block(Qt::green, QRect(150, 250, 100, 100));  // above the picture
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        advanceAnimations(screen, 0.4);
        const QImage shown = screen.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // What shows is the screen under the picture, the picture over it at its strength, and
        // the block above it over both.
        picture->hide();
        QImage expected = screen.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        picture->show();
        {
            QPainter painter(&expected);
            painter.setOpacity(picture->opacity());
            painter.drawPixmap(0, 0, old);
            painter.setOpacity(1);
            painter.fillRect(QRect(150, 250, 100, 100), Qt::green);
        }
        QCOMPARE(shown, expected);
        picture->retake(Transition::easeInOut(1));
        QCOMPARE(picture->opacity(), 1.0);
        QCOMPARE(picture->picture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shown);
    }
};

QTEST_MAIN(GameViewTest)
#include "GameViewTest.moc"
