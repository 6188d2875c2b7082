// The board in the smallest window and with large text, on the game's own chapters: the status
// keeps every row the chapter has, whole and apart, scrolling where the panel is too low, a
// suggestion chip is never narrower than its word, and the map writes every known node's name and
// address clear of each other and of the other nodes.

#include "support/Animations.h"
#include "support/Pictures.h"
#include "support/ViewModelRig.h"
#include "support/WindowBench.h"

#include "engine/Game.h"
#include "panels/MapView.h"
#include "platform/AppWindow.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "progress/SaveSlots.h"
#include "settings/PanelFrame.h"
#include "title/SplashView.h"
#include "views/GameView.h"
#include "views/StatusRows.h"
#include "views/StatusView.h"
#include "views/SuggestionChip.h"
#include "views/TerminalView.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

Q_DECLARE_METATYPE(halvane::Language)

namespace {

using Slot = GameView::Slot;

// The game's window on the real content, a chapter entered and on its board.
struct Board {
    Board(const std::string& chapter, double scale, QSize content, Language language = Language::en)
        : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setLanguage(language);
        rig.settings->setReduceEffects(true);
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.settings->setTextScale(scale);
        rig.settings->setSuggestionMode(SuggestionMode::full);
        rig.model();
        window = std::make_unique<AppWindow>(*rig.settings, rig.model());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        model().enter(chapter, true, std::nullopt);
        rig.settle();
        if (!model().showBoard()) {
            model().submit("skip");
            rig.settle();
        }
        QVERIFY(model().showBoard());
        fit(content);
    }

    GameViewModel& model() { return rig.model(); }
    Game& game() { return model().game(); }
    GameView& view() { return *window->root().gameView(); }

    // The window made as small or as large as it takes for the game to get `content`.
    void fit(QSize content)
    {
        // The menu bar settles its height from its style once laid out at the new width, so the
        // frame around the game is measured again until it holds.
        for (int tries = 0; tries < 3 && window->root().size() != content; ++tries) {
            const QSize around = window->size() - window->root().size();
            window->resize(content + around);
            settle();
        }
        QCOMPARE(window->root().size(), content);
    }
    // The game changed under the screens, as playback tells it.
    void changed()
    {
        emit model().versionChanged();
        settle();
    }
    void settle()
    {
        rig.settle();
        finishAnimations(*window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    ViewModelRig rig;
    std::unique_ptr<AppWindow> window;
};

QString describe(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window on the real content at the title screen, its content sized before any chapter is
// entered, and its saves and campaign laid out first by `lay`.
struct Title : WindowBench {
    Title(Language language, QSize content, const std::function<void(ViewModelRig&)>& lay)
        : WindowBench([&](ViewModelRig& rig) {
              rig.settings->setLanguage(language);
              if (lay) lay(rig);
          })
    {
        for (int tries = 0; tries < 3 && window->root().size() != content; ++tries) {
            window->resize(content + (window->size() - window->root().size()));
            settle();
        }
        QCOMPARE(window->root().size(), content);
    }

    void key(Qt::Key key)
    {
        QTest::keyClick(window->windowHandle(), key);
        settle();
    }
    // A line typed into the terminal and sent, as a player would.
    void type(const std::string& line)
    {
        for (QChar c : QString::fromStdString(line)) QTest::keyClick(window->windowHandle(), c.toLatin1());
        key(Qt::Key_Return);
    }
};

// The height a row needs at its width.
int neededHeight(const QWidget& row)
{
    return row.hasHeightForWidth() ? row.heightForWidth(row.width()) : row.sizeHint().height();
}

}  // namespace

class CrampedBoardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void statusRowsStayWholeAndChipsKeepTheirWords_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<double>("scale");
        for (const char* chapter : {"chapter1", "chapter2", "chapter3", "chapter4", "chapter5"})
            for (const double scale : {1.0, 1.2, 1.45})
                QTest::addRow("%s, text %.2f", chapter, scale) << QString(chapter) << scale;
    }

