/*
 * Draws the network map in layers and passes taps on its nodes to the game. Signals from the game
 * and the settings lead to refresh, which reads the look and the nodes, empties the caches and
 * settles the buttons, glitch, timer and fade. paintCanvas then lays the kept grid, the moving
 * shapes and the kept nodes over each other, within the rectangles asked for. While the frame
 * timer runs it advances time_ and updates the areas motionArea gives, so motionArea has to cover
 * whatever drawMotion moves. Sight, from 0 to 1, blends the network in as the blind notice goes
 * out.
 */
#include "panels/MapView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "panels/GlitchEffect.h"
#include "panels/StaticNoise.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"
#include "text/Text.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>

namespace halvane {

namespace {

// The ease-in-out of the game's transitions.
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

double fraction(double value)
{
    return value - std::floor(value);
}

QPainterPath circle(const QPointF& centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A gateway's hexagon: one vertex straight above the centre and one straight below.
QPainterPath hexagon(const QPointF& centre, double radius)
{
    QPainterPath path;
    for (int k = 0; k < 6; ++k) {
        const double angle = (30.0 + 60.0 * k) * std::numbers::pi / 180.0;
        const QPointF vertex(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (k == 0) path.moveTo(vertex);
        else path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

// A soft light around a shape of `size` at `centre`, fading out over `radius` beyond its edge.
void drawGlow(QPainter& painter, const QPointF& centre, double size, const QColor& colour, double radius)
{
    // The light ends 1.5 times the radius past the edge, and the stop at size / outer puts the
    // middle strength on the edge itself. For a held gateway, size 10 and radius 8, outer is 22
    // and that stop is about 0.45.
    const double outer = size + radius * 1.5;
    QRadialGradient light(centre, outer);
    light.setColorAt(0, withOpacity(colour, 0.6));
    light.setColorAt(size / outer, withOpacity(colour, 0.45));
    light.setColorAt(1, withOpacity(colour, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawEllipse(centre, outer, outer);
}

}  // namespace

// ---- The parts of the map ----

// The grid and the network, drawn by the map; the glitch tears this layer only.
class MapView::Canvas final : public QWidget {
public:
    Canvas(MapView& map) : QWidget(&map), map_(map)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        map_.paintCanvas(painter, event->region());
    }

private:
    MapView& map_;
};

// "network unseen": the short explanation shown over the grid while the map is blind.
class MapView::BlindNotice final : public QWidget {
public:
    explicit BlindNotice(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void present(const QString& title, const QString& body, const Theme& theme)
    {
        title_ = title;
        body_ = body;
        theme_ = theme;
        screenReader::setName(*this, title + " " + body);
        update();
    }

    void setOpacity(double opacity)
    {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (opacity_ <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setOpacity(opacity_);
        painter.setFont(theme_.monoFont(11));
        const QFontMetricsF metrics(painter.font());
        const double width = std::max(0.0, double(this->width()) - 32);
        const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
        const QRectF titleBox = metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, title_);
        const QRectF bodyBox = metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, body_);
        const double spacing = 8;
        const double top = (height() - titleBox.height() - spacing - bodyBox.height()) / 2;
        const double left = (this->width() - width) / 2;
        painter.setPen(theme_.hc ? theme_.p().fg : theme_.mono());
        painter.drawText(QRectF(left, top, width, titleBox.height()), flags, title_);
        painter.setPen(theme_.hc ? theme_.p().dim : theme_.monoDim());
        painter.drawText(QRectF(left, top + titleBox.height() + spacing, width, bodyBox.height()), flags, body_);
    }

private:
    QString title_;
    QString body_;
    Theme theme_;
    double opacity_ = 1;
};

// A known node for screen readers: pressing it links there. It draws nothing and lets the
// pointer through to the map, which has its own rule for taps.
class MapView::NodeButton final : public QAbstractButton {
public:
    explicit NodeButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// ---- The map ----

MapView::MapView(GameViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm)
{
    canvas_ = new Canvas(*this);
    // GlitchEffect looks for the view it tears in its parent, so the canvas has to be both its
    // parent and the widget it is set on; otherwise it falls back to one picture of the whole
    // view.
    glitch_ = new GlitchEffect(canvas_);
    canvas_->setGraphicsEffect(glitch_);
    blind_ = new BlindNotice(this);

    frames_.setInterval(frameInterval);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, [this] {
        // Only what moves is drawn again: where it was and where it is now.
        const double before = time_;
        time_ = clock();
        // Halos change only when the stepped time does, so on the frames between, the larger areas
        // around held nodes are left out of the update.
        const bool halos = haloTime(before) != haloTime(time_);
        // Each part on its own: a region handed over whole is redrawn as its bounding rectangle.
        const Sketch& drawn = sketch();
        for (const double at : {before, time_})
            for (const QRect& area : motionArea(drawn.size, at, nodes_, drawn.links, halos)) canvas_->update(area);
    });

    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged})
        connect(&vm_, signal, this, &MapView::refresh);
    connect(&vm_, &GameViewModel::glitchChanged, this, &MapView::refreshGlitch);
    connect(&vm_.settings(), &AppSettings::changed, this, &MapView::refresh);

    fade_ = new QVariantAnimation(this);
    fade_->setDuration(sightFadeMs);
    fade_->setEasingCurve(easeInOut());
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { showSight(value.toDouble()); });

    time_ = clock();
    // The map opens in the state the game is in (it is not shown yet, so nothing fades).
    refresh();
}

MapView::~MapView() = default;

double MapView::clock()
{
    return StaticNoise::clock();
}

bool MapView::seeing() const
{
    return vm_.game().stage() >= seeingStage;
}

double MapView::glitchAmount() const
{
    if (!theme_.effects) return 0;
    const Game& game = vm_.game();
    const double floor = game.sentinelAwake && game.attention > 85 ? glitchFloor : 0;
    const double glitch = vm_.glitch();
    // The stronger of the two wins, and a glitch that is not a number compares false and leaves
    // the floor. The floor needs attention above 85, so exactly 85 adds nothing.
    return glitch > floor ? glitch : floor;
}

// A node gets exactly one of owned, open or locked, and owned is tested first, so a held node that
// is also accessible reads as owned. A current, held and monitored node lists here, owned,
// monitored, in that order.
QString MapView::nodeLabel(const NodeView& node) const
{
    const Strings& strings = vm_.settings().strings();
    std::vector<std::string> parts;
    if (node.id == vm_.game().current) parts.push_back(strings.t("ui.a11y.node.here"));
    if (node.owned) parts.push_back(strings.t("ui.a11y.node.owned"));
    else if (node.accessible) parts.push_back(strings.t("ui.a11y.node.open"));
    else parts.push_back(strings.t("ui.a11y.node.locked"));
    if (node.monitored) parts.push_back(strings.t("ui.a11y.node.monitored"));
    if (node.closed) parts.push_back(strings.t("ui.a11y.node.closed"));
    return QString::fromStdString(strings.t("ui.a11y.node", {node.name + " " + node.id, text::join(parts, ", ")}));
}

QColor MapView::bright() const
{
    return theme_.bright();
}

QColor MapView::mono(const QColor& colour) const
{
    return theme_.monochrome() ? theme_.mono() : colour;
}

// Node positions are fractions of the map inside margins of 30 at the sides, 24 above and 40
// below: on a 360 by 264 map, (0.5, 0.5) lands at (180, 124). Drawing, labels, taps and update
// areas all go through here, so they agree.
QPointF MapView::centre(const NodeView& node, const QSizeF& size)
{
    return {(size.width() - 60) * node.x + 30, (size.height() - 64) * node.y + 24};
}

double MapView::radius(const NodeView& node)
{
    return node.gateway ? 10 : 7;
}

// Returns pairs of indexes into this very list. An entry that names an unknown id, the node itself
// or an undiscovered node is skipped, and where an id occurs twice the first node keeps it.
std::vector<std::pair<std::size_t, std::size_t>> MapView::links(const std::vector<NodeView>& nodes)
{
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < nodes.size(); ++i) index.emplace(nodes[i].id, i);
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::set<std::pair<std::size_t, std::size_t>> drawn;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].discovered) continue;
        for (const std::string& id : nodes[i].links) {
            const auto it = index.find(id);
            if (it == index.end() || it->second == i || !nodes[it->second].discovered) continue;
            // Either end may list the link; it runs from the end whose address sorts first.
            const auto pair = nodes[i].id < id ? std::pair(i, it->second) : std::pair(it->second, i);
            // If A and B list each other, both give the pair (A, B) and the second insert fails,
            // so one line is drawn. The order counts, as dots and dashes run from the first to the
            // second.
            if (drawn.insert(pair).second) out.push_back(pair);
        }
    }
    return out;
}

