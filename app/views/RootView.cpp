#include "views/RootView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "panels/AchievementsView.h"
#include "panels/ConfirmPanel.h"
#include "panels/SkillsView.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"
#include "settings/SettingsView.h"
#include "title/SplashView.h"
#include "views/Afterimage.h"
#include "views/Background.h"
#include "views/CRTOverlay.h"
#include "views/GameView.h"
#include "views/HostedView.h"
#include "views/ModalLayer.h"
#include "views/Motion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvane {

namespace {

// ---- The screens and panels the window hosts, one factory each. ----

// The backdrop behind every screen, following the look and the danger.
struct BackgroundLayer {
    QWidget* widget = nullptr;
    std::function<void(const Theme&, bool danger)> restyle;
};
BackgroundLayer makeBackground(const Theme& theme, bool danger)
{
    auto* background = new Background;
    background->setTheme(theme);
    background->setDanger(danger);
    return {background, [background](const Theme& look, bool dangerous) {
                background->setTheme(look);
                background->setDanger(dangerous);
            }};
}

// The CRT glass over everything.
HostedView makeCRTOverlay(const Theme& theme)
{
    auto* glass = new CRTOverlay;
    glass->setStage(theme.stage);
    return {glass, [glass](const Theme& look) { glass->setStage(look.stage); }};
}

// The first-run settings form, filling the window, and how to hand it a new size factor.
struct FirstRunScreen {
    QWidget* widget = nullptr;
    std::function<void(double scale)> setScale;
};
FirstRunScreen makeFirstRunSettings(AppSettings&, GameViewModel& vm, double scale, std::function<void()> close)
{
    auto* form = new SettingsView(vm, true, scale, std::move(close));
    return {form, [form](double factor) { form->setScale(factor); }};
}

// The title screen; it builds its look from the settings.
HostedView makeSplashView(AppSettings&, GameViewModel& vm) { return {new SplashView(vm), {}}; }

// The settings overlay; it builds its look from the game and the settings.
HostedView makeSettingsView(AppSettings&, GameViewModel& vm, std::function<void()> close)
{
    return {new SettingsView(vm, false, 1.0, std::move(close)), {}};
}

HostedView makeSkillsView(GameViewModel& vm, const Theme& theme, std::function<void()> close)
{
    auto* view = new SkillsView(vm, theme, std::move(close));
    return {view, [view](const Theme& look) { view->setTheme(look); }};
}

HostedView makeAchievementsView(GameViewModel& vm, const Theme& theme, std::function<void()> close)
{
    auto* view = new AchievementsView(vm, theme, std::move(close));
    return {view, [view](const Theme& look) { view->setTheme(look); }};
}

HostedView makeConfirmPanel(const Theme& theme, const Confirmation& confirm, const Strings& strings,
                            std::function<void()> close)
{
    const auto text = [&](const char* key) { return QString::fromStdString(strings.t(key)); };
    auto* panel = new ConfirmPanel(theme, confirm, text("ui.confirm.cancel"), std::move(close));
    panel->setSpokenKeys(text("ui.a11y.keys.confirm"));
    return {panel, [panel](const Theme& look) { panel->setTheme(look); }};
}

// Two looks draw alike.
bool sameLook(const Theme& a, const Theme& b)
{
    return a.stage == b.stage && a.hc == b.hc && a.palette == b.palette && a.effects == b.effects &&
           a.textScale == b.textScale && a.light == b.light && a.appearance == b.appearance &&
           a.systemFont == b.systemFont;
}

// ---- Accessibility ----

// Layers marked with this property are left out of what screen readers see.
constexpr const char* hiddenProperty = "halvane.accessibilityHidden";

void setAccessibilityHidden(QWidget* widget, bool hidden)
{
    if (widget) widget->setProperty(hiddenProperty, hidden);
}

// The window's content as a screen reader sees it: only the layers that are not hidden.
class RootAccessible final : public QAccessibleWidget {
public:
    explicit RootAccessible(QWidget* root) : QAccessibleWidget(root, QAccessible::Client) {}

