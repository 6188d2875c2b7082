// The status panel read from a real game: the clock, attention, consciousness, memory space,
// hunt, hints, skills and objective rows show what the chapter holds, in the monochrome look at
// the first stage, blend their keyed changes only with effects on, and open the skills panel.

#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "platform/GameFont.h"
#include "settings/PanelFrame.h"
#include "views/Background.h"
#include "views/StatusRows.h"
#include "views/StatusView.h"

#include <QLabel>
#include <QMainWindow>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// A status panel on a shown window over the first chapter of the game's own content.
struct Board {
    // The order matters: effects are set and the chapter is entered and settled before the view is
    // built, so the view's first reading already finds a game. The window then owns the view.
    explicit Board(bool effects = false) : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setReduceEffects(!effects);
        GameViewModel& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        view = new StatusView(model);
        window.setCentralWidget(view);
        window.resize(380, 560);
        window.show();
    }

    // Tests write straight into the game's fields through this reference. The view isn't told of
    // such a write until changed() is called.
    Game& game() { return rig.model().game(); }
    // The game changed under the view, as playback tells it.
    void changed() { emit rig.model().versionChanged(); }
    // Expected texts come from the same string table as the panel's, so the tests don't depend on
    // the wording or the language.
    QString t(const std::string& key, const std::vector<std::string>& args = {})
    {
        return QString::fromStdString(rig.settings->strings().t(key, args));
    }
    // Picks the items of one kind in row order. They are copies, so call it again after a change
    // to see the new state.
    std::vector<StatusItem> marks(const StatusLine& row, StatusItem::Kind kind)
    {
        std::vector<StatusItem> out;
        for (const StatusItem& item : row.values())
            if (item.kind == kind) out.push_back(item);
        return out;
    }

    // Members are destroyed in reverse order, so the window and the view it owns go before the rig
    // whose model the view reads. Keep the rig declared first.
    ViewModelRig rig;
    QMainWindow window;
    StatusView* view = nullptr;
};

// One id fills the first two fields, which is enough for tests that only count memories.
Memory memory(const std::string& id)
{
    return Memory{id, id, "home", {}};
}

EchoData echo(const std::string& id, const std::string& title, std::int64_t size)
{
    EchoData data;
    data.id = id;
    data.title = title;
    data.size = size;
    return data;
}

HuntStep step(std::int64_t at, const std::string& status)
{
    HuntStep data;
    data.at = at;
    data.status = status;
    return data;
}

}  // namespace

class StatusViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the other tests, so row heights and the picture are measured with the
        // game's own fonts.
        GameFont::registerFonts(HALVANE_FONT_DIR);
    }

    void clockAttentionAndObjectiveFollowTheGame()
    {
        Board board;
        Game& game = board.game();
        const QString clock = QString::fromStdString(game.clockText() + " · " + game.remainingText());
        QCOMPARE(board.view->clockRow().valueText(), clock);

        // An empty objective is shown as a placeholder of three dashes, not as a blank.
        game.objective = "";
        game.sentinelAwake = true;
        game.attention = 0;
        board.changed();
        QCOMPARE(board.view->objectiveLabel().text(), board.t("ui.status.objective", {"---"}));
        AttentionMeter& meter = board.view->attentionMeter();
        QCOMPARE(meter.value().text, QString("0%"));
        QCOMPARE(meter.value().color, board.view->theme().p().alert);
        QCOMPARE(meter.fillWidth(200), 0.0);
        QCOMPARE(meter.accessibleDescription(), QString("0%"));

        // Asleep, the bar keeps the attention it has; only the caption changes.
        game.objective = "find the relay";
        game.sentinelAwake = false;
        game.attention = 40;
        board.changed();
        QCOMPARE(board.view->objectiveLabel().text(), board.t("ui.status.objective", {"find the relay"}));
        QCOMPARE(meter.value().text, board.t("ui.status.asleep"));
        // 40 percent of a width of 200 is 80. The board has effects off, so the bar is at its
        // final width at once.
        QCOMPARE(meter.fillWidth(200), 80.0);
        QCOMPARE(meter.accessibleDescription(), board.t("ui.status.asleep"));
    }

    void hintsShowBulbsOrInfinity()
    {
        // A limit of nullopt means unlimited hints, which is not the same as a limit of 0. The
        // bulbs are symbol names in row order, and left is the number the spoken description must
        // give.
        struct Case {
            std::optional<std::int64_t> limit;
            std::int64_t used;
            std::vector<QString> bulbs;
            std::int64_t left;
        };
        const QString lit = "lightbulb.fill", out = "lightbulb.slash";
        // With a limit of 3 and 2 used, 1 is left: one lit bulb, then two struck out. A limit of 0
        // gives no bulbs and no infinity sign.
        const std::vector<Case> cases = {
            {std::nullopt, 0, {}, 0},
            {3, 2, {lit, out, out}, 1},
            {3, 0, {lit, lit, lit}, 3},
            // More taken than the budget (a beat's bonus can't make up for it): all out, none below 0.
            {3, 5, {out, out, out}, 0},
            {0, 0, {}, 0},
        };
        Board board;
        Game& game = board.game();
        StatusLine& row = board.view->hintsRow();
        QCOMPARE(row.accessibleName(), board.t("ui.status.hints"));
        // One board serves all the cases, so each also checks that the row drops what the case
        // before it showed.
        for (const Case& c : cases) {
            game.hintLimit = c.limit;
            game.hintsUsed = c.used;
            board.changed();
            const auto bulbs = board.marks(row, StatusItem::Kind::symbol);
            std::vector<QString> names;
            for (const StatusItem& bulb : bulbs) names.push_back(bulb.text);
            QCOMPARE(names, c.bulbs);
            if (!c.limit) {
                QCOMPARE(row.valueText(), QString("∞"));
                QCOMPARE(row.accessibleDescription(), board.t("ui.a11y.hintsFree"));
                continue;
            }
            // Bulbs are symbols and don't count as text, so a limited row has an empty value text
            // and depends on its description to be read aloud.
            QCOMPARE(row.valueText(), QString());
            // The number left picks the plural form and is also passed as an argument, beside the
            // limit.
            const std::string expected = board.rig.settings->strings().tn(
                "ui.a11y.hintsLeft", c.left, {std::to_string(c.left), std::to_string(*c.limit)});
            QCOMPARE(row.accessibleDescription(), QString::fromStdString(expected));
            // Only the bulbs still left are fully opaque. With 1 left of 3, index 0 is opaque and
            // 1 and 2 are fainter.
            for (std::size_t i = 0; i < bulbs.size(); ++i)
                QCOMPARE(bulbs[i].color.alphaF() == 1.0f, std::int64_t(i) < c.left);
        }
    }

    void spaceRowShowsCellsAndEchoes()
    {
        Board board;
        Game& game = board.game();
        StatusLine& row = board.view->spaceRow();
        // The chapter sets no memory limit of its own, and without one the row is hidden. The
        // limits below are put in by the test.
        QVERIFY(!game.story.memoryLimit);
        QVERIFY(row.isHidden());

        // A limit of 0: no cells, a count of 0/0, no echoes.
        game.story.memoryLimit = 0;
        board.changed();
        QVERIFY(!row.isHidden());
        QVERIFY(board.marks(row, StatusItem::Kind::cell).empty());
        QCOMPARE(row.valueText(), QString("0/0"));
        QCOMPARE(row.accessibleName(), board.t("ui.a11y.space", {"0", "0"}));

        // One memory and one carried echo in a space of three.
        game.story.memoryLimit = 3;
        // The story defines the echoes and their sizes, while the game holds the ids carried.
        // Lighthouse takes one cell and Tide none, so with one memory the use is 1 + 1 + 0 = 2 of
        // 3, yet both titles are listed.
        game.story.echoes = std::vector<EchoData>{echo("e1", "Lighthouse", 1), echo("e2", "Tide", 0)};
        game.echoes = {"e1", "e2"};
        game.memories.push_back(memory("m1"));
        board.changed();
        const auto cells = board.marks(row, StatusItem::Kind::cell);
        QCOMPARE(cells.size(), std::size_t(3));
        QCOMPARE(cells[0].color.alphaF(), 1.0f);
        QCOMPARE(cells[1].color.alphaF(), 1.0f);
        // Used cells are opaque and the free one is only a faint fill.
        QVERIFY(cells[2].color.alphaF() < 0.2f);
        QCOMPARE(cells[0].stroke.alpha(), 0);
        QCOMPARE(row.valueText(), QString("2/3 ◈ Lighthouse Tide"));
        QCOMPARE(row.accessibleName(),
                 board.t("ui.a11y.space", {"2", "3"}) + ", " + board.t("ui.a11y.echoes", {"Lighthouse, Tide"}));

        // High contrast outlines every cell.
        board.rig.settings->setHighContrast(true);
        // No changed() is needed here, as the view follows the settings by itself. The cell
        // checked is the free one, whose faint fill would otherwise be hard to see.
        QCOMPARE(board.marks(row, StatusItem::Kind::cell)[2].stroke, board.view->theme().p().fg);
    }

    void huntRowSaysWhereTheHunterIs()
    {
        Board board;
        Game& game = board.game();
        HuntRow& row = board.view->huntRow();
        QVERIFY(row.isHidden());

        HuntData hunter;
        hunter.who = "Warden";
        hunter.idle = "asleep at the desk";
        hunter.foresee = "rota";
        // The only step lies ahead of the game's clock, so for now the row shows the idle text.
        hunter.steps = {step(600, "in the lab")};
        game.story.hunt = hunter;
        board.changed();
        QVERIFY(!row.isHidden());
        QCOMPARE(row.now().text, QString("asleep at the desk"));
        // The next step stays hidden because "rota", the knowledge named in foresee, isn't
        // retained yet.
        QVERIFY(!row.next());
        QCOMPARE(row.accessibleName(), board.t("ui.a11y.hunt", {"Warden", "asleep at the desk"}));
        // The one-line height is the baseline for the check below that a second line makes the row
        // taller.
        const int oneLine = row.heightForWidth(340);

        // Knowing the rota foresees the next step, on a second line.
        game.retained.insert("rota");
        board.changed();
        QVERIFY(row.next());
        // Read only after "rota" is retained; before that there is no next step to dereference.
        const QString next = QString::fromStdString(*game.hunt()->next);
        QCOMPARE(row.next()->text, next);
        QCOMPARE(row.accessibleName(), board.t("ui.a11y.hunt", {"Warden", "asleep at the desk"}) + ", " + next);
        QVERIFY(row.heightForWidth(340) > oneLine);
        // The hunter's name is spoken in the accessible name but left out of the visible text.
        QVERIFY(!row.now().text.contains("Warden"));
    }

    void consciousnessLightsADotPerStage()
    {
        Board board;
        Game& game = board.game();
        StatusLine& row = board.view->consciousnessRow();
        // A dot counts as lit when its colour is fully opaque, so dots that are merely faint are
        // not counted.
        const auto litDots = [&] {
            int lit = 0;
            for (const StatusItem& dot : board.marks(row, StatusItem::Kind::dot)) lit += dot.color.alphaF() == 1.0f;
            return lit;
        };
        QCOMPARE(game.stage(), std::int64_t(0));
        QCOMPARE(litDots(), 1);
        // Six memories bring the game to stage 3. The lit dots are the stage plus one, so stage 0
        // lights 1 and stage 3 lights 4.
        for (int i = 0; i < 6; ++i) game.memories.push_back(memory("m" + std::to_string(i)));
        board.changed();
        QCOMPARE(game.stage(), std::int64_t(3));
        QCOMPARE(litDots(), 4);
        const std::string count = board.rig.settings->strings().tn("ui.status.memories", 6, {"6"});
        QCOMPARE(row.valueText(), QString::fromStdString(count));
        // The spoken text gives the stage number, 3, and not the number of lit dots, 4.
        QCOMPARE(row.accessibleName(), board.t("ui.a11y.consciousness", {"3"}) + ", " + QString::fromStdString(count));
        // Lit dots glow from stage 1 on, unless contrast is high.
        QVERIFY(board.marks(row, StatusItem::Kind::dot)[0].glow.alpha() > 0);
        board.rig.settings->setHighContrast(true);
        QCOMPARE(board.marks(row, StatusItem::Kind::dot)[0].glow.alpha(), 0);
    }

    void firstStageIsMonochromeSaveForTheAlarm()
    {
        // The mono flag is the expected result: true only at the first stage without high
        // contrast.
        struct Case {
            int memories;
            bool hc;
            bool mono;
        };
        // No memories is the monochrome case, high contrast alone turns it off, and one memory is
        // enough to leave the first stage. Each case gets a new board, so no memories carry over.
        for (const Case c : {Case{0, false, true}, Case{0, true, false}, Case{1, false, false}}) {
            Board board;
            board.rig.settings->setHighContrast(c.hc);
            Game& game = board.game();
            for (int i = 0; i < c.memories; ++i) game.memories.push_back(memory("m" + std::to_string(i)));
            game.sentinelAwake = true;
            game.attention = 70;
            board.changed();
            // Taken after the contrast and the memories have changed, so the expected colours come
            // from the theme now in force.
            const Theme& theme = board.view->theme();
            const Palette& p = theme.p();
            QCOMPARE(board.view->clockRow().values()[0].color, c.mono ? theme.mono() : p.voice);
            QCOMPARE(board.view->objectiveLabel().palette().color(QPalette::WindowText), c.mono ? theme.mono() : p.voice);
            QCOMPARE(board.marks(board.view->consciousnessRow(), StatusItem::Kind::dot)[0].color,
                     c.mono ? theme.mono() : p.fg);
            // The second item of the button is its dim part, so it is compared with the dim
            // colours, not the main ones.
            QCOMPARE(board.view->skillsButton().values()[1].color, c.mono ? theme.monoDim() : p.dim);
            // The alarm keeps its palette colours.
            AttentionMeter& meter = board.view->attentionMeter();
            QCOMPARE(meter.value().color, p.alert);
            QCOMPARE(meter.look().from, p.voice);
            QCOMPARE(meter.look().to, p.alert);
            // High contrast thickens the bar from 6 to 9.
            QCOMPARE(meter.look().height, c.hc ? 9.0 : 6.0);
            // The bar glows only from stage 1, without high contrast.
            QCOMPARE(meter.look().glow.alpha() > 0, !c.mono && !c.hc);
        }
    }

    void skillsButtonCountsOpenSkillsAndOpensThePanel()
    {
        Board board;
        GameViewModel& model = board.rig.model();
        // The button adds up levels and not skills: two open skills at levels 2 and 1 would show
        // 3. Locked skills add nothing.
        std::int64_t open = 0;
        for (const SkillView& skill : board.game().skills())
            if (!skill.locked) open += skill.level;
        SkillsButton& button = board.view->skillsButton();
        QCOMPARE(button.values()[0].text, QString("◆ %1").arg(open));
        QCOMPARE(button.accessibleName(), board.t("ui.menu.skills"));
        // Checked before the click, so that the click is what opens the panel.
        QVERIFY(!model.showingSkills());
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, button.height() / 2));
        QVERIFY(model.showingSkills());
    }

    void keyedChangesBlendOnlyWithEffects()
    {
        for (const bool effects : {true, false}) {
            Board board(effects);
            Game& game = board.game();
            game.story.memoryLimit = 4;
            // The first change sets up the starting state. The space row appears here, and its
            // appearance must not count as a blend.
            board.changed();
            AttentionMeter& meter = board.view->attentionMeter();
            StatusLine& space = board.view->spaceRow();
            QVERIFY(!meter.blending() && !space.blending());

            // Attention, a memory and the clock change together, so one update shows which rows
            // blend and which don't.
            game.attention = 50;
            game.memories.push_back(memory("m1"));
            game.clock += 7;
            board.changed();
            // Checked before the event loop runs again: a blend has to start within the update
            // itself, and with effects off none may start.
            QCOMPARE(meter.blending(), effects);
            QCOMPARE(space.blending(), effects);
            // The clock never blends, even with effects on; its new text is there at once.
            QVERIFY(!board.view->clockRow().blending());
            QCOMPARE(board.view->clockRow().valueText(),
                     QString::fromStdString(game.clockText() + " · " + game.remainingText()));
            // Both modes end at the same place, half of 100. With effects on this waits for the
            // blend to get there.
            QTRY_COMPARE(meter.fillWidth(100), 50.0);
            QTRY_VERIFY(!space.blending());
        }
    }

    void screenshotOfTheStatusPanel()
    {
        Board board(true);
        Game& game = board.game();
        // The state is chosen to fill the panel: two memories and one echo use 3 of 6 cells, the
        // hunt has its second line, and the alarm is awake.
        game.story.memoryLimit = 6;
        game.story.echoes = std::vector<EchoData>{echo("e1", "Lighthouse", 1)};
        game.echoes = {"e1"};
        game.memories.push_back(memory("m1"));
        game.memories.push_back(memory("m2"));
        HuntData hunter;
        hunter.who = "Warden";
        hunter.idle = "walking the east corridor";
        hunter.foresee = "rota";
        hunter.steps = {step(600, "in the lab")};
        game.story.hunt = hunter;
        game.retained.insert("rota");
        game.sentinelAwake = true;
        game.attention = 62;
        game.hintsUsed = 1;
        game.objective = "reach the relay and read the maintenance log";
        board.changed();
        // Waits for the bar to finish, or the picture would catch it at a width between the old
        // and the new.
        QTRY_VERIFY(!board.view->attentionMeter().blending());

        // On the board: the window's backdrop, the status panel in its frame.
        const Theme theme = board.view->theme();
        Background stage;
        stage.setTheme(theme);
        stage.resize(412, 460);
        auto* frame = new PanelFrame(board.view, &stage);
        frame->setTheme(theme);
        frame->setTitle(board.t("ui.panel.status"));
        // The frame is 380 wide with 16 on either side, which makes the backdrop's 412. If the
        // frame can't give a height for its width, 420 is used, and 16 + 420 still fits in 460.
        frame->setGeometry(16, 16, 380, frame->heightForWidth(380) > 0 ? frame->heightForWidth(380) : 420);
        stage.show();
        // Lets pending layout and paint events run before the grab.
        QCoreApplication::processEvents();
        QVERIFY(keepPicture(stage.grab(), "status.png"));
        // Even with these rows filled, the panel must stay below the frame's fallback height of
        // 420.
        QVERIFY(board.view->heightForWidth(380) < 420);
    }
};

QTEST_MAIN(StatusViewTest)
#include "StatusViewTest.moc"
