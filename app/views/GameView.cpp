#include "views/GameView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "panels/DesktopPanel.h"
#include "panels/MapView.h"
#include "settings/AppSettings.h"
#include "settings/PanelFrame.h"
#include "views/Afterimage.h"
#include "views/FeedView.h"
#include "views/HostedView.h"
#include "views/Motion.h"
#include "views/PanelFade.h"
#include "views/StatusView.h"
#include "views/TerminalView.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// The side panels' contents, one factory each. Each of them follows the game and the settings
// itself, so none takes the screen's theme.
HostedView makeStatusView(GameViewModel& vm, const Theme&) { return {new StatusView(vm), {}}; }
HostedView makeFeedView(GameViewModel& vm, const Theme&) { return {new FeedView(vm), {}}; }
HostedView makeMapView(GameViewModel& vm, const Theme&) { return {new MapView(vm), {}}; }
HostedView makeDesktopPanel(GameViewModel& vm, const Theme&, const DesktopView& desk)
{
    auto* panel = new DesktopPanel(vm);
    panel->setDesk(desk);
    return {panel, {}};
}

// The fade ids that can empty the side column.
constexpr const char* columnFades[] = {"feed", "map", "status"};

PanelFade* fader(QWidget* widget)
{
    return qobject_cast<PanelFade*>(widget->graphicsEffect());
}

double opacityOf(QWidget* widget)
{
    const auto* effect = fader(widget);
    return effect ? effect->opacity() : 1.0;
}

void setOpacity(QWidget* widget, double opacity)
{
    auto* effect = fader(widget);
    if (!effect) effect = PanelFade::on(widget);
    effect->setOpacity(opacity);
}

QRect lerp(const QRect& a, const QRect& b, double t)
{
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QRect(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
}

}  // namespace

GameView::GameView(GameViewModel& vm, const Theme& theme, QWidget* parent)
    : QWidget(parent), vm_(vm), theme_(theme)
{
    motion_ = new QVariantAnimation(this);
    motion_->setStartValue(0.0);
    motion_->setEndValue(1.0);
    connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { step(value.toDouble()); });
    connect(motion_, &QVariantAnimation::finished, this, &GameView::settle);

    faded_ = vm_.game().faded;
    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged, &GameViewModel::showBoardChanged})
        connect(&vm_, signal, this, &GameView::refresh);
    connect(&vm_, &GameViewModel::feedAppended, this, [this] { relabel(); });
    connect(&vm_, &GameViewModel::feedReset, this, [this] { relabel(); });
    connect(&vm_.settings(), &AppSettings::textScaleChanged, this, [this] { arrange(Transition::none()); });
    connect(&vm_.settings(), &AppSettings::stringsChanged, this, [this] {
        for (const Item& it : items_)
            if (it.frame && (it.slot == Slot::prologue || it.slot == Slot::terminal)) it.frame->setAccessory(gear());
        relabel();
    });
    arrange(Transition::none());
    relabel();
}

GameView::~GameView() = default;

double GameView::factor(double textScale)
{
    if (!(textScale >= 1.0)) return 1.0;  // also a scale that is not a number
    return std::min(textScale, 1.2);
}

int GameView::mapLeast(double textScale)
{
    if (!(textScale >= 1.0)) textScale = 1.0;
    return int(std::lround(mapMinHeight * textScale));
}

void GameView::prepareFonts(const Theme& look)
{
    static Theme readied;
    static bool any = false;
    if (any && look == readied) return;
    any = true;
    readied = look;
    static const QString sample = [] {
        QString text;
        for (char16_t c = 0x20; c < 0x7f; ++c) text += QChar(c);
        return text + QString::fromUtf8("█·›…─");
    }();
    std::vector<QFont> faces;
    for (int style = 0; style <= int(LineStyle::huge); ++style) faces.push_back(look.font(LineStyle(style)));
    for (int size = 9; size <= 14; ++size)
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium}) faces.push_back(look.monoFont(size, weight));
    // Drawn where nothing shows: the glyphs are made as they are laid down, whatever the clip.
    QImage scratch(QSize(16, 16), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const QFont& face : faces) {
        painter.setFont(face);
        painter.drawText(QPointF(0, 12), sample);
    }
}

