#pragma once
// The owner's computer as RAVI sees it, live: a thin bar of how close the owner is to noticing
// RAVI, and below it the screen. No signal while RAVI is elsewhere, static at vision 0, then the
// open windows, sharper at every level of vision, with a badge when the owner has stepped away.
// The engine decides what is visible; the panel only draws its snapshot and types a command for
// every click on a window or an element.
//
// The panel follows the game itself: after every change it reads the game's desktop snapshot
// (keeping the last one while the game has none) and its look from the stage and the settings.
// With effects on, changes ease in over 0.35 s: windows slide and resize, things fade in and out.

#include "engine/Views.h"
#include "settings/Theme.h"

#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace halvane {

class DesktopWindow;
class GameViewModel;
class StaticNoise;

class DesktopPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int transitionMs = 350;
    static constexpr double pictureCornerRadius = 6;

    explicit DesktopPanel(GameViewModel& vm, QWidget* parent = nullptr);
    ~DesktopPanel() override;

    // Shows a snapshot of the owner's desktop.
    void setDesk(const DesktopView& desk);
    const DesktopView& desk() const { return desk_; }
    const Theme& theme() const { return theme_; }

    // What the picture shows.
    enum class Showing { notHere, noise, screen };
    Showing showing() const;
    // The windows on screen, back to front (only those of the snapshot, not the ones fading out).
    std::vector<DesktopWindow*> windows() const;
    DesktopWindow* window(const std::string& id) const;
    // The badge that tells the owner is away is on screen.
    bool awayShown() const;
    // The widgets of the picture, for looking at.
    QWidget* perceptionBar() const;
    QWidget* picture() const;
    StaticNoise* noise() const;
    // The perception bar's filled width, in pixels.
    double perceptionFill() const;
    // A change is easing in.
    bool moving() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Bar;
    class Caption;
    class AwayBadge;
    class Picture;
    struct Piece;

    // Re-reads the look and the snapshot from the game and the settings.
    void refresh();
    // Texts, colours and fonts of every part, in place.
    void restyle();
    // Puts every piece where the snapshot wants it, easing when effects allow.
    void arrange(bool animate);
    void step(double progress);
    void finish();
    void placeFrame();
    void pictureResized();
    QRectF windowRect(const WindowView& window) const;

    GameViewModel& vm_;
    Theme theme_;
    DesktopView desk_;
    Bar* bar_ = nullptr;
    Picture* picture_ = nullptr;
    Caption* notHere_ = nullptr;
    QWidget* staticLayer_ = nullptr;
    StaticNoise* noise_ = nullptr;
    Caption* staticCaption_ = nullptr;
    QWidget* screen_ = nullptr;
    AwayBadge* badge_ = nullptr;
    // Window widgets by window id, including those fading out.
    std::vector<DesktopWindow*> windowWidgets_;
    std::vector<Piece> pieces_;
    double fillFrom_ = 0;
    double fillTo_ = 0;
    QVariantAnimation* transition_ = nullptr;
    bool arranging_ = false;
};

}  // namespace halvane
