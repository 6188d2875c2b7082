// The owner's desktop on a shown window: what the picture shows at each vision, the commands a
// click types, element rows and buttons, labels, names and cursors, the perception bar, the panel
// following the game, the eased changes, and pictures of the panel kept to look at.

#include "support/ActiveWindow.h"
#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "panels/DesktopPanel.h"
#include "panels/DesktopWindow.h"
#include "panels/StaticNoise.h"
#include "panels/WrappedText.h"
#include "platform/GameFont.h"
#include "settings/PanelFrame.h"

#include <QAbstractButton>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// Leaving out the text gives an element with no text at all, which is not the same as an empty
// one. Both strings are taken by value and moved into the result.
ElementView element(std::string id, ElementKind kind, std::optional<std::string> text = std::nullopt)
{
    return {std::move(id), kind, std::move(text)};
}

// Mail in front with a few elements, Notes behind it without a title.
DesktopView deskAt(std::int64_t vision)
{
    DesktopView desk;
    desk.vision = vision;
    desk.perception = 30;
    desk.ownerName = "Vera";
    desk.ownerHere = true;
    desk.here = true;
    WindowView notes{"notes", "Notes", "notesd", std::nullopt, {}, false, 0.05, 0.08, 0.5, 0.5};
    // The first of the four closing numbers is the left edge as a share of the picture's width, so
    // 0.35 puts Mail 35% of the way across. The position checks in changesEaseInWithEffects rely
    // on it.
    WindowView mail{"mail", "Mail", "mailer", "Inbox — vera@vostral", {}, true, 0.35, 0.3, 0.6, 0.62};
    // At vision 0 and 1 the windows carry no elements. At 2 and 3 they carry the same ones, so a
    // difference between those two levels comes from the panel and not from this data.
    if (vision >= 2) {
        notes.elements = {element("draft", ElementKind::text, "remember the badge")};
        mail.elements = {element("to", ElementKind::field, "marina"), element("subject", ElementKind::text, "lab 7"),
                         element("inbox", ElementKind::list, "3 unread"), element("send", ElementKind::button, "Send")};
    }
    // Tests rely on this order: windows[0] is Notes, windows[1] is Mail, and pop_back() takes Mail
    // away. Swapping the two would change what those tests remove or move without any compile
    // error.
    desk.windows = {notes, mail};
    // Both cursors name their window by id, not by position, so they still match after a test
    // removes a window from the list.
    desk.raviAt = "notes";
    desk.ownerAt = "mail";
    return desk;
}

// The panel in a window of its own, over the game's first chapter (which has no desktop of its
// own, so the panel keeps the snapshots it is given) with the content's texts.
struct Bench {
    // The flag is the reverse of the setting it drives: effects are off unless a test asks for
    // them, so by default a new snapshot lands at once and can be checked without waiting. The
    // chapter is entered and settled here, before a panel exists.
    explicit Bench(bool effects = false) : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setReduceEffects(!effects);
        model().enter("chapter1", true, std::nullopt);
        rig.settle();
    }

    GameViewModel& model() { return rig.model(); }

    // Shows the panel alone, or in its frame on the game screen's ground.
    DesktopPanel& show(QSize size = {470, 340}, bool framed = false)
    {
        // The layout hands the panel, or the frame around it, to the window, which then deletes
        // it; the plain pointers kept here own nothing. Call this once per bench, since Qt refuses
        // a second layout on a window that already has one.
        panel = new DesktopPanel(model());
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        if (framed) {
            frame = new PanelFrame(panel);
            frame->setTheme(panel->theme());
            frame->setTitle(QString::fromStdString(model().settings().strings().t("ui.panel.desktop")));
            // The margin leaves 16 pixels of ground on each side: a window 502 wide gives the
            // frame 502 - 32 = 470, the width the panel has when shown alone.
            column->setContentsMargins(16, 16, 16, 16);
            column->addWidget(frame);
        } else {
            column->addWidget(panel);
        }
        // A plain widget paints its palette's Window colour when it fills its own background, so
        // the ground around the frame takes the panel's theme colour. The theme is read once here;
        // a stage chosen after this call would not reach the ground.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, panel->theme().bg());
        window.setPalette(palette);
        window.resize(size);
        // QVERIFY leaves with a bare return, which can't compile in a function that returns a
        // reference, so a window that fails to become active ends the run instead.
        if (!showActive(window)) qFatal("the window did not become active");
        return *panel;
    }

    // Clicks `widget` at `point` and lets the answer play out; returns the line it ran, if any.
    QString click(QWidget* widget, QPoint point)
    {
        // The command log is compared by length, so a click that repeats the previous command
        // still counts as a new one.
        const auto before = rig.commands().size();
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        rig.settle();
        const auto after = rig.commands();
        // A click that ran nothing gives a null string, which Qt compares equal to the "" in the
        // data tables. If one click ran several commands, the last is returned.
        return after.size() == before ? QString() : QString::fromStdString(after.back());
    }

    // The qualified call is needed because this member hides the free function of the same name. A
    // failed check returns from this helper and marks the test as failed, but the caller carries
    // on.
    void keepPicture(const QString& name) { QVERIFY(testing::keepPicture(window.grab(), name)); }

    // Members are destroyed in reverse order, so the window and the panel inside it go before the
    // rig that holds their model. Keep the rig declared first.
    ViewModelRig rig;
    QWidget window;
    DesktopPanel* panel = nullptr;
    PanelFrame* frame = nullptr;
};