    int childCount() const override { return int(reachable().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto layers = reachable();
        if (index < 0 || index >= int(layers.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(layers[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        const auto layers = reachable();
        const auto at = std::find(layers.begin(), layers.end(), child->object());
        return at == layers.end() ? -1 : int(at - layers.begin());
    }

private:
    std::vector<QObject*> reachable() const
    {
        std::vector<QObject*> out;
        for (QObject* child : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !w->isWindow() && !w->isHidden() && !w->property(hiddenProperty).toBool()) out.push_back(w);
        }
        return out;
    }
};

QAccessibleInterface* rootAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(RootView::staticMetaObject.className()) && object && object->isWidgetType())
        return new RootAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

// Plain black over the whole window while the story blacks it out.
class RootView::Blackout final : public QWidget {
public:
    explicit Blackout(QWidget* parent) : QWidget(parent)
    {
        motion_ = new QVariantAnimation(this);
        connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            opacity_ = v.toDouble();
            update();
        });
        connect(motion_, &QVariantAnimation::finished, this, [this] {
            if (opacity_ <= 0) hide();
        });
        hide();
    }

    double opacity() const { return isVisible() ? opacity_ : 0; }

    void set(bool on, const Transition& transition)
    {
        const double target = on ? 1 : 0;
        motion_->stop();
        if (!moves(transition)) {
            opacity_ = target;
            setVisible(on);
            update();
            return;
        }
        if (!isVisible()) opacity_ = 0;
        show();
        motion_->setStartValue(opacity_);
        motion_->setEndValue(target);
        motion_->setEasingCurve(easing(transition.curve));
        motion_->setDuration(int(std::lround(transition.seconds * 1000)));
        motion_->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.fillRect(rect(), Qt::black);
    }

private:
    QVariantAnimation* motion_ = nullptr;
    double opacity_ = 0;
};

// Where the screens stand: a screen of a fixed size (the first-run form) in the middle, any other
// over the whole window. A screen that changes its size is placed again.
class RootView::ScreenHost final : public QWidget {
public:
    explicit ScreenHost(QWidget* parent) : QWidget(parent) {}

    void place(QWidget* screen) const
    {
        if (screen->minimumSize() != screen->maximumSize()) {
            screen->setGeometry(rect());
            return;
        }
        const QSize size = screen->minimumSize();
        screen->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
    void placeAll() const
    {
        for (QWidget* screen : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) place(screen);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeAll();
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) placeAll();
        return QWidget::event(event);
    }
};

RootView::RootView(AppSettings& settings, GameViewModel& vm, QWidget* parent, Opening opening)
    : QWidget(parent), settings_(settings), vm_(vm), held_(opening == Opening::backdropFirst)
{
    static const bool accessible = [] {
        QAccessible::installFactory(rootAccessible);
        return true;
    }();
    Q_UNUSED(accessible);

    setAutoFillBackground(false);
    const bool started = vm_.started();
    theme_ = Theme(started ? vm_.game().stage() : 0, settings_);

    BackgroundLayer background = makeBackground(theme_, danger_);
    background_ = background.widget ? background.widget : new QWidget;
    background_->setParent(this);
    restyleBackground_ = background.restyle;
    setAccessibilityHidden(background_, true);

    screenHost_ = new ScreenHost(this);
    keyHolder_ = new QWidget(this);
    screenReader::hide(*keyHolder_);
    keyHolder_->setGeometry(0, 0, 0, 0);
    blackout_ = new Blackout(this);
    setAccessibilityHidden(blackout_, true);
    HostedView crt = makeCRTOverlay(theme_);
    crt_ = crt.widget;
    restyleCrt_ = crt.setTheme;
    if (crt_) {
        crt_->setParent(this);
        crt_->setAttribute(Qt::WA_TransparentForMouseEvents);
        crt_->setFocusPolicy(Qt::NoFocus);
        setAccessibilityHidden(crt_, true);
    }
    connect(&vm_, &GameViewModel::continueReady, this, &RootView::drawGlassAhead);
    // The continue may go (its save deleted) or change while the title is up.
    connect(&vm_, &GameViewModel::versionChanged, this, &RootView::drawGlassAhead);

    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged, &GameViewModel::startedChanged})
        connect(&vm_, signal, this, &RootView::restyle);
    connect(&settings_, &AppSettings::changed, this, &RootView::restyle);
    connect(&vm_, &GameViewModel::startedChanged, this, &RootView::reroute);
    connect(&settings_, &AppSettings::onboardedChanged, this, &RootView::reroute);
    for (auto signal : {&GameViewModel::showingSettingsChanged, &GameViewModel::showingSkillsChanged,
                        &GameViewModel::showingAchievementsChanged, &GameViewModel::confirmChanged})
        connect(&vm_, signal, this, &RootView::syncLayers);
    connect(&vm_, &GameViewModel::blackoutChanged, this, &RootView::syncBlackout);

