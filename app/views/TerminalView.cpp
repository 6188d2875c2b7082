#include "views/TerminalView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "panels/GlitchEffect.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"
#include "views/CommandField.h"
#include "views/SuggestionChip.h"
#include "views/Transcript.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace halvane {

namespace {

// The bar of chips: one row that scrolls sideways, with no scroll bars. A mouse wheel turned
// over it scrolls it sideways too, as it has no other way to go.
class ChipBar final : public QScrollArea {
public:
    explicit ChipBar(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        setStyleSheet("QScrollArea { background: transparent; }");
    }

protected:
    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(horizontalScrollBar(), event); }
};

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

}  // namespace

TerminalView::TerminalView(GameViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm)
{
    settleSoon_.setSingleShot(true);
    settleSoon_.setInterval(50);
    settleLate_.setSingleShot(true);
    settleLate_.setInterval(200);
    for (QTimer* later : {&settleSoon_, &settleLate_}) connect(later, &QTimer::timeout, this, &TerminalView::scrollNow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    // A reader reads the transcript itself; the bar that follows it at every line is for the eye.
    screenReader::hide(*scroll_->verticalScrollBar());
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet("QScrollArea { background: transparent; }");
    transcript_ = new Transcript(vm_);
    // The glitch tears the transcript as it shows through the view: only the visible part of a
    // long session is ever drawn into the effect's picture.
    glitch_ = new GlitchEffect(scroll_->viewport());
    scroll_->viewport()->setGraphicsEffect(glitch_);
    scroll_->setWidget(transcript_);
    column->addWidget(scroll_, 1);
    // A transcript at its newest line stays there whatever changes its length or the view's
    // height (a new width, a smaller window); one the player scrolled back keeps its place.
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { following_ = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (following_) scrollNow();
    });

    dividers_[0] = divider(this);
    column->addWidget(dividers_[0]);

    chipBar_ = new ChipBar(this);
    chipStrip_ = new QWidget;
    chipRow_ = new QHBoxLayout(chipStrip_);
    chipRow_->setContentsMargins(18, 8, 18, 8);
    chipRow_->setSpacing(8);
    chipRow_->addStretch(1);
    chipBar_->setWidget(chipStrip_);
    // The scroll view gives its row a ground of its own; the terminal's shows through instead.
    chipStrip_->setAutoFillBackground(false);
    column->addWidget(chipBar_);

    dividers_[1] = divider(this);
    column->addWidget(dividers_[1]);

    inputRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(inputRow_);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(8);
    prompt_ = new QLabel(inputRow_);
    // The prompt is for the eye; the field says what it is for.
    screenReader::hide(*prompt_);
    field_ = new CommandField(vm_, inputRow_);
    row->addWidget(prompt_);
    row->addWidget(field_, 1);
    dim_ = new QGraphicsOpacityEffect(inputRow_);
    dim_->setOpacity(1.0);
    inputRow_->setGraphicsEffect(dim_);
    column->addWidget(inputRow_);

    nameForReader();
    connect(&vm_.settings(), &AppSettings::stringsChanged, this, &TerminalView::nameForReader);

    connect(&vm_, &GameViewModel::lineAppended, this, [this](int index) {
        transcript_->lineUpdated(index);
        scrollToEnd();
    });
    connect(&vm_, &GameViewModel::lineChanged, this, [this](int index) {
        transcript_->lineUpdated(index);
        if (std::size_t(index) + 1 == vm_.lines().size()) scrollNow();
    });
    connect(&vm_, &GameViewModel::linesReset, this, [this] {
        transcript_->clearSelection();
        transcript_->relayout();
        scrollToEnd();
    });
    connect(&vm_, &GameViewModel::busyChanged, this, [this] {
        dim_->setOpacity(vm_.busy() ? busyOpacity : 1.0);
        refreshChips();
        scrollToEnd();
        if (!vm_.busy()) takeKeyboard();
    });
    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged})
        connect(&vm_, signal, this, &TerminalView::restyle);
    connect(&vm_, &GameViewModel::glitchChanged, this, &TerminalView::refreshGlitch);
    for (auto signal : {&GameViewModel::showingSettingsChanged, &GameViewModel::showingSkillsChanged,
                        &GameViewModel::showingAchievementsChanged, &GameViewModel::confirmChanged})
        connect(&vm_, signal, this, &TerminalView::panelsChanged);
    connect(&vm_.settings(), &AppSettings::lineSpacingChanged, this, [this] {
        transcript_->relayout();
        scrollToEnd();
    });
    connect(&vm_.settings(), &AppSettings::textScaleChanged, this, [this] {
        restyle();
        scrollToEnd();
    });
    // A new look, or a new language for the chips, shows at once rather than with the next line.
    connect(&vm_.settings(), &AppSettings::changed, this, &TerminalView::restyle);

    dim_->setOpacity(vm_.busy() ? busyOpacity : 1.0);
    restyle();
}

