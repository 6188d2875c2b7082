#pragma once
// The title screen: a credit line, the game's name in large capitals, a tagline, the menu, a row
// of fixed items and a key hint. The name comes in as a block of flickering glyphs that resolve
// into its letters; then the menu fades in. Any key, a click on a row or on the background ends
// the intro at once. The keyboard drives the menu: arrows and Tab move the mark, Return acts.
//
// Its behaviour is split by concern: SplashView.cpp (state and layout), Intro.cpp (the timed
// intro), TitleMenu.cpp (items, activation and keys), ChapterList.cpp (the chapter list and the
// language switch). The screen draws over whatever backdrop lies behind it.

#include "model/Transition.h"
#include "platform/KeyRouter.h"
#include "settings/Theme.h"
#include "views/Pulse.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace halvane {

class AppSettings;
class Fade;
class GameViewModel;
class MenuButton;
class MenuMark;
class TitleWord;
struct ChapterInfo;

class SplashView final : public QWidget {
    Q_OBJECT

public:
    // The game's name as the title shows it: head letters, a faint ghost letter (the third-last)
    // and a two-letter tail.
    static const QString title;
    // The glyphs of the scramble.
    static const QString glyphs;
    // The window size the screen is designed for; larger windows scale it up to maxScale.
    static constexpr double designWidth = 860;
    static constexpr double designHeight = 600;
    static constexpr double maxScale = 1.9;

    explicit SplashView(GameViewModel& vm, QWidget* parent = nullptr);
    ~SplashView() override;

    // ---- State (SplashView.cpp) ----

    // Characters of the credit line typed so far, and whether it is faded out for the title.
    int presents() const { return presents_; }
    bool presentsGone() const { return presentsGone_; }
    // The title has come in.
    bool titleIn() const { return titleIn_; }
    // Title letters, from the left, that show their real character.
    int resolved() const { return resolved_; }
    // The glyph each unresolved letter shows.
    const QString& noise() const { return noise_; }
    // The tail letters glow.
    bool tailGlow() const { return tailGlow_; }
    // Characters of the tagline typed so far.
    int tagline() const { return tagline_; }
    // The intro is over: everything shows in full and the menu is there.
    bool done() const { return done_; }
    // The main item breathes while the mark is elsewhere.
    bool pulse() const { return pulse_; }
    // The main item's breath, while the main item is shown.
    Pulse* mainPulse() const { return mainPulse_; }
    // The menu item the keyboard is on.
    const QString& sel() const { return sel_; }
    // The screen's scale factor.
    double k() const { return k_; }
    // The scale factor of a window of `size`: 1 at the design size or smaller, at most maxScale.
    static double scaleFor(const QSize& size);

    // The screen's look: always the colours of the first lit stage, text scaled by k.
    Theme theme() const;
    // The colour of resolved title letter `i`, and the glow of letter `i`.
    QColor color(int i, const Theme& theme) const;
    QColor glow(int i, const Theme& theme) const;

    // The parts on screen.
    TitleWord& word() const { return *word_; }
    QLabel& creditLine() const { return *credit_; }
    QLabel& taglineLine() const { return *taglineLabel_; }
    QLabel& keyHint() const { return *hint_; }
    // How far the menu, the bottom row and the key hint have faded in (0…1).
    double menuOpacity() const;
    // The button of a menu item, or of a language ("lang:pt-BR", "lang:en"); null when not shown.
    MenuButton* button(const QString& id) const;
    // The mark of a menu item; null when the item is not shown.
    MenuMark* mark(const QString& id) const;
    // The texts of the menu block's rows other than buttons (saved-game lines, the chapter list's
    // header, titles and tags), in order.
    QStringList menuTexts() const;

    // ---- Intro (Intro.cpp) ----

    // Plays the intro with the credit line's and the tagline's lengths: left out (final state at
    // once), calm (fades only) or animated. Started when the screen is shown; stops when it is
    // hidden or the intro is ended from outside.
    QCoro::Task<> playIntro(int presents, int tagline);
    // Ends the intro now: the final state fades in over a quarter of a second.
    void skip();

    // ---- Menu and keys (TitleMenu.cpp) ----

    // The menu's items in order: "main", "new", "ch:<id>:resume|fromStart|play", "lang",
    // "achievements", "settings", "quit".
    QStringList menuItems() const;
    // Does what the item names; before the intro is over, only ends it.
    void activate(const QString& id);
    // The language `step` places along the list, wrapping.
    void cycleLanguage(int step);
    // No intro at all: the instant text speed, or a screen reader running.
    bool instant() const;
    // The screen's key handler, on while it is shown.
    void installKeys();
    void removeKeys();
    bool keysInstalled() const { return bool(keyMonitor_); }
    // How "quit" ends the program (the application's quit by default).
    void setTerminate(std::function<void()> terminate);

signals:
    // The state changed (the view redraws itself; tests may listen).
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // ---- State and layout (SplashView.cpp) ----