    // Neither reaction runs for the value the window opens with, only for a change.
    connect(&settings_, &AppSettings::languageChanged, this, [this] { vm_.languageChanged(); });
    connect(&settings_, &AppSettings::audioSignatureChanged, this, [this] {
        vm_.sound().apply(AudioVolumes{.sound = settings_.sound(),
                                       .masterVolume = settings_.masterVolume(),
                                       .musicVolume = settings_.musicVolume(),
                                       .sfxVolume = settings_.sfxVolume()});
    });

    restyle();
    reroute();
    syncLayers();
    syncBlackout();
}

RootView::~RootView() = default;

double RootView::firstRunScale(QSizeF size)
{
    const double factor = std::min(size.width() / 900.0, size.height() / 620.0);
    if (!(factor >= 1.0)) return 1.0;
    return std::min(factor, 1.6);
}

GameView* RootView::gameView() const
{
    return qobject_cast<GameView*>(screenWidget_.data());
}

ModalLayer* RootView::layer(Layer which) const
{
    const QPointer<ModalLayer>& at = which == Layer::settings ? settingsLayer_
                                     : which == Layer::sheet  ? sheetLayer_
                                                              : confirmLayer_;
    return at && !at->closing() ? at.data() : nullptr;
}

double RootView::blackoutOpacity() const
{
    return blackout_->opacity();
}

bool RootView::crtShown() const
{
    return crt_ && crt_->isVisible();
}

bool RootView::screenReachable() const
{
    return !screenHost_->testAttribute(Qt::WA_TransparentForMouseEvents) &&
           !screenHost_->property(hiddenProperty).toBool();
}

RootView::Screen RootView::route() const
{
    if (!settings_.onboarded()) return Screen::firstRun;
    if (!vm_.started()) return Screen::title;
    return Screen::game;
}

void RootView::openScreen()
{
    if (!held_) return;
    held_ = false;
    reroute();
}

void RootView::reroute()
{
    if (held_) return;
    const Screen next = route();
    if (routed_ && next == screen_) return;
    const bool first = !routed_;
    routed_ = true;
    screen_ = next;

    QPointer<QWidget> old = screenWidget_;
    firstRunScale_ = {};
    restyleScreen_ = {};
    QWidget* widget = nullptr;
    switch (next) {
    case Screen::firstRun: {
        FirstRunScreen form = makeFirstRunSettings(settings_, vm_, firstRunScale(size()), [this] {
            if (!settings_.onboarded()) settings_.setOnboarded(true);
        });
        widget = form.widget;
        firstRunScale_ = form.setScale;
        break;
    }
    case Screen::title: {
        HostedView title = makeSplashView(settings_, vm_);
        widget = title.widget;
        restyleScreen_ = title.setTheme;
        break;
    }
    case Screen::game: {
        auto* game = new GameView(vm_, theme_);
        widget = game;
        restyleScreen_ = [game](const Theme& theme) { game->setTheme(theme); };
        break;
    }
    }
    screenWidget_ = widget;
    if (widget) {
        widget->setParent(screenHost_);
        screenHost_->place(widget);
        widget->show();
    }

    // A change of screen cross-fades when it comes with a timing (starting a chapter after a
    // question, for one); otherwise the new screen simply takes the old one's place. Either way
    // the old screen goes at once, keys and all, and only its picture fades.
    const Transition transition = first ? Transition::none() : vm_.transition();
    if (old) {
        if (moves(transition) && theme_.effects)
            Afterimage::fadeOut(old->grab(), screenHost_, old->geometry(), transition);
        old->hide();
        old->deleteLater();
    }
    syncReach();
}