void GameView::setTheme(const Theme& theme)
{
    if (theme.stage != theme_.stage && theme.effects && isVisible() && drawn_) crossFade(stageSeconds);
    theme_ = theme;
    for (const Item& it : items_)
        if (it.frame) it.frame->setTheme(theme_);
    for (const auto& [widget, apply] : themed_)
        if (widget) apply(theme_);
    update();
}

void GameView::refresh()
{
    const Game& game = vm_.game();
    Transition transition = Transition::none();
    if (vm_.showBoard() != board_)
        transition = vm_.transition();
    else if (game.faded != faded_ && theme_.effects)
        transition = Transition::easeInOut(fadeSeconds);
    faded_ = game.faded;
    arrange(transition);
    relabel();
}

GameView::Plan GameView::plan() const
{
    Plan plan;
    plan.board = vm_.showBoard();
    if (!plan.board) return plan;
    const Game& game = vm_.game();
    const auto has = [&](const char* id) { return game.faded.count(id) > 0; };
    plan.desktop = game.desktopView().has_value();
    plan.map = !plan.desktop && !has("map");
    plan.status = !has("status");
    plan.feed = !has("feed");
    plan.spacer = has("map");
    const bool allFaded = std::all_of(std::begin(columnFades), std::end(columnFades), has);
    if (!plan.desktop && allFaded) plan = Plan{.board = true};
    return plan;
}

std::map<GameView::Slot, QRect> GameView::place(const Plan& plan, QSize size)
{
    std::map<Slot, QRect> at;
    const QRect inner = QRect(QPoint(0, 0), size).adjusted(padding, padding, -padding, -padding);
    column_ = {};
    if (!plan.board) {
        const int width = std::max(0, std::min(prologueMaxWidth, inner.width()));
        at[Slot::prologue] = QRect(inner.left() + (inner.width() - width) / 2, inner.top(), width, inner.height());
        return at;
    }
    if (!plan.column()) {
        at[Slot::terminal] = inner;
        return at;
    }

    const int width = int(std::lround((plan.desktop ? desktopColumnWidth : columnWidth) *
                                      factor(vm_.settings().textScale())));
    column_ = QRect(inner.right() + 1 - width, inner.top(), width, inner.height());
    at[Slot::terminal] = QRect(inner.left(), inner.top(), std::max(0, inner.width() - width - spacing), inner.height());

    // The column shares its height the way a stack does: the status keeps its own height, the feed
    // takes its share within its limits, and the top panel and the spacer split what is left. A
    // desktop or a map below its least height takes it back from the feed, down to the feed's
    // least, then from the status, whose rows then scroll. Nothing is ever placed past the
    // column's foot: when even the least heights don't fit, the status is cut first, then the top
    // panel, and the feed, with the newest message, goes last.
    const bool top = plan.desktop || plan.map;
    const int rows = int(top) + int(plan.status) + int(plan.feed) + int(plan.spacer);
    const int rest = std::max(0, inner.height() - spacing * (rows - 1));
    int statusHeight = 0;
    if (plan.status)
        if (const Item* status = item(Slot::status); status && status->frame) {
            PanelFrame* frame = status->frame;
            statusHeight = frame->hasHeightForWidth() ? frame->heightForWidth(width) : frame->sizeHint().height();
            statusHeight = std::max(statusHeight, 0);
        }
    const int flexible = int(top) + int(plan.feed) + int(plan.spacer);
    const int topLeast = plan.desktop ? desktopMinHeight : plan.map ? mapLeast(vm_.settings().textScale()) : 0;
    const int feedLeast = plan.feed ? std::min(feedMinHeight, rest) : 0;
    int feedHeight = 0;
    if (plan.feed) {
        feedHeight = std::clamp(std::max(0, rest - statusHeight) / std::max(flexible, 1), feedMinHeight, feedMaxHeight);
        // The feed gives way to the desktop's least height before anything else has to.
        const int over = statusHeight + feedHeight + topLeast - rest;
        if (over > 0) feedHeight = std::max(feedLeast, feedHeight - over);
        feedHeight = std::min(feedHeight, rest);
    }
    // The status is cut to what the feed and the top panel's least height leave it.
    statusHeight = std::clamp(statusHeight, 0, std::max(0, rest - feedHeight - std::min(topLeast, rest - feedHeight)));
    const int left = std::max(0, rest - statusHeight - feedHeight);
    int topHeight = 0;
    if (top) topHeight = plan.spacer ? std::max(left / 2, std::min(topLeast, left)) : left;

    int y = column_.top();
    const auto row = [&](Slot slot, int height) {
        at[slot] = QRect(column_.left(), y, width, height);
        y += height + spacing;
    };
    if (top) row(plan.desktop ? Slot::desktop : Slot::map, topHeight);
    if (plan.status) row(Slot::status, statusHeight);
    if (plan.feed) row(Slot::feed, feedHeight);
    return at;
}

