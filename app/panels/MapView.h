#pragma once
// The node map: the lab's network as RAVI has come to see it. A faint grid, the links between
// known nodes with packets running over the ones RAVI holds, VORAVEVI's sweep rings while it is
// awake, and every known node with its state, name and address. A tap on a node links to it.
// Until RAVI reaches the second stage the map is blind: only the grid and a short notice show.
//
// The grid and the nodes are drawn when the game changes; only the motion (crawling dashes,
// packets, rings, halos and the ring around RAVI's node) runs on a timer, at most 15 frames a
// second, and only while effects are on and the window is active. Screen readers get one button
// per known node instead of the picture.

#include "engine/Event.h"
#include "platform/LiveWatch.h"
#include "settings/Theme.h"

#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QVariantAnimation;

namespace halvane {

class GameViewModel;
class GlitchEffect;

class MapView final : public QWidget {
    Q_OBJECT

public:
    // A tap reaches a node whose centre lies closer than this.
    static constexpr double tapReach = 22;
    // The glitch never falls below this while VORAVEVI is awake and watching closely.
    static constexpr double glitchFloor = 0.35;
    static constexpr int frameInterval = 67;  // ms: at most 15 frames a second
    // The blind notice and the network cross-fade over this long.
    static constexpr int sightFadeMs = 1200;
    // The map opens from this stage on.
    static constexpr std::int64_t seeingStage = 2;

    explicit MapView(GameViewModel& vm, QWidget* parent = nullptr);
    ~MapView() override;

    // The look the map is drawn with: the game's stage and the player's settings.
    const Theme& theme() const { return theme_; }
    // The glitch strength over the map, 0 with effects off.
    double glitchAmount() const;
    // What a screen reader says for a node: its name and address, then its state.
    QString nodeLabel(const NodeView& node) const;
    // The map's emphasis colour.
    QColor bright() const;

    // Where a node sits in a map of `size`.
    static QPointF centre(const NodeView& node, const QSizeF& size);
    // A gateway is drawn larger.
    static double radius(const NodeView& node);
    // The links the map draws, as pairs of list positions: between known nodes only, each once
    // whichever end lists it, from the node whose address sorts first.
    static std::vector<std::pair<std::size_t, std::size_t>> links(const std::vector<NodeView>& nodes);
    // The node VORAVEVI's rings spread from: the first gateway in the list, known or not.
    static std::optional<std::size_t> sweepCentre(const std::vector<NodeView>& nodes);
    // The node a tap at `point` reaches: the first known node in list order within tapReach.
    static std::optional<std::size_t> nodeAt(const std::vector<NodeView>& nodes, const QSizeF& size, const QPointF& point);

    // The grid's dots, one every `gridStep` pixels across and down.
    static constexpr int gridStep = 22;
    void drawGrid(QPainter& painter, const QSizeF& size) const;
    // The moving layer at `time` seconds (0 with effects off).
    void drawMotion(QPainter& painter, const QSizeF& size, double time, const std::vector<NodeView>& nodes) const;
    void drawNodes(QPainter& painter, const QSizeF& size, const std::vector<NodeView>& nodes) const;
    // Where the moving layer draws at `time`: the parts of the map a frame must draw again, the
    // halos' included when `halos`.
    std::vector<QRect> motionArea(const QSizeF& size, double time, const std::vector<NodeView>& nodes,
                                  bool halos = true) const;
    // Where the known nodes' names and addresses are written: links pass behind them.
    QRegion labelArea(const QSizeF& size, const std::vector<NodeView>& nodes) const;
    // Where one known node's name and address are written; a part that has no free place is
    // left out, the name before the address.
    struct LabelPlace {
        std::size_t node = 0;
        std::optional<QRectF> name;
        std::optional<QRectF> id;
    };
    // The labels of the known nodes in list order. Each goes under its node where that keeps it
    // inside the map and clear of every node and of the labels placed before it; otherwise above
    // the node, then to its right, then to its left, and failing those, in the free place
    // nearest the one under the node, in steps of labelNudge.
    std::vector<LabelPlace> labelPlaces(const QSizeF& size, const std::vector<NodeView>& nodes) const;
    static constexpr double labelNudge = 4;
    // The room a node's shape takes, its status dot included.
    static QRectF nodeBounds(const NodeView& node, const QSizeF& size);
    // The halos breathe a few pixels over seconds: they move on this many times a second.
    static constexpr double haloRate = 5;
    // The time a halo is drawn at: `time` held to the halos' own frames.
    static double haloTime(double time);

