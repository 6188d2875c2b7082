// The skills list on a real window over the game's own chapter: one row per skill in the engine's
// order with dividers only between rows, locked skills read out by their locked text alone, the
// list follows the game as commands change it, the pips' looks follow the stage and high
// contrast, and the arrows do nothing while Return, Escape and Enter close.

#include "support/Looks.h"
#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "panels/SkillsView.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "settings/PanelFrame.h"

#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// The list on a shown window, the first chapter entered.
struct Bench {
    // The chapter is entered and settled before the view is built, so the view has a running game
    // to read its skills from. The window takes the view's size and must be exposed before a test
    // sends keys or takes a picture.
    explicit Bench(std::int64_t stage = 0, bool hc = false) : rig(HALVANE_CONTENT_DIR)
    {
        GameViewModel& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        Theme theme(stage, *rig.settings);
        // High contrast is set on this theme object and not in the rig's settings, so a test can
        // pair it with whatever stage it likes.
        theme.hc = hc;
        view = new SkillsView(model, theme, [this] { ++closes; }, &window);
        window.resize(view->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Members are destroyed in reverse order: the window goes first and deletes the view, its
    // child, while the rig holding the model still exists. Keep the rig declared above the window.
    ViewModelRig rig;
    QWidget window;
    SkillsView* view = nullptr;
    int closes = 0;
};

}  // namespace

class SkillsViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void rowsFollowTheGame()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        SkillsView& view = *bench.view;
        QCOMPARE(view.frame().title(), QString("RAVI://SKILLS"));
        QCOMPARE(view.frame().trailing(), std::nullopt);
        QCOMPARE(view.skills(), model.game().skills());
        const auto rows = view.rowWidgets();
        QCOMPARE(rows.size(), std::size_t(5));
        QCOMPARE(view.dividerCount(), 4);

        const auto& skills = view.skills();
        const auto hidden = std::find_if(skills.begin(), skills.end(), [](const SkillView& s) { return s.id == "hidden"; });
        const auto hearing = std::find_if(skills.begin(), skills.end(), [](const SkillView& s) { return s.id == "hearing"; });
        QVERIFY(!hidden->locked && hearing->locked);
        // The iterator's distance from the start serves as the row index, which works because the
        // row widgets keep the order of skills().
        QCOMPARE(rows[std::size_t(hidden - skills.begin())]->accessibleName(),
                 QString("Hidden sight, level 0 of 1, Sees hidden files (ls -a)."));
        QCOMPARE(rows[std::size_t(hearing - skills.begin())]->accessibleName(), QString("Locked skill"));

        // A command that changes a level redraws the list.
        model.game().seesHidden = true;
        // Inherited levels are stored as text. These direct writes bypass the view, so they must
        // come before the submitted command that makes it look at the game again.
        model.game().inherited["skill.hearing"] = "1";
        model.submit("help");
        bench.rig.settle();
        QCOMPARE(view.skills(), model.game().skills());
        // The rows are fetched again because the redraw may have replaced the widgets in the
        // earlier list. Hearing, locked before, now reads out its name, level and description.
        QCOMPARE(view.rowWidgets()[0]->accessibleName(), QString("Hidden sight, level 1 of 1, Sees hidden files (ls -a)."));
        QCOMPARE(view.rowWidgets()[3]->accessibleName(), QString("Hearing, level 1 of 1, Hears conversations not meant for you."));
        QCOMPARE(view.dividerCount(), 4);
    }

    void pipLooks()
    {
        const Theme first = themed(0, false);
        const Theme later = themed(1, false);
        const Theme contrast = themed(0, true);
        // The second colour is the first one thinned to 0.12, or to 0.3 under high contrast, where
        // the optional third colour is also set.
        QCOMPARE(SkillsView::pipLook(first), (SkillsView::PipLook{first.mono(), withOpacity(first.mono(), 0.12), std::nullopt}));
        QCOMPARE(SkillsView::pipLook(later), (SkillsView::PipLook{later.p().fg, withOpacity(later.p().fg, 0.12), std::nullopt}));
        QCOMPARE(SkillsView::pipLook(contrast),
                 (SkillsView::PipLook{contrast.p().fg, withOpacity(contrast.p().fg, 0.3), contrast.p().fg}));
    }

    void arrowsDoNothingAndTheCloseKeysClose()
    {
        Bench bench;
        // A copy, so the comparison after the key presses is against the old list and not the
        // view's own.
        const auto before = bench.view->skills();
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_J}) QTest::keyClick(&bench.window, key);
        QCOMPARE(bench.closes, 0);
        QCOMPARE(bench.view->skills(), before);
        // The callback counts and leaves the view in place, so one bench can take all three keys
        // and reach 3.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) QTest::keyClick(&bench.window, key);
        QCOMPARE(bench.closes, 3);
    }

    void pictures()
    {
        const std::tuple<const char*, std::int64_t, bool> looks[] = {
            {"skills-stage0.png", 0, false}, {"skills-stage2.png", 2, false}, {"skills-contrast.png", 1, true}};
        for (const auto& [file, stage, hc] : looks) {
            // A fresh bench for each look keeps levels set for one picture out of the next.
            Bench bench(stage, hc);
            GameViewModel& model = bench.rig.model();
            model.game().seesHidden = true;
            model.game().inherited["skill.echoes"] = "4";
            model.game().inherited["skill.mimic"] = "1";
            model.submit("help");
            bench.rig.settle();
            QCoreApplication::processEvents();
            QVERIFY(keepPicture(pictureOf(*bench.view), file));
        }
    }
};

QTEST_MAIN(SkillsViewTest)
#include "SkillsViewTest.moc"