void GameView::arrange(Transition transition)
{
    const Plan now = plan();
    board_ = now.board;
    std::set<Slot> wanted;
    if (!now.board) wanted.insert(Slot::prologue);
    else wanted.insert(Slot::terminal);
    if (now.desktop) wanted.insert(Slot::desktop);
    if (now.map) wanted.insert(Slot::map);
    if (now.status) wanted.insert(Slot::status);
    if (now.feed) wanted.insert(Slot::feed);

    // A panel that leaves goes at once; only its picture fades where it stood. While a picture
    // of the whole screen fades, that picture takes the screen in again, the leaving panels
    // still in it, and they fade with it, over the longer of the two fades: the screen holds
    // one picture, never two.
    const bool animated = moves(transition) && isVisible() && drawn_;
    Afterimage* screen = animated ? screenFade() : nullptr;
    const bool leaves = std::any_of(items_.begin(), items_.end(), [&](const Item& it) { return !wanted.count(it.slot); });
    if (screen && leaves) screen->retake(screen->transition().seconds > transition.seconds ? screen->transition() : transition);
    bool changed = false;
    for (Item& it : items_)
        if (!wanted.count(it.slot)) {
            changed = true;
            if (!it.frame) continue;
            if (animated && !screen) Afterimage::fadeOut(it.frame->grab(), this, it.frame->geometry(), transition);
            it.frame->hide();
            it.frame->deleteLater();
            it.frame = nullptr;
        }
    std::erase_if(items_, [](const Item& it) { return !it.frame; });
    std::set<Slot> arriving;
    for (Slot slot : wanted)
        if (!item(slot)) {
            Item fresh;
            fresh.slot = slot;
            fresh.frame = build(slot);
            items_.push_back(fresh);
            arriving.insert(slot);
            changed = true;
        }
    if (afterimage_) afterimage_->raise();
    // A screen not yet given its size (just built, about to be placed) builds its panels and
    // places them once it has one.
    if (!testAttribute(Qt::WA_Resized) && !isVisible()) return;

    const auto at = place(now, size());
    if (!animated && motion_->state() == QAbstractAnimation::Running && !changed) {
        // A motion under way carries the panels to their new places.
        for (Item& it : items_) it.to = at.at(it.slot);
        return;
    }
    motion_->stop();
    for (Item& it : items_) {
        if (!it.frame) continue;
        const double opacity = opacityOf(it.frame);
        if (arriving.count(it.slot)) {
            it.from = it.to = at.at(it.slot);
            it.fromOpacity = animated ? 0 : 1;
            it.toOpacity = 1;
        } else {
            it.from = it.frame->geometry();
            it.to = at.at(it.slot);
            it.fromOpacity = opacity;
            it.toOpacity = 1;
        }
    }
    if (!animated) {
        settle();
        return;
    }
    step(0);
    for (Item& it : items_)
        if (it.frame) it.frame->show();
    motion_->setEasingCurve(easing(transition.curve));
    motion_->setDuration(int(std::lround(transition.seconds * 1000)));
    motion_->start();
}

void GameView::step(double progress)
{
    for (Item& it : items_) {
        if (!it.frame) continue;
        it.frame->setGeometry(lerp(it.from, it.to, progress));
        const double opacity = it.fromOpacity + (it.toOpacity - it.fromOpacity) * progress;
        if (opacity < 1 || fader(it.frame)) setOpacity(it.frame, opacity);
    }
}

void GameView::settle()
{
    for (Item& it : items_) {
        if (!it.frame) continue;
        it.frame->setGeometry(it.to);
        it.frame->setGraphicsEffect(nullptr);
        it.frame->show();
    }
    std::erase_if(items_, [](const Item& it) { return !it.frame; });
    std::erase_if(themed_, [](const auto& entry) { return !entry.first; });
}