std::optional<std::size_t> MapView::sweepCentre(const std::vector<NodeView>& nodes)
{
    const auto gateway = std::find_if(nodes.begin(), nodes.end(), [](const NodeView& n) { return n.gateway; });
    if (gateway == nodes.end()) return std::nullopt;
    return std::size_t(gateway - nodes.begin());
}

// The first node in list order within reach wins, not the nearest, so where two reaches overlap
// the earlier node takes the tap.
std::optional<std::size_t> MapView::nodeAt(const std::vector<NodeView>& nodes, const QSizeF& size, const QPointF& point)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].discovered) continue;
        const QPointF d = centre(nodes[i], size) - point;
        if (std::hypot(d.x(), d.y()) < tapReach) return i;
    }
    return std::nullopt;
}

void MapView::drawGrid(QPainter& painter, const QSizeF& size) const
{
    // paintCanvas may ask for a single square of gridStep and tile it, so the dots have to repeat
    // at every step both ways. Their strength depends on seeing(), so a kept grid does not outlive
    // a refresh.
    QPainterPath dots;
    for (double x = 12; x < size.width(); x += gridStep)
        for (double y = 12; y < size.height(); y += gridStep) dots.addRect(x, y, 1, 1);
    painter.fillPath(dots, withOpacity(mono(theme_.p().fg), seeing() ? 0.07 : 0.03));
}

