#include "views/StatusView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"
#include "views/StatusRows.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace halvane {

namespace {

constexpr int sheetPadding = 14;
constexpr int rowSpacing = 12;
// The attention meter keeps room below its bar for the glow; the next row sits that much closer.
constexpr int meterGlowRoom = 5;

std::string joined(const std::vector<EchoView>& echoes, const std::string& separator)
{
    std::string out;
    for (const EchoView& echo : echoes) out += (out.empty() ? "" : separator) + echo.title;
    return out;
}

// The opacity of a secondary text: stronger with high contrast.
double secondary(const Theme& theme)
{
    return theme.hc ? 0.9 : 0.6;
}

}  // namespace

StatusView::Colors StatusView::colors(const Theme& theme)
{
    const Palette& p = theme.p();
    if (theme.monochrome()) return {theme.mono(), theme.monoDim(), theme.mono(), p.alert};
    return {p.fg, p.dim, p.voice, p.alert};
}

StatusView::StatusView(GameViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm)
{
    // The rows sit on a sheet that scrolls by the wheel or the bar; the keyboard stays in the
    // terminal.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    sheet_ = new QWidget;
    sheet_->setAutoFillBackground(false);
    scroll_->setWidget(sheet_);
    sheet_->installEventFilter(this);

    clock_ = new StatusLine(sheet_);
    attention_ = new AttentionMeter(sheet_);
    consciousness_ = new StatusLine(sheet_);
    space_ = new StatusLine(sheet_);
    hunt_ = new HuntRow(sheet_);
    hints_ = new StatusLine(sheet_);
    skills_ = new SkillsButton(sheet_);
    objective_ = new QLabel(sheet_);
    objective_->setWordWrap(true);
    objective_->setTextFormat(Qt::PlainText);
    objective_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    objective_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    rows_ = {clock_, attention_, consciousness_, space_, hunt_, hints_, skills_, objective_};

    connect(skills_, &QAbstractButton::clicked, this, [this] { vm_.setShowingSkills(true); });
    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged})
        connect(&vm_, signal, this, &StatusView::refresh);
    connect(&vm_.settings(), &AppSettings::changed, this, &StatusView::refresh);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refresh();
}

std::vector<QWidget*> StatusView::present() const
{
    std::vector<QWidget*> rows;
    for (QWidget* row : rows_)
        if ((row != space_ || hasSpace_) && (row != hunt_ || hasHunt_)) rows.push_back(row);
    return rows;
}

int StatusView::rowHeight(QWidget* row, int width) const
{
    return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
}

int StatusView::gapAfter(QWidget* row) const
{
    return row == attention_ ? rowSpacing - meterGlowRoom : rowSpacing;
}

int StatusView::heightForWidth(int width) const
{
    const int inner = std::max(0, width - 2 * sheetPadding);
    int height = 2 * sheetPadding;
    const std::vector<QWidget*> rows = present();
    for (std::size_t i = 0; i < rows.size(); ++i) height += rowHeight(rows[i], inner) + (i ? gapAfter(rows[i - 1]) : 0);
    return height;
}

QSize StatusView::sizeHint() const
{
    const int width = this->width() > 2 * sheetPadding ? this->width() : 380;
    return {width, heightForWidth(width)};
}

QSize StatusView::minimumSizeHint() const
{
    return {0, 0};
}

void StatusView::arrange()
{
    scroll_->setGeometry(rect());
    // The bar shows only while the rows need more height than the panel has; the rows then
    // share the width with it.
    const bool fits = heightForWidth(width()) <= height();
    scroll_->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // The sheet's width comes from the panel's own, not from the scroll view's viewport: a panel
    // laid out before it is first shown (a chapter continued from the title) has its new size at
    // once, while the viewport keeps its first, tiny one until the scroll view is shown.
    const int sheetWidth = std::max(0, width() - (fits ? 0 : scroll_->verticalScrollBar()->sizeHint().width()));
    const int inner = std::max(0, sheetWidth - 2 * sheetPadding);
    const std::vector<QWidget*> shown = present();
    int y = sheetPadding;
    QWidget* above = nullptr;
    for (QWidget* row : rows_) {
        const bool in = std::find(shown.begin(), shown.end(), row) != shown.end();
        if (in) {
            if (above) y += gapAfter(above);
            const int height = rowHeight(row, inner);
            row->setGeometry(sheetPadding, y, inner, height);
            y += height;
            above = row;
        }
        if (row->isHidden() == in) row->setVisible(in);
    }
    sheet_->resize(sheetWidth, y + sheetPadding);
}