PanelFrame* GameView::build(Slot slot)
{
    HostedView hosted;
    switch (slot) {
    case Slot::prologue:
    case Slot::terminal: hosted.widget = new TerminalView(vm_); break;
    case Slot::desktop:
        if (const auto desk = vm_.game().desktopView()) hosted = makeDesktopPanel(vm_, theme_, *desk);
        break;
    case Slot::map: hosted = makeMapView(vm_, theme_); break;
    case Slot::status: hosted = makeStatusView(vm_, theme_); break;
    case Slot::feed: hosted = makeFeedView(vm_, theme_); break;
    }
    QWidget* content = hosted.widget ? hosted.widget : new QWidget;
    auto* frame = new PanelFrame(content, this);
    frame->setTheme(theme_);
    if (hosted.setTheme) themed_.emplace_back(QPointer<QWidget>(content), hosted.setTheme);
    if (slot == Slot::prologue || slot == Slot::terminal) frame->setAccessory(gear());
    if (slot == Slot::map) frame->setTrailing(QString(mapTrailing));
    return frame;
}

PanelAccessory GameView::gear()
{
    return {"gearshape", QString::fromStdString(vm_.settings().strings().t("ui.a11y.settings")),
            [this] { vm_.setShowingSettings(true); }};
}

void GameView::relabel()
{
    const Strings& strings = vm_.settings().strings();
    const auto text = [&](const std::string& key) { return QString::fromStdString(strings.t("ui." + key)); };
    const Game& game = vm_.game();
    for (const Item& it : items_) {
        if (!it.frame) continue;
        PanelFrame& frame = *it.frame;
        switch (it.slot) {
        case Slot::prologue: frame.setTitle(text("panel.prologue")); break;
        case Slot::terminal:
            frame.setTitle("RAVI://TERMINAL");
            frame.setTrailing(QString::fromStdString(game.clockText()));
            break;
        case Slot::desktop:
            frame.setTitle(text("panel.desktop"));
            if (const auto desk = game.desktopView())
                frame.setTrailing(QString::fromStdString(strings.t("ui.desktop.perception", {desk->ownerName}) + " " +
                                                         std::to_string(desk->perception) + "%"));
            break;
        case Slot::map: frame.setTitle(text("panel.map")); break;
        case Slot::status: frame.setTitle(text("panel.status")); break;
        case Slot::feed:
            frame.setTitle(text("panel.feed"));
            frame.setTrailing(text(vm_.feed().empty() ? "feed.none" : "feed.live"));
            break;
        }
    }
}

void GameView::crossFade(double seconds)
{
    // One snapshot at a time: a fade begun while another runs pictures the screen, the running
    // one in it, into the running one's picture.
    if (Afterimage* running = screenFade()) {
        running->retake(Transition::easeInOut(seconds));
        return;
    }
    delete afterimage_.data();
    afterimage_ = Afterimage::fadeOut(grab(), this, rect(), Transition::easeInOut(seconds));
}

Afterimage* GameView::screenFade() const
{
    auto* running = qobject_cast<Afterimage*>(afterimage_.data());
    return running && running->fading() && running->geometry() == rect() ? running : nullptr;
}

GameView::Item* GameView::item(Slot slot)
{
    for (Item& it : items_)
        if (it.slot == slot && it.frame) return &it;
    return nullptr;
}

const GameView::Item* GameView::item(Slot slot) const
{
    return const_cast<GameView*>(this)->item(slot);
}

PanelFrame* GameView::panel(Slot slot) const
{
    const Item* it = item(slot);
    return it ? it->frame.data() : nullptr;
}

TerminalView* GameView::terminal() const
{
    PanelFrame* frame = panel(board_ ? Slot::terminal : Slot::prologue);
    return frame ? qobject_cast<TerminalView*>(frame->content()) : nullptr;
}

std::map<GameView::Slot, QRect> GameView::targets() const
{
    std::map<Slot, QRect> at;
    for (const Item& it : items_)
        if (it.frame) at[it.slot] = it.to;
    return at;
}

void GameView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(Transition::none());
    if (afterimage_) afterimage_->setGeometry(rect());
}

bool GameView::event(QEvent* event)
{
    // A panel whose own height changed (the status list grew) asks for a new layout.
    if (event->type() == QEvent::LayoutRequest) arrange(Transition::none());
    // A screen put up and changed before its first frame (a chapter entered and restored in one
    // go) shows its final look at once: there is no earlier look to fade from.
    if (event->type() == QEvent::Paint) drawn_ = true;
    return QWidget::event(event);
}

}  // namespace halvane