TerminalView::~TerminalView() = default;

double TerminalView::inputOpacity() const
{
    return dim_->opacity();
}

double TerminalView::glitchAmount() const
{
    if (!theme_.effects) return 0;
    const Game& game = vm_.game();
    const double floor = game.sentinelAwake && game.attention > 85 ? glitchFloor : 0;
    return vm_.glitch() <= floor ? floor : vm_.glitch();
}

void TerminalView::restyle()
{
    // The game moves with every command, the look only now and then: restyle only a new look.
    const Theme theme(vm_.game().stage(), vm_.settings());
    const bool newLook = !styled_ || !(theme == theme_);
    theme_ = theme;
    styled_ = true;
    if (newLook) restyleParts();
    refreshPrompt();
    refreshChips();
    refreshGlitch();
}

void TerminalView::restyleParts()
{
    for (QWidget* line : dividers_) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, theme_.border());
        line->setPalette(palette);
    }
    const int barHeight = int(vm_.settings().textScale() * 14 + 30);
    chipBar_->setFixedHeight(barHeight);
    const QFont font = theme_.monoFont(14);
    prompt_->setFont(font);
    field_->setFont(font);
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, theme_.p().ink);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, theme_.border());
    field_->setPalette(palette);
    transcript_->setTheme(theme_);
    update();
}

void TerminalView::refreshPrompt()
{
    const QColor colour = theme_.monochrome() ? theme_.mono() : theme_.p().info;
    const QString prompt = QString::fromStdString(vm_.game().prompt());
    if (prompt_->text() != prompt) prompt_->setText(prompt);
    if (prompt_->palette().color(QPalette::WindowText) != colour) {
        QPalette palette = prompt_->palette();
        palette.setColor(QPalette::WindowText, colour);
        prompt_->setPalette(palette);
    }
}

void TerminalView::refreshChips()
{
    const std::vector<std::string> now = vm_.suggestions();
    // While the game answers there is nothing to suggest: the chips rest, unseen, and come back
    // as they were when the same suggestions do, so a screen reader hears nothing of the pause.
    if (now.empty()) {
        for (SuggestionChip* chip : chips_) chip->setResting(true);
    } else if (now != shownSuggestions_ || std::any_of(chips_.begin(), chips_.end(), [](SuggestionChip* chip) {
                   return chip->resting();
               })) {
        // Another set of suggestions is read from its first chip; the same set coming back from
        // its rest stays where the player left the row.
        if (now != shownSuggestions_) chipBar_->horizontalScrollBar()->setValue(0);
        shownSuggestions_ = now;
        std::vector<SuggestionChip*> kept;
        for (const std::string& s : now) {
            // A chip for the same command stays as it is; its wording follows the language below.
            const auto same = std::find_if(chips_.begin(), chips_.end(), [&](SuggestionChip* chip) {
                return chip && chip->command() == s;
            });
            SuggestionChip* chip = nullptr;
            if (same != chips_.end()) {
                chip = *same;
                *same = nullptr;
            } else {
                chip = new SuggestionChip(s, QString(), chipStrip_);
                connect(chip, &QAbstractButton::clicked, this, [this, s] { chipPressed(s); });
            }
            chip->setResting(false);
            kept.push_back(chip);
        }
        for (SuggestionChip* chip : chips_)
            if (chip) chip->deleteLater();
        chips_ = std::move(kept);
        // In their new order; moving a chip within the row neither hides nor shows it.
        for (int at = 0; at < int(chips_.size()); ++at) {
            chipRow_->removeWidget(chips_[std::size_t(at)]);
            chipRow_->insertWidget(at, chips_[std::size_t(at)]);
        }
    }
    for (SuggestionChip* chip : chips_) {
        // The chip that leads on is worded in the language of the moment.
        const std::string& s = chip->command();
        const QString label = s == "next" ? vm_.settings().uiText("next.button") : QString::fromStdString(s);
        QString name = QString::fromStdString(s);
        if (s == "next")
            if (const auto info = vm_.nextInfo())
                name = vm_.settings().uiText("a11y.next", {std::to_string(info->number), info->title});
        // A chip is read by its label unless it names the next chapter.
        chip->setLabel(label, name != label ? name : QString());
        chip->setTheme(theme_);
    }
}