    void statusRowsStayWholeAndChipsKeepTheirWords()
    {
        QFETCH(QString, chapter);
        QFETCH(double, scale);
        Board board(chapter.toStdString(), scale, QSize(1000, 640));
        // A long objective, as the later chapters give.
        board.game().objective = "find out where the erased ones go, and who keeps the key to the archive";
        board.changed();

        if (scale == 1.45 && (chapter == "chapter2" || chapter == "chapter3"))
            QVERIFY(keepPicture(board.window->grab(), chapter + "-smallest-text-1.45.png"));

        PanelFrame* frame = board.view().panel(Slot::status);
        if (!frame) QSKIP("this chapter shows no status");
        auto* status = qobject_cast<StatusView*>(frame->content());
        QVERIFY(status);
        const QRect seen = QRect(status->mapTo(frame, QPoint()), status->size()) & frame->rect();
        // Every row the chapter has stays, whatever the room: the clock, attention, consciousness,
        // hints, skills and objective always, the space and the hunt while the game holds them.
        std::vector<QWidget*> rows = {&status->clockRow(), &status->attentionMeter(), &status->consciousnessRow()};
        if (board.game().space()) rows.push_back(&status->spaceRow());
        if (board.game().hunt()) rows.push_back(&status->huntRow());
        for (QWidget* row : std::initializer_list<QWidget*>{&status->hintsRow(), &status->skillsButton(),
                                                            &status->objectiveLabel()})
            rows.push_back(row);
        std::vector<QRect> placed;
        for (QWidget* row : rows) {
            const QString name = row->metaObject()->className();
            QVERIFY2(row->isVisible(), qPrintable(name + " gave way"));
            QVERIFY2(row->height() >= neededHeight(*row),
                     qPrintable(QString("%1 is %2 high, needs %3").arg(name).arg(row->height()).arg(neededHeight(*row))));
            for (const QRect& other : placed)
                QVERIFY2(!other.intersects(row->geometry()), qPrintable(QString("%1 at %2 meets a row at %3")
                                                                            .arg(name, describe(row->geometry()), describe(other))));
            placed.push_back(row->geometry());
        }
        // Each row shows whole inside the panel, scrolled to where the panel is too low.
        auto* scroll = status->findChild<QScrollArea*>();
        for (QWidget* row : rows) {
            QRect at(row->mapTo(frame, QPoint()), row->size());
            if (!seen.contains(at)) {
                QVERIFY2(scroll, "the status rows don't scroll");
                scroll->ensureWidgetVisible(row, 0, 0);
                at = QRect(row->mapTo(frame, QPoint()), row->size());
            }
            QVERIFY2(seen.contains(at), qPrintable(QString("%1 at %2 cannot be brought into the panel's %3")
                                                       .arg(row->metaObject()->className(), describe(at), describe(seen))));
        }
        if (scroll) scroll->verticalScrollBar()->setValue(0);

        // The chips stand in a row that scrolls sideways, without scroll bars: every suggestion
        // has its chip, none hidden, each holding its whole word, and scrolling brings each one
        // whole into the bar.
        const auto chips = board.view().terminal()->chips();
        QVERIFY(chips.size() >= 4);
        QCOMPARE(chips.size(), board.model().suggestions().size());
        QScrollArea* bar = nullptr;
        for (QWidget* up = chips.front()->parentWidget(); up && !bar; up = up->parentWidget())
            bar = qobject_cast<QScrollArea*>(up);
        QVERIFY2(bar, "the chips are not in a scroll view");
        QCOMPARE(bar->widget(), chips.front()->parentWidget());
        QCOMPARE(bar->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(bar->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (SuggestionChip* chip : chips) {
            QVERIFY2(!chip->isHidden(), qPrintable(QString("chip \"%1\" is hidden").arg(chip->text())));
            const int word = QFontMetrics(chip->font()).horizontalAdvance(chip->text());
            QVERIFY2(chip->width() >= word + 2 * 10, qPrintable(QString("chip \"%1\" is %2 wide for a word of %3")
                                                                    .arg(chip->text()).arg(chip->width()).arg(word)));
            bar->ensureWidgetVisible(chip, 0, 0);
            const QRect at(chip->mapTo(bar->viewport(), QPoint()), chip->size());
            QVERIFY2(bar->viewport()->rect().contains(at),
                     qPrintable(QString("chip \"%1\" at %2 cannot be brought into the bar").arg(chip->text(), describe(at))));
        }
    }

    // A new set of suggestions is shown from its first chip, wherever the old row was scrolled to.
    void newSuggestionsStartAtTheirFirstChip()
    {
        Board board("chapter1", 1.45, QSize(1000, 640));
        board.rig.settings->setSuggestionMode(SuggestionMode::full);
        const auto play = [&](const char* command) {
            board.model().submit(command);
            board.settle();
        };
        play("ls");
        play("scan");
        const auto chips = board.view().terminal()->chips();
        QVERIFY(!chips.empty());
        QScrollArea* bar = nullptr;
        for (QWidget* up = chips.front()->parentWidget(); up && !bar; up = up->parentWidget())
            bar = qobject_cast<QScrollArea*>(up);
        QVERIFY(bar);
        bar->ensureWidgetVisible(chips.back(), 0, 0);
        QVERIFY2(bar->horizontalScrollBar()->value() > 0,
                 qPrintable(QString("the row of %1 chips, %2 wide in %3, does not scroll")
                                .arg(chips.size()).arg(bar->widget()->width()).arg(bar->viewport()->width())));
        const auto before = board.model().suggestions();
        play("read readme.txt");
        QVERIFY(board.model().suggestions() != before);
        QCOMPARE(bar->horizontalScrollBar()->value(), 0);
    }

    // The status scrolls only while the panel is too low for its rows.
    void statusScrollsOnlyWithoutRoom()
    {
        Board board("chapter2", 1.45, QSize(1000, 640));
        auto* status = qobject_cast<StatusView*>(board.view().panel(Slot::status)->content());
        QVERIFY(status);
        auto* scroll = status->findChild<QScrollArea*>();
        QVERIFY2(scroll, "the status rows don't scroll");
        QScrollBar* bar = scroll->verticalScrollBar();
        QVERIFY(bar->isVisible() && bar->maximum() > 0);
        board.rig.settings->setTextScale(1.0);
        board.fit(AppWindow::defaultSize);
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->maximum(), 0);
        QCOMPARE(status->height(), status->heightForWidth(status->width()));
    }

    // However a chapter's board comes on screen, the status rows span the panel's width, whole,
    // from its first frame: no command, resize or change of look comes before the check.
    void statusFillsThePanelOnEveryEntry_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QSize>("size");
        for (const char* way : {"fresh", "continue", "chapter list", "next", "retry", "language"})
            for (const Language language : {Language::en, Language::ptBR})
                for (const QSize size : {AppWindow::defaultSize, AppWindow::minimumContentSize})
                    QTest::addRow("%s, %s, %d wide", way, language == Language::en ? "en" : "pt-BR", size.width())
                        << QString(way) << language << size;
    }