void MapView::drawMotion(QPainter& painter, const QSizeF& size, double time, const std::vector<NodeView>& nodes) const
{
    drawMotion(painter, size, time, nodes, links(nodes), labelArea(size, nodes), nullptr, nullptr);
}

// Draws what changes with time. Without within everything is drawn; without sprites the halos and
// the ring are painted directly. A shape that moves here must fit the boxes motionArea gives for
// the same time, or a frame would leave part of its old picture behind.
void MapView::drawMotion(QPainter& painter, const QSizeF& size, double time, const std::vector<NodeView>& nodes,
                         const Links& links, const QRegion& labels, const QRect* within,
                         Sprites* sprites) const
{
    // A shape is drawn only when its bounds reach `within`.
    const auto reaches = [within](const QRectF& bounds) { return !within || bounds.intersects(QRectF(*within)); };
    const auto around = [](const QPointF& c, double reach) { return QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach); };
    const Game& game = vm_.game();
    const QColor fg = mono(theme_.p().fg);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Links: live between two owned nodes, dormant ones dashed and crawling. They pass behind
    // the nodes' names and addresses, which stay readable.
    painter.save();
    const QRect area = within ? *within : QRectF(QPointF(0, 0), size).toAlignedRect();
    if (labels.intersects(area)) painter.setClipRegion(QRegion(area) - labels, Qt::IntersectClip);
    // The dashes are 4 on and 6 off at a pen width of 1, so the pattern repeats every 10 pixels
    // and the remainder shows no jump. The falling offset moves them 16 pixels a second towards
    // the link's second node; at 1 second it is -6.
    const double phase = std::fmod(-16.0 * time, 10.0);
    for (const auto& [i, j] : links) {
        const NodeView& a = nodes[i];
        const NodeView& b = nodes[j];
        const bool live = a.owned && b.owned;
        const QPointF from = centre(a, size);
        const QPointF to = centre(b, size);
        // The margin covers the pen and the dots. A level or upright link depends on it, since its
        // bare box has no height or width and would meet nothing.
        if (!reaches(QRectF(from, to).normalized().adjusted(-3, -3, 3, 3))) continue;
        QPen pen(withOpacity(fg, live ? 0.45 : 0.16), live ? 1.5 : 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        if (!live) {
            pen.setDashPattern({4, 6});
            pen.setDashOffset(phase);
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(from, to);
        if (!live) continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(bright());
        for (const double k : {0.0, 0.5}) {
            // Two dots run half a link apart and cross it in 1.8 seconds. The node's x shifts
            // their start: with a.x = 0.2 at 0.9 seconds they stand at 0.7 and 0.2. motionArea
            // repeats this formula and must change with it.
            const QPointF at = from + (to - from) * fraction(a.x + time / 1.8 + k);
            if (reaches(around(at, 3))) painter.drawEllipse(at, 1.8, 1.8);
        }
    }
    painter.restore();

    // VORAVEVI's sweep from the first gateway, found or not: the rings give away where it is.
    if (game.sentinelAwake) {
        if (const auto gateway = sweepCentre(nodes)) {
            const QPointF c = centre(nodes[*gateway], size);
            painter.setBrush(Qt::NoBrush);
            for (int k = 0; k < 3; ++k) {
                // Three rings run a third of a cycle apart, each growing for 2.6 seconds. On a map
                // whose longer side is 400, one halfway through has a radius of 180 and an opacity
                // of 0.14; it has faded out by the time it starts again.
                const double f = fraction(time / 2.6 + k / 3.0);
                const double r = std::max(size.width(), size.height()) * f * 0.9;
                if (!reaches(around(c, r + 2))) continue;
                painter.setPen(QPen(withOpacity(theme_.p().alert, (1 - f) * 0.28), 1.5));
                painter.drawEllipse(c, r, r);
            }
        }
    }

    // Halos around held nodes at the last stage, and the ring around RAVI's node.
    const double s1 = 2 * std::sin(3.3 * time);
    // The ring's opacity swings between 0.2 and 1, and its radius by 2 either way. At r + 9 plus
    // half its pen it stays within the r + 12 that its sprite and motionArea allow.
    const double s2 = 0.6 + 0.4 * std::sin(4.5 * time);
    for (const NodeView& node : nodes) {
        if (!node.discovered) continue;
        const QPointF c = centre(node, size);
        const double r = radius(node);
        if (!reaches(around(c, r + 24))) continue;
        if (theme_.stage >= 3 && node.owned) {
            const auto discs = [&](QPainter& on, const QPointF& at) {
                on.setPen(Qt::NoPen);
                on.setBrush(withOpacity(fg, 0.05));
                for (int k = 0; k < 3; ++k) {
                    // For a radius of 7 the three discs range from 11 to 29. The node's x puts
                    // nodes out of step with each other. The time has to be the stepped one,
                    // because the kept picture is looked up by it.
                    const double halo = k * 5 + r + 8 + 4 * std::sin(9 * node.x + 1.3 * haloTime(time) + 2.1 * k);
                    on.drawEllipse(at, halo, halo);
                }
            };
            if (sprites) {
                // The address arithmetic holds because the loop takes nodes by reference; a copy
                // would give a meaningless index.
                const std::size_t index = std::size_t(&node - nodes.data());
                auto held = std::find_if(sprites->halos.begin(), sprites->halos.end(), [&](const Halo& h) { return h.node == index; });
                if (held == sprites->halos.end()) held = sprites->halos.insert(sprites->halos.end(), Halo{index, -1, -1, {}, {}});
                // Where the halo reaches: its largest disc is r + 22.
                sprite(painter, *held, index, haloTime(time), around(c, r + 24), c, discs);
            } else {
                discs(painter, c);
            }
        }
        if (node.id == game.current) {
            const auto ring = [&](QPainter& on, const QPointF& at) {
                on.setPen(QPen(withOpacity(mono(theme_.p().voice), s2), 1.5));
                on.setBrush(Qt::NoBrush);
                on.drawEllipse(at, r + 7 + s1, r + 7 + s1);
            };
            // The ring changes with every frame, so its picture lasts for one time value. Keeping
            // it still pays when several rectangles of the same frame reach the ring.
            if (sprites) sprite(painter, sprites->ring, std::size_t(&node - nodes.data()), time, around(c, r + 12), c, ring);
            else ring(painter, c);
        }
    }
    painter.restore();
}

QRegion MapView::labelArea(const QSizeF& size, const std::vector<NodeView>& nodes) const
{
    QRegion area;
    for (const LabelPlace& place : labelPlaces(size, nodes))
        for (const auto& box : {place.name, place.id})
            if (box) area += box->toAlignedRect();
    return area;
}

// What a label has to keep clear of: the shape with its pen and the status dot, but not the glow.
// For a radius of 7 it runs from 15 above the centre to 8 below.
QRectF MapView::nodeBounds(const NodeView& node, const QSizeF& size)
{
    const QPointF c = centre(node, size);
    const double r = radius(node);
    // The status dot sits 5 above the shape, 2 in radius.
    return QRectF(c.x() - r - 1, c.y() - r - 8, 2 * r + 2, 2 * r + 9);
}

// Works in two steps: gather lists the choices of each known node, and search picks one per node
// so that no two meet and the total worth is the highest it finds within its bound. The result has
// one entry per known node, in list order, with name and id empty where left out. labelArea and
// drawNodes each run this and need the same places, or links would avoid the wrong spots.
std::vector<MapView::LabelPlace> MapView::labelPlaces(const QSizeF& size, const std::vector<NodeView>& nodes) const
{
    // These have to be the fonts drawNodes writes with, or the boxes would not fit the text.
    const QFontMetricsF nameMetrics(theme_.monoFont(10));
    const QFontMetricsF idMetrics(theme_.monoFont(9));
    // The two lines sit 12 apart, and the name 12 under the node, at the text's own scale.
    const double step = 12 * std::max(1.0, theme_.textScale);
    const QRectF inside = QRectF(QPointF(0, 0), size);
    std::vector<QRectF> shapes;
    for (const NodeView& node : nodes)
        if (node.discovered) shapes.push_back(nodeBounds(node, size));

    // Each known node's choices, best first: its whole label in one of four places (or, when
    // `nudged`, in the free places near them), then its address alone in one of the four. A
    // choice that leaves the map or meets a node is no choice.
    struct Choice {
        std::optional<QRectF> name, id;
    };
    std::vector<std::size_t> known;
    std::vector<std::vector<Choice>> choices;
    const auto clear = [&](const QRectF& at) {
        return inside.contains(at) &&
               std::none_of(shapes.begin(), shapes.end(), [&](const QRectF& shape) { return shape.intersects(at); });
    };
    const auto gather = [&](bool nudged) {
        known.clear();
        choices.clear();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const NodeView& node = nodes[i];
            if (!node.discovered) continue;
            const QPointF c = centre(node, size);
            const double r = radius(node);
            const QSizeF nameSize(nameMetrics.horizontalAdvance(QString::fromStdString(node.name)) + 4, nameMetrics.height());
            const QSizeF idSize(idMetrics.horizontalAdvance(QString::fromStdString(node.id)) + 4, idMetrics.height());
            // A line's box: centred on x, or starting or ending there; centred on y.
            const auto box = [](QSizeF of, double x, double y, int align) {
                const double left = align == 0 ? x - of.width() / 2 : align > 0 ? x : x - of.width();
                return QRectF(left, y - of.height() / 2, of.width(), of.height());
            };
            // Where the name's line goes; the address follows a step below it, or, written alone,
            // takes the line nearest the node.
            struct Spot {
                double x, y;
                int align;
                double alone;
            };
            // The address ends 9 above the shape, just clear of nodeBounds, which ends at 8, and
            // the name goes a step higher. With radius 7, step 12 and an address 12 tall, the name
            // is centred 34 above the node and the address 22.
            const double overTop = c.y() - r - 9 - idSize.height() / 2 - step;
            // Below, above, right and left, in order of preference. At the sides the two lines lie
            // half a step above and below the centre, while a lone address sits level with it.
            const Spot spots[] = {{c.x(), c.y() + r + step, 0, c.y() + r + step},
                                  {c.x(), overTop, 0, overTop + step},
                                  {c.x() + r + 6, c.y() - step / 2, 1, c.y()},
                                  {c.x() - r - 6, c.y() - step / 2, -1, c.y()}};
            std::vector<Choice> options;
            const auto whole = [&](double x, double y, int align) {
                const QRectF name = box(nameSize, x, y, align);
                const QRectF id = box(idSize, x, y + step, align);
                if (clear(name) && clear(id)) options.push_back({name, id});
            };
            for (const Spot& spot : spots) whole(spot.x, spot.y, spot.align);
            // Where those leave a label out (a long name by the map's edge, a neighbour close by),
            // the whole label moves off them in small steps, nearest first, as far as its own width.
            if (nudged) {
                const double reachX = std::max(nameSize.width(), idSize.width()) / 2 + r + 6;
                const double reachY = 2 * step + r;
                std::vector<QPointF> nudges;
                for (double dx = -reachX; dx <= reachX; dx += labelNudge)
                    for (double dy = -reachY; dy <= reachY; dy += labelNudge) nudges.emplace_back(dx, dy);
                // Stable, so nudges of equal length keep the order they were made in and every run
                // gives the same places.
                std::stable_sort(nudges.begin(), nudges.end(), [](const QPointF& a, const QPointF& b) {
                    return std::hypot(a.x(), a.y()) < std::hypot(b.x(), b.y());
                });
                for (const QPointF& nudge : nudges) whole(c.x() + nudge.x(), c.y() + r + step + nudge.y(), 0);
            }
            for (const Spot& spot : spots)
                if (const QRectF id = box(idSize, spot.x, spot.alone, spot.align); clear(id)) options.push_back({std::nullopt, id});
            // The empty choice closes each list. It meets nothing, so the search can go on to the
            // next node whatever was picked before, and front() is valid for each list.
            options.push_back({});
            known.push_back(i);
            choices.push_back(std::move(options));
        }
    };

    // The labels are chosen node by node in list order, each taking its best choice that meets
    // no label chosen before it; when a later node is left without its whole label, the earlier
    // ones try their other places first. The search is bounded: past the bound, the best found
    // so far stands. The four places are tried alone first; only when they leave a part out
    // does the search run again with the nudged places.
    const auto meets = [](const Choice& a, const Choice& b) {
        for (const auto& x : {a.name, a.id})
            for (const auto& y : {b.name, b.id})
                if (x && y && x->intersects(*y)) return true;
        return false;
    };
    // A whole label is worth 5 and an address alone 3, so two lone addresses (6) beat one whole
    // label beside a node with none (5).
    const auto worth = [](const Choice& choice) { return (choice.name ? 2 : 0) + (choice.id ? 3 : 0); };
    std::size_t count = 0;
    std::vector<std::size_t> picked, best;
    int bestWorth = -1;
    int budget = 0;
    int worthSoFar = 0;
    int worthLeft = 0;
    // On entry worthSoFar is the worth picked for the nodes before this one, and worthLeft the
    // most that the rest could add. Each call puts both back before it returns, since the test
    // that drops hopeless branches relies on them. A layout worth 5 for every node, or a spent
    // budget, ends the search at all depths.
    std::function<void(std::size_t)> search = [&](std::size_t at) {
        if (bestWorth == 5 * int(count) || budget <= 0) return;
        if (at == count) {
            // Strictly better, so among layouts of equal worth the first one found stays, and
            // choices listed earlier are preferred.
            if (worthSoFar > bestWorth) {
                bestWorth = worthSoFar;
                best = picked;
            }
            return;
        }
        // No better than what is found already, whatever follows.
        if (worthSoFar + worthLeft <= bestWorth) return;
        // Choices are listed from most to least worth, so the first gives an upper bound. With
        // three nodes that can all have whole labels, worthLeft is 15, 10 and 5 on entering each.
        const int most = worth(choices[at].front());
        worthLeft -= most;
        for (std::size_t k = 0; k < choices[at].size() && budget > 0; ++k) {
            --budget;
            const Choice& choice = choices[at][k];
            bool fits = true;
            for (std::size_t j = 0; j < at && fits; ++j) fits = !meets(choice, choices[j][picked[j]]);
            if (!fits) continue;
            picked[at] = k;
            worthSoFar += worth(choice);
            search(at + 1);
            worthSoFar -= worth(choice);
        }
        worthLeft += most;
    };
    for (const bool nudged : {false, true}) {
        gather(nudged);
        count = known.size();
        picked.assign(count, 0);
        // best holds indexes into choices, which gather has just rebuilt, so picks from the first
        // pass would point at other places.
        best.clear();
        // Below zero, so that a layout worth nothing still counts as found. With no known nodes
        // the first search reaches 0, which is already full worth, and the nudged pass is skipped.
        bestWorth = -1;
        budget = 20000;
        worthSoFar = 0;
        worthLeft = 0;
        for (const auto& options : choices) worthLeft += worth(options.front());
        search(0);
        if (bestWorth == 5 * int(count)) break;
    }

    std::vector<LabelPlace> places;
    for (std::size_t n = 0; n < count; ++n) {
        // best is empty if the budget ran out before any full layout was reached; all labels are
        // then left out.
        const Choice& choice = best.empty() ? Choice{} : choices[n][best[n]];
        places.push_back({known[n], choice.name, choice.id});
    }
    return places;
}

