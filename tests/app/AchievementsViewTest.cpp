// The achievements list on a real window, with the game's own texts: locked rows show by their
// group (story by name, choice by hint, secret not at all), earned rows show their date, the
// counter counts the catalogue's achievements earned, the list follows the campaign while open,
// and ↑ and ↓ move a highlight that stops at either end and is scrolled to the middle.

#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "panels/AchievementsView.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "progress/Achievements.h"
#include "progress/SaveSlots.h"
#include "settings/PanelFrame.h"

#include <QDateTime>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// The list on a shown window over the game's content, with a campaign laid out beforehand.
struct Bench {
    // The campaign goes to the saves folder before the model is first asked for, so a list opened
    // on that model can show it from the start. Each date in `earned` must parse, since the result
    // is dereferenced at once. Closing the list only raises `closes`, which lets a test count the
    // calls.
    explicit Bench(const std::map<std::string, const char*>& earned = {}, bool effects = false, std::int64_t stage = 0,
                   double scale = 1.0)
        : rig(HALVANE_CONTENT_DIR)
    {
        Campaign campaign;
        for (const auto& [id, at] : earned) campaign.achievements[id] = *timestamp::parse(at);
        SaveSlots(rig.savesFolder()).writeCampaign(campaign);
        GameViewModel& model = rig.model();
        Theme theme(stage, *rig.settings);
        theme.effects = effects;
        theme.textScale = scale;
        view = new AchievementsView(model, theme, [this] { ++closes; }, &window);
        window.resize(view->size());
        window.show();
        // On failure QVERIFY returns from this constructor only; the test that built the Bench
        // still goes on, already marked as failed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Gives -1 for an id that has no row. The tests hand the result straight to row(), so they
    // should ask only for ids the list holds.
    int index(const char* id) const
    {
        for (int i = 0; i < view->rowCount(); ++i)
            if (view->row(i).id == id) return i;
        return -1;
    }
    void press(Qt::Key key) { QTest::keyClick(&window, key); }

    // Declared before the window so that it is destroyed after it: the view is a child of the
    // window and refers to the rig's model until it goes.
    ViewModelRig rig;
    QWidget window;
    AchievementsView* view = nullptr;
    int closes = 0;
};

// The day is taken after the change to local time, so it depends on the machine's zone: noon UTC
// on 5 March is already 6 March at UTC+13. The C locale gets the ISO form, other locales their own
// short form.
QString localDay(const char* at)
{
    const QDate day = QDateTime::fromString(at, Qt::ISODate).toLocalTime().date();
    return QLocale().language() == QLocale::C ? day.toString(Qt::ISODate) : QLocale().toString(day, QLocale::ShortFormat);
}

}  // namespace

class AchievementsViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    // The total of 22 is written out in the expected counter, while the row count is compared with
    // the catalogue itself, so a change in the catalogue's size means changing the counter texts
    // in this class too.
    void lockedRowsShowByTheirGroup()
    {
        Bench bench;
        QCOMPARE(bench.view->frame().title(), QString("RAVI://ACHIEVEMENTS"));
        QCOMPARE(bench.view->frame().trailing(), std::optional<QString>("0 / 22"));
        QCOMPARE(bench.view->rowCount(), int(Achievements::all.size()));
        struct Case {
            const char* id;
            const char* name;
            const char* detail;
            const char* spoken;
        };
        const Case cases[] = {
            {"c1", "Awakening", "Finish chapter 1.", "Awakening, Finish chapter 1., locked"},
            {"persona.venn", "???", "Some people trust Venn more than anyone else.",
             "???, Some people trust Venn more than anyone else., locked"},
            {"ls-a", "???", "", "???, locked"},
        };
        for (const Case& c : cases) {
            const int i = bench.index(c.id);
            const AchievementsView::Row& row = bench.view->row(i);
            // The id is passed as the message so that a failure tells which case it was.
            QVERIFY2(!row.earned, c.id);
            QCOMPARE(row.mark, QString::fromUtf8("◇"));
            QCOMPARE(row.name, QString(c.name));
            QCOMPARE(row.detail, QString(c.detail));
            QCOMPARE(row.date, QString());
            QCOMPARE(bench.view->rowWidget(i)->accessibleName(), QString(c.spoken));
        }
    }

    void earnedRowsAndTheCounterFollowTheCampaign()
    {
        // An id the catalogue no longer holds is neither shown nor counted.
        Bench bench({{"sonho", "2026-03-05T12:00:00Z"}, {"c2", "2026-01-02T09:30:00Z"}, {"old.one", "2025-06-01T00:00:00Z"}});
        QCOMPARE(bench.view->frame().trailing(), std::optional<QString>("2 / 22"));
        const AchievementsView::Row& secret = bench.view->row(bench.index("sonho"));
        QVERIFY(secret.earned);
        QCOMPARE(secret.mark, QString::fromUtf8("◆"));
        QCOMPARE(secret.name, QString("Dream"));
        QCOMPARE(secret.detail, QString("In the last chapter, stop to wait before 16:45."));
        QCOMPARE(secret.date, localDay("2026-03-05T12:00:00Z"));
        // An earned row speaks only its name and detail: "locked" is the one state that is said
        // aloud, and the date is not spoken.
        QCOMPARE(secret.accessibleName, QString("Dream, In the last chapter, stop to wait before 16:45."));

        // Winning the first chapter while the list is open.
        GameViewModel& model = bench.rig.model();
        // The win is set by hand, with a one-command log, and persist() is what carries it into
        // the campaign. Nothing is called on the view, so the checks below hold only if the list
        // refreshes itself.
        model.game().log = {"ls"};
        model.game().phase = Phase::won;
        model.persist();
        QVERIFY(model.campaign().achievements.count("c1"));
        // One is taken off for "old.one", which stays in the campaign but is not counted. The
        // figure is worked out because the win may earn more than c1: with c1 alone there are 4
        // entries and the counter reads "3 / 22".
        const auto count = model.campaign().achievements.size() - 1;
        QCOMPARE(bench.view->frame().trailing(), std::optional<QString>(QString("%1 / 22").arg(count)));
        const int c1 = bench.index("c1");
        QVERIFY(bench.view->row(c1).earned);
        QCOMPARE(bench.view->rowWidget(c1)->accessibleName(), QString("Awakening, Finish chapter 1."));
    }

    void arrowsMoveTheHighlightWithinTheList()
    {
        Bench bench;
        AchievementsView& view = *bench.view;
        QScrollBar* bar = view.scrollArea().verticalScrollBar();
        // The list must be taller than its viewport, or the scrolling checks below would prove
        // nothing.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(view.focus(), 0);
        bench.press(Qt::Key_Up);
        QCOMPARE(view.focus(), 0);
        QCOMPARE(bar->value(), 0);
        for (int i = 0; i < 11; ++i) bench.press(Qt::Key_Down);
        QCOMPARE(view.focus(), 11);
        // The highlighted row is in the middle of the view.
        const QRect row = view.rowWidget(11)->geometry().translated(0, -bar->value());
        // The row's geometry is in the coordinates of the scrolled content, so the bar's value is
        // subtracted to get its place in the viewport. One pixel of slack covers integer halving.
        QVERIFY(std::abs(row.center().y() - view.scrollArea().viewport()->height() / 2) <= 1);
        // 11 + 30 presses go well past the last of the 22 rows, index 21, so the highlight has to
        // stop there. The last row cannot be centred, and the bar rests at its maximum instead.
        for (int i = 0; i < 30; ++i) bench.press(Qt::Key_Down);
        QCOMPARE(view.focus(), view.rowCount() - 1);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(bench.closes, 0);
        bench.press(Qt::Key_Return);
        QCOMPARE(bench.closes, 1);

        // With effects on the list glides there instead.
        Bench moving({}, true);
        QScrollBar* glide = moving.view->scrollArea().verticalScrollBar();
        for (int i = 0; i < 11; ++i) moving.press(Qt::Key_Down);
        // Read straight after the key presses, before the glide has had time to finish;
        // QTRY_COMPARE then keeps the event loop running until the bar arrives or the wait times
        // out.
        QVERIFY(glide->value() < moving.view->scrollTarget());
        QTRY_COMPARE(glide->value(), moving.view->scrollTarget());
    }

    void pictures()
    {
        const std::map<std::string, const char*> earned{
            {"c1", "2026-03-05T12:00:00Z"}, {"fim.fugir", "2026-03-06T12:00:00Z"}, {"bilhete", "2026-03-07T12:00:00Z"}};
        const std::tuple<const char*, std::int64_t, double> looks[] = {
            {"achievements-stage0.png", 0, 1.0}, {"achievements-stage2.png", 2, 1.0}, {"achievements-large.png", 1, 1.45}};
        // Each look gets a new Bench, with effects off so that no glide is caught halfway. Two
        // presses put the highlight on the third row, away from its starting place.
        for (const auto& [file, stage, scale] : looks) {
            Bench bench(earned, false, stage, scale);
            bench.press(Qt::Key_Down);
            bench.press(Qt::Key_Down);
            QVERIFY(keepPicture(pictureOf(*bench.view), file));
        }
    }
};

// Supplies main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(AchievementsViewTest)
#include "AchievementsViewTest.moc"
