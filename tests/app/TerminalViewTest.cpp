// The terminal driven by real key presses and clicks: a typed line runs and its answer types out,
// the arrow keys recall, Tab completes, chips run or fill the line, keys click, the command row
// dims while the game answers, and a window of the game is kept as a picture to look at.

#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "views/CommandField.h"
#include "views/SuggestionChip.h"
#include "views/TerminalView.h"
#include "views/Transcript.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// A terminal on a shown window, on the first chapter with its opening played out.
struct Bench {
    // Tests that need long answers or the real verbs pass the game's content folder; the others
    // leave the path empty and get the rig's own chapters.
    explicit Bench(std::filesystem::path chapters = {}) : rig(std::move(chapters))
    {
        GameViewModel& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        terminal = new TerminalView(model);
        // The window takes ownership of the terminal, so the bare pointer is never deleted here.
        window.setCentralWidget(terminal);
        window.resize(1280, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Key presses are sent to the field directly, but several tests check that it keeps the
        // focus, so it has to have it first.
        terminal->field().setFocus();
    }

    void type(const QString& text)
    {
        QTest::keyClicks(&terminal->field(), text);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&terminal->field(), key, modifiers);
    }
    // Runs a line as the player would and lets the answer play out.
    void run(const QString& line)
    {
        type(line);
        key(Qt::Key_Return);
        rig.settle();
        // The rig plays the answer out on its own clock. Qt events queued for the widgets
        // meanwhile are delivered here, before a test looks at the view.
        QCoreApplication::processEvents();
    }
    bool shows(const std::string& piece) const
    {
        const auto texts = rig.texts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(piece) != std::string::npos; });
    }

    // Members are destroyed in reverse order, so the window and the terminal in it go before the
    // rig that holds the model they were built on.
    ViewModelRig rig;
    QMainWindow window;
    TerminalView* terminal = nullptr;
};

}  // namespace

class TerminalViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done once before the first widget exists, so every text is measured and drawn with the
        // game's font.
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void typedLineRunsAndItsAnswerPlaysOut()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        // The number of lines before the command is also the index its echo will get, with the
        // answer in the lines after it.
        const auto before = model.lines().size();
        bench.type("help");
        QCOMPARE(model.input(), std::string("help"));
        bench.key(Qt::Key_Return);
        QCOMPARE(bench.terminal->field().text(), QString());
        QVERIFY(model.busy());
        // Checked between Return and settle, the only stretch in which the answer is still playing
        // and the row is dimmed.
        QCOMPARE(bench.terminal->inputOpacity(), TerminalView::busyOpacity);
        bench.rig.settle();
        QVERIFY(!model.busy());
        QCOMPARE(bench.terminal->inputOpacity(), 1.0);
        QCOMPARE(model.lines()[before].text, model.game().prompt() + " help");
        QCOMPARE(model.lines()[before].style, LineStyle::cmd);
        QVERIFY(model.lines().size() > before + 1);
        QVERIFY(!model.lines().back().text.empty());
    }

    void arrowsRecallAndTabCompletes()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        bench.run("help");
        bench.run("status");
        bench.key(Qt::Key_Up);
        QCOMPARE(bench.terminal->field().text(), QString("status"));
        bench.key(Qt::Key_Up);
        QCOMPARE(bench.terminal->field().text(), QString("help"));
        // Up went from status to help, so the first Down returns to status and the second passes
        // the newest line and empties the field.
        bench.key(Qt::Key_Down);
        bench.key(Qt::Key_Down);
        QCOMPARE(bench.terminal->field().text(), QString());

        bench.type("rea");
        bench.key(Qt::Key_Tab);
        QCOMPARE(bench.terminal->field().text(), QString("read "));
        QCOMPARE(model.input(), std::string("read "));
        // In an ordinary Qt window Tab moves the focus on. Here it must complete the word and stay
        // in the field.
        QVERIFY(bench.terminal->field().hasFocus());

        // Shift+Tab, or Tab with a panel open, is not the terminal's.
        bench.terminal->field().clear();
        // Set on the model directly, with the same letters that Tab completed a moment ago. If
        // either key below reached the terminal, they would become read and a blank.
        model.setInput("rea");
        bench.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(model.input(), std::string("rea"));
        model.setShowingSettings(true);
        bench.key(Qt::Key_Tab);
        QCOMPARE(model.input(), std::string("rea"));
    }

    void keysClickOnlyWhenTheLineGrows()
    {
        Bench bench;
        RecordingSound& sound = *bench.rig.sound;
        const auto clicks = [&] { return sound.of(Sfx::key).size(); };
        bench.type("ab");
        QCOMPARE(clicks(), std::size_t(2));
        // The sound is asked for with a least gap between two clicks, and the recording keeps that
        // gap so it can be compared.
        QCOMPARE(sound.of(Sfx::key).front().minGap, CommandField::keyGap);
        bench.key(Qt::Key_Backspace);
        QCOMPARE(clicks(), std::size_t(2));
        bench.run("help");
        const auto afterRun = clicks();
        // Recalling help fills an empty field, so the line does grow, but not by typing, and it
        // must stay silent.
        bench.key(Qt::Key_Up);
        QCOMPARE(clicks(), afterRun);
    }

    void chipsRunOrFillTheLine()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        // Lets the events still waiting be handled first, so the chips are compared with the
        // suggestions as they now stand.
        QCoreApplication::processEvents();
        const auto chips = bench.terminal->chips();
        QCOMPARE(int(chips.size()), int(model.suggestions().size()));
        SuggestionChip* runnable = nullptr;
        // A command that ends in a blank still wants an argument and only fills the line. The last
        // chip without that blank is taken as one that runs.
        for (SuggestionChip* chip : chips)
            if (chip->command().back() != ' ') runnable = chip;
        // The chapter may offer no chip that runs at this point, and then the click is left out.
        if (runnable) {
            const std::string command = runnable->command();
            QTest::mouseClick(runnable, Qt::LeftButton);
            QTRY_VERIFY(bench.shows(model.game().prompt() + " " + command));
            bench.rig.settle();
        }
        const auto count = model.lines().size();
        // Pressed by its text, since no chip with this command need be on offer. It must fill the
        // field, print nothing, and hand the focus back for the argument.
        bench.terminal->chipPressed("reply ");
        QTRY_COMPARE(bench.terminal->field().text(), QString("reply "));
        QCOMPARE(model.lines().size(), count);
        QVERIFY(bench.terminal->field().hasFocus());
    }

    void glitchFollowsTheModelAndTheFloor()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        QCOMPARE(bench.terminal->glitchAmount(), 0.0);
        model.game().sentinelAwake = true;
        // With the sentinel awake, 86 is the lowest attention that shows the floor and 85 the
        // highest that shows nothing. The amount follows the game's state at once, with no event
        // in between.
        model.game().attention = 86;
        QCOMPARE(bench.terminal->glitchAmount(), TerminalView::glitchFloor);
        model.game().attention = 85;
        QCOMPARE(bench.terminal->glitchAmount(), 0.0);
    }

    void closingAndStartingAgainRestoresTheTranscript()
    {
        std::vector<std::string> shown;
        ViewModelRig rig;
        {
            GameViewModel& model = rig.model();
            model.enter("chapter1", true, std::nullopt);
            rig.settle();
            model.submit("help");
            rig.settle();
            shown = rig.texts();
        }
        // A fresh start of the program over the same saves.
        ViewModelRig second;
        // The second rig has a saves folder of its own, which may not exist yet. The files are
        // copied before its model is first asked for, so that it starts with them in place.
        std::filesystem::create_directories(second.savesFolder());
        for (const auto& entry : std::filesystem::directory_iterator(rig.savesFolder()))
            std::filesystem::copy(entry.path(), second.savesFolder() / entry.path().filename());
        GameViewModel& model = second.model();
        // Entering with false goes on from the save, where the first rig entered with true to
        // begin afresh. The chapter is the one the model itself names.
        model.enter(model.game().chapterId, false, std::nullopt);
        second.settle();
        QCOMPARE(model.game().chapterId, std::string("chapter1"));
        const auto texts = second.texts();
        QVERIFY(std::find(texts.begin(), texts.end(), rig.model().game().prompt() + " help") != texts.end());
    }

    void wrappedRowsKeepTheLineSpacingAndReadWithTheirSpeaker()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        constexpr int gap = 12;
        model.settings().setLineSpacing(gap);
        const auto before = model.lines().size();
        // Ninety words of five characters, less the last blank, give 449 characters: too wide for
        // one row, yet still short enough to be accepted and echoed.
        bench.run(QString("wrap ").repeated(90).trimmed());
        QCOMPARE(model.lines()[before].style, LineStyle::cmd);

        // The echo wraps over several rows with the line spacing between them, in the paint
        // as in the height kept for it.
        Transcript& transcript = bench.terminal->transcript();
        const QRect row = transcript.rowRect(before);
        const QImage image = transcript.grab(row).toImage();
        // The top right corner is taken for the background, as the text does not reach it.
        const QRgb background = image.pixel(image.width() - 1, 0);
        std::vector<std::pair<int, int>> bands;  // first and last inked pixel row
        // Pixel rows with ink that touch are joined into one band, so each band is one row of
        // text. A row of pixels without ink ends the band.
        for (int y = 0; y < image.height(); ++y) {
            bool inked = false;
            for (int x = 0; x < image.width() && !inked; ++x) inked = image.pixel(x, y) != background;
            if (!inked) continue;
            if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
            else bands.emplace_back(y, y);
        }
        QVERIFY2(bands.size() >= 2, "the echo should wrap");
        // The distance between two bands is one more than the blank pixel rows between them. A
        // band ending at 15 and the next starting at 28 differ by 13 and have 12 blank rows, which
        // just satisfies a gap of 12.
        for (std::size_t i = 1; i < bands.size(); ++i)
            QVERIFY2(bands[i].first - bands[i - 1].second > gap, "rows are drawn without the line spacing");
        // The last row of text must end inside the height set aside for the echo, or the line
        // below would cover it.
        QVERIFY(bands.back().second < row.height());

        // A screen reader walks the transcript line by line, each named by its speaker.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&transcript);
        QVERIFY(list);
        QCOMPARE(list->childCount(), int(model.lines().size()));
        QAccessibleInterface* echo = list->child(int(before));
        QVERIFY(echo);
        const QString command = QString::fromStdString(model.settings().strings().t("ui.a11y.command"));
        // The name puts the translated word for a command before the line's text. A line whose
        // style has no speaker, looked for below, is named by its text alone.
        QCOMPARE(echo->text(QAccessible::Name), command + ": " + QString::fromStdString(model.lines()[before].text));
        QCOMPARE(list->indexOfChild(echo), int(before));
        QCOMPARE(echo->parent(), list);
        const auto plain = std::find_if(model.lines().begin(), model.lines().end(),
                                        [](const DisplayLine& line) { return !Transcript::speakerKey(line.style); });
        QVERIFY(plain != model.lines().end());
        const int index = int(plain - model.lines().begin());
        QCOMPARE(list->child(index)->text(QAccessible::Name), QString::fromStdString(plain->text));
        // Looks the echo up by the middle of its own rectangle, so the position it reports and the
        // search by position must agree.
        QCOMPARE(list->childAt(echo->rect().center().x(), echo->rect().center().y()), echo);
    }

    void aLineOfSeveralRowsBreaksAtEachNewline()
    {
        Bench bench(HALVANE_CONTENT_DIR);
        GameViewModel& model = bench.rig.model();
        constexpr int gap = 6;
        model.settings().setLineSpacing(gap);
        bench.run("skip");  // past the opening questions
        bench.run("help");
        Transcript& transcript = bench.terminal->transcript();
        // A line that holds several rows of its own (the help's listing) breaks at each newline.
        const auto listing = std::find_if(model.lines().begin(), model.lines().end(), [](const DisplayLine& line) {
            return std::count(line.text.begin(), line.text.end(), '\n') >= 3;
        });
        QVERIFY(listing != model.lines().end());
        // Three newlines make four rows, so one is added to the count.
        const int rows = int(std::count(listing->text.begin(), listing->text.end(), '\n')) + 1;
        const int height = transcript.rowRect(std::size_t(listing - model.lines().begin())).height();
        // Allows at least 12 pixels for each row and the spacing between rows. Four rows with a
        // gap of 6 need 4 * 12 + 3 * 6 = 66 pixels.
        QVERIFY2(height >= rows * 12 + (rows - 1) * gap, "the listing's rows run together");

    }

    void linesThatArriveWhileHiddenAreLaidOutWhenShownAtTheNewWidth()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        Transcript& transcript = bench.terminal->transcript();
        bench.run(QString("wrap ").repeated(90).trimmed());
        // The unknown command gets a single line of answer, so its echo is the last line but one.
        // The style check below confirms it.
        const std::size_t echo = model.lines().size() - 2;
        QCOMPARE(model.lines()[echo].style, LineStyle::cmd);
        const int wideHeight = transcript.rowRect(echo).height();

        bench.window.hide();
        // The answer arrives and the window changes its width while nothing is visible, so both
        // have to be caught up with when it is shown.
        model.submit("help");
        bench.rig.settle();
        bench.window.resize(1000, 800);
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));

        QCOMPARE(transcript.rowCount(), model.lines().size());
        // The echo was already laid out at the old width. A greater height proves that old rows
        // are wrapped anew, not just the new ones added.
        QVERIFY2(transcript.rowRect(echo).height() > wideHeight, "the echo should wrap onto more rows when narrower");
        for (std::size_t i = 1; i < transcript.rowCount(); ++i)
            QVERIFY(transcript.rowRect(i).top() > transcript.rowRect(i - 1).bottom());
        // The widget must reach past its last row, or the end of the transcript could not be
        // scrolled into view.
        QVERIFY(transcript.height() > transcript.rowRect(transcript.rowCount() - 1).bottom());
    }

    void scrollingALongTranscriptKeepsOnlyTheRowsInView()
    {
        Bench bench(HALVANE_CONTENT_DIR);
        GameViewModel& model = bench.rig.model();
        bench.run("skip");
        // Submitted through the model, without typing each line, to fill many screens quickly. Two
        // commands take turns so that rows of different heights are mixed.
        for (int i = 0; i < 40; ++i) {
            model.submit(i % 2 ? "help" : "status");
            bench.rig.settle();
        }
        QCoreApplication::processEvents();
        Transcript& transcript = bench.terminal->transcript();
        // The transcript's parent is the viewport, and the scroll area is the parent of that. The
        // cast gives null if the widgets are nested in another way.
        auto* area = qobject_cast<QScrollArea*>(transcript.parentWidget()->parentWidget());
        QVERIFY(area);
        QScrollBar* bar = area->verticalScrollBar();
        const int view = area->viewport()->height();
        QVERIFY2(transcript.height() > 8 * view, "the transcript should be many screens long");
        qint64 shown = 0;  // every row drawn on the way, in kilobytes
        // Moves up by half a view each time, so every row comes into view at some stop and the
        // cache must let rows go again and again.
        for (int top = bar->maximum(); top >= 0; top -= view / 2) {
            bar->setValue(top);
            // Repaint draws at once, where update would only queue it, so the cache can be
            // examined on the next line.
            transcript.repaint();
            QVERIFY(transcript.rowCacheKilobytes() <= transcript.rowCacheBudget());
            // The rows in view stay drawn: the next repaint only copies pictures.
            const QRect seen(0, top, transcript.width(), view);
            // Rows scrolled away are let go (a glow reaches at most 3 pixels past its row).
            const QRect reach = seen.adjusted(0, -4, 0, 4);
            // Rows that touch the margin but not the view itself are free to be kept or not. Only
            // those clearly outside and those really in view are held to a rule.
            for (std::size_t i = 0; i < transcript.rowCount(); ++i) {
                if (!transcript.rowRect(i).intersects(reach))
                    QVERIFY2(!transcript.keepsRow(i), qPrintable(QString("row %1 out of view is kept").arg(i)));
                if (!transcript.rowRect(i).intersects(seen)) continue;
                QVERIFY2(transcript.keepsRow(i), qPrintable(QString("row %1 in view is not kept").arg(i)));
                // A picture takes four bytes per pixel: a row of 1200 by 20 pixels comes to 96000
                // bytes, or 93 kilobytes after rounding down.
                shown += qint64(transcript.rowRect(i).width()) * transcript.rowRect(i).height() * 4 / 1024;
            }
        }
        QVERIFY2(shown > 2 * transcript.rowCacheBudget(), "the scroll should pass more rows than the budget holds");

        // In a small view a row may be taller than the budget: it is drawn all the same, and
        // not kept.
        QScrollArea small;
        // The transcript takes the width of the area, so in 400 pixels the lines wrap into many
        // rows and grow tall.
        small.setWidgetResizable(true);
        small.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* narrow = new Transcript(model);
        small.setWidget(narrow);
        small.resize(400, 60);
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QCoreApplication::processEvents();
        std::size_t tallest = 0;
        for (std::size_t i = 0; i < narrow->rowCount(); ++i)
            if (narrow->rowRect(i).height() > narrow->rowRect(tallest).height()) tallest = i;
        const QRect tall = narrow->rowRect(tallest);
        // Makes sure the case is really met: if the tallest row fitted the budget, the checks
        // after it would prove nothing.
        QVERIFY2(qint64(tall.width()) * tall.height() * 4 / 1024 > 2 * narrow->rowCacheBudget(), "the help should outgrow the budget");
        // Puts the top of the tall row at the top of the view, so all that is painted next comes
        // from that row.
        small.verticalScrollBar()->setValue(tall.top());
        narrow->repaint();
        QVERIFY(!narrow->keepsRow(tallest));
        QVERIFY(narrow->rowCacheKilobytes() <= narrow->rowCacheBudget());
        const QImage image = small.viewport()->grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, 0);
        int inked = 0;
        // Counts the pixels that differ from the background. The row was not kept, so this shows
        // that it was still painted.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != background;
        QVERIFY2(inked > 100, "the tall row is not drawn");
    }

    void dragSelectsTranscriptTextAndTheCopyKeysCopyIt()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        const auto echo = model.lines().size();
        bench.run("help");
        Transcript& transcript = bench.terminal->transcript();
        const QRect first = transcript.rowRect(echo);
        const QRect second = transcript.rowRect(echo + 1);
        auto drag = [&](QPoint from, QPoint to) {
            // The events go straight to the transcript. A move carries no button of its own, only
            // the left one among those held down, and that makes it a drag.
            QMouseEvent press(QEvent::MouseButtonPress, from, transcript.mapToGlobal(from), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&transcript, &press);
            QMouseEvent move(QEvent::MouseMove, to, transcript.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&transcript, &move);
        };

        // From before the echo to past the end of the next line: both lines, whole.
        drag(first.topLeft() + QPoint(0, 2), QPoint(transcript.width() - 2, second.bottom() - 2));
        // The selection joins the two lines with a newline and leaves nothing out, since the drag
        // began left of the first and ended right of the second.
        const QString expected = QString::fromStdString(model.lines()[echo].text) + "\n"
            + QString::fromStdString(model.lines()[echo + 1].text);
        QCOMPARE(transcript.selectedText(), expected);
        // The command line keeps the focus; the copy keys take the transcript's selection.
        QVERIFY(bench.terminal->field().hasFocus());
        // Emptied first, so text left from an earlier copy cannot pass for the result.
        QGuiApplication::clipboard()->clear();
        bench.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

        // A click without a drag selects nothing, and the copy keys fall through to the field.
        drag(first.center(), first.center());
        // Pressing and moving at the same point also drops the selection made before, otherwise
        // the next copy would take that one again.
        QVERIFY(!transcript.hasSelection());
        bench.type("look");
        bench.terminal->field().selectAll();
        bench.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("look"));
    }

    void idleLeavesNoTimerRunning()
    {
        Bench bench;
        bench.run("help");
        bench.rig.model().game().sentinelAwake = true;  // watching, but calm: no glitch
        // Gives timers that were about to end the time to do so; whatever still runs afterwards
        // would keep waking an idle program.
        QTest::qWait(100);
        QCOMPARE(bench.rig.clock->pending(), 0);
        // Only the caret of the command line blinks.
        QStringList running;
        // A lambda cannot call itself by name, so it is held in a std::function that it captures
        // by reference.
        std::function<void(QObject*)> walk = [&](QObject* object) {
            // The class left out is Qt's own part of a line edit, the one that makes the caret
            // blink.
            if (!QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty()
                && !object->inherits("QWidgetLineControl"))
                running << object->metaObject()->className();
            for (QObject* child : object->children()) walk(child);
        };
        // The window's tree does not contain the model, so both are walked. A failed comparison
        // prints the class names of the objects whose timers still run.
        walk(&bench.window);
        walk(&bench.rig.model());
        QCOMPARE(running, QStringList());
    }


    // A transcript at its newest line stays there through a smaller or larger window, a new
    // text size and a new language; one the player scrolled back is not pulled down by a resize.
    void transcriptAtItsNewestLineStaysThere()
    {
        Bench bench(HALVANE_CONTENT_DIR);
        GameViewModel& model = bench.rig.model();
        bench.run("skip");
        for (int i = 0; i < 8; ++i) bench.run(i % 2 ? "help" : "status");
        Transcript& transcript = bench.terminal->transcript();
        auto* area = qobject_cast<QScrollArea*>(transcript.parentWidget()->parentWidget());
        QScrollBar* bar = area->verticalScrollBar();
        const auto atNewest = [&](const char* after) {
            // The view follows a change of size or text after a moment, so the position is read
            // only once that has settled.
            QTest::qWait(300);
            const QRect last = transcript.rowRect(transcript.rowCount() - 1);
            const int foot = bar->value() + area->viewport()->height();
            // Three things must hold: there is something to scroll, the bar is at its end, and the
            // newest row ends above the foot of the view. At the end of a bar whose range is out
            // of date, the last of these would fail.
            QVERIFY2(bar->maximum() > 0 && bar->value() == bar->maximum() && last.bottom() < foot,
                     qPrintable(QString("after %1: at %2 of %3, newest row ends at %4, the view at %5")
                                    .arg(after).arg(bar->value()).arg(bar->maximum()).arg(last.bottom()).arg(foot)));
        };
        atNewest("the commands");
        bench.window.resize(1000, 662);
        atNewest("shrinking to the least size");
        bench.window.resize(1280, 800);
        atNewest("growing back");
        bench.rig.settings->setTextScale(1.45);
        atNewest("a larger text");
        bench.window.resize(1000, 662);
        atNewest("shrinking with a larger text");
        bench.rig.settings->setTextScale(1.0);
        atNewest("the text size back");
        bench.rig.settings->setLanguage(Language::ptBR);
        // The setting alone is not enough here: the model is told of the new language, and what it
        // then plays is let run out before the check.
        model.languageChanged();
        bench.rig.settle();
        atNewest("a new language");

        bar->setValue(bar->maximum() / 2);
        const int back = bar->value();
        bench.window.resize(1100, 700);
        QTest::qWait(300);
        // After the resize the end of the bar has moved too, so the position is compared with the
        // new end and not with the old one.
        QVERIFY(bar->value() < bar->maximum());
        // Wrapping at another width shifts the rows a little, so the same value is not demanded,
        // only one less than a view away.
        QVERIFY(std::abs(bar->value() - back) < area->viewport()->height());
    }

    // What reaches the screen once a glitch has ended is the transcript as it stands, drawn
    // clean: at every text speed, for the rows that came during the glitch and for the rest.
    void glitchLeavesNoTornFrameBehind_data()
    {
        QTest::addColumn<TextSpeed>("speed");
        QTest::newRow("instant") << TextSpeed::instant;
        QTest::newRow("cinematic") << TextSpeed::cinematic;
    }

    void glitchLeavesNoTornFrameBehind()
    {
        QFETCH(TextSpeed, speed);
        Bench bench;
        GameViewModel& model = bench.rig.model();
        bench.rig.settings->setTextSpeed(speed);
        for (const char* line : {"help", "status"}) bench.run(line);
        // The glitch comes before the lines, so the first of them arrive while the picture is
        // still torn.
        std::vector<Event> events{Event::glitch(0.5)};
        for (int i = 0; i < 10; ++i) events.push_back(Event::line(LineStyle::sys, "after the tear " + std::to_string(i)));
        // The events are handed to the model directly, without a command, so the test decides
        // exactly what plays and in which order.
        model.run(std::move(events));
        // The screen is drawn while the glitch tears it; then the glitch and the answer end.
        bench.rig.advance(100);
        // The rig's clock has moved, but painting needs real time in the event loop. Without this
        // wait no torn frame might ever reach the screen.
        QTest::qWait(60);
        QVERIFY(model.glitch() > 0);
        bench.rig.settle();
        QCOMPARE(model.glitch(), 0.0);
        QTest::qWait(60);

        QWidget* view = bench.terminal->transcript().parentWidget();
        const QRect area(view->mapTo(&bench.window, QPoint(0, 0)), view->size());
        // This reads the pixels that stand on the screen, while the grab after it has the widgets
        // draw themselves anew. A torn strip that was never repainted shows up only in the first.
        const QImage shown = bench.window.screen()->grabWindow(bench.window.winId()).toImage().copy(area);
        const QImage clean = bench.window.grab(area).toImage();
        // Kept before the comparison, so the picture is there to look at when the comparison
        // fails. The row's name in the file keeps the two speeds apart.
        QVERIFY(keepPicture(shown, QString("terminal-after-glitch-%1.png").arg(QTest::currentDataTag())));
        // Both are brought to one format without transparency, so that only the colours can
        // differ.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), clean.convertToFormat(QImage::Format_RGB32));
    }

    void screenshotOfAGameInPlay()
    {
        Bench bench(HALVANE_CONTENT_DIR);
        // The last of these is sent unfinished on purpose, so the picture also shows the answer to
        // a line that is not a whole verb. The same letters are then typed again and completed
        // with Tab.
        for (const char* line : {"help", "status", "ls", "rea"}) bench.run(line);
        bench.type("rea");
        bench.key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        QTest::qWait(250);
        // Saving does not create folders, so the output folder is made first.
        QDir().mkpath(HALVANE_TEST_OUTPUT_DIR);
        const QString file = QDir(HALVANE_TEST_OUTPUT_DIR).filePath("terminal.png");
        bench.window.resize(1280, 800);
        QCoreApplication::processEvents();
        QVERIFY(bench.window.grab().save(file));
    }
};

QTEST_MAIN(TerminalViewTest)
#include "TerminalViewTest.moc"