void RootView::restyle()
{
    const Game& game = vm_.game();
    const Theme theme(vm_.started() ? game.stage() : 0, settings_);
    const bool danger = game.sentinelAwake && game.attention > dangerAttention;
    // The model bumps its counter after every event; most bumps leave the look as it was.
    if (styled_ && sameLook(theme, theme_) && danger == danger_) return;
    styled_ = true;
    theme_ = theme;
    danger_ = danger;

    if (restyleBackground_) restyleBackground_(theme_, danger_);
    if (restyleScreen_) restyleScreen_(theme_);
    std::erase_if(layerThemes_, [](const auto& entry) { return !entry.first; });
    for (auto& [layer, apply] : layerThemes_) {
        layer->setTheme(theme_);
        // A layer on its way out keeps only the picture of its panel: the panel itself is gone
        // or going, and no new look may reach it.
        if (apply && layer->panel()) apply(theme_);
    }
    syncCrt();

    // The window's own colour scheme follows the look: light or dark.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme_.bg());
    palette.setColor(QPalette::WindowText, theme_.light ? QColor(0x1C2724) : QColor(0xE6EEEA));
    setPalette(palette);
    update();
    emit themeChanged();
    // A new look on the title is a new look for its continue as well.
    if (!vm_.started()) drawGlassAhead();
}

double RootView::panelTransition() const
{
    if (!theme_.effects) return 0;
    const Transition& transition = vm_.transition();
    return moves(transition) ? transition.seconds : panelSeconds;
}

void RootView::openLayer(QPointer<ModalLayer>& slot, QWidget* panel, std::function<void(const Theme&)> setTheme,
                         std::function<void()> dismiss)
{
    auto* layer = new ModalLayer(panel, std::move(dismiss), this);
    slot = layer;
    layer->setTheme(theme_);
    layer->setGeometry(rect());
    layerThemes_.emplace_back(layer, std::move(setTheme));
    restack();
    layer->show();
    layer->open(panelTransition());
}

void RootView::closeLayer(QPointer<ModalLayer>& layer)
{
    if (layer) layer->close(panelTransition());
    layer = nullptr;
}

void RootView::syncLayers()
{
    // A panel takes the keys: the screen beneath lets go of them first, so that nothing hidden
    // reads as focused beside the panel, and the panel's own focus is the last the reader hears.
    // The keys go to a holder a reader never meets: dropping them outright would tell the reader
    // the field beneath was focused once more.
    if (vm_.showingPanel())
        if (QWidget* focus = QApplication::focusWidget(); focus && screenHost_->isAncestorOf(focus))
            keyHolder_->setFocus(Qt::OtherFocusReason);

    // Settings.
    if (vm_.showingSettings() && !settingsLayer_) {
        const auto close = [this] {
            if (vm_.showingSettings()) vm_.setShowingSettings(false);
        };
        HostedView view = makeSettingsView(settings_, vm_, close);
        openLayer(settingsLayer_, view.widget, view.setTheme, close);
    } else if (!vm_.showingSettings() && settingsLayer_) {
        closeLayer(settingsLayer_);
    }

    // Skills, or else achievements.
    const bool sheet = vm_.showingSkills() || vm_.showingAchievements();
    if (sheetLayer_ && (!sheet || sheetShowsSkills_ != vm_.showingSkills())) closeLayer(sheetLayer_);
    if (sheet && !sheetLayer_) {
        sheetShowsSkills_ = vm_.showingSkills();
        HostedView view = sheetShowsSkills_ ? makeSkillsView(vm_, theme_, [this] {
            if (vm_.showingSkills()) vm_.setShowingSkills(false);
        })
                                            : makeAchievementsView(vm_, theme_, [this] {
                                                  if (vm_.showingAchievements()) vm_.setShowingAchievements(false);
                                              });
        openLayer(sheetLayer_, view.widget, view.setTheme, [this] {
            if (vm_.showingSkills()) vm_.setShowingSkills(false);
            if (vm_.showingAchievements()) vm_.setShowingAchievements(false);
        });
    }

    // A question, with a fresh panel for every new one.
    const auto& confirm = vm_.confirm();
    if (confirmLayer_ && (!confirm || confirm->id != confirmId_)) closeLayer(confirmLayer_);
    if (confirm && !confirmLayer_) {
        confirmId_ = confirm->id;
        const auto cancel = [this] {
            if (vm_.confirm()) vm_.setConfirm(std::nullopt);
        };
        HostedView view = makeConfirmPanel(theme_, *confirm, settings_.strings(), cancel);
        openLayer(confirmLayer_, view.widget, view.setTheme, cancel);
    }
    syncReach();
}

