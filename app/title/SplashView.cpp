// The title screen's state and layout: what each intro value looks like on screen, the sizes of
// the column's parts at the window's scale, and the menu block and bottom row rebuilt whenever the
// saves, the campaign, the chapter or the settings change.

#include "title/SplashView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "platform/Scheduler.h"
#include "platform/ScreenReader.h"
#include "progress/SaveGame.h"
#include "settings/AppSettings.h"
#include "settings/RelativeDate.h"
#include "text/Text.h"
#include "title/Fade.h"
#include "title/MenuButton.h"
#include "title/MenuMark.h"
#include "title/TitleWord.h"
#include "views/Pulse.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halvane {

namespace {

// A text of the title screen as a screen reader finds it: read by its name, or its text; a
// heading when marked as one. Like the menu's rows, a text off the screen is not there, so a
// rebuilt menu announces nothing on its way.
class TitleTextAccessible final : public QAccessibleWidget {
public:
    explicit TitleTextAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        return screenReader::isHeading(*widget()) ? QAccessible::Heading : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        if (t == QAccessible::Name) return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        return QAccessibleWidget::text(t);
    }
    bool isValid() const override { return QAccessibleWidget::isValid() && widget()->isVisible(); }
};

// A group of the title screen (a row, the language switch), likewise not there off the screen.
class TitleGroupAccessible final : public QAccessibleWidget {
public:
    explicit TitleGroupAccessible(QWidget* group) : QAccessibleWidget(group) {}

    bool isValid() const override { return QAccessibleWidget::isValid() && widget()->isVisible(); }
};

// The game's name over the menu: one heading named "Halvane", however its letters look now.
class TitleWordAccessible final : public QAccessibleWidget {
public:
    explicit TitleWordAccessible(TitleWord* word) : QAccessibleWidget(word, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override
    {
        // The name is the one set in the constructor, so the flickering letters are not read out.
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
    bool isValid() const override { return QAccessibleWidget::isValid() && widget()->isVisible(); }
};

// Chooses the interface for an object of this screen; nullptr leaves it to the other factories.
// Labels and plain groups count only below a SplashView, found by walking up the parents, so the
// rest of the program is untouched.
QAccessibleInterface* titleText(const QString&, QObject* object)
{
    if (auto* word = qobject_cast<TitleWord*>(object)) return new TitleWordAccessible(word);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || screenReader::isHidden(*widget)) return nullptr;
    auto* label = qobject_cast<QLabel*>(widget);
    // Only an exact QWidget passes as a group: subclasses such as MenuButton and MenuMark have a
    // meta-object of their own and are turned away here.
    if (!label && widget->metaObject() != &QWidget::staticMetaObject) return nullptr;
    bool onTitle = false;
    for (QObject* up = widget->parent(); up && !onTitle; up = up->parent()) onTitle = qobject_cast<SplashView*>(up);
    if (!onTitle) return nullptr;
    if (label) return new TitleTextAccessible(label);
    return new TitleGroupAccessible(widget);
}

}  // namespace

const QString SplashView::title = QStringLiteral("HALVANE");
const QString SplashView::glyphs = QStringLiteral("0123456789ABCDEF<>/\\|#%*+=");