// Rounds down to steps of 1 / haloRate. If the rate were 10, times from 3.2 up to 3.3 would count
// as 3.2, and one halo picture would serve them all.
double MapView::haloTime(double time)
{
    return std::floor(time * haloRate) / haloRate;
}

// Paints a shape once into a pixmap and copies it until the node, time or opacity differs.
// Positions and colours are not compared, so refresh and resizeEvent have to empty sprites_ when
// those change. What lies outside reach is cut off.
void MapView::sprite(QPainter& painter, Halo& held, std::size_t node, double time, const QRectF& reach,
                     const QPointF& centre, const std::function<void(QPainter&, const QPointF&)>& draw)
{
    const double opacity = painter.opacity();
    if (held.node != node || held.time != time || held.opacity != opacity || held.picture.isNull()) {
        const QRect box = reach.toAlignedRect();
        const double ratio = painter.device()->devicePixelRatioF();
        held.picture = QPixmap((QSizeF(box.size()) * ratio).toSize());
        held.picture.setDevicePixelRatio(ratio);
        held.picture.fill(Qt::transparent);
        {
            // This painter has to end before the pixmap is drawn below, which the block sees to.
            QPainter on(&held.picture);
            on.setRenderHint(QPainter::Antialiasing);
            on.setOpacity(opacity);
            draw(on, centre - QPointF(box.topLeft()));
        }
        held.node = node;
        held.time = time;
        held.opacity = opacity;
        held.at = box.topLeft();
    }
    painter.save();
    // The opacity is already in the picture; applying it again would turn 0.5 into 0.25.
    painter.setOpacity(1);
    painter.drawPixmap(held.at, held.picture);
    painter.restore();
}

