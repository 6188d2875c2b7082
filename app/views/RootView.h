#pragma once
// The whole content of the game's window, back to front: the backdrop, the screen of the moment
// (the first-run settings, the title screen or the game), the open panels (settings, skills or
// achievements, a question), the blackout and the CRT glass. While a panel is open the screen
// beneath takes no clicks and is hidden from screen readers. It also passes a change of language
// to the game and a change of the sound settings to the audio.

#include "settings/Theme.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

namespace halvane {

class AppSettings;
class GameView;
class GameViewModel;
class ModalLayer;

class RootView final : public QWidget {
    Q_OBJECT

public:
    enum class Screen { firstRun, title, game };
    enum class Layer { settings, sheet, confirm };

    // How long a panel takes to come in or go with effects on, when the change brings no timing.
    static constexpr double panelSeconds = 0.25;
    // VORAVEVI's attention above which an awake VORAVEVI puts the window in danger.
    static constexpr std::int64_t dangerAttention = 55;

    // How the window opens: with its first screen at once, or with the backdrop alone in its first
    // frame and the screen built once that frame is out. The title's intro shows nothing but the
    // backdrop for its first moments, so the player sees the same either way; the program opens
    // backdrop first then, so its window is up sooner (AppWindow::openingFor).
    enum class Opening { whole, backdropFirst };

    RootView(AppSettings& settings, GameViewModel& vm, QWidget* parent = nullptr, Opening opening = Opening::whole);
    ~RootView() override;

    // Builds the screen a backdrop-first opening held back; nothing otherwise.
    void openScreen();

    // The first-run form's size factor for a window of `size`: the smaller of width / 900 and
    // height / 620, held within 1.0 to 1.6.
    static double firstRunScale(QSizeF size);

    Screen screen() const { return screen_; }
    // The widget of the screen shown.
    QWidget* screenWidget() const { return screenWidget_; }
    GameView* gameView() const;
    // The open layer, or null when it is closed or on its way out.
    ModalLayer* layer(Layer layer) const;
    // The look of the frame: the story's stage while a chapter is on screen, else the first stage.
    const Theme& theme() const { return theme_; }
    // An awake VORAVEVI watching closely.
    bool danger() const { return danger_; }
    bool lightScheme() const { return theme_.light; }
    // The blackout's opacity now, 0 when it is off.
    double blackoutOpacity() const;
    bool crtShown() const;
    // The screen takes clicks and shows to screen readers: no panel is open.
    bool screenReachable() const;

signals:
    // The look changed: a new stage, or a setting the look reads.
    void themeChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Blackout;
    class ScreenHost;

    Screen route() const;
    // Puts the screen the settings and the model ask for on display.
    void reroute();
    // Recomputes the theme and the danger and hands them to every layer.
    void restyle();
    // Opens, replaces or closes the three panel layers to match the model.
    void syncLayers();
    void syncBlackout();
    void syncCrt();
    // While the title is up, draws the glass and the backdrop for the look of its continue once
    // it is ready.
    void drawGlassAhead();
    void syncReach();
    // Back-to-front order of the layers.
    void restack();
    double panelTransition() const;
    void openLayer(QPointer<ModalLayer>& slot, QWidget* panel, std::function<void(const Theme&)> setTheme,
                   std::function<void()> dismiss);
    void closeLayer(QPointer<ModalLayer>& layer);

    AppSettings& settings_;
    GameViewModel& vm_;
    Theme theme_;
    bool danger_ = false;
    bool styled_ = false;

    QWidget* background_ = nullptr;
    std::function<void(const Theme&, bool)> restyleBackground_;
    ScreenHost* screenHost_ = nullptr;
    Screen screen_ = Screen::title;
    bool routed_ = false;
    // No screen yet: the window's first frame shows the backdrop alone.
    bool held_ = false;
    QPointer<QWidget> screenWidget_;
    std::function<void(double)> firstRunScale_;
    std::function<void(const Theme&)> restyleScreen_;

    QPointer<ModalLayer> settingsLayer_;
    QPointer<ModalLayer> sheetLayer_;
    bool sheetShowsSkills_ = false;
    QPointer<ModalLayer> confirmLayer_;
    QUuid confirmId_;
    std::vector<std::pair<QPointer<ModalLayer>, std::function<void(const Theme&)>>> layerThemes_;

    // Holds the keys while a panel is open, out of the reader's way: the panels take them
    // through the key router.
    QWidget* keyHolder_ = nullptr;
    Blackout* blackout_ = nullptr;
    QWidget* crt_ = nullptr;
    std::function<void(const Theme&)> restyleCrt_;
    // The glass drawn ahead, hidden, for the stage of the title's continue: it takes the place
    // of the one shown when that stage comes on, so continuing doesn't wait for the glass.
    QPointer<QWidget> glassAhead_;
    std::function<void(const Theme&)> restyleGlassAhead_;
    std::int64_t glassAheadStage_ = -1;
};

}  // namespace halvane