namespace {

// Scales the alpha the colour already has instead of replacing it: 0.5 times 0.6 gives 0.3.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

void paint(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A fixed line height that still holds the font's line.
int lineHeight(const QFont& font, int design)
{
    return std::max(design, QFontMetrics(font).height());
}

}  // namespace

// Builds the fixed frame once and leaves sizes, fonts and menu rows to restyle() and
// rebuildMenu(). noise_ begins with one space per letter, so unresolved letters are blank until
// scramble() sends glyphs.
SplashView::SplashView(GameViewModel& vm, QWidget* parent)
    : QWidget(parent), vm_(vm), settings_(vm.settings()), noise_(title.size(), QChar(' '))
{
    static const bool accessible = [] {
        QAccessible::installFactory(titleText);
        return true;
    }();
    (void)accessible;
    setAttribute(Qt::WA_TranslucentBackground);
    terminate_ = [] { QCoreApplication::quit(); };

    Scheduler& clock = vm_.scheduler();
    // Credit and tagline begin at 1 because typing can bring them in without a fade; title, tail
    // and menu begin at 0. The fades must exist before refreshTitle() below, which reads two of
    // them.
    creditFade_ = new Fade(clock, 1, this);
    creditReveal_ = new Fade(clock, 1, this);
    taglineReveal_ = new Fade(clock, 1, this);
    titleFade_ = new Fade(clock, 0, this);
    tailFade_ = new Fade(clock, 0, this);
    menuFade_ = new Fade(clock, 0, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    auto* content = new QWidget(this);
    outer->addWidget(content, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Each call appends an empty spacer whose height restyle() sets by position: five calls here,
    // five entries in its array, in the same order.
    auto gap = [this] {
        auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column_->addSpacerItem(spacer);
        gaps_.push_back(spacer);
    };

    credit_ = new QLabel(content);
    credit_->setAlignment(Qt::AlignCenter);
    creditFx_ = new QGraphicsOpacityEffect(credit_);
    credit_->setGraphicsEffect(creditFx_);
    column_->addWidget(credit_, 0, Qt::AlignHCenter);
    gap();

    word_ = new TitleWord(content);
    word_->setAccessibleName("Halvane");
    column_->addWidget(word_, 0, Qt::AlignHCenter);
    gap();

    taglineLabel_ = new QLabel(content);
    taglineLabel_->setAlignment(Qt::AlignCenter);
    taglineFx_ = new QGraphicsOpacityEffect(taglineLabel_);
    taglineLabel_->setGraphicsEffect(taglineFx_);
    column_->addWidget(taglineLabel_, 0, Qt::AlignHCenter);
    gap();

    menu_ = new QWidget(content);
    menuRows_ = new QVBoxLayout(menu_);
    menuRows_->setSpacing(12);
    menuFx_ = new QGraphicsOpacityEffect(menu_);
    menu_->setGraphicsEffect(menuFx_);
    column_->addWidget(menu_, 0, Qt::AlignHCenter);
    gap();

    bottom_ = new QWidget(content);
    bottomRow_ = new QHBoxLayout(bottom_);
    bottomFx_ = new QGraphicsOpacityEffect(bottom_);
    bottom_->setGraphicsEffect(bottomFx_);
    column_->addWidget(bottom_, 0, Qt::AlignHCenter);
    gap();

    hint_ = new QLabel(content);
    // The keys drawn as arrows are for the eye alone.
    screenReader::hide(*hint_);
    hint_->setAlignment(Qt::AlignCenter);
    hintFx_ = new QGraphicsOpacityEffect(hint_);
    hint_->setGraphicsEffect(hintFx_);
    column_->addWidget(hint_, 0, Qt::AlignHCenter);

    // Two fades share the credit's one effect, so both handlers set the product: 0.5 in each shows
    // the line at 0.25, and either at 0 hides it.
    connect(creditFade_, &Fade::changed, this, [this] {
        creditFx_->setOpacity(creditFade_->value() * creditReveal_->value());
    });
    connect(creditReveal_, &Fade::changed, this, [this] {
        creditFx_->setOpacity(creditFade_->value() * creditReveal_->value());
    });
    connect(taglineReveal_, &Fade::changed, this, [this] { taglineFx_->setOpacity(taglineReveal_->value()); });
    connect(titleFade_, &Fade::changed, this, &SplashView::refreshTitle);
    connect(tailFade_, &Fade::changed, this, &SplashView::refreshTitle);
    connect(menuFade_, &Fade::changed, this, [this] {
        const double shown = menuFade_->value();
        // Faded in, the rows are drawn directly: the main item's breath is an effect of its own,
        // and Qt draws an effect inside another's badly.
        for (QGraphicsOpacityEffect* fx : {menuFx_, bottomFx_, hintFx_}) {
            fx->setOpacity(shown);
            fx->setEnabled(shown < 1);
        }
    });
    menuFx_->setOpacity(0);
    bottomFx_->setOpacity(0);
    hintFx_->setOpacity(0);

    for (auto signal : {&GameViewModel::savesChanged, &GameViewModel::campaignChanged, &GameViewModel::catalogChanged,
                        &GameViewModel::gameChanged, &GameViewModel::versionChanged})
        connect(&vm_, signal, this, &SplashView::rebuildMenu);
    connect(&settings_, &AppSettings::changed, this, &SplashView::restyle);
    // A panel closing over the title gives the reader's focus back to the menu.
    for (auto signal : {&GameViewModel::showingSettingsChanged, &GameViewModel::showingSkillsChanged,
                        &GameViewModel::showingAchievementsChanged, &GameViewModel::confirmChanged})
        connect(&vm_, signal, this, [this] {
            if (vm_.showingPanel()) return;
            // Forgotten first, because followWithReader() returns early when the marked row is the
            // one it last focused, which may still be so after a panel.
            readerFocus_ = nullptr;
            followWithReader();
        });

    // Styled once it has its size: fonts and spacings follow the window's scale, which a screen
    // built before its window is laid out doesn't know yet.
    refreshTitle();
    refreshTexts();
}

SplashView::~SplashView()
{
    removeKeys();
    ++introRun_;
}

// ---- State ----

std::string SplashView::clockText(std::int64_t minutes)
{
    // 125 minutes give "02:05". Hours do not wrap at a day, so 1500 gives "25:00".
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return text;
}

QFont SplashView::tracked(QFont font, double tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

// The tighter side decides: a window 1.5 times the design's width and twice its height gives 1.5,
// unless maxScale is lower. Below the design's size the scale stays at 1.
double SplashView::scaleFor(const QSize& size)
{
    const double k = std::min(size.width() / designWidth, size.height() / designHeight);
    return std::clamp(k, 1.0, maxScale);
}

// Made anew at each call, so it reflects the current settings and window. textScale already
// includes k_, and must not be multiplied by it again.
Theme SplashView::theme() const
{
    Theme theme(1, settings_);
    theme.textScale *= k_;
    return theme;
}

// With seven letters, 0 to 3 are bright, 4 is the faint ghost letter, and 5 and 6 take the voice
// colour. High contrast makes the ghost stronger, for example 0.55 instead of 0.32 on a dark
// theme.
QColor SplashView::color(int i, const Theme& theme) const
{
    const int n = int(title.size());
    if (i < n - 3) return theme.bright();
    if (i == n - 3) {
        const bool hc = settings_.highContrast();
        if (theme.light) return withAlpha(QColor(0x0B, 0x1A, 0x1C), hc ? 0.4 : 0.22);
        return withAlpha(QColor(0x9A, 0xA5, 0xA1), hc ? 0.55 : 0.32);
    }
    return theme.p().voice;
}

// Transparent means no glow: for high contrast and light themes, for letters still flickering, and
// for the ghost letter even when done. For a resolved tail letter refreshTitle() replaces this
// on-or-off strength with the eased one.
QColor SplashView::glow(int i, const Theme& theme) const
{
    const int n = int(title.size());
    if (theme.hc || theme.light) return Qt::transparent;
    if (!done_ && i >= resolved_) return Qt::transparent;
    if (i == n - 3) return Qt::transparent;
    if (i < n - 3) return withAlpha(theme.p().fg, 0.7);
    return withAlpha(theme.p().voice, done_ || tailGlow_ ? 0.6 : 0);
}

double SplashView::menuOpacity() const
{
    return menuFade_->value();
}

MenuButton* SplashView::button(const QString& id) const
{
    return buttons_.value(id, nullptr);
}

MenuMark* SplashView::mark(const QString& id) const
{
    return marks_.value(id, nullptr);
}

QStringList SplashView::menuTexts() const
{
    return menuTexts_;
}

QString SplashView::text(const std::string& key, const std::vector<std::string>& args) const
{
    return settings_.uiText(key, args);
}

void SplashView::setPresents(int value, Transition transition)
{
    if (value == presents_) return;
    presents_ = value;
    if (transition.seconds > 0) {
        // Shown at once, the line fades in instead of being typed.
        creditReveal_->to(0);
        // The reveal normally rests at 1, so without the drop to 0 just before there would be
        // nothing to fade.
        creditReveal_->to(1, transition);
    }
    refreshTexts();
    emit stateChanged();
}

// The credit can leave and return: the animated intro sets this true after typing the line and
// false again before the tagline, and refreshFades() turns the flag into a target.
void SplashView::setPresentsGone(bool value, Transition transition)
{
    if (value == presentsGone_) return;
    presentsGone_ = value;
    refreshFades(transition);
    emit stateChanged();
}

void SplashView::setTitleIn(bool value, Transition transition)
{
    if (value == titleIn_) return;
    titleIn_ = value;
    refreshFades(transition);
    emit stateChanged();
}

void SplashView::setResolved(int value)
{
    if (value == resolved_) return;
    resolved_ = value;
    refreshTitle();
    emit stateChanged();
}

void SplashView::setNoise(QString value)
{
    noise_ = std::move(value);
    refreshTitle();
    emit stateChanged();
}

void SplashView::setTailGlow(bool value, Transition transition)
{
    if (value == tailGlow_) return;
    tailGlow_ = value;
    refreshFades(transition);
    refreshTitle();
    emit stateChanged();
}

void SplashView::setTagline(int value, Transition transition)
{
    if (value == tagline_) return;
    tagline_ = value;
    if (transition.seconds > 0) {
        taglineReveal_->to(0);
        taglineReveal_->to(1, transition);
    }
    refreshTexts();
    emit stateChanged();
}

void SplashView::setSel(const QString& value)
{
    if (value == sel_) return;
    sel_ = value;
    refreshMarks();
    refreshTexts();
    emit stateChanged();
}

// A skip, a reader coming on and either intro running out all come through here; the first call
// wins. done_ is set before the refreshes because they read it to choose the final look over the
// intro's counters.
void SplashView::finish(Transition transition)
{
    if (done_) return;
    done_ = true;
    // Whatever was still fading in at once reaches its end with the rest.
    creditReveal_->to(1, transition);
    taglineReveal_->to(1, transition);
    refreshFades(transition);
    refreshTitle();
    refreshTexts();
    if (!settings_.reduceEffects()) pulse_ = true;
    refreshMarks();
    emit stateChanged();
}

// Derives the targets from the flags, so callers change a flag first and then call this. done_
// overrides the rest: credit, title, tail and menu all go to 1, even a credit that had faded away.
void SplashView::refreshFades(Transition transition)
{
    creditFade_->to(presentsGone_ && !done_ ? 0 : 1, transition);
    titleFade_->to(titleIn_ || done_ ? 1 : 0, transition);
    tailFade_->to(done_ || tailGlow_ ? 1 : 0, transition);
    menuFade_->to(done_ ? 1 : 0, transition);
}

// Builds all letters afresh: those from resolved_ on show dim noise, the others their true
// character. It also runs on each change of the title and tail fades, so it must only read them;
// starting one here would lead back into this method.
void SplashView::refreshTitle()
{
    const Theme look = theme();
    const int n = int(title.size());
    std::vector<TitleWord::Letter> letters;
    letters.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        TitleWord::Letter letter;
        if (!done_ && i >= resolved_) {
            letter.character = i < noise_.size() ? noise_[i] : QChar(' ');
            letter.colour = withAlpha(look.p().dim, 0.55);
        } else {
            letter.character = title[i];
            letter.colour = color(i, look);
        }
        letter.glow = glow(i, look);
        // The tail's glow comes up as the intro eases it in.
        const bool resolvedTail = i >= n - 2 && (done_ || i < resolved_);
        // Halfway through the fade the strength is 0.6 × 0.5 = 0.3; the clamp keeps the alpha in
        // range should the fade's value leave 0 to 1.
        if (resolvedTail && !look.hc && !look.light)
            letter.glow = withAlpha(look.p().voice, 0.6 * std::clamp(tailFade_->value(), 0.0, 1.0));
        letters.push_back(letter);
    }
    word_->setLetters(std::move(letters));

    const double in = std::clamp(titleFade_->value(), 0.0, 1.0);
    const bool calm = settings_.reduceEffects();
    // With `in` at 0.5 the arguments are 5, 0.5 and 1.02, and the tracking is 17 × k_; they end at
    // 0, 1, 1 and 12 × k_. With effects reduced only the middle argument moves.
    word_->setEntry(calm ? 0 : 10 * (1 - in), in, calm ? 1 : 1.04 - 0.04 * in);
    word_->setTracking((calm ? 12 : 22 - 10 * in) * k_);
}

void SplashView::refreshTexts()
{
    const std::string presents = settings_.strings().t("ui.splash.presents");
    const std::string tagline = settings_.strings().t("ui.splash.tagline");
    // Cut by graphemes so that a letter and its accent appear together. max() keeps a negative
    // count from turning into a huge size, and once done_ is set the whole text shows, however far
    // typing had come.
    credit_->setText(QString::fromStdString(done_ ? presents : text::graphemePrefix(presents, std::size_t(std::max(presents_, 0)))));
    taglineLabel_->setText(QString::fromStdString(done_ ? tagline : text::graphemePrefix(tagline, std::size_t(std::max(tagline_, 0)))));
    hint_->setText(text(sel_ == "lang" ? "splash.keysLang" : "splash.keys"));
}

void SplashView::refreshMarks()
{
    for (auto it = marks_.begin(); it != marks_.end(); ++it)
        it.value()->setOn(it.key() == "main" ? done_ && sel_ == "main" : sel_ == it.key());
    // The reader's focus is the marked row; on the language item, the language in use.
    MenuButton* marked = nullptr;
    if (done_) {
        if (sel_ == "lang") {
            const std::string_view raw = language::rawValue(settings_.language());
            marked = button("lang:" + QString::fromUtf8(raw.data(), qsizetype(raw.size())));
        } else {
            marked = button(sel_);
        }
    }
    // At most one button is marked. followWithReader() finds it by this flag, so the loop has to
    // come before that call.
    for (MenuButton* b : std::as_const(buttons_))
        if (b) b->setMarked(b == marked);
    followTries_ = 0;
    followWithReader();
    const Theme look = theme();
    // rebuildMenu() gives these three no colour and relies on this step for it.
    for (const char* id : {"achievements", "settings", "quit"})
        if (MenuButton* b = button(id)) b->setColour(sel_ == id ? look.bright() : look.p().dim);
    if (mainPulse_) mainPulse_->setOn(pulse_ && sel_ != "main");
}

void SplashView::followWithReader()
{
    // The reader's focus is the marked row; a panel above the title keeps it.
    MenuButton* marked = nullptr;
    for (MenuButton* b : std::as_const(buttons_))
        if (b && b->marked()) marked = b;
    // Nothing to do while hidden, under a panel, or with the reader already there. A row is
    // remembered only on success, so a failed attempt can be repeated.
    if (!isVisible() || vm_.showingPanel() || marked == readerFocus_) return;
    if (screenReader::focus(marked)) {
        readerFocus_ = marked;
    } else if (marked && followTries_++ < 2) {
        // A row just built comes on display once its layout has run.
        QTimer::singleShot(0, this, &SplashView::followWithReader);
    }
}

// ---- Layout ----

void SplashView::restyle()
{
    styled_ = true;
    const Theme look = theme();
    const QColor dim = look.p().dim;

    const QFont creditFont = tracked(look.monoFont(12, QFont::Medium), 6);
    credit_->setFont(creditFont);
    credit_->setFixedHeight(lineHeight(creditFont, 16));
    paint(credit_, dim);

    // The title scales with the window alone: k_ replaces whatever else theme() put into
    // textScale.
    Theme titleLook = look;
    titleLook.textScale = k_;
    word_->setLetterFont(titleLook.monoFont(52, QFont::Bold));

    const QFont taglineFont = look.monoFont(13);
    taglineLabel_->setFont(taglineFont);
    taglineLabel_->setFixedHeight(lineHeight(taglineFont, 18));
    paint(taglineLabel_, dim);

    hint_->setFont(look.monoFont(10));
    paint(hint_, withAlpha(dim, 0.8));

    // The column's spacing, less the glow's room around the title; then the paddings above the
    // menu block, the bottom row and the key hint.
    const int spacing = int(std::round(18 * k_));
    const int pad = word_->verticalPad();
    // With k_ at 1 and a title pad of 4 the gaps are 14, 14, 42, 26 and 22. A pad larger than the
    // spacing would give a negative gap, which max() below stops at 0.
    const int gaps[] = {spacing - pad, spacing - pad, spacing + 24, spacing + 8, spacing + 4};
    for (std::size_t i = 0; i < gaps_.size(); ++i)
        gaps_[i]->changeSize(0, std::max(0, gaps[i]), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer resized inside a layout takes effect only once the layout is invalidated.
    column_->invalidate();

    // Room beside the rows for the marks.
    const int margin = int(std::ceil(24 * look.textScale));
    // A mark starts 16 × textScale left of its row, and its parent would clip it beyond the edge:
    // at a scale of 1.5 the margin is 36 and the mark needs 24.
    menuRows_->setContentsMargins(margin, 0, margin, 0);
    bottomRow_->setContentsMargins(margin, 0, margin, 0);
    bottomRow_->setSpacing(int(std::round(34 * k_)));

    rebuildMenu();
    refreshTitle();
    refreshTexts();
}

// takeAt() hands over each item, which is deleted here. That does not delete its widget, so the
// widget is hidden at once and freed later by the event loop.
void SplashView::clearRows(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A row may be the one whose click is running now.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

QLabel* SplashView::label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* out = new QLabel(text, parent);
    out->setFont(font);
    paint(out, colour);
    return out;
}

QLabel* SplashView::dot(const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* out = new QLabel(parent);
    // It only spaces out the choices beside it.
    screenReader::hide(*out);
    // Set after hide(), so that titleText() already finds the label hidden should Qt ask for its
    // interface when the text changes.
    out->setText(QStringLiteral("\u00B7"));
    out->setFont(font);
    paint(out, colour);
    return out;
}

// The id serves the click, the lookups in button() and mark(), and the comparison with sel_ in
// refreshMarks(). The button must have its parent by now, as MenuMark joins it.
void SplashView::enlist(const QString& id, MenuButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this, id] { activate(id); });
    buttons_[id] = button;
    auto* mark = new MenuMark(button);
    mark->setTheme(theme());
    marks_[id] = mark;
}

MenuButton* SplashView::addButton(QLayout* layout, const QString& id, const QString& label)
{
    auto* button = new MenuButton(label, layout->parentWidget());
    layout->addWidget(button);
    layout->setAlignment(button, Qt::AlignCenter);
    enlist(id, button);
    return button;
}

// Throws the rows away and builds new ones, so a pointer to a button or mark must not be kept
// across this call.
void SplashView::rebuildMenu()
{
    // Out of sight (a chapter on screen, or one being entered) the rows wait until the screen
    // shows again.
    if (!isVisible() || vm_.started()) {
        menuStale_ = true;
        return;
    }
    menuStale_ = false;
    // Marks are siblings of the rows and in no layout, so clearRows() would not reach them.
    for (MenuMark* mark : std::as_const(marks_)) {
        mark->hide();
        mark->deleteLater();
    }
    marks_.clear();
    buttons_.clear();
    menuTexts_.clear();
    clearRows(menuRows_);
    clearRows(bottomRow_);

    const Theme look = theme();
    const Palette& palette = look.p();
    const std::string current = vm_.game().chapterId;
    // `saved` also guarantees that savedGame() holds something, which the dereference below
    // depends on.
    const bool saved = vm_.canContinue(current) && vm_.savedGame();
    const std::size_t open = unlocked().size();

    // The main item glows softly and breathes while the mark is elsewhere.
    auto* main = new MenuButton(text(vm_.canContinue(current) ? "splash.continue" : "splash.start"), menu_);
    main->setLabelFont(look.monoFont(13));
    main->setColour(palette.info);
    // The shadow has to be set before layoutItem(), which fixes the glow's room when called:
    // radius 6 gives a pad of 12, and a transparent colour gives none.
    main->setShadow(look.hc || look.light ? QColor(Qt::transparent) : withAlpha(palette.info, 0.6), 6);
    menuRows_->addItem(main->layoutItem());
    menuRows_->setAlignment(main, Qt::AlignHCenter);
    enlist("main", main);
    mainPulse_ = new Pulse(main);

    if (saved) {
        const auto& catalog = vm_.catalog();
        const auto info = std::find_if(catalog.begin(), catalog.end(), [&](const ChapterInfo& c) { return c.id == current; });
        if (info != catalog.end()) {
            QLabel* name = label(QString::fromStdString(info->title), look.monoFont(12), palette.fg, menu_);
            menuRows_->addWidget(name, 0, Qt::AlignHCenter);
            menuTexts_ << name->text();
        }
        const SaveGame& save = *vm_.savedGame();
        const std::string when = relativeDate(save.savedAt, timestamp::now(), settings_.language());
        QLabel* line = label(text("splash.saved", {clockText(save.clock), when}), look.monoFont(11), palette.dim, menu_);
        menuRows_->addWidget(line, 0, Qt::AlignHCenter);
        menuTexts_ << line->text();
    }
    // A save with fewer than two open chapters gets a single row to begin anew. From two on the
    // chapter list takes its place, with or without a save.
    if (saved && open < 2) {
        MenuButton* fresh = addButton(menuRows_, "new", text("splash.newGame"));
        fresh->setLabelFont(look.monoFont(12));
        fresh->setColour(palette.fg);
        fresh->setUnderline(true);
    }
    if (open >= 2) menuRows_->addWidget(chapterList(look, menu_), 0, Qt::AlignHCenter);

    // The bottom row: the language item, then the three fixed items.
    auto* lang = new QWidget(bottom_);
    auto* langRow = new QHBoxLayout(lang);
    langRow->setContentsMargins(0, 0, 0, 0);
    langRow->setSpacing(int(std::round(10 * k_)));
    // The word beside the switch is for the eye: readers hear the switch's own name.
    QLabel* word = label(QString(), look.monoFont(11), palette.dim, lang);
    screenReader::hide(*word);
    word->setText(text("splash.language"));
    langRow->addWidget(word, 0, Qt::AlignVCenter);
    langRow->addWidget(languageSwitch(look, lang), 0, Qt::AlignVCenter);
    bottomRow_->addWidget(lang, 0, Qt::AlignVCenter);
    // Made by hand since enlist() takes a MenuButton. The row is a plain widget, so the mark
    // aligns with its left edge, not with a word.
    auto* langMark = new MenuMark(lang);
    langMark->setTheme(look);
    marks_["lang"] = langMark;
    for (const char* id : {"achievements", "settings", "quit"}) {
        MenuButton* item = addButton(bottomRow_, id, text(std::string("splash.") + id));
        item->setLabelFont(look.monoFont(11));
        bottomRow_->setAlignment(item, Qt::AlignVCenter);
    }
    // Comes last, as it needs the complete buttons_ and marks_ to put the mark, the colours and
    // the reader's focus on the new rows.
    refreshMarks();
}

// ---- Events ----

void SplashView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window returns; acting
    // on them would start the intro again.
    if (event->spontaneous()) return;
    if (!styled_) restyle();
    // A resize or a settings change while hidden styles the screen but leaves its rows stale; they
    // are built here, before the intro starts.
    if (menuStale_) rebuildMenu();
    installKeys();
    startIntro();
}

void SplashView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    removeKeys();
    // Cleared so that the same row can take the reader's focus again after the next show.
    readerFocus_ = nullptr;
    // The running intro stops at its next test.
    ++introRun_;
}

void SplashView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double k = scaleFor(size());
    // Many sizes share one scale, such as all below the design's, and need no new styling. k_ must
    // change before restyle(), since theme() reads it.
    if (k == k_ && styled_) return;
    k_ = k;
    restyle();
}

void SplashView::mousePressEvent(QMouseEvent* event)
{
    // A click on the background (anywhere but a row) ends the intro.
    skip();
    event->accept();
}

}  // namespace halvane