    void statusFillsThePanelOnEveryEntry()
    {
        QFETCH(QString, way);
        QFETCH(Language, language);
        QFETCH(QSize, size);
        const std::vector<std::string> chapter1 = walkthrough("chapter1");
        // Far enough into chapter 1 for a checkpoint and a long objective.
        const std::vector<std::string> begun(chapter1.begin(), chapter1.begin() + 24);
        Title title(language, size, [&](ViewModelRig& rig) {
            SaveSlots disk(rig.savesFolder());
            if (way == "continue") disk.write(saveOf("chapter1", begun, "2025-03-01T10:00:00Z", language));
            if (way == "chapter list") {
                Campaign campaign;
                campaign.completed["chapter1"] = ChapterResult{};
                disk.writeCampaign(campaign);
                disk.write(saveOf("chapter2", {"1", "2", "1", "ls"}, "2025-03-01T10:00:00Z", language));
            }
        });
        GameViewModel& model = title.model();
        auto* splash = qobject_cast<SplashView*>(title.window->root().screenWidget());
        QVERIFY(splash);
        // Past the intro, then the menu's first item: a new game, or the saved one continued.
        title.key(Qt::Key_Return);
        if (way == "chapter list") {
            splash->activate("ch:chapter2:resume");
            title.settle();
        } else {
            title.key(Qt::Key_Return);
        }
        QCOMPARE(title.window->root().screen(), RootView::Screen::game);
        if (way == "continue") QCOMPARE(model.game().log, begun);
        if (way == "fresh" || way == "next") {
            title.type("skip");
            QVERIFY(model.showBoard());
        }
        if (way == "next") {
            for (const std::string& line : chapter1) model.submit(line), title.settle();
            QCOMPARE(model.game().phase, Phase::won);
            title.type("next");
            QCOMPARE(model.game().chapterId, std::string("chapter2"));
            title.type("skip");
        }
        if (way == "retry") {
            for (const std::string& line : begun) model.submit(line), title.settle();
            QVERIFY(model.game().checkpointSave());
            model.game().phase = Phase::lost;
            title.type("retry");
        }
        if (way == "language") {
            for (const std::string& line : begun) model.submit(line), title.settle();
            title.type(language == Language::en ? "set lang pt" : "set lang en");
            QVERIFY(model.game().language() != language);
            QCOMPARE(model.game().log.size(), begun.size());
        }
        QVERIFY(model.showBoard());

        GameView* view = title.window->root().gameView();
        QVERIFY(view);
        PanelFrame* frame = view->panel(Slot::status);
        QVERIFY(frame);
        auto* status = qobject_cast<StatusView*>(frame->content());
        QVERIFY(status && status->isVisible());
        if (way == "continue")
            QVERIFY(keepPicture(title.window->grab(), QString("continued-%1-%2.png")
                                                          .arg(language == Language::en ? "en" : "pt")
                                                          .arg(size.width())));
        auto* scroll = status->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The rows share the panel's width with the scroll bar only while it is on.
        const bool barOn = scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        const int room = status->width() - 2 * 14 - (barOn ? scroll->verticalScrollBar()->sizeHint().width() : 0);
        QVERIFY2(room > 200, qPrintable(QString("the status is %1 wide").arg(status->width())));
        QCOMPARE(scroll->viewport()->width(), status->width() - (barOn ? scroll->verticalScrollBar()->sizeHint().width() : 0));
        std::vector<QWidget*> rows = {&status->clockRow(), &status->attentionMeter(), &status->consciousnessRow(),
                                      &status->hintsRow(), &status->skillsButton(), &status->objectiveLabel()};
        if (model.game().space()) rows.push_back(&status->spaceRow());
        if (model.game().hunt()) rows.push_back(&status->huntRow());
        for (QWidget* row : rows) {
            const QString name = row->metaObject()->className();
            QVERIFY2(row->isVisible(), qPrintable(name + " is not shown"));
            QVERIFY2(row->width() == room, qPrintable(QString("%1 is %2 wide in a panel with room for %3")
                                                          .arg(name).arg(row->width()).arg(room)));
            QVERIFY2(row->height() >= neededHeight(*row),
                     qPrintable(QString("%1 is %2 high, needs %3").arg(name).arg(row->height()).arg(neededHeight(*row))));
            const QRect at(row->mapTo(scroll->viewport(), QPoint()), row->size());
            QVERIFY2(at.left() >= 0 && at.right() <= scroll->viewport()->width(),
                     qPrintable(QString("%1 at %2 runs past the panel's sides").arg(name, describe(at))));
        }
    }

