/*
 * Builds the settings panel once in the constructor and from then on keeps it current through
 * render(), which re-reads the theme and the rows and pushes them into the existing pieces.
 * Pointer, row and key handlers change the shared view state (tab, hovered row, selected row,
 * armed row) and then draw again. Rows are short-lived values, so handlers look them up afresh by
 * id and run their step from a local list. A step may trigger further redraws or close the screen,
 * which is why redraws are guarded against nesting and several handlers check that the view still
 * exists.
 */
#include "settings/SettingsView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "platform/ScreenReader.h"
#include "settings/PanelFrame.h"
#include "settings/SettingsFooter.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsRowAccessible.h"
#include "settings/SettingsRowView.h"
#include "settings/SettingsTabBar.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace halvane {

namespace look = settingsLook;

namespace {

// Makes a one-pixel line painted from its palette's Window colour. Auto-fill must be on, because
// render() recolours the line only by changing that palette role.
QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

void tint(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// The order here is shared by the titles given to the tab bar, the Ctrl+digit shortcuts and the
// wrap-around in switchTab(), so index 0 is both the first title and Ctrl+1.
constexpr auto tabs = allCases<SettingsTab>();

}  // namespace

SettingsView::SettingsView(GameViewModel& vm, bool onboarding, double scale, std::function<void()> close,
                           QWidget* parent)
    : QWidget(parent),
      vm_(vm),
      settings_(vm.settings()),
      onboarding_(onboarding),
      scale_(scale),
      close_(std::move(close)),
      updates_(Updates::shared())
{
    // Before anything asks a screen reader's question about the screen: it is a dialog.
    SettingsRowAccessible::install();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Exactly one of welcome_ and tabBar_ is created; the other stays null for the life of the
    // view, and render() tests the pointers to know which one to fill.
    if (onboarding_) {
        welcome_ = new QWidget(content);
        auto* block = new QVBoxLayout(welcome_);
        block->setContentsMargins(20, 14, 20, 12);
        block->setSpacing(6);
        heading_ = new QLabel(welcome_);
        heading_->setTextFormat(Qt::PlainText);
        screenReader::markHeading(*heading_);
        intro_ = new QLabel(welcome_);
        intro_->setTextFormat(Qt::PlainText);
        intro_->setWordWrap(true);
        block->addWidget(heading_);
        block->addWidget(intro_);
        column->addWidget(welcome_);
    } else {
        tabBar_ = new SettingsTabBar(content);
        connect(tabBar_, &SettingsTabBar::tabClicked, this, [this](Tab tab) {
            setTab(tab);
            render();
        });
        column->addWidget(tabBar_);
    }
    dividers_[0] = divider(content);
    column->addWidget(dividers_[0]);

    auto* list = new QWidget(content);
    list_ = new QVBoxLayout(list);
    list_->setContentsMargins(10, 12, 10, 12);
    list_->setSpacing(4);
    // The stretch stays last: rebuildRowViews() inserts row i at index i, ahead of it, so a short
    // list is packed at the top and spare height collects below.
    list_->addStretch(1);
    column->addWidget(list, 1);

    dividers_[1] = divider(content);
    column->addWidget(dividers_[1]);
    footer_ = new SettingsFooter(content);
    column->addWidget(footer_);

    frame_ = new PanelFrame(content, this);
    // The keys shown in the header are read as words, in the screen's description.
    frame_->hideTrailingFromReader();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);

    // Offset and blur are fixed here, but the colour depends on the theme and is set by render().
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(30);
    setGraphicsEffect(shadow);

    // These signals can also fire while render() or a row's step is running; render() copes with
    // that by repeating its pass instead of nesting.
    for (auto signal : {&AppSettings::changed, &AppSettings::stringsChanged})
        connect(&settings_, signal, this, &SettingsView::render);
    for (auto signal : {&GameViewModel::savesChanged, &GameViewModel::startedChanged, &GameViewModel::versionChanged,
                        &GameViewModel::gameChanged})
        connect(&vm_, signal, this, &SettingsView::render);

    // Size, texts, colours and rows are set only by render(), so the view has none of them until
    // this first call.
    render();
}

SettingsView::~SettingsView() = default;

void SettingsView::setScale(double scale)
{
    scale_ = scale;
    render();
}