    QString text(const std::string& key, const std::vector<std::string>& args = {}) const;
    // A saved game's clock, game minutes as "hh:mm"; the hours run on past a day.
    static std::string clockText(std::int64_t minutes);
    // `font` with `tracking` pixels after every character.
    static QFont tracked(QFont font, double tracking);
    void setPresents(int value, Transition transition = Transition::none());
    void setPresentsGone(bool value, Transition transition);
    void setTitleIn(bool value, Transition transition);
    void setResolved(int value);
    void setNoise(QString value);
    void setTailGlow(bool value, Transition transition);
    void setTagline(int value, Transition transition = Transition::none());
    void setSel(const QString& value);
    // The intro's end: done (easing in over `transition`), then the pulse unless effects are off.
    void finish(Transition transition);
    // Points every eased value at what the state asks for.
    void refreshFades(Transition transition);
    void refreshTitle();
    void refreshTexts();
    void refreshMarks();
    // Moves the screen reader's focus to the marked row when it moved.
    void followWithReader();
    // Fonts, colours, sizes and spacings from the theme and k.
    void restyle();
    // The menu block and the bottom row from the model and the settings.
    void rebuildMenu();
    void clearRows(QLayout* layout);
    MenuButton* addButton(QLayout* layout, const QString& id, const QString& label);
    // Makes `button` the row of menu item `id`: it activates the item and carries its mark.
    void enlist(const QString& id, MenuButton* button);
    QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
    // The dot between two choices of one row, for the eye alone.
    QLabel* dot(const QFont& font, const QColor& colour, QWidget* parent);

    // ---- Intro (Intro.cpp) ----

    QCoro::Task<> animatedIntro(int presents, int tagline, int run);
    QCoro::Task<> calmIntro(int presents, int tagline, int run);
    // True while the intro of `run` should go on; a screen reader that has come on finishes it.
    bool goOn(int run);
    // Sleeps `ms` on the model's clock; true while the intro should go on.
    QCoro::Task<bool> wait(int ms, int run);
    // Refreshes the glyphs every 45 ms while the intro of `run` goes on.
    QCoro::Task<> scramble(int run);
    bool live(int run) const { return run == introRun_; }
    void startIntro();

    // ---- Menu and keys (TitleMenu.cpp) ----

    bool handleKey(const QKeyEvent& key);
    void move(const QStringList& items, int index, int step);
    // Runs a chapter entry, eased unless effects are off.
    void entering(const std::function<void()>& action);
    std::vector<ChapterInfo> unlocked() const;

    // ---- Chapter list and language switch (ChapterList.cpp) ----

    QWidget* chapterList(const Theme& theme, QWidget* parent);
    MenuButton* chapterButton(const QString& label, bool primary, const QString& id, const QString& a11y,
                              const Theme& theme, QWidget* parent);
    QWidget* languageSwitch(const Theme& theme, QWidget* parent);

    GameViewModel& vm_;
    AppSettings& settings_;

    int presents_ = 0;
    bool presentsGone_ = false;
    bool titleIn_ = false;
    int resolved_ = 0;
    QString noise_;
    bool tailGlow_ = false;
    int tagline_ = 0;
    bool done_ = false;
    bool pulse_ = false;
    QString sel_ = "main";
    KeyRouter::Handle keyMonitor_;
    double k_ = 1.0;
    // Fonts and spacings set for the scale `k_`.
    bool styled_ = false;

    // The intro that may run: a new run, or the screen going, stops the old one.
    int introRun_ = 0;
    std::function<void()> terminate_;

    // Eased looks: the credit line's opacity and its and the tagline's fade-in when shown at
    // once, the title's arrival, the tail's glow and the menu's fade-in.
    Fade* creditFade_ = nullptr;
    Fade* creditReveal_ = nullptr;
    Fade* taglineReveal_ = nullptr;
    Fade* titleFade_ = nullptr;
    Fade* tailFade_ = nullptr;
    Fade* menuFade_ = nullptr;

    QVBoxLayout* column_ = nullptr;
    QLabel* credit_ = nullptr;
    TitleWord* word_ = nullptr;
    QLabel* taglineLabel_ = nullptr;
    QWidget* menu_ = nullptr;
    QVBoxLayout* menuRows_ = nullptr;
    QWidget* bottom_ = nullptr;
    QHBoxLayout* bottomRow_ = nullptr;
    QLabel* hint_ = nullptr;
    QGraphicsOpacityEffect* creditFx_ = nullptr;
    QGraphicsOpacityEffect* taglineFx_ = nullptr;
    QGraphicsOpacityEffect* menuFx_ = nullptr;
    QGraphicsOpacityEffect* bottomFx_ = nullptr;
    QGraphicsOpacityEffect* hintFx_ = nullptr;
    // The gaps between the column's parts, sized by k.
    std::vector<QSpacerItem*> gaps_;
    QHash<QString, MenuButton*> buttons_;
    // The breath of the main item.
    QPointer<Pulse> mainPulse_;
    QHash<QString, MenuMark*> marks_;
    // The row the screen reader was last told has the focus.
    QPointer<MenuButton> readerFocus_;
    int followTries_ = 0;
    QStringList menuTexts_;
    // The rows no longer match the model and settings.
    bool menuStale_ = true;
};

}  // namespace halvane
