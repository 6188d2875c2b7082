#pragma once
// The screen of a chapter in play. Through the prologue's questions it is one terminal panel in
// the middle; then the board: the terminal on the left and a column on the right with the remote
// desktop or the network map, the status and the feed. As the story fades the map, the status
// and the feed away, their panels leave the column, and with all three gone (and no desktop) the
// terminal takes the whole width.

#include "model/Transition.h"
#include "settings/Theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QVariantAnimation;

namespace halvane {

class Afterimage;
class GameViewModel;
class PanelFrame;
struct PanelAccessory;
class TerminalView;

class GameView final : public QWidget {
    Q_OBJECT

public:
    // The places a panel can take: the prologue's terminal, or one of the board's.
    enum class Slot { prologue, terminal, desktop, map, status, feed };

    static constexpr int prologueMaxWidth = 820;
    static constexpr int padding = 16;
    static constexpr int spacing = 16;
    static constexpr int columnWidth = 380;
    static constexpr int desktopColumnWidth = 470;
    static constexpr int desktopMinHeight = 300;
    // The map's least height at text scale 1; it grows with larger text, so that its labels
    // keep room between the nodes.
    static constexpr int mapMinHeight = 170;
    static constexpr int feedMinHeight = 130;
    static constexpr int feedMaxHeight = 200;
    static constexpr double stageSeconds = 1.5;
    static constexpr double fadeSeconds = 2.0;
    static constexpr const char* mapTrailing = "VOSTRAL CORP // LAB-7";

    GameView(GameViewModel& vm, const Theme& theme, QWidget* parent = nullptr);
    ~GameView() override;

    // The look of the story's current stage; a new stage cross-fades the board when effects are on.
    void setTheme(const Theme& theme);
    const Theme& theme() const { return theme_; }

    // Re-reads the model: the layout, which panels the column holds, and the panels' texts.
    void refresh();

    // How much the side column widens with the text: the text scale held within 1.0 to 1.2.
    static double factor(double textScale);
    // The least height the map panel keeps at `textScale`.
    static int mapLeast(double textScale);

    // Readies, while another screen is up, the faces a game screen of `look` writes in and the
    // characters it writes most, so that its first frame finds them made.
    static void prepareFonts(const Theme& look);

    // The panel in `slot`, or null when the slot is empty.
    PanelFrame* panel(Slot slot) const;
    // The terminal the player types into now.
    TerminalView* terminal() const;
    bool showsBoard() const { return board_; }
    // Where the side column stands; empty when there is none.
    QRect columnRect() const { return column_; }
    // The rectangle each present panel is moving to (or stands at), by slot.
    std::map<Slot, QRect> targets() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the model asks the screen to show.
    struct Plan {
        bool board = true;
        bool desktop = false;
        bool map = false;
        bool status = false;
        bool feed = false;
        bool spacer = false;
        bool column() const { return desktop || map || status || feed || spacer; }
    };

    // One panel on screen, moving from one rectangle and opacity to another. A panel that leaves
    // is gone at once; a picture of it fades where it stood.
    struct Item {
        Slot slot = Slot::terminal;
        QPointer<PanelFrame> frame;
        QRect from, to;
        double fromOpacity = 1, toOpacity = 1;
    };

    Plan plan() const;
    // Where every panel of `plan` goes in a screen of `size`; also sets where the column stands.
    std::map<Slot, QRect> place(const Plan& plan, QSize size);
    // Moves the panels to the places of the current plan, over `transition`.
    void arrange(Transition transition);
    void step(double progress);
    void settle();
    PanelFrame* build(Slot slot);
    // The panels' titles and trailing texts from the model.
    void relabel();
    // The terminal's settings button.
    PanelAccessory gear();
    // Lays a picture of the screen as it was over it and fades it out.
    void crossFade(double seconds);
    // The picture of the whole screen fading now, if any.
    Afterimage* screenFade() const;
    Item* item(Slot slot);
    const Item* item(Slot slot) const;

    GameViewModel& vm_;
    Theme theme_;
    bool board_ = true;
    std::set<std::string> faded_;
    bool hadDesktop_ = false;
    std::vector<Item> items_;
    // The hosted views that take the theme from the screen.
    std::vector<std::pair<QPointer<QWidget>, std::function<void(const Theme&)>>> themed_;
    QPointer<QWidget> afterimage_;
    // The screen has been drawn: only a look the player saw fades into the next.
    bool drawn_ = false;
    QRect column_;
    QVariantAnimation* motion_ = nullptr;
};

}  // namespace halvane