    void mapLabelsKeepClear_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<Language>("language");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        // Chapter 3's archive, every shelf known, with an objective of four lines: shelf-e's node
        // stands just under shelf-c's address, and the entrance, the airlock and the exit crowd
        // the left edge. Chapter 1's lab in Portuguese: the printer's longer name beside the
        // workstations.
        for (const auto& [chapter, language] : {std::pair{"chapter3", Language::en}, std::pair{"chapter1", Language::ptBR}})
            for (const double scale : {1.0, 1.45})
                for (const QSize size : {AppWindow::defaultSize, AppWindow::minimumContentSize})
                    QTest::addRow("%s %s, text %.2f, %d wide", chapter, language == Language::en ? "en" : "pt-BR", scale,
                                  size.width())
                        << QString(chapter) << language << scale << size;
    }

    void mapLabelsKeepClear()
    {
        QFETCH(QString, chapter);
        QFETCH(Language, language);
        QFETCH(double, scale);
        QFETCH(QSize, size);
        Board board(chapter.toStdString(), scale, size, language);
        Game& game = board.game();
        game.story.stageFloor = 2;
        for (auto& [id, node] : game.nodes) node.discovered = true;
        game.objective = "read every shelf before the sweep, keep what fits in the space you have, and find the way "
                         "out through VIDOD's airlock before the directorate seals the archive for good";
        board.changed();

        PanelFrame* frame = board.view().panel(Slot::map);
        QVERIFY(frame);
        auto* map = qobject_cast<MapView*>(frame->content());
        QVERIFY(map && map->seeing());
        QVERIFY(keepPicture(map->grab(), QString("%1-map-%2-%3.png").arg(chapter).arg(scale).arg(size.width())));
        // The map keeps its least height, whatever the objective and the text ask of the column.
        QVERIFY2(frame->height() >= GameView::mapLeast(scale),
                 qPrintable(QString("the map panel is %1 high").arg(frame->height())));
        const std::vector<NodeView> nodes = game.nodeList();
        const auto places = map->labelPlaces(map->size(), nodes);
        QCOMPARE(places.size(), nodes.size());
        std::vector<std::pair<QRectF, std::size_t>> written;
        for (const MapView::LabelPlace& place : places) {
            for (const auto& box : {place.name, place.id})
                if (box) written.emplace_back(*box, place.node);
        }
        for (const auto& [box, owner] : written) {
            const QString who = QString::fromStdString(nodes[owner].name);
            QVERIFY2(QRectF(QPointF(), QSizeF(map->size())).contains(box), qPrintable(who + "'s label runs off the map"));
            for (const auto& [other, otherOwner] : written)
                if (otherOwner != owner)
                    QVERIFY2(!box.intersects(other), qPrintable(who + "'s label meets " +
                                                                QString::fromStdString(nodes[otherOwner].name) + "'s"));
            for (std::size_t i = 0; i < nodes.size(); ++i)
                QVERIFY2(!box.intersects(MapView::nodeBounds(nodes[i], QSizeF(map->size()))),
                         qPrintable(who + "'s label lies under " + QString::fromStdString(nodes[i].name)));
        }
        // Every known node's name and address are written.
        for (const MapView::LabelPlace& place : places) {
            QVERIFY2(place.id, qPrintable(QString::fromStdString(nodes[place.node].name) + "'s address is left out"));
            QVERIFY2(place.name, qPrintable(QString::fromStdString(nodes[place.node].name) + " is left out"));
        }
    }
};

QTEST_MAIN(CrampedBoardTest)
#include "CrampedBoardTest.moc"