void SettingsView::setUpdates(Updates updates)
{
    updates_ = std::move(updates);
    render();
}

Theme SettingsView::theme() const
{
    // The extra scale is multiplied into the copy only, so the player's stored setting is
    // untouched: a stored 1.2 with scale 0.5 draws text at 0.6.
    Theme theme(vm_.started() ? vm_.game().stage() : 1, settings_);
    theme.textScale *= scale_;
    return theme;
}

void SettingsView::setTab(Tab tab)
{
    if (tab == tab_) return;
    tab_ = tab;
    pending_.reset();
    // An empty selection also differs from tabsId, so it too gets the new tab's first row. The old
    // row's id would mean nothing in the new list.
    if (selected_ != tabsId) {
        const std::vector<Row> now = rows(tab_);
        selected_ = now.empty() ? std::nullopt : std::optional(now.front().id);
    }
    render();
}

// Null when no view shows that id. The pointer is good only until rebuildRowViews() next replaces
// the views.
SettingsRowView* SettingsView::rowView(const std::string& id) const
{
    for (SettingsRowView* view : rowViews_)
        if (view->row().id == id) return view;
    return nullptr;
}

// ---- Drawing ----

void SettingsView::render()
{
    // A row's step may change several settings, each of which asks for a redraw.
    if (rendering_) {
        // A nested call only leaves a note. Running it here could replace rowViews_ while the
        // outer pass is indexing into it.
        renderAgain_ = true;
        return;
    }
    rendering_ = true;
    do {
        // Cleared before anything is read, so a change arriving during this pass asks for another
        // one and the last pass sees the newest values.
        renderAgain_ = false;
        const Theme t = theme();
        const Strings& s = settings_.strings();
        const std::vector<Row> shown = shownRows();

        // The stored text scale is used, not t.textScale, which already contains scale_ and would
        // count it twice. Growth is capped separately: with a stored scale of 1.5 and scale_ 1,
        // the settings form is 640 × 1.25 = 800 wide and 440 × 1.35 = 594 high. Below 1.0 the
        // panel does not shrink with the text.
        const double stored = settings_.textScale();
        setFixedSize(int(640 * std::clamp(stored, 1.0, 1.25) * scale_),
                     int((onboarding_ ? 320 : 440) * std::clamp(stored, 1.0, 1.35) * scale_));
        if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect()))
            shadow->setColor(withOpacity(Qt::black, t.light ? 0.15 : 0.6));

        frame_->setTheme(t);
        const std::string title = s.t(onboarding_ ? "ui.onboarding.title" : "ui.settings.title");
        frame_->setTitle(QStringLiteral("RAVI://") + QString::fromStdString(title).toUpper());
        frame_->setTrailing(QString::fromUtf8(onboarding_ ? "↑↓ ←→ return" : "↑↓ ←→ ⇥ esc"));
        const QString done = QString::fromStdString(s.t("ui.settings.done"));
        // Replaced only when its label changes: closing redraws the screen while the button's own
        // action is still running.
        if (!frame_->accessoryButton() || frame_->accessoryButton()->toolTip() != done)
            frame_->setAccessory(PanelAccessory{QStringLiteral("xmark"), done, [this] { closeScreen(); }});
        screenReader::setName(*this, frame_->title());
        screenReader::setDescription(
            *this, QString::fromStdString(s.t(onboarding_ ? "ui.a11y.keys.onboarding" : "ui.a11y.keys.settings")));
        setFont(look::font(t, 12));

        if (welcome_) {
            heading_->setText(QString::fromStdString(s.t("ui.onboarding.heading")));
            heading_->setFont(look::font(t, 15, QFont::DemiBold));
            tint(heading_, QPalette::WindowText, t.bright());
            intro_->setText(QString::fromStdString(s.t("ui.onboarding.intro")));
            intro_->setFont(look::font(t, 12));
            tint(intro_, QPalette::WindowText, withOpacity(look::base(t), t.hc ? 0.9 : 0.75));
        }
        if (tabBar_) {
            QStringList titles;
            for (Tab tab : tabs) titles << QString::fromStdString(s.t(std::string(titleKey(tab))));
            // A hovered row takes the highlight away from the tab bar, even though selected_ still
            // names the bar.
            tabBar_->setState(t, tab_, !hovered_ && selected_ == tabsId, titles);
        }
        for (QWidget* line : dividers_) tint(line, QPalette::Window, t.border());

        // Must come before the loop below, which relies on rowViews_[i] belonging to shown[i].
        rebuildRowViews(shown);
        // The hovered row wins over the keyboard's. With row A hovered and row B selected, A is
        // drawn focused with the last argument false, and B is drawn plain; that argument is true
        // only when the focused row is also the selected one.
        const std::optional<std::string>& focus = hovered_ ? hovered_ : selected_;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const bool focused = focus == shown[i].id;
            rowViews_[i]->setRow(shown[i], t, focused, focused && selected_ == shown[i].id);
        }

        const std::optional<Row> described = focusRow();
        footer_->describe(described, described ? command(*described, settings_) : std::nullopt, t);
        update();
    } while (renderAgain_);
    // The reader is moved only after the final pass, when the row views are settled and the guard
    // is down.
    rendering_ = false;
    followWithReader();
}