    // The game's stage lets RAVI see the network.
    bool seeing() const;
    // How far the network has faded in: 0 blind, 1 seeing.
    double sight() const { return sight_; }
    // The blind notice and the network are cross-fading.
    bool fading() const;
    // The motion timer runs.
    bool animating() const { return frames_.isActive(); }
    // The accessible buttons, one per known node in list order; named by node address.
    std::vector<QAbstractButton*> nodeButtons() const;
    // The widget that draws the grid and the network, under the glitch.
    QWidget* canvas() const;
    // The notice shown while the map is blind.
    QWidget* blindNotice() const;
    GlitchEffect& glitch() const { return *glitch_; }

    // Seconds since 1 January 2001 (UTC): the motion's clock.
    static double clock();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    // What the moving layer needs of the network that only changes with the game or the size:
    // the links and where the labels are written.
    struct Sketch {
        QSizeF size;
        std::vector<std::pair<std::size_t, std::size_t>> links;
        QRegion labels;
    };
    using Links = std::vector<std::pair<std::size_t, std::size_t>>;
    // The sketch of the shown network at the canvas's size, made again only after a change.
    const Sketch& sketch();
    // A small moving shape of one node (the three discs of a held node's halo, the ring around
    // RAVI's) at one moment and strength, drawn once into a picture that every part of the
    // frame it reaches reuses; a halo's holds until the halos move on.
    struct Halo {
        std::size_t node = 0;
        double time = 0;
        double opacity = 0;
        QPoint at;
        QPixmap picture;
    };
    struct Sprites {
        std::vector<Halo> halos;
        Halo ring;
    };
    // The moving layer as above, for the given links and labels, drawing only what reaches
    // `within` when given (the painter is clipped to it); halos and ring come from `sprites` when given.
    void drawMotion(QPainter& painter, const QSizeF& size, double time, const std::vector<NodeView>& nodes,
                    const Links& links, const QRegion& labels, const QRect* within,
                    Sprites* sprites) const;
    // Draws `held` at the painter's opacity, drawing it again with `draw` around `centre` first
    // unless it shows `node` at `time` already.
    static void sprite(QPainter& painter, Halo& held, std::size_t node, double time, const QRectF& reach,
                       const QPointF& centre, const std::function<void(QPainter&, const QPointF&)>& draw);
    std::vector<QRect> motionArea(const QSizeF& size, double time, const std::vector<NodeView>& nodes,
                                  const Links& links, bool halos) const;
    class BlindNotice;
    class NodeButton;
    friend class Canvas;

    // Re-reads the game and the settings after a change.
    void refresh();
    void refreshGlitch();
    void refreshTimer();
    void refreshButtons();
    void placeButtons();
    void fadeTo(double target);
    void showSight(double sight);
    // Draws the parts of the canvas in `region`, one rectangle at a time.
    void paintCanvas(QPainter& painter, const QRegion& region);
    // A palette colour, or the monochrome text colour at the first stage without high contrast.
    QColor mono(const QColor& colour) const;

    GameViewModel& vm_;
    Theme theme_;
    // The node list as last read from the game; what the picture and the buttons show.
    std::vector<NodeView> nodes_;
    Canvas* canvas_ = nullptr;
    GlitchEffect* glitch_ = nullptr;
    BlindNotice* blind_ = nullptr;
    std::vector<NodeButton*> buttons_;
    QTimer frames_;
    double time_ = 0;
    double sight_ = 0;
    QVariantAnimation* fade_ = nullptr;
    // The grid (one tile of it) and the node layer, drawn once per change of the game, look or size.
    QPixmap gridLayer_;
    QPixmap nodeLayer_;
    std::optional<Sketch> sketch_;
    Sprites sprites_;
    bool pressed_ = false;
    LiveWatch live_{*this, [this] { refreshTimer(); }};
};

}  // namespace halvane