std::vector<QRect> MapView::motionArea(const QSizeF& size, double time, const std::vector<NodeView>& nodes,
                                       bool halos) const
{
    return motionArea(size, time, nodes, links(nodes), halos);
}

// Gives the rectangles drawMotion changes at this time. With halos false, held nodes are left out
// unless one is the current node, whose ring moves on each frame. A running sweep gives the whole
// map, as its rings spread across it.
std::vector<QRect> MapView::motionArea(const QSizeF& size, double time, const std::vector<NodeView>& nodes,
                                       const Links& links, bool halos) const
{
    std::vector<QRect> out;
    const QRectF whole(QPointF(0, 0), size);
    if (vm_.game().sentinelAwake && sweepCentre(nodes)) return {whole.toAlignedRect()};
    const auto box = [&](QPointF c, double reach) {
        out.push_back(QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach).toAlignedRect() & whole.toAlignedRect());
    };
    for (const auto& [i, j] : links) {
        const NodeView& a = nodes[i];
        const QPointF from = centre(a, size);
        const QPointF to = centre(nodes[j], size);
        if (a.owned && nodes[j].owned) {
            for (const double k : {0.0, 0.5}) box(from + (to - from) * fraction(a.x + time / 1.8 + k), 4);
            continue;
        }
        // The crawling dashes: the line in short pieces, each in a small box.
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        // A slanted link's own box would cover much of the map beside it. One 120 across and 90
        // down is 150 long and becomes 10 pieces of 12 by 9. Nodes on the same spot still give one
        // piece.
        const int pieces = std::max(1, int(std::ceil(length / 16)));
        for (int k = 0; k < pieces; ++k) {
            const QPointF p = from + (to - from) * (double(k) / pieces);
            const QPointF q = from + (to - from) * (double(k + 1) / pieces);
            out.push_back(QRectF(p, q).normalized().adjusted(-2, -2, 2, 2).toAlignedRect());
        }
    }
    for (const NodeView& node : nodes) {
        if (!node.discovered) continue;
        const double r = radius(node);
        if (halos && theme_.stage >= 3 && node.owned) box(centre(node, size), r + 24);
        else if (node.id == vm_.game().current) box(centre(node, size), r + 12);
    }
    return out;
}