// Hands the reader the widget that selected_ names; hovering does not move it. The widget is
// remembered only when the move succeeded, so a failed attempt is repeated at the next redraw,
// while a successful one is not announced again on every redraw.
void SettingsView::followWithReader()
{
    // The keyboard's mark is the reader's focus: a row, or the tab bar.
    QWidget* marked = nullptr;
    if (selected_ == tabsId) marked = tabBar_;
    else if (selected_) marked = rowView(*selected_);
    if (!isVisible() || marked == readerFocus_) return;
    if (screenReader::focus(marked)) readerFocus_ = marked;
}

void SettingsView::rebuildRowViews(const std::vector<Row>& rows)
{
    // Views are kept while the ids match in number and order. A changed value then needs only
    // setRow(), and the view under the pointer or the reader's focus survives.
    bool same = rows.size() == rowViews_.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i) same = rowViews_[i]->row().id == rows[i].id;
    if (same) return;
    // The old views may be the ones whose click is being handled: they go once it is over.
    for (SettingsRowView* view : rowViews_) {
        view->hide();
        list_->removeWidget(view);
        view->deleteLater();
    }
    rowViews_.clear();
    QWidget* list = list_->parentWidget();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* view = new SettingsRowView(list);
        connect(view, &SettingsRowView::hoverChanged, this, &SettingsView::rowHovered);
        connect(view, &SettingsRowView::clicked, this, &SettingsView::rowClicked);
        connect(view, &SettingsRowView::arrowPressed, this, &SettingsView::arrowClicked);
        connect(view, &SettingsRowView::activated, this, &SettingsView::rowActivated);
        connect(view, &SettingsRowView::adjusted, this, &SettingsView::rowAdjusted);
        list_->insertWidget(int(i), view);
        // Shown now rather than when the layout gets round to it: the reader's focus may be on
        // its way to this row.
        view->show();
        rowViews_.push_back(view);
    }
}

void SettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, theme().bg());
}

// ---- Pointer ----

void SettingsView::rowHovered(const std::string& id, bool inside)
{
    // Leaving counts only for the row still recorded. If the pointer goes from A to B and B's
    // enter is reported first, A's late leave must not clear B.
    if (inside) hovered_ = id;
    else if (hovered_ == id) hovered_.reset();
    render();
}

// A click selects the row in any case, even a disabled one, but runs the step only for an action
// row. A value row is changed through its arrows, handled in arrowClicked().
void SettingsView::rowClicked(const std::string& id)
{
    selected_ = id;
    const std::vector<Row> shown = shownRows();
    const auto row = std::find_if(shown.begin(), shown.end(), [&](const Row& r) { return r.id == id; });
    if (row != shown.end() && row->action && row->enabled && row->step) {
        // The step may close the screen and destroy this view, so no member may be touched
        // afterwards until the pointer has been checked.
        QPointer<SettingsView> alive(this);
        runStep(*row, +1);
        if (!alive) return;
    }
    render();
}

