// The node map on a shown window over a real game: blind below the second stage, taps that link
// to the nearest known node, links drawn once between known nodes, buttons for screen readers,
// the glitch floor, the motion timer that runs only while it can be seen, the fade into sight,
// and pictures of the map kept to look at.

#include "support/ActiveWindow.h"
#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "panels/GlitchEffect.h"
#include "panels/MapView.h"
#include "platform/GameFont.h"
#include "settings/PanelFrame.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// One node of a made-up network.
struct Spot {
    std::string id;
    double x = 0.5;
    double y = 0.5;
    std::vector<std::string> links = {};
    bool discovered = true;
    bool owned = false;
};

// Replaces the chapter's network with `spots`, in this order.
void setNetwork(Game& game, const std::vector<Spot>& spots)
{
    game.story.nodes.clear();
    game.nodes.clear();
    for (const Spot& spot : spots) {
        NodeData data;
        data.ip = spot.id;
        data.name = "node-" + spot.id;
        data.x = spot.x;
        data.y = spot.y;
        data.links = spot.links;
        game.story.nodes.push_back(data);
        game.nodes[spot.id] = Game::NodeState{data, spot.discovered, spot.owned};
    }
}

// The map in a window of its own, over the game's first chapter with the content's texts.
struct Bench {
    explicit Bench(bool effects = true) : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setReduceEffects(!effects);
        model().enter("chapter1", true, std::nullopt);
        rig.settle();
    }

    GameViewModel& model() { return rig.model(); }
    Game& game() { return rig.model().game(); }

    void setStage(std::int64_t stage)
    {
        game().story.stageFloor = stage;
        changed();
    }
    // Tells the screens the game changed, as playback does.
    void changed()
    {
        model().run({});
        rig.settle();
    }

    // Shows the map alone, or in its panel frame on the game screen's ground.
    MapView& show(QSize size = {420, 380}, bool framed = false)
    {
        map = new MapView(model());
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        if (framed) {
            auto* frame = new PanelFrame(map);
            frame->setTheme(map->theme());
            frame->setTitle(QString::fromStdString(model().settings().strings().t("ui.panel.map")));
            frame->setTrailing(QString("VOSTRAL CORP // LAB-7"));
            column->setContentsMargins(16, 16, 16, 16);
            column->addWidget(frame);
        } else {
            column->addWidget(map);
        }
        // The panel's ground, as the game screen lays it under the map.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, map->theme().bg());
        window.setPalette(palette);
        window.resize(size);
        if (!showActive(window)) qFatal("the window did not become active");
        return *map;
    }

    // Taps the map at `point` and lets the answer play out; returns the line it ran, if any.
    std::optional<std::string> tap(QPointF point)
    {
        const auto before = rig.commands().size();
        QTest::mouseClick(map, Qt::LeftButton, {}, point.toPoint());
        rig.settle();
        const auto after = rig.commands();
        if (after.size() == before) return std::nullopt;
        return after.back();
    }

    void keepPicture(const QString& name) { QVERIFY(testing::keepPicture(window.grab(), name)); }

    ViewModelRig rig;
    QWidget window;
    MapView* map = nullptr;
};

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

class MapViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
    }

    void blindBelowTheSecondStage()
    {
        Bench bench;
        setNetwork(bench.game(), {{"10.0.0.2", 0.5, 0.5}});
        bench.setStage(1);
        MapView& map = bench.show();
        QVERIFY(!map.seeing());
        QVERIFY(map.blindNotice()->isVisible());
        QCOMPARE(map.blindNotice()->accessibleName(),
                 "network unseen Not aware enough to see the network yet.\nGather memories.");
        QVERIFY(map.nodeButtons().front()->isHidden());
        QVERIFY(!map.animating());
        const QPointF centre = MapView::centre(bench.game().nodeList()[0], map.size());
        QCOMPARE(bench.tap(centre), std::nullopt);
    }

    void tapsLinkToTheFirstKnownNodeInReach_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QString>("expected");
        // Node a sits at the centre of a 420 × 380 map (210, 182), b overlaps it 10 to the right,
        // c is unknown, far right; the player is on d, far left.
        QTest::newRow("on a") << QPointF(0, 0) << "link a";
        QTest::newRow("between a and b: a comes first") << QPointF(5, 0) << "link a";
        QTest::newRow("right of b, 21 from a") << QPointF(21, 0) << "link a";
        QTest::newRow("only b in reach") << QPointF(25, 0) << "link b";
        QTest::newRow("22 from every node") << QPointF(0, 22) << "";
        QTest::newRow("on the unknown node") << QPointF(150, 0) << "";
        QTest::newRow("on the player's node") << QPointF(-150, 0) << "";
    }

    void tapsLinkToTheFirstKnownNodeInReach()
    {
        QFETCH(QPointF, offset);
        QFETCH(QString, expected);
        Bench bench;
        const double step = 10.0 / (420 - 60);
        const double far = 150.0 / (420 - 60);
        setNetwork(bench.game(), {{"a", 0.5, 0.5}, {"b", 0.5 + step, 0.5}, {"c", 0.5 + far, 0.5, {}, false},
                                  {"d", 0.5 - far, 0.5, {}, true, true}});
        bench.game().current = "d";
        bench.setStage(2);
        MapView& map = bench.show();
        QCOMPARE(map.size(), QSize(420, 380));
        const auto ran = bench.tap(QPointF(210, 182) + offset);
        QCOMPARE(ran ? QString::fromStdString(*ran) : QString(), expected);
    }

    void linksAreDrawnOnceBetweenKnownNodes()
    {
        const auto node = [](std::string id, std::vector<std::string> links, bool discovered = true) {
            NodeView view;
            view.id = std::move(id);
            view.links = std::move(links);
            view.discovered = discovered;
            return view;
        };
        const std::vector<NodeView> nodes{
            node("b", {"a", "c", "ghost"}),  // b–a listed by both, runs from a; ghost names no node
            node("a", {"b", "d"}),           // a–d is unknown to the player
            node("c", {"b"}),                // listed by both ends: drawn once, from b
            node("d", {"a"}, false),
            node("e", {"c"}),                // listed only by the end that sorts later: still drawn
            node("f", {}),                   // listed only by g, which sorts later
            node("g", {"f", "g"}),           // a node naming itself draws nothing
        };
        using Links = std::vector<std::pair<std::size_t, std::size_t>>;
        QCOMPARE(MapView::links(nodes), (Links{{1, 0}, {0, 2}, {2, 4}, {5, 6}}));
    }

    void ringsSpreadFromTheFirstGateway_data()
    {
        QTest::addColumn<std::vector<bool>>("gateways");
        QTest::addColumn<std::vector<bool>>("known");
        QTest::addColumn<int>("expected");
        QTest::newRow("no gateway") << std::vector{false, false} << std::vector{true, true} << -1;
        QTest::newRow("the first gateway, known") << std::vector{false, true, true} << std::vector{true, true, true} << 1;
        QTest::newRow("the first gateway unknown") << std::vector{true, true} << std::vector{false, true} << 0;
        QTest::newRow("unknown, after a known one") << std::vector{false, true, true} << std::vector{true, false, true} << 1;
    }

    void ringsSpreadFromTheFirstGateway()
    {
        QFETCH(std::vector<bool>, gateways);
        QFETCH(std::vector<bool>, known);
        QFETCH(int, expected);
        std::vector<NodeView> nodes(gateways.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i].id = "10.0.0." + std::to_string(i + 1);
            nodes[i].gateway = gateways[i];
            nodes[i].discovered = known[i];
        }
        const auto centre = MapView::sweepCentre(nodes);
        QCOMPARE(centre ? int(*centre) : -1, expected);
    }

    void ringsSpreadFromAGatewayNotYetFound()
    {
        // VORAVEVI awake before RAVI has found the first gateway: its sweep already spreads from
        // there, and only while it is awake.
        Bench bench;
        setNetwork(bench.game(), {{"10.0.0.1", 0.5, 0.5, {}, false}, {"10.0.0.2", 0.1, 0.1, {}, true, false}});
        bench.game().story.nodes[0].gateway = true;
        bench.game().nodes["10.0.0.1"].data.gateway = true;
        bench.game().current = "none";
        bench.setStage(2);
        MapView map(bench.model());
        const QSize size(300, 300);
        const auto motion = [&] {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            map.drawMotion(painter, size, 1.0, bench.game().nodeList());
            return image;
        };
        QCOMPARE(motion(), blankImage(size));
        bench.game().sentinelAwake = true;
        const QImage rings = motion();
        QVERIFY(rings != blankImage(size));
        // Drawn round the gateway's centre: the ring of radius r passes r to its right.
        const double f = 1.0 / 2.6;
        const int r = int(300 * f * 0.9);
        const QPointF c = MapView::centre(bench.game().nodeList()[0], size);
        QVERIFY(qAlpha(rings.pixel(int(c.x()) + r, int(c.y()))) > 0);
    }

    void linksPassBehindTheLabels()
    {
        // A link runs straight through the name of a node sitting just above it: the name stays
        // clear, the link shows on either side of it.
        Bench bench;
        const QSize size(400, 300);
        const double below = 19.0 / (size.height() - 64);  // the name's centre, r + 12 under the node
        setNetwork(bench.game(), {{"10.0.0.1", 0.1, 0.5, {"10.0.0.3"}},
                                  {"10.0.0.2", 0.5, 0.5 - below},
                                  {"10.0.0.3", 0.9, 0.5}});
        bench.game().current = "none";
        bench.setStage(2);
        MapView map(bench.model());
        const auto nodes = bench.game().nodeList();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            map.drawMotion(painter, size, 0, nodes);
        }
        const QRegion labels = map.labelArea(size, nodes);
        const int y = int(MapView::centre(nodes[0], size).y());
        QVERIFY(labels.contains(QPoint(size.width() / 2, y)));
        int underLabels = 0;
        int elsewhere = 0;
        for (int x = 0; x < size.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            if (labels.contains(QPoint(x, y))) ++underLabels;
            else ++elsewhere;
        }
        QCOMPARE(underLabels, 0);
        QVERIFY(elsewhere > 50);
    }

    void hatchingStaysInsideAClosedNode()
    {
        Bench bench;
        setNetwork(bench.game(), {{"gw", 0.5, 0.5}});
        bench.game().story.nodes[0].gateway = true;
        bench.game().nodes["gw"].data.gateway = true;
        bench.setStage(2);
        MapView map(bench.model());
        const QSize size(200, 200);
        const auto render = [&] {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            map.drawNodes(painter, size, bench.game().nodeList());
            return image;
        };
        const QImage open = render();
        bench.game().closed.insert("gw");
        const QImage closed = render();

        const QPointF centre = MapView::centre(bench.game().nodeList()[0], size);
        int changed = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (open.pixel(x, y) == closed.pixel(x, y)) continue;
                ++changed;
                const QPointF d = QPointF(x + 0.5, y + 0.5) - centre;
                QVERIFY2(std::hypot(d.x(), d.y()) <= MapView::radius(bench.game().nodeList()[0]) + 1,
                         qPrintable(QString("hatching at %1, %2").arg(x).arg(y)));
            }
        QVERIFY(changed > 20);
    }

    void screenReadersGetAButtonPerKnownNode()
    {
        Bench bench;
        setNetwork(bench.game(), {{"10.0.0.1", 0.2, 0.2, {}, true, true},
                                  {"10.0.0.2", 0.5, 0.5},
                                  {"10.0.0.3", 0.8, 0.8, {}, false}});
        bench.game().current = "10.0.0.1";
        bench.game().story.nodes[1].monitored = true;
        bench.game().nodes["10.0.0.2"].data.monitored = true;
        bench.game().closed.insert("10.0.0.2");
        bench.setStage(2);
        MapView& map = bench.show();
        QCOMPARE(map.accessibleName(), QString("Network map"));
        const auto buttons = map.nodeButtons();
        QCOMPARE(buttons.size(), std::size_t(2));
        QCOMPARE(buttons[0]->objectName(), QString("10.0.0.1"));
        QCOMPARE(buttons[0]->accessibleName(), QString("node-10.0.0.1 10.0.0.1: you are here, yours"));
        QCOMPARE(buttons[1]->accessibleName(), QString("node-10.0.0.2 10.0.0.2: open, monitored, closed"));
        QVERIFY(buttons[1]->isVisible());

        buttons[1]->click();
        bench.rig.settle();
        QCOMPARE(bench.rig.commands().back(), std::string("link 10.0.0.2"));
        // The player's own node is not linked to again.
        const auto count = bench.rig.commands().size();
        buttons[0]->click();
        bench.rig.settle();
        QCOMPARE(bench.rig.commands().size(), count);
    }

    void glitchRisesToTheFloorWhenVoraveviWatchesClosely_data()
    {
        QTest::addColumn<bool>("effects");
        QTest::addColumn<bool>("awake");
        QTest::addColumn<int>("attention");
        QTest::addColumn<bool>("pulse");
        QTest::addColumn<double>("expected");
        QTest::newRow("calm") << true << false << 90 << false << 0.0;
        QTest::newRow("awake at 85") << true << true << 85 << false << 0.0;
        QTest::newRow("awake at 86") << true << true << 86 << false << MapView::glitchFloor;
        QTest::newRow("a pulse above the floor") << true << true << 86 << true << 1.0;
        QTest::newRow("effects off") << false << true << 95 << true << 0.0;
    }

    void glitchRisesToTheFloorWhenVoraveviWatchesClosely()
    {
        QFETCH(bool, effects);
        QFETCH(bool, awake);
        QFETCH(int, attention);
        QFETCH(bool, pulse);
        QFETCH(double, expected);
        Bench bench(effects);
        bench.setStage(2);
        MapView& map = bench.show();
        bench.game().sentinelAwake = awake;
        bench.game().attention = attention;
        if (pulse) bench.model().run({Event::glitch(5.0)});
        else bench.changed();
        QCOMPARE(map.glitchAmount(), expected);
        QCOMPARE(map.glitch().amount(), expected);
    }

    void motionRunsOnlyWhileItCanBeSeen()
    {
        Bench bench;
        bench.setStage(2);
        MapView& map = bench.show();
        QVERIFY(map.animating());

        QWidget other;
        QVERIFY(activateInstead(other, bench.window));
        QVERIFY(!map.animating());
        bench.window.activateWindow();
        QTRY_VERIFY(map.animating());

        bench.rig.settings->setReduceEffects(true);
        QVERIFY(!map.animating());
        bench.rig.settings->setReduceEffects(false);
        QVERIFY(map.animating());

        map.hide();
        QVERIFY(!map.animating());
        map.show();
        QVERIFY(map.animating());

        bench.setStage(1);
        QVERIFY(!map.animating());
    }

    void reachingTheSecondStageFadesTheNetworkIn()
    {
        Bench bench;
        bench.setStage(1);
        MapView& map = bench.show();
        QCOMPARE(map.sight(), 0.0);
        bench.setStage(2);
        QVERIFY(map.fading());
        QVERIFY(map.blindNotice()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(map.sight(), 1.0, 3000);
        QVERIFY(!map.blindNotice()->isVisible());

        // With effects off the change is immediate, both ways.
        bench.rig.settings->setReduceEffects(true);
        bench.setStage(1);
        QVERIFY(!map.fading());
        QCOMPARE(map.sight(), 0.0);
        QVERIFY(map.blindNotice()->isVisible());
    }

    void aFrameRedrawsOnlyWhatMovedAsAWholeDrawingWould()
    {
        // Stage 3 on the game screen's card: packets on a held link, the dashes of a dormant
        // one, halos around the held nodes and the ring around RAVI's. The running frames
        // redraw small parts of the map, and what the window shows after them is what drawing
        // the whole window at that moment gives.
        Bench bench;
        setNetwork(bench.game(), {{"10.0.0.1", 0.2, 0.2, {"10.0.0.2"}, true, true},
                                  {"10.0.0.2", 0.7, 0.4, {"10.0.0.3"}, true, true},
                                  {"10.0.0.3", 0.4, 0.9}});
        bench.game().current = "10.0.0.2";
        bench.setStage(3);
        MapView& map = bench.show({420, 460}, true);
        QVERIFY(map.animating());
        QTest::qWait(400);

        struct Meter : QObject {
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() != QEvent::Paint) return false;
                ++paints;
                const QRegion region = static_cast<QPaintEvent*>(event)->region();
                for (const QRect& r : region) area += r.width() * r.height();
                return false;
            }
            int paints = 0;
            long area = 0;
        } meter;
        map.canvas()->installEventFilter(&meter);
        QTest::qWait(500);
        map.canvas()->removeEventFilter(&meter);
        QVERIFY(meter.paints >= 3);
        QVERIFY2(meter.area < long(meter.paints) * map.canvas()->width() * map.canvas()->height() / 4,
                 qPrintable(QString("%1 pixels in %2 frames").arg(meter.area).arg(meter.paints)));

        // The frame under way is drawn; no new one starts before both pictures are taken.
        QCoreApplication::sendPostedEvents();
        const QImage shown = bench.window.screen()->grabWindow(bench.window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = bench.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), whole.size());
        // A line drawn in pieces may round its soft edge a shade apart from one drawn whole.
        int apart = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = whole.pixel(x, y);
                const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                           std::abs(qBlue(a) - qBlue(b))});
                QVERIFY2(most <= 2, qPrintable(QString("%1 shades apart at %2, %3").arg(most).arg(x).arg(y)));
                apart += most > 0;
            }
        QVERIFY2(apart < shown.width() * shown.height() / 100, qPrintable(QString("%1 pixels apart").arg(apart)));
    }

    void theGridsDotsFallEveryStepFromTheCorner()
    {
        // The grid is kept as one tile laid edge to edge: every dot lies where the whole grid
        // puts it, in one shade, on one ground, up to the map's far edges.
        Bench bench(false);
        setNetwork(bench.game(), {});
        bench.setStage(3);
        MapView& map = bench.show({421, 383});
        QVERIFY(map.seeing());
        const QImage drawn = map.canvas()->grab().toImage();
        QCOMPARE(drawn.size(), map.canvas()->size());
        const QRgb ground = drawn.pixel(0, 0);
        const QRgb dot = drawn.pixel(12, 12);
        QVERIFY(dot != ground);
        int dots = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const bool onGrid = x % MapView::gridStep == 12 && y % MapView::gridStep == 12;
                dots += onGrid;
                QVERIFY2(drawn.pixel(x, y) == (onGrid ? dot : ground), qPrintable(QString("at %1, %2").arg(x).arg(y)));
            }
        QCOMPARE(dots, ((drawn.width() - 13) / MapView::gridStep + 1) * ((drawn.height() - 13) / MapView::gridStep + 1));
    }

    void keepsPicturesOfTheMap()
    {
        Bench bench;
        Game& game = bench.game();
        for (auto& [id, node] : game.nodes) node.discovered = true;
        for (const char* id : {"10.0.0.7", "10.0.0.12", "10.0.0.4"}) game.nodes[id].owned = true;
        game.current = "10.0.0.12";
        game.closed.insert("10.0.0.4");
        game.sentinelAwake = true;
        game.attention = 40;
        bench.setStage(3);
        bench.show({412, 452}, true);
        bench.keepPicture("map.png");

        Bench blind;
        blind.setStage(0);
        blind.show({412, 452}, true);
        blind.keepPicture("map-blind.png");
    }
};

QTEST_MAIN(MapViewTest)
#include "MapViewTest.moc"