// Paints the part that stands still, which paintCanvas keeps in nodeLayer_ until a refresh or
// resize. Something drawn here that depended on the time would freeze.
void MapView::drawNodes(QPainter& painter, const QSizeF& size, const std::vector<NodeView>& nodes) const
{
    const Game& game = vm_.game();
    const QColor fg = mono(theme_.p().fg);
    const QColor alert = theme_.p().alert;
    const QFont nameFont = theme_.monoFont(10);
    const QFont idFont = theme_.monoFont(9);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const NodeView& node : nodes) {
        if (!node.discovered) continue;
        const QPointF c = centre(node, size);
        const double r = radius(node);
        const QPainterPath shape = node.gateway ? hexagon(c, r) : circle(c, r);
        const bool alarm = node.monitored && game.sentinelAwake && !node.owned;

        if (node.owned) drawGlow(painter, c, r, fg, 8);
        else if (alarm) drawGlow(painter, c, r, alert, 6);
        painter.fillPath(shape, node.owned ? fg : theme_.bg());
        const QColor edge = node.owned ? bright() : alarm ? alert : withOpacity(fg, 0.5);
        painter.strokePath(shape, QPen(edge, 1.5));

        if (node.closed) {
            painter.save();
            painter.setClipPath(shape, Qt::IntersectClip);
            QPainterPath hatch;
            // Each stroke leans a radius to either side, so they start two radii out to cover the
            // whole shape, and the clip trims them. For a radius of 7 that makes 8 strokes, from
            // -14 to 14.
            for (double d = -2 * r; d <= 2 * r; d += 4) {
                hatch.moveTo(c.x() + d - r, c.y() + r);
                hatch.lineTo(c.x() + d + r, c.y() - r);
            }
            painter.strokePath(hatch, QPen(withOpacity(fg, theme_.hc ? 0.9 : 0.45), 1));
            painter.restore();
        }

        if (!node.owned) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(node.accessible ? fg : withOpacity(alert, 0.8));
            painter.drawEllipse(QPointF(c.x(), c.y() - r - 5), 2, 2);
        }
    }
    // The names and addresses go on last, where they were placed clear of the nodes and each other.
    for (const LabelPlace& place : labelPlaces(size, nodes)) {
        const NodeView& node = nodes[place.node];
        if (place.name) {
            painter.setFont(nameFont);
            painter.setPen(node.owned ? bright() : withOpacity(fg, theme_.hc ? 1.0 : 0.6));
            painter.drawText(*place.name, Qt::AlignCenter | Qt::TextDontClip, QString::fromStdString(node.name));
        }
        if (place.id) {
            painter.setFont(idFont);
            painter.setPen(withOpacity(fg, theme_.hc ? 0.8 : 0.35));
            painter.drawText(*place.id, Qt::AlignCenter | Qt::TextDontClip, QString::fromStdString(node.id));
        }
    }
    painter.restore();
}