// The counterpart of rowClicked(): action rows are left out, and the direction goes to the step
// unchanged.
void SettingsView::arrowClicked(const std::string& id, int direction)
{
    selected_ = id;
    const std::vector<Row> shown = shownRows();
    const auto row = std::find_if(shown.begin(), shown.end(), [&](const Row& r) { return r.id == id; });
    if (row != shown.end() && row->enabled && !row->action && row->step) runStep(*row, direction);
    render();
}

// Unlike a click, this leaves the selection where it is and also steps a value row forward by one.
void SettingsView::rowActivated(const std::string& id)
{
    const std::vector<Row> shown = shownRows();
    const auto row = std::find_if(shown.begin(), shown.end(), [&](const Row& r) { return r.id == id; });
    if (row == shown.end() || !row->enabled || !row->step) return;
    QPointer<SettingsView> alive(this);
    runStep(*row, +1);
    if (alive) render();
}

// Changes value rows only, and like rowActivated() does not move the selection.
void SettingsView::rowAdjusted(const std::string& id, int direction)
{
    const std::vector<Row> shown = shownRows();
    const auto row = std::find_if(shown.begin(), shown.end(), [&](const Row& r) { return r.id == id; });
    if (row == shown.end() || !row->enabled || row->action || !row->step) return;
    runStep(*row, direction);
    render();
}

void SettingsView::runStep(const Row& row, int d)
{
    const std::function<void(int)> step = row.step;
    step(d);
}

// A new id replaces the old one, so at most one row is armed at a time; an empty value disarms.
// setTab() and move() disarm as well.
void SettingsView::setPendingRow(std::optional<std::string> id)
{
    pending_ = std::move(id);
    render();
}

void SettingsView::bumpRefresh()
{
    ++refresh_;
    render();
}

// The callback is copied first because it may destroy this view, and close_ with it, while it is
// still running. Callers should return without using members after this.
void SettingsView::closeScreen()
{
    const std::function<void()> close = close_;
    if (close) close();
}

// ---- Keyboard ----

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming on display focuses the first row; a window brought back after minimising keeps it.
    if (!event->spontaneous()) {
        // Forgetting the last target makes the reader announce the first row again, even when it
        // is the same widget as at the previous showing.
        readerFocus_ = nullptr;
        pointerAtKey_ = QCursor::pos();
        const std::vector<Row> shown = shownRows();
        selected_ = shown.empty() ? std::nullopt : std::optional(shown.front().id);
    }
    // followWithReader() does nothing while the view is hidden, so this redraw is the one that
    // gives the reader its first focus.
    render();
}

// The result says whether the key is kept from the rest of the program, not whether it had an
// effect; what key() returns is therefore ignored.
bool SettingsView::keyPressed(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Key codes for the digits are consecutive, so Ctrl+3 gives 2 and picks tabs[2]. Keys below 1
    // come out negative and fail the range check.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        // Ctrl+1 … Ctrl+5 pick a tab; every other shortcut goes on to the menus.
        const int digit = event.key() - Qt::Key_1;
        if (!onboarding_ && digit >= 0 && digit < int(tabs.size()) &&
            !(modifiers & (Qt::ShiftModifier | Qt::AltModifier))) {
            setTab(tabs[std::size_t(digit)]);
            return true;
        }
        return false;
    }
    key(event.key(), modifiers.testFlag(Qt::ShiftModifier));
    // Every other key stays here, handled or not: typed letters must not reach the terminal.
    return true;
}

// Outside the first run the tab bar is entry 0 and the first row entry 1. The fallback positions
// in key() and move() depend on this order.
std::vector<std::string> SettingsView::focusList(const std::vector<Row>& rows) const
{
    std::vector<std::string> list;
    if (!onboarding_) list.push_back(tabsId);
    for (const Row& row : rows) list.push_back(row.id);
    return list;
}