void TerminalView::nameForReader()
{
    screenReader::setName(*field_, vm_.settings().uiText("a11y.input"));
    screenReader::setDescription(*field_, vm_.settings().uiText("a11y.inputHint"));
    screenReader::setName(*chipBar_, vm_.settings().uiText("a11y.suggestions"));
}

void TerminalView::refreshGlitch()
{
    glitch_->setAmount(glitchAmount());
    // Calm, the effect stands aside: a typed character then redraws its own row only.
    glitch_->setEnabled(glitch_->amount() >= GlitchEffect::threshold);
}

std::vector<SuggestionChip*> TerminalView::chips() const
{
    std::vector<SuggestionChip*> shown;
    for (SuggestionChip* chip : chips_)
        if (!chip->resting()) shown.push_back(chip);
    return shown;
}

void TerminalView::takeKeyboard()
{
    // A terminal that has left the screen (its layout was replaced) hears the model a moment
    // longer; it must not pull the keyboard away from the one that replaced it. A panel keeps it,
    // and so does the menu bar while it holds the keys.
    if (isVisible() && !vm_.showingPanel() && !screenReader::menusHaveKeys()) field_->setFocus();
}

void TerminalView::panelsChanged()
{
    if (vm_.showingPanel() || !isVisible()) return;
    // Taking the keyboard tells the reader; a field that kept it tells the reader by hand.
    const bool kept = field_->hasFocus();
    takeKeyboard();
    if (kept) screenReader::focus(field_);
}

void TerminalView::chipPressed(const std::string& command)
{
    takeKeyboard();
    QTimer::singleShot(0, this, [this, command] {
        if (!command.empty() && command.back() == ' ') vm_.setInput(command);
        else vm_.submit(command);
    });
}

void TerminalView::scrollNow()
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TerminalView::scrollToEnd()
{
    scrollNow();
    // A restored session appends thousands of lines at once: they share the two later scrolls,
    // which run once the last of them has settled.
    for (QTimer* later : {&settleSoon_, &settleLate_}) later->start();
}

bool TerminalView::takeTab(const QKeyEvent& key, QWidget* target)
{
    constexpr auto blocking = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key.key() != Qt::Key_Tab || (key.modifiers() & blocking) || vm_.showingPanel() || target != field_)
        return false;
    vm_.complete();
    return true;
}

bool TerminalView::takeCopy(const QKeyEvent& key, QWidget* target)
{
    // The command line keeps the focus, so the copy keys copy from the transcript unless the
    // player selected something in the command line itself.
    if (!key.matches(QKeySequence::Copy) || vm_.showingPanel() || !transcript_->hasSelection()) return false;
    if (target == field_ && field_->hasSelectedText()) return false;
    QGuiApplication::clipboard()->setText(transcript_->selectedText());
    return true;
}

void TerminalView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takeKeyboard();
    QTimer::singleShot(60, this, &TerminalView::scrollNow);
}

void TerminalView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme_.bg());
}

}  // namespace halvane