QWidget* MapView::canvas() const
{
    return canvas_;
}

QWidget* MapView::blindNotice() const
{
    return blind_;
}

bool MapView::fading() const
{
    return fade_->state() == QAbstractAnimation::Running;
}

std::vector<QAbstractButton*> MapView::nodeButtons() const
{
    return {buttons_.begin(), buttons_.end()};
}

// The look and the nodes come first, as the later steps read them. Painting checks the kept
// pictures for size alone, so a new look or new nodes would not show if they were not dropped
// here.
void MapView::refresh()
{
    const Game& game = vm_.game();
    theme_ = Theme(game.stage(), vm_.settings());
    nodes_ = game.nodeList();
    gridLayer_ = QPixmap();
    nodeLayer_ = QPixmap();
    sketch_.reset();
    sprites_ = {};

    const Strings& strings = vm_.settings().strings();
    blind_->present(QString::fromStdString(strings.t("ui.map.blind.title")),
                 QString::fromStdString(strings.t("ui.map.blind.body")), theme_);
    screenReader::setName(*this, seeing() ? QString::fromStdString(strings.t("ui.a11y.map")) : QString());

    refreshButtons();
    refreshGlitch();
    refreshTimer();
    fadeTo(seeing() ? 1 : 0);
    canvas_->update();
}

void MapView::refreshGlitch()
{
    glitch_->setAmount(glitchAmount());
    // A calm effect draws the map untouched; switched off it also lets a frame redraw only the
    // parts that moved instead of the whole map.
    glitch_->setEnabled(glitch_->amount() >= GlitchEffect::threshold);
}

void MapView::refreshTimer()
{
    const bool run = theme_.effects && seeing() && live_.live();
    if (run == frames_.isActive()) return;
    if (run) {
        // The update below redraws the whole canvas at this time, so the first frame knows where
        // the shapes were last drawn and can clear those places.
        time_ = clock();
        frames_.start();
    } else {
        frames_.stop();
    }
    canvas_->update();
}

// The nth button stands for the nth discovered node, and placeButtons counts the same way. Buttons
// pass from node to node, so each reads the id from its object name when pressed.
void MapView::refreshButtons()
{
    std::size_t count = 0;
    for (const NodeView& node : nodes_) {
        if (!node.discovered) continue;
        if (count == buttons_.size()) {
            auto* button = new NodeButton(this);
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { vm_.tapNode(button->objectName().toStdString()); });
            buttons_.push_back(button);
        }
        NodeButton* button = buttons_[count++];
        button->setObjectName(QString::fromStdString(node.id));
        screenReader::setName(*button, nodeLabel(node));
    }
    // A button may go while its own press is being handled: it leaves once that is over.
    while (buttons_.size() > count) {
        buttons_.back()->hide();
        buttons_.back()->deleteLater();
        buttons_.pop_back();
    }
    placeButtons();
}