void RootView::syncBlackout()
{
    blackout_->set(vm_.blackout(), vm_.transition());
    restack();
}

void RootView::syncCrt()
{
    if (glassAhead_ && crt_ && vm_.started() && glassAheadStage_ == theme_.stage) {
        crt_->hide();
        crt_->deleteLater();
        crt_ = glassAhead_;
        restyleCrt_ = std::exchange(restyleGlassAhead_, {});
        glassAhead_ = nullptr;
        restack();
    }
    if (restyleCrt_) restyleCrt_(theme_);
    if (crt_) crt_->setVisible(theme_.effects && !theme_.light);
}

void RootView::drawGlassAhead()
{
    if (vm_.started()) return;
    const std::optional<std::int64_t> stage = vm_.readyStage();
    auto* backdrop = qobject_cast<Background*>(background_);
    if (!stage || *stage == theme_.stage) {
        // No continue, or none of another look: what was drawn ahead for one is let go.
        if (backdrop) backdrop->dropPrepared();
        if (glassAhead_) glassAhead_->deleteLater();
        glassAhead_ = nullptr;
        restyleGlassAhead_ = {};
        glassAheadStage_ = -1;
        return;
    }
    const Theme look(*stage, settings_);
    // The backdrop of that look is drawn ahead too, on a worker thread, and its faces readied.
    if (backdrop) backdrop->prepare(look);
    GameView::prepareFonts(look);
    if (!crt_ || (glassAhead_ && glassAheadStage_ == *stage)) return;
    if (!look.effects || look.light) return;
    HostedView glass = makeCRTOverlay(look);
    if (!glass.widget) return;
    if (glassAhead_) glassAhead_->deleteLater();
    glassAhead_ = glass.widget;
    restyleGlassAhead_ = std::move(glass.setTheme);
    glassAheadStage_ = *stage;
    glassAhead_->hide();
    glassAhead_->setParent(this);
    glassAhead_->setAttribute(Qt::WA_TransparentForMouseEvents);
    glassAhead_->setFocusPolicy(Qt::NoFocus);
    setAccessibilityHidden(glassAhead_, true);
    glassAhead_->setGeometry(rect());
    // The glass makes the picture it keeps for the moment it is shown.
    if (auto* overlay = qobject_cast<CRTOverlay*>(glassAhead_)) overlay->prepare();
}

void RootView::syncReach()
{
    const bool reachable = !vm_.showingPanel();
    screenHost_->setAttribute(Qt::WA_TransparentForMouseEvents, !reachable);
    setAccessibilityHidden(screenHost_, !reachable);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void RootView::restack()
{
    background_->lower();
    screenHost_->raise();
    for (ModalLayer* layer : findChildren<ModalLayer*>(Qt::FindDirectChildrenOnly)) layer->raise();
    // The open layers keep the table's order: settings, then skills or achievements, then a question.
    for (const auto& layer : {settingsLayer_, sheetLayer_, confirmLayer_})
        if (layer) layer->raise();
    blackout_->raise();
    if (crt_) crt_->raise();
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* layer : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) layer->setGeometry(rect());
    if (firstRunScale_) {
        firstRunScale_(firstRunScale(size()));
        screenHost_->placeAll();
    }
}

void RootView::paintEvent(QPaintEvent*)
{
    // The window's colour under the backdrop, for the moments the backdrop leaves uncovered.
    QPainter painter(this);
    painter.fillRect(rect(), theme_.bg());
}

}  // namespace halvane