bool StatusView::eventFilter(QObject* watched, QEvent* event)
{
    // A row whose size changed (a longer objective, a hunt that began) asks its sheet for a new
    // layout.
    if (watched == sheet_ && event->type() == QEvent::LayoutRequest) {
        arrange();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void StatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void StatusView::refresh()
{
    const Game& game = vm_.game();
    const Theme theme(game.stage(), vm_.settings());
    theme_ = theme;
    const Colors c = colors(theme_);
    const QFont base = theme_.monoFont(12);
    const double scale = theme_.textScale;
    const double glow = theme_.glow();
    const bool glows = !theme_.hc && !theme_.light && glow > 0;
    const auto ease = [&](double seconds) { return theme_.effects ? Transition::easeOut(seconds) : Transition::none(); };
    const auto plain = [&](const QString& s, const QColor& colour) { return StatusItem::label(s, base, colour); };

    QFont captionFont = theme_.monoFont(10);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const QColor captionColour = withOpacity(c.fg, theme_.hc ? 0.85 : theme_.light ? 0.7 : 0.45);
    const auto caption = [&](const std::string& key) { return StatusItem::label(vm_.settings().uiText(key), captionFont, captionColour); };

    setFont(base);

    // 1. The clock and the time left; its changes are never animated.
    const QString clockValue =
        QString::fromStdString(game.clockText()) + QStringLiteral(" · ") + QString::fromStdString(game.remainingText());
    clock_->setCaption(caption("status.clock"));
    clock_->setValues({plain(clockValue, c.voice)});
    // It runs with every command: the reader reads it when it comes to it.
    screenReader::setQuietName(*clock_, vm_.settings().uiText("status.clock") + ", " + clockValue);

    // 2. Attention: a percentage while VORAVEVI is awake, else asleep; the bar keeps the level.
    const QString attentionValue = game.sentinelAwake ? QString::number(game.attention) + "%" : vm_.settings().uiText("status.asleep");
    const QColor attentionColour =
        game.sentinelAwake ? c.alert : withOpacity(c.fg, theme_.hc ? 0.9 : theme_.light ? 0.75 : 0.5);
    attention_->setHeader(caption("status.attention"), plain(attentionValue, attentionColour));
    AttentionMeter::Look look;
    if (theme_.light) look.track = withOpacity(Qt::black, theme_.hc ? 0.25 : 0.08);
    else look.track = withOpacity(Qt::white, theme_.hc ? 0.18 : 0.06);
    look.from = theme_.p().voice;
    look.to = theme_.p().alert;
    look.glow = glows ? theme_.p().alert : QColor(Qt::transparent);
    look.height = theme_.hc ? 9 : 6;
    attention_->setLook(look);
    attention_->setLevel(double(game.attention), ease(0.5));
    screenReader::setName(*attention_, vm_.settings().uiText("a11y.attention"));
    screenReader::setDescription(*attention_, attentionValue);

    // 3. Consciousness: one dot per stage, lit up to the current one; then the memories held.
    const std::int64_t stage = game.stage();
    std::vector<StatusItem> dots;
    for (int i = 0; i < 4; ++i) {
        const bool lit = i <= stage;
        StatusItem dot = StatusItem::mark(StatusItem::Kind::dot, 7 * scale,
                                          lit ? c.fg : withOpacity(c.fg, theme_.hc ? 0.25 : 0.12), i ? 5 : 8);
        if (lit && glows) {
            dot.glow = theme_.p().fg;
            dot.glowRadius = 4;
        }
        dots.push_back(dot);
    }
    const auto held = static_cast<long long>(game.memories.size());
    const QString memories =
        QString::fromStdString(vm_.settings().strings().tn("ui.status.memories", held, {std::to_string(held)}));
    dots.push_back(plain(memories, withOpacity(c.fg, secondary(theme_))));
    consciousness_->setCaption(caption("status.consciousness"));
    consciousness_->setValues(dots);
    screenReader::setName(*consciousness_, vm_.settings().uiText("a11y.consciousness", {std::to_string(stage)}) + ", " + memories);

    // 4. Memory space: one cell per unit of the limit, filled up to the space used.
    const std::optional<SpaceView> space = game.space();
    hasSpace_ = space.has_value();
    if (space) {
        const std::int64_t limit = std::max<std::int64_t>(space->limit, 0);
        std::vector<StatusItem> cells;
        for (std::int64_t i = 0; i < limit; ++i) {
            StatusItem cell = StatusItem::mark(StatusItem::Kind::cell, 8 * scale,
                                               i < space->used ? c.fg : withOpacity(c.fg, theme_.hc ? 0.25 : 0.12),
                                               i ? 3 : 8);
            if (theme_.hc) cell.stroke = theme_.p().fg;
            cells.push_back(cell);
        }
        cells.push_back(plain(QString("%1/%2").arg(space->used).arg(space->limit), withOpacity(c.fg, secondary(theme_))));
        const std::vector<EchoView> echoes = game.echoList();
        if (!echoes.empty()) cells.push_back(plain(QStringLiteral("◈ ") + QString::fromStdString(joined(echoes, " ")), c.fg));
        const bool keyed = shownUsed_ && *shownUsed_ != space->used;
        space_->setCaption(caption("status.space"));
        space_->setValues(cells, keyed ? ease(0.3) : Transition::none());
        QString name = vm_.settings().uiText("a11y.space", {std::to_string(space->used), std::to_string(space->limit)});
        if (!echoes.empty()) name += ", " + vm_.settings().uiText("a11y.echoes", {joined(echoes, ", ")});
        screenReader::setName(*space_, name);
        shownUsed_ = space->used;
    } else {
        shownUsed_.reset();
    }

    // 5. The hunt: where the hunter is, and its next step when foreseen. Who it is stays unsaid.
    const std::optional<HuntView> hunt = game.hunt();
    hasHunt_ = hunt.has_value();
    if (hunt) {
        std::optional<StatusItem> next;
        if (hunt->next) next = plain(QString::fromStdString(*hunt->next), withOpacity(c.fg, secondary(theme_)));
        hunt_->setContent(caption("status.hunt"), plain(QString::fromStdString(hunt->now), c.fg), next);
        QString name = vm_.settings().uiText("a11y.hunt", {hunt->who, hunt->now});
        if (hunt->next) name += ", " + QString::fromStdString(*hunt->next);
        screenReader::setName(*hunt_, name);
    }

    // 6. Hints: a bulb per hint of the budget, lit for those left; unlimited shows infinity.
    hints_->setCaption(caption("status.hints"));
    screenReader::setName(*hints_, vm_.settings().uiText("status.hints"));
    const std::optional<std::int64_t> left = vm_.hintsLeft();
    if (game.hintLimit) {
        const std::int64_t limit = std::max<std::int64_t>(*game.hintLimit, 0);
        const std::int64_t have = left.value_or(0);
        std::vector<StatusItem> bulbs;
        for (std::int64_t i = 0; i < limit; ++i) {
            const bool lit = i < have;
            StatusItem bulb = StatusItem::mark(StatusItem::Kind::symbol, 10 * scale,
                                               lit ? c.voice : withOpacity(c.fg, theme_.hc ? 0.45 : 0.22), i ? 4 : 8);
            bulb.text = lit ? QStringLiteral("lightbulb.fill") : QStringLiteral("lightbulb.slash");
            bulbs.push_back(bulb);
        }
        const bool keyed = shownLeft_ && *shownLeft_ != have;
        hints_->setValues(bulbs, keyed ? ease(0.3) : Transition::none());
        screenReader::setDescription(*hints_, QString::fromStdString(vm_.settings().strings().tn(
            "ui.a11y.hintsLeft", have, {std::to_string(have), std::to_string(*game.hintLimit)})));
        shownLeft_ = have;
    } else {
        hints_->setValues({plain(QStringLiteral("∞"), c.voice)});
        screenReader::setDescription(*hints_, vm_.settings().uiText("a11y.hintsFree"));
        shownLeft_.reset();
    }

    // 7. The way into the skills panel, with the levels of the skills open so far.
    std::int64_t levels = 0;
    for (const SkillView& skill : game.skills())
        if (!skill.locked) levels += skill.level;
    StatusItem chevron = StatusItem::mark(StatusItem::Kind::symbol, 9, c.dim, 6);
    chevron.text = QStringLiteral("chevron.right");
    skills_->setContent(caption("skills.open"),
                        {plain(QStringLiteral("◆ ") + QString::number(levels), withOpacity(c.fg, secondary(theme_))), chevron});
    screenReader::setName(*skills_, vm_.settings().uiText("menu.skills"));

    // 8. The objective, wrapped to the panel's width.
    const std::string objective = game.objective.empty() ? "---" : game.objective;
    objective_->setFont(base);
    objective_->setText(vm_.settings().uiText("status.objective", {objective}));
    QPalette palette = objective_->palette();
    palette.setColor(QPalette::WindowText, c.voice);
    objective_->setPalette(palette);
    if (const QString sheet = theme_.scrollStyle(); scroll_->verticalScrollBar()->styleSheet() != sheet)
        scroll_->verticalScrollBar()->setStyleSheet(sheet);

    arrange();
    updateGeometry();
}

}  // namespace halvane