void MapView::placeButtons()
{
    const bool shown = seeing();
    std::size_t at = 0;
    for (const NodeView& node : nodes_) {
        if (!node.discovered || at >= buttons_.size()) continue;
        const QPointF c = centre(node, size());
        buttons_[at]->setGeometry(QRectF(c.x() - tapReach, c.y() - tapReach, 2 * tapReach, 2 * tapReach).toRect());
        buttons_[at]->setVisible(shown);
        buttons_[at]->raise();
        ++at;
    }
}

// A fade starts from the present sight, so a reversal halfway turns back without a jump: at 0.4 a
// new target of 0 fades from 0.4. One already bound for the target is left alone, because refresh
// calls this on each change and a restart would draw it out.
void MapView::fadeTo(double target)
{
    const bool running = fade_->state() == QAbstractAnimation::Running;
    if (running && fade_->endValue().toDouble() == target) return;
    fade_->stop();
    if (sight_ == target || !theme_.effects || !isVisible()) {
        showSight(target);
        return;
    }
    fade_->setStartValue(sight_);
    fade_->setEndValue(target);
    fade_->start();
}

void MapView::showSight(double sight)
{
    sight_ = sight;
    blind_->setOpacity(1 - sight);
    blind_->setVisible(sight < 1);
    canvas_->update();
}

// Kept between frames because the label search is long. Only the size is compared here, so refresh
// has to reset it for new nodes or a new look.
const MapView::Sketch& MapView::sketch()
{
    const QSizeF size = canvas_->size();
    if (!sketch_ || sketch_->size != size) sketch_ = Sketch{size, links(nodes_), labelArea(size, nodes_)};
    return *sketch_;
}

void MapView::paintCanvas(QPainter& painter, const QRegion& region)
{
    const QSizeF size = canvas_->size();
    if (size.isEmpty()) return;
    const double ratio = canvas_->devicePixelRatioF();
    const auto layer = [&](QPixmap& pixmap, const QSizeF& of, auto draw) -> const QPixmap& {
        if (pixmap.isNull() || pixmap.deviceIndependentSize() != of) {
            pixmap = QPixmap((of * ratio).toSize());
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter on(&pixmap);
            draw(on);
        }
        return pixmap;
    };
    // The grid repeats every step: one tile of it is kept and laid edge to edge, unless a step
    // does not fall on whole pixels of the screen, where the whole grid is kept.
    const double step = gridStep * ratio;
    // If the step were 22, a ratio of 1.5 would give 33 pixels and tile, while 1.25 would give
    // 27.5 and not. The tolerance absorbs rounding in the product.
    const bool tiled = std::abs(step - std::round(step)) < 1e-6;
    const QSizeF gridSize = tiled ? QSizeF(gridStep, gridStep) : size;
    const QPixmap& grid = layer(gridLayer_, gridSize, [&](QPainter& on) { drawGrid(on, gridSize); });
    const QPixmap* network = sight_ > 0 ? &layer(nodeLayer_, size, [&](QPainter& on) { drawNodes(on, size, nodes_); }) : nullptr;
    const Sketch& drawn = sketch();
    const double time = theme_.effects ? time_ : 0.0;
    const auto copy = [&](const QRect& r, const QPixmap& pixmap) {
        // The source rectangle is in the pixmap's own pixels and so is scaled by the ratio, while
        // the target is in the widget's units.
        painter.drawPixmap(QRectF(r), pixmap, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    };
    // One rectangle at a time, each its own clip: a frame draws again only the small parts of
    // the map that moved, and only the shapes that reach them.
    const QRect whole = QRectF(QPointF(0, 0), size).toAlignedRect();
    for (const QRect& r : region) {
        const QRect part = r & whole;
        if (part.isEmpty()) continue;
        painter.save();
        painter.setClipRect(part);
        // The offset ties the tiles to the map's corner; without it the dots would shift with each
        // rectangle.
        if (tiled) painter.drawTiledPixmap(QRectF(part), grid, QPointF(part.topLeft()));
        else copy(part, grid);
        if (network) {
            painter.setOpacity(sight_);
            drawMotion(painter, size, time, nodes_, drawn.links, drawn.labels, &part, &sprites_);
            copy(part, *network);
        }
        painter.restore();
    }
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (!tap || !seeing()) return;
    // A local copy, so the id handed to tapNode stays valid even if the tap leads to a refresh
    // that replaces nodes_.
    const std::vector<NodeView> nodes = vm_.game().nodeList();
    if (const auto hit = nodeAt(nodes, size(), event->position())) vm_.tapNode(nodes[*hit].id);
}

// Node centres follow the size, so the pictures, the link and label sketch and the buttons' places
// are all made anew.
void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    canvas_->setGeometry(rect());
    blind_->setGeometry(rect());
    gridLayer_ = QPixmap();
    nodeLayer_ = QPixmap();
    sketch_.reset();
    sprites_ = {};
    placeButtons();
}

}  // namespace halvane