// Works in a fixed order: Escape, then taking over the pointer's row, then dropping keys without a
// meaning here, then finding the focused entry and acting on it. Most actions only change state
// and leave the drawing to the end.
bool SettingsView::key(int key, bool shift)
{
    static const int known[] = {Qt::Key_Up,    Qt::Key_Down,  Qt::Key_Left,   Qt::Key_Right,
                                Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab,
                                Qt::Key_Backtab, Qt::Key_Escape, Qt::Key_Home, Qt::Key_End};
    // Handled before all else, since closing may destroy the view and the lines below use its
    // members.
    if (key == Qt::Key_Escape) {
        closeScreen();
        return true;
    }
    // The pointer's row takes the keys: any key but Escape adopts it, also one that does nothing.
    // A pointer that has not moved since the last key (resting where the screen came up, or
    // where a row came to lie under it) is not pointing at anything: the keys stay where they are.
    const QPoint pointer = QCursor::pos();
    const bool pointed = pointer != pointerAtKey_;
    pointerAtKey_ = pointer;
    // Hovering ends here either way, so the keyboard's mark is visible again until the pointer
    // next enters a row.
    if (hovered_) {
        if (pointed) selected_ = hovered_;
        hovered_.reset();
        render();
    }
    if (std::find(std::begin(known), std::end(known), key) == std::end(known)) return false;
    const std::vector<Row> shown = shownRows();
    if (shown.empty()) return false;
    const std::vector<std::string> list = focusList(shown);
    const auto at = selected_ ? std::find(list.begin(), list.end(), *selected_) : list.end();
    // A selection that is empty or no longer listed falls back to the first row. Entry 1 exists
    // outside the first run because shown is not empty.
    const std::size_t position = at != list.end() ? std::size_t(at - list.begin()) : (onboarding_ ? 0 : 1);
    const bool onTabs = list[position] == tabsId;
    // Points into the local list, so it stays valid when a step rebuilds the views. It remains
    // null when the tab bar has the focus.
    const Row* row = nullptr;
    for (const Row& r : shown)
        if (r.id == list[position]) row = &r;

    QPointer<SettingsView> alive(this);
    bool handled = true;
    switch (key) {
    case Qt::Key_Up: move(-1); break;
    case Qt::Key_Down: move(+1); break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int d = key == Qt::Key_Left ? -1 : +1;
        if (onTabs) switchTab(d);
        else if (row && row->enabled && !row->action && row->step) runStep(*row, d);
        else handled = false;
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // On the tab bar these keys step down to the first row.
        if (onTabs) move(+1);
        else if (row && row->enabled && row->step) runStep(*row, +1);
        else handled = false;
        break;
    // Qt usually reports Shift+Tab as Key_Backtab; a plain Key_Tab with the shift flag is accepted
    // too.
    case Qt::Key_Tab: switchTab(shift ? -1 : +1); break;
    case Qt::Key_Backtab: switchTab(-1); break;
    case Qt::Key_Home:
        hovered_.reset();
        // Outside the first run the first entry is the tab bar, not a row.
        selected_ = list.front();
        break;
    case Qt::Key_End:
        hovered_.reset();
        selected_ = shown.back().id;
        break;
    default: handled = false;
    }
    if (alive) render();
    return handled;
}

// Changes the state without drawing; key() redraws once it returns.
void SettingsView::move(int d)
{
    hovered_.reset();
    const std::vector<Row> shown = shownRows();
    const std::vector<std::string> list = focusList(shown);
    if (list.empty()) return;
    const auto at = selected_ ? std::find(list.begin(), list.end(), *selected_) : list.end();
    const long n = long(list.size());
    // The upper bound covers a list holding only the tab bar, where n is 1 and entry 1 does not
    // exist.
    const long p = at != list.end() ? long(at - list.begin()) : std::min<long>(onboarding_ ? 0 : 1, n - 1);
    // Adding n before the second remainder keeps the index from going negative: with n = 6, p = 0
    // and d = -1 the result is (-1 + 6) % 6 = 5, the last row.
    selected_ = list[std::size_t(((p + d) % n + n) % n)];
    // An armed row stays armed only if the focus ends on it again, as in a list of one.
    if (pending_ != selected_) pending_.reset();
}

// The first run has no tabs, so Tab walks through its rows instead. Otherwise the tabs wrap: with
// five of them, +1 from index 4 leads to 0.
void SettingsView::switchTab(int d)
{
    if (onboarding_) return move(d);
    // The remainder turns a tab that was not found, whose index would equal the size, into 0.
    const long i = long(std::find(tabs.begin(), tabs.end(), tab_) - tabs.begin()) % long(tabs.size());
    hovered_.reset();
    const long n = long(tabs.size());
    setTab(tabs[std::size_t(((i + d) % n + n) % n)]);
}

}  // namespace halvane
