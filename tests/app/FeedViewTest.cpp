// The feed panel fed by real playback: messages become rows in order, rise in only with effects
// on, keep the newest in view, take their colours from the look of the stage and their font and
// spacing from the settings, and go when the chapter starts again.

#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "platform/GameFont.h"
#include "settings/PanelFrame.h"
#include "views/Background.h"
#include "views/FeedView.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// A feed panel on a shown window, on the first chapter with its opening played out.
struct Bench {
    // The opening is played out before the feed view is made, with text at instant speed so that
    // settling is quick. Effects are off unless asked for, so rows then stand in place at once.
    explicit Bench(bool effects = false) : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setReduceEffects(!effects);
        rig.settings->setTextSpeed(TextSpeed::instant);
        GameViewModel& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        feed = new FeedView(model);
        // The main window takes ownership of its central widget, so the view is not deleted by
        // hand.
        window.setCentralWidget(feed);
        window.resize(380, 180);
        window.show();
        // A failure here returns from the constructor alone; the test is marked as failed but goes
        // on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Messages sent by the game, arriving one after the other.
    void send(const std::vector<std::tuple<std::string, std::string, FeedStyle>>& messages)
    {
        std::vector<Event> events;
        double delay = 0.1;
        // The delay grows before it is used, giving 0.6, 1.1, 1.6 and so on. No two messages share
        // a time, so they arrive in the order of the list.
        for (const auto& [who, text, style] : messages) events.push_back(Event::feed(who, text, style, delay += 0.5));
        rig.model().run(events);
        rig.settle();
    }

    // Declared before the window so that it is destroyed after it: the feed view must not outlive
    // its model.
    ViewModelRig rig;
    QMainWindow window;
    FeedView* feed = nullptr;
};

bool atBottom(const FeedView& feed)
{
    const QScrollBar* bar = feed.scrollArea().verticalScrollBar();
    // An empty feed has both value and maximum at 0 and would count as being at the bottom, so
    // there must also be something to scroll.
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

}  // namespace

class FeedViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
    }

    void messagesBecomeRowsAndTheNewestStaysInView()
    {
        // Both settings must end in the same rows and the same scroll position; they differ only
        // in whether the last row is still rising when the messages have settled.
        for (const bool effects : {true, false}) {
            Bench bench(effects);
            GameViewModel& model = bench.rig.model();
            QVERIFY(bench.feed->rows().empty());
            QCOMPARE(bench.feed->scrollArea().verticalScrollBar()->value(), 0);

            std::vector<std::tuple<std::string, std::string, FeedStyle>> messages;
            // Twelve rows don't fit in a window 180 high, so there is a range to scroll and
            // atBottom can become true.
            for (int i = 0; i < 12; ++i)
                messages.emplace_back("lab", "message number " + std::to_string(i), FeedStyle::normal);
            bench.send(messages);
            const auto rows = bench.feed->rows();
            QCOMPARE(rows.size(), model.feed().size());
            QCOMPARE(rows.size(), std::size_t(12));
            // Rows are matched with the model's feed by position, which checks their order as well
            // as their content.
            for (std::size_t i = 0; i < rows.size(); ++i) QCOMPARE(rows[i]->item(), model.feed()[i]);
            const FeedItem& last = model.feed().back();
            QCOMPARE(rows.back()->accessibleName(), QString::fromStdString(last.time + " lab message number 11"));
            // Read before the event loop is given more time, while the rise is still under way.
            // Without effects the row has fully arrived at this point.
            QCOMPARE(rows.back()->entering(), effects);
            if (!effects) QCOMPARE(rows.back()->arrival(), 1.0);
            // The scrolling may need further turns of the event loop, so it is waited for and not
            // read at once.
            QTRY_VERIFY(atBottom(*bench.feed));
            QTRY_COMPARE(rows.back()->arrival(), 1.0);
        }
    }

    void rowsTakeTheColoursOfTheLook()
    {
        struct Case {
            int memories;
            bool hc;
        };
        // Each style is paired with a member of Palette instead of a colour, so the expected
        // colour can be looked up in whichever theme the case produces.
        const std::vector<std::pair<FeedStyle, QColor Palette::*>> senders = {
            {FeedStyle::normal, &Palette::info},
            {FeedStyle::venn, &Palette::alert},
            {FeedStyle::dm, &Palette::voice},
            {FeedStyle::sentinel, &Palette::sentinel},
        };
        // The three looks are single-coloured (no memories, normal contrast), high contrast
        // without memories, and coloured after the first memory. High contrast alone is enough to
        // leave the single colour.
        for (const Case c : {Case{0, false}, Case{0, true}, Case{1, false}}) {
            Bench bench;
            bench.rig.settings->setHighContrast(c.hc);
            for (int i = 0; i < c.memories; ++i)
                bench.rig.model().game().memories.push_back(Memory{"m", "m", "home", {}});
            // The memories were added straight to the game, which tells nobody, so the signal is
            // sent by hand to make the feed take up the new look before the messages arrive.
            emit bench.rig.model().versionChanged();
            // The order must match the senders table, since the loop below pairs row i with entry
            // i.
            bench.send({{"lab", "a", FeedStyle::normal}, {"venn", "b", FeedStyle::venn}, {"dm", "c", FeedStyle::dm},
                        {"voravevi", "d", FeedStyle::sentinel}});
            const Theme& theme = bench.feed->theme();
            const bool mono = c.memories == 0 && !c.hc;
            const QColor& base = mono ? theme.mono() : theme.p().fg;
            for (std::size_t i = 0; i < senders.size(); ++i) {
                const std::vector<QColor> colours = bench.feed->rows()[i]->colors();
                // Opacity depends on contrast alone: this part is drawn at 0.4, or 0.75 in high
                // contrast, and the part at index 2 at 0.85 or 1. The sender's colour between them
                // isn't faded.
                QCOMPARE(colours[0], withOpacity(base, c.hc ? 0.75 : 0.4));
                QCOMPARE(colours[1], mono ? theme.mono() : theme.p().*senders[i].second);
                QCOMPARE(colours[2], withOpacity(base, c.hc ? 1.0 : 0.85));
                QCOMPARE(FeedView::color(theme, senders[i].first), colours[1]);
            }
        }
    }

    void fontAndSpacingFollowTheSettings()
    {
        Bench bench;
        bench.send({{"lab", "one", FeedStyle::normal}, {"lab", "two", FeedStyle::normal}});
        bench.rig.settings->setTextScale(1.25);
        bench.rig.settings->setLineSpacing(4);
        QCoreApplication::processEvents();
        const auto rows = bench.feed->rows();
        Theme plain = bench.feed->theme();
        // The expected size is taken from a copy of the theme with its scale put back to 1, so it
        // is the size of monoFont(15) without the 1.25.
        plain.textScale = 1;
        QCOMPARE(rows[0]->font().pointSizeF(), plain.monoFont(15).pointSizeF());
        // The gap runs from the bottom of the first row to the top of the second, so the rows' own
        // height doesn't affect it. The layout may follow late, so it is waited for.
        QTRY_COMPARE(rows[1]->y() - rows[0]->y() - rows[0]->height(), 10);
        QCOMPARE(rows[0]->x(), 14);
    }

    void aNewStartEmptiesTheFeed()
    {
        Bench bench;
        bench.send({{"lab", "one", FeedStyle::normal}});
        QCOMPARE(bench.feed->rows().size(), std::size_t(1));
        // Entering the same chapter again is a new start, so the view has to drop its rows even
        // though the chapter's name hasn't changed.
        bench.rig.model().enter("chapter1", true, std::nullopt);
        bench.rig.settle();
        QVERIFY(bench.feed->rows().empty());
    }

    void screenshotOfTheFeed()
    {
        Bench bench(true);
        for (int i = 0; i < 4; ++i) bench.rig.model().game().memories.push_back(Memory{"m", "m", "home", {}});
        emit bench.rig.model().versionChanged();
        bench.send({{"lab-7", "badge reader offline on the east corridor", FeedStyle::normal},
                    {"venn", "who is awake at this hour?", FeedStyle::venn},
                    {"marina", "the relay is still listening. be quick, and don't touch the archive", FeedStyle::dm},
                    {"VORAVEVI", "i see you", FeedStyle::sentinel},
                    {"lab-7", "backup window opens at 02:00", FeedStyle::normal}});
        // The picture should show the rows at rest, so the newest one has to finish rising first.
        QTRY_VERIFY(!bench.feed->rows().back()->entering());
        // On the board: the window's backdrop, the feed panel in its frame.
        Background stage;
        // The ground is declared after the bench and so is destroyed before it, taking the frame
        // with it while the model still lives.
        stage.setTheme(bench.feed->theme());
        stage.resize(412, 232);
        auto* frame = new PanelFrame(bench.feed, &stage);
        frame->setTheme(bench.feed->theme());
        frame->setTitle(QString::fromStdString(bench.rig.settings->strings().t("ui.panel.feed")));
        frame->setTrailing(QString::fromStdString(bench.rig.settings->strings().t("ui.feed.live")));
        // The frame sits 16 pixels in from each side: 380 + 32 = 412 and 200 + 32 = 232, the size
        // given to the ground.
        frame->setGeometry(16, 16, 380, 200);
        stage.show();
        const QScrollBar* bar = bench.feed->scrollArea().verticalScrollBar();
        // Moving the feed into the frame changes its height and with it the scroll range, so the
        // picture waits until the newest message is in view again.
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(keepPicture(stage.grab(), "feed.png"));
    }
};

QTEST_MAIN(FeedViewTest)
#include "FeedViewTest.moc"