// A point in a window's body, clear of its title bar and its element rows.
QPoint body(const DesktopWindow* window)
{
    return {window->width() - 8, window->height() - 8};
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its columns with QFETCH.
class DesktopPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Several tests measure or draw text, so the game's fonts are registered once before the
        // first of them.
        GameFont::registerFonts(HALVANE_FONT_DIR);
    }

    void windowTextStaysInsideItsWindow_data()
    {
        QTest::addColumn<int>("vision");
        QTest::newRow("dim text") << 2;
        QTest::newRow("coloured, with a button") << 3;
    }

    // Draws the same window with and without its elements and compares the two pictures. Frame and
    // title are equal in both, so a pixel that differs belongs to the element rows and must lie in
    // the content area.
    void windowTextStaysInsideItsWindow()
    {
        // A small window with more rows than fit and a word longer than its width: nothing of
        // the text is drawn on or past the frame.
        QFETCH(int, vision);
        Bench bench;
        DesktopView desk = deskAt(vision);
        WindowView notes = desk.windows[0];
        const std::string word = "do-lab!!-remember-the-badge-and-the-door-code-4412";
        notes.elements = {element("a", ElementKind::text, word), element("b", ElementKind::text, "second row"),
                          element("c", ElementKind::text, "third row"), element("d", ElementKind::text, "fourth row"),
                          element("go", ElementKind::button, "Go"), element("e", ElementKind::list, word)};
        const Theme theme(3, bench.model().settings());
        // Each picture comes from a new window of the same size, with the same desk and theme, so
        // the elements are the one thing that can make the two differ. The widget need not be
        // shown, as grab() renders hidden widgets too.
        const auto render = [&](const WindowView& shown) {
            DesktopWindow window(bench.model());
            window.resize(120, 64);
            window.setWindow(shown, desk, theme);
            return std::pair(window.grab().toImage(), window.contentArea());
        };
        WindowView empty = notes;
        empty.elements.clear();
        const auto [full, inside] = render(notes);
        const QImage bare = render(empty).first;
        int changed = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                if (full.pixel(x, y) == bare.pixel(x, y)) continue;
                ++changed;
                // The pixel's centre is tested because the content area has fractional edges:
                // pixel 7 covers 7 to 8 and is judged at 7.5, so a pixel half covered by the edge
                // is not judged by its corner.
                QVERIFY2(inside.contains(QPointF(x + 0.5, y + 0.5)), qPrintable(QString("text at %1, %2").arg(x).arg(y)));
            }
        // Without this the test would pass on a window that drew no text at all.
        QVERIFY(changed > 50);
    }

    void aWindowCutAtItsInnerEdgeCutsBetweenLines_data()
    {
        QTest::addColumn<int>("vision");
        QTest::addColumn<int>("kind");
        // The kind travels through the table as an int and is cast back to ElementKind when the
        // element is made.
        QTest::newRow("dim text") << 2 << int(ElementKind::text);
        QTest::newRow("coloured text") << 3 << int(ElementKind::text);
        QTest::newRow("a list one clicks") << 3 << int(ElementKind::list);
    }

    void aWindowCutAtItsInnerEdgeCutsBetweenLines()
    {
        // Four lines, each ended by "\n", in a window whose inner edge falls through the middle
        // of the third: two whole lines show, and nothing of the third.
        QFETCH(int, vision);
        QFETCH(int, kind);
        Bench bench;
        DesktopView desk = deskAt(vision);
        WindowView notes = desk.windows[0];
        notes.elements = {element("l", ElementKind(kind), "one\ntwo\nthree\nfour")};
        const Theme theme(3, bench.model().settings());
        DesktopWindow window(bench.model());
        // The window starts tall enough for the full text so that the row can be measured first;
        // the height that cuts the third line is worked out from those measurements.
        window.resize(200, 100);
        window.setWindow(notes, desk, theme);
        QCOMPARE(window.rows().size(), std::size_t(1));
        const QRectF box = window.rows()[0].box;
        // The height of a single letter gives the height of one line. The row must then be four
        // such lines high, which shows that each "\n" starts one new line and that the text's end
        // adds no fifth.
        const double line = WrappedText::height("x", window.rowFont(), box.width());
        // The element's id is put in front of its text, so the first line reads "l: one" while the
        // others stay as given.
        QCOMPARE(WrappedText::lines(window.rows()[0].text, window.rowFont(), box.width()),
                 QStringList({"l: one", "two", "three", "four"}));
        QVERIFY2(std::abs(box.height() - 4 * line) < 0.5, qPrintable(QString("%1 / %2").arg(box.height()).arg(line)));

        const double outline = window.outlineWidth();
        // Two and a half lines fit above the inner edge. With a box top of 20, lines of 14 and an
        // outline of 1, the height is 20 + 35 + 1 = 56. The cast drops any fraction, so the next
        // check allows 2.2 to 2.8 lines instead of exactly 2.5.
        window.resize(200, int(box.top() + 2.5 * line + outline));
        const QRectF inside = window.contentArea();
        QVERIFY(inside.bottom() > box.top() + 2.2 * line && inside.bottom() < box.top() + 2.8 * line);
        const QImage picture = window.grab().toImage();
        WindowView empty = notes;
        empty.elements.clear();
        // The same window is reused without its elements, so the reference picture has the cut
        // size and the same frame.
        window.setWindow(empty, desk, theme);
        const QImage bare = window.grab().toImage();
        int above = 0;
        // The scan goes on to the bottom of the picture, past the content area, so text spilling
        // over the lower frame is found too.
        for (int y = int(inside.top()); y < picture.height(); ++y)
            for (int x = int(inside.left()); x < int(inside.right()); ++x) {
                if (picture.pixel(x, y) == bare.pixel(x, y)) continue;
                QVERIFY2(y < box.top() + 2 * line, qPrintable(QString("a cut line drawn at %1, %2").arg(x).arg(y)));
                ++above;
            }
        // Some of the two whole lines must have been drawn; a blank row would otherwise satisfy
        // the loop.
        QVERIFY(above > 30);
    }

    void thePictureFollowsPresenceAndVision_data()
    {
        QTest::addColumn<bool>("here");
        QTest::addColumn<int>("vision");
        QTest::addColumn<bool>("ownerHere");
        QTest::addColumn<int>("showing");
        QTest::addColumn<bool>("away");
        using S = DesktopPanel::Showing;
        // Not being here wins over vision: even at 3 no screen is shown.
        QTest::newRow("elsewhere") << false << 3 << false << int(S::notHere) << false;
        // The owner is away in this row too, but the away notice belongs to the screen, so static
        // doesn't show it; the next row does.
        QTest::newRow("static, owner away") << true << 0 << false << int(S::noise) << false;
        QTest::newRow("outlines, owner away") << true << 1 << false << int(S::screen) << true;
        QTest::newRow("sharp, owner here") << true << 3 << true << int(S::screen) << false;
    }

    void thePictureFollowsPresenceAndVision()
    {
        QFETCH(bool, here);
        QFETCH(int, vision);
        QFETCH(bool, ownerHere);
        QFETCH(int, showing);
        QFETCH(bool, away);
        Bench bench(true);
        DesktopPanel& panel = bench.show();
        DesktopView desk = deskAt(vision);
        desk.here = here;
        desk.ownerHere = ownerHere;
        panel.setDesk(desk);
        // Effects are on in this test, so the panel may still be changing after setDesk.
        // Visibility is checked once the movement has ended.
        QTRY_VERIFY(!panel.moving());

        QCOMPARE(int(panel.showing()), showing);
        QCOMPARE(panel.awayShown(), away);
        // The static flickers only while it is what the picture shows.
        QCOMPARE(panel.noise()->isVisible(), showing == int(DesktopPanel::Showing::noise));
        QCOMPARE(panel.noise()->animating(), showing == int(DesktopPanel::Showing::noise));
        const auto windows = panel.windows();
        // The window widgets exist in each state and are merely hidden when the screen isn't what
        // the picture shows, so their count stays at two.
        QCOMPARE(windows.size(), std::size_t(2));
        for (DesktopWindow* window : windows) QCOMPARE(window->isVisible(), showing == int(DesktopPanel::Showing::screen));
        // The bar is always there.
        QVERIFY(panel.perceptionBar()->isVisible());
        QCOMPARE(panel.accessibleName(), QString("Remote screen"));
    }

    void clickingAWindowLooksOrFocuses_data()
    {
        QTest::addColumn<int>("vision");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("expected");
        // Vision decides what a click means: nothing at 1, a look at 2 whichever window it is, and
        // at 3 a change of focus, which the window already in front doesn't need.
        QTest::newRow("outlines: nothing") << 1 << "notes" << "";
        QTest::newRow("readable, front") << 2 << "mail" << "look Mail";
        QTest::newRow("readable, behind") << 2 << "notes" << "look Notes";
        QTest::newRow("sharp, front: nothing") << 3 << "mail" << "";
        QTest::newRow("sharp, behind") << 3 << "notes" << "focus Notes";
    }

    void clickingAWindowLooksOrFocuses()
    {
        QFETCH(int, vision);
        QFETCH(QString, window);
        QFETCH(QString, expected);
        Bench bench;
        DesktopPanel& panel = bench.show();
        panel.setDesk(deskAt(vision));
        DesktopWindow* target = panel.window(window.toStdString());
        // The point lies in the lower right corner, away from the element buttons; a click on one
        // of those would run a click command instead.
        QCOMPARE(bench.click(target, body(target)), expected);
    }

    void elementsShowAsTextThenClickable()
    {
        Bench bench;
        DesktopPanel& panel = bench.show();
        panel.setDesk(deskAt(2));
        DesktopWindow* mail = panel.window("mail");
        QVERIFY(mail->elementButtons().empty());
        // At vision 2 the four elements are plain text, joined into the description one per line.
        // The field shows a blank although its text is "marina", so its content isn't given away
        // to a screen reader either.
        QCOMPARE(mail->accessibleDescription(), QString("to: ______\nsubject: lab 7\ninbox: 3 unread\nsend: Send"));

        panel.setDesk(deskAt(3));
        mail = panel.window("mail");
        const auto buttons = mail->elementButtons();
        // At vision 3 the list and the button turn into real buttons, and the description keeps
        // just the field and the text line. An element is thus announced as text or as a button,
        // not as both.
        QCOMPARE(buttons.size(), std::size_t(2));
        QCOMPARE(buttons[0]->text(), QString("inbox: 3 unread"));
        QCOMPARE(buttons[1]->text(), QString("[ send ]"));
        QCOMPARE(mail->accessibleDescription(), QString("to: ______\nsubject: lab 7"));
        for (QAbstractButton* button : buttons) QVERIFY(mail->rect().contains(button->geometry()));

        QCOMPARE(bench.click(buttons[1], {4, 4}), QString("click Mail send"));
        // The other button is pressed by click() instead of the mouse, so the command is shown to
        // hang on the button's own signal and not on the window's mouse handling.
        buttons[0]->click();
        bench.rig.settle();
        QCOMPARE(bench.rig.commands().back(), std::string("click Mail inbox"));
    }

    void aClickThatClosesItsOwnWindowIsSafe()
    {
        Bench bench;
        DesktopPanel& panel = bench.show();
        panel.setDesk(deskAt(3));
        // The answer to the click takes the window away while the click is still being handled.
        DesktopView closed = deskAt(3);
        // Mail is the last window in the list, so this is the desk after Mail has closed.
        closed.windows.pop_back();
        // The lambda holds the new desk by reference, so that desk must outlive the click. With
        // the panel as context, the connection ends when the panel is destroyed.
        QObject::connect(&bench.model(), &GameViewModel::versionChanged, &panel, [&] { panel.setDesk(closed); });
        // QPointers turn null when their object is destroyed, which lets the checks below tell a
        // window that is hidden from one that is deleted.
        QPointer<DesktopWindow> mail = panel.window("mail");
        QPointer<QAbstractButton> send = mail->elementButtons().back();
        QCOMPARE(bench.click(send, {4, 4}), QString("click Mail send"));
        // Gone from the picture at once, destroyed only once the click is over.
        QCOMPARE(panel.window("mail"), nullptr);
        QCOMPARE(panel.windows().size(), std::size_t(1));
        QVERIFY(mail && send && !mail->isVisible());
        // Deferred deletes wait for an event loop to take them up, so they are asked for by type
        // here. Before this call both widgets still exist; after it both are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!mail && !send);
    }

    void labelsNamesAndCursorsFollowVision()
    {
        Bench bench;
        DesktopPanel& panel = bench.show();

        panel.setDesk(deskAt(1));
        DesktopWindow* notes = panel.window("notes");
        DesktopWindow* mail = panel.window("mail");
        // At vision 1 the label is the process name, although the window has a title; the title
        // shows further down, at vision 3.
        QCOMPARE(mail->shownLabel(), QString("mailer"));
        QCOMPARE(mail->accessibleName(), QString("Window mailer, in front"));
        QCOMPARE(notes->accessibleName(), QString("Window notesd"));
        QVERIFY(mail->showsOwnerCursor());
        // Ravi's cursor stands on Notes in this desk as well, but it isn't shown at vision 1,
        // unlike the owner's.
        QVERIFY(!notes->showsRaviCursor());

        panel.setDesk(deskAt(3));
        // The pointers from the first desk are used again: a window whose id is still in the new
        // snapshot keeps its widget and is updated in place.
        QCOMPARE(mail->shownLabel(), QString("Inbox — vera@vostral"));
        // Untitled: the process is shown, the app's name is spoken.
        QCOMPARE(notes->shownLabel(), QString("notesd"));
        QCOMPARE(notes->accessibleName(), QString("Window Notes"));
        QVERIFY(notes->showsRaviCursor());
        QVERIFY(!mail->showsRaviCursor());
        QVERIFY(mail->showsOwnerCursor());
        QVERIFY(!notes->showsOwnerCursor());
    }

    void thePerceptionBarFillsItsShare_data()
    {
        QTest::addColumn<int>("perception");
        QTest::addColumn<double>("share");
        QTest::newRow("none") << 0 << 0.0;
        QTest::newRow("half") << 50 << 0.5;
        QTest::newRow("full") << 100 << 1.0;
    }

    void thePerceptionBarFillsItsShare()
    {
        QFETCH(int, perception);
        QFETCH(double, share);
        Bench bench;
        DesktopPanel& panel = bench.show();
        DesktopView desk = deskAt(2);
        desk.perception = perception;
        panel.setDesk(desk);
        auto* bar = qobject_cast<QProgressBar*>(panel.perceptionBar());
        // The bar is the panel's width of 470 less 10 at each side, so a perception of 50 fills
        // 450 * 0.5 = 225 pixels.
        QCOMPARE(bar->geometry(), QRect(10, 8, 450, 4));
        QCOMPARE(panel.perceptionFill(), 450 * share);
        QCOMPARE(bar->value(), perception);
        QCOMPARE(bar->accessibleName(), QString("Vera's perception"));

        // The fill is drawn where it should be: a gradient up to its end, the bare track after it.
        const QImage image = bar->grab().toImage();
        // At 50 the fill ends at 225, so x = 100 is filled and x = 400 is bare track. At 100 both
        // are filled but differ through the gradient; at 0 both are track and equal.
        QCOMPARE(image.pixelColor(100, 2) != image.pixelColor(400, 2), share > 0);
    }

    void thePanelFollowsTheGame()
    {
        ViewModelRig rig;
        GameViewModel& model = rig.model();
        model.enter("desk", true, std::nullopt);
        rig.settle();
        DesktopPanel panel(model);
        // The panel is made after the chapter has begun, so it has to read the current desk when
        // it is built and not wait for the next change.
        QCOMPARE(panel.desk(), *model.game().desktopView());
        QCOMPARE(panel.showing(), DesktopPanel::Showing::noise);

        // Writing to the game directly tells nobody. The empty run that follows makes the model
        // announce a change, and the panel then picks up the new vision.
        model.game().desk->vision = 2;
        model.run({});
        rig.settle();
        QCOMPARE(panel.showing(), DesktopPanel::Showing::screen);
        QCOMPARE(panel.windows().size(), std::size_t(1));
        QCOMPARE(panel.windows()[0]->shownLabel(), QString("Inbox"));
    }

    void changesEaseInWithEffects()
    {
        Bench bench(true);
        DesktopPanel& panel = bench.show();
        panel.setDesk(deskAt(3));
        QTRY_VERIFY(!panel.moving());
        DesktopWindow* mail = panel.window("mail");
        const QRect before = mail->geometry();

        DesktopView moved = deskAt(3);
        // Mail must be moved before Notes is erased, since erasing the first entry shifts Mail to
        // index 0.
        moved.windows[1].x = 0.1;
        moved.windows.erase(moved.windows.begin());
        moved.perception = 80;
        panel.setDesk(moved);
        QVERIFY(panel.moving());
        // Right after the call nothing has moved yet: the new position is a target, and the widget
        // starts from where it was.
        QCOMPARE(mail->geometry(), before);
        QVERIFY(panel.window("notes"));  // fading out
        QTest::qWait(DesktopPanel::transitionMs / 2);
        // A slow machine may wait longer than asked, but the check still holds, as the final
        // position also lies to the left of the old one.
        QVERIFY(mail->geometry().x() < before.x());
        QTRY_VERIFY(!panel.moving());
        QCOMPARE(mail->geometry().x(), qRound(panel.picture()->width() * 0.1));
        QCOMPARE(panel.window("notes"), nullptr);
        QCOMPARE(panel.perceptionFill(), 450 * 0.8);

        // Without effects the same change lands at once.
        bench.rig.settings->setReduceEffects(true);
        // Going back also brings in Notes, whose old widget is gone. With effects reduced it is
        // visible and Mail is in place before the event loop runs again.
        panel.setDesk(deskAt(3));
        QVERIFY(!panel.moving());
        QVERIFY(panel.window("notes")->isVisible());
        QCOMPARE(mail->geometry().x(), qRound(panel.picture()->width() * 0.35));
    }

    void keepsPicturesOfThePanel()
    {
        // Each picture gets a bench of its own, so the stage and desk of one can't leak into the
        // next. The stage is set and run before show(), which copies the panel's colours to the
        // frame and the ground.
        const auto keep = [](std::int64_t stage, DesktopView desk, const QString& name) {
            Bench bench;
            bench.model().game().story.stageFloor = stage;
            bench.model().run({});
            bench.rig.settle();
            bench.show({502, 420}, true);
            // The frame exists only because show() was called with framed set. The last percent
            // sign is no placeholder, so a perception of 64 reads "64%".
            bench.frame->setTrailing(QString("Vera's perception %1%").arg(desk.perception));
            bench.panel->setDesk(desk);
            bench.keepPicture(name);
        };
        DesktopView away = deskAt(3);
        away.ownerHere = false;
        away.ownerAt = std::nullopt;
        away.perception = 64;
        keep(2, away, "desktop.png");
        keep(0, deskAt(2), "desktop-vision2.png");
        keep(0, deskAt(1), "desktop-vision1.png");
        keep(0, deskAt(0), "desktop-static.png");
        DesktopView elsewhere = deskAt(3);
        elsewhere.here = false;
        keep(1, elsewhere, "desktop-elsewhere.png");
    }
};

QTEST_MAIN(DesktopPanelTest)
#include "DesktopPanelTest.moc"
