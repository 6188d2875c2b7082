// The confirmation card on a real window: a question starts on Cancel, ←, → and Tab (either way)
// flip the selection, Return, Space and Enter answer with it, Escape cancels, shortcuts pass on;
// answering closes before the action runs, by key or by click; the buttons' looks follow the
// stage and high contrast; and a long question wraps inside a card that keeps its size.

#include "support/KeyRecorder.h"
#include "support/Looks.h"
#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "panels/ConfirmPanel.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "settings/PanelFrame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

// Drives a confirmation card on a real window by key and by click, then reads back what it
// answered and which button it left selected. Bench puts the card beside a key recorder that holds
// the focus, and the keys are sent to the recorder, so the card answers only if it gets them ahead
// of the focused widget. What reaches the recorder is what the card let through. The card's close
// and action callbacks append to one log, which shows both whether each ran and in what order.
Q_DECLARE_METATYPE(QList<QKeyCombination>)

namespace {

// A window dimmed as the root dims it, with a card on it.
class Backdrop : public QWidget {
public:
    QColor colour = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// A question on a shown window; its close and its action write to one log, in order.
struct Bench {
    explicit Bench(const Theme& theme = Theme(), std::string body = "This chapter's saved progress will be lost.")
    {
        // The recorder fills 0..40 by 0..20 in the window's corner, clear of the card, which
        // starts at 40,40.
        behind = new KeyRecorder(&window);
        behind->setGeometry(0, 0, 40, 20);
        Confirmation question{QUuid::createUuid(), "New game?", std::move(body), "Start over",
                              [this] { log << "action"; }};
        panel = new ConfirmPanel(theme, question, "Cancel", [this] { log << "close"; }, &window);
        // The extra 80 leaves a 40 pixel margin on every side once the card is moved to 40,40, so
        // the backdrop shows all round it in the pictures.
        window.resize(panel->size() + QSize(80, 80));
        panel->move(40, 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus is set after the window is exposed and active, so it ends on the recorder whatever
        // the card did while being shown.
        behind->setFocus();
    }

    void press(QKeyCombination key) { QTest::keyClick(behind, key.key(), key.keyboardModifiers()); }

    // The recorder and the card are children of this window and are destroyed with it, so the raw
    // pointers below are not deleted.
    Backdrop window;
    KeyRecorder* behind = nullptr;
    ConfirmPanel* panel = nullptr;
    QStringList log;
};

}  // namespace

class ConfirmPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    // In each row, log is what the callbacks wrote, okSelected the selection left at the end, and
    // passed the key codes that reached the recorder, without their modifiers.
    void keysSelectAndAnswer_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("okSelected");
        QTest::addColumn<QList<int>>("passed");
        const QStringList closed{"close"};
        const QStringList confirmed{"close", "action"};
        const QKeyCombination shiftTab(Qt::ShiftModifier, Qt::Key_Tab);
        // Keypad Enter is a different key from Return and carries a modifier, which must not make
        // the card take it for a shortcut.
        const QKeyCombination enter(Qt::KeypadModifier, Qt::Key_Enter);
        QTest::newRow("return at once cancels") << QList<QKeyCombination>{Qt::Key_Return} << closed << false << QList<int>{};
        QTest::newRow("right then return") << QList<QKeyCombination>{Qt::Key_Right, Qt::Key_Return} << confirmed << true << QList<int>{};
        QTest::newRow("left then space") << QList<QKeyCombination>{Qt::Key_Left, Qt::Key_Space} << confirmed << true << QList<int>{};
        QTest::newRow("shift+tab then enter") << QList<QKeyCombination>{shiftTab, enter} << confirmed << true << QList<int>{};
        // The selection goes Cancel, OK, Cancel, so Return logs only "close".
        QTest::newRow("tab twice") << QList<QKeyCombination>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << closed << false << QList<int>{};
        // Escape closes without moving the selection: OK is still selected although the action did
        // not run.
        QTest::newRow("escape with ok selected") << QList<QKeyCombination>{Qt::Key_Right, Qt::Key_Escape} << closed << true << QList<int>{};
        // Plain keys the card has no use for are swallowed: both the log and the passed list stay
        // empty.
        QTest::newRow("letters and digits") << QList<QKeyCombination>{Qt::Key_Q, Qt::Key_5, Qt::Key_Up} << QStringList{} << false << QList<int>{};
        QTest::newRow("shortcuts pass")
            << QList<QKeyCombination>{QKeyCombination(Qt::ControlModifier, Qt::Key_Q), QKeyCombination(Qt::MetaModifier, Qt::Key_Return)}
            << QStringList{} << false << QList<int>{Qt::Key_Q, Qt::Key_Return};
    }

    void keysSelectAndAnswer()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QStringList, log);
        QFETCH(bool, okSelected);
        QFETCH(QList<int>, passed);
        Bench bench;
        QVERIFY(!bench.panel->okSelected());
        for (QKeyCombination key : keys) bench.press(key);
        QCOMPARE(bench.log, log);
        // The card can still be asked after it has answered, because Bench's close only logs and
        // does not delete it.
        QCOMPARE(bench.panel->okSelected(), okSelected);
        // The selected answer is the default button, the one a screen reader is on.
        QCOMPARE(QAccessible::queryAccessibleInterface(bench.panel->okButton())->state().defaultButton, okSelected);
        // Both buttons are checked, so exactly one of them is the default: a card that marked both
        // or neither would fail.
        QCOMPARE(QAccessible::queryAccessibleInterface(bench.panel->cancelButton())->state().defaultButton,
                 !okSelected);
        QCOMPARE(bench.behind->keys, passed);
    }

    // Closing before acting matters here: the action asks a second question, and a close that came
    // later would clear it again.
    void anActionMayAskAgain()
    {
        // The root's close clears the model's question and drops the card at once.
        ViewModelRig rig;
        GameViewModel& model = rig.model();
        // Bench's own card stays on the window under the new one. Its log must be empty at the
        // end, which shows that the keys went to the newer card only.
        Bench bench;
        const Confirmation second{QUuid::createUuid(), "Delete?", "", "really delete", [] {}};
        Confirmation first{QUuid::createUuid(), "New game?", "", "Start over", [&] { model.setConfirm(second); }};
        model.setConfirm(first);
        // The local panel is captured by reference because it gets its value only after this
        // callback has been made.
        ConfirmPanel* panel = new ConfirmPanel(Theme(), first, "Cancel", [&] {
            model.setConfirm(std::nullopt);
            // The card is deleted while it is still handling Return, so whatever it uses after
            // close, the action included, must not live inside it.
            delete panel;
        }, &bench.window);
        panel->show();
        bench.press(Qt::Key_Right);
        bench.press(Qt::Key_Return);
        QVERIFY(model.confirm());
        // Comparing ids tells the second question from the first one merely left in place.
        QCOMPARE(model.confirm()->id, second.id);
        QVERIFY(bench.behind->keys.isEmpty());
        QVERIFY(bench.log.isEmpty());
    }

    void clicksAnswerLikeKeys()
    {
        {
            Bench bench;
            QTest::mouseClick(bench.panel->okButton(), Qt::LeftButton);
            // The log is polled because a click's answer may arrive through the event loop, while
            // the key tests read it straight after the press.
            QTRY_COMPARE(bench.log, (QStringList{"close", "action"}));
            // A click answers with the button clicked and leaves the selection where it was, on
            // Cancel.
            QVERIFY(!bench.panel->okSelected());
        }
        {
            Bench bench;
            // OK is selected first, so a click that answered with the selection instead of the
            // clicked button would log "action" too.
            bench.press(Qt::Key_Right);
            QTest::mouseClick(bench.panel->cancelButton(), Qt::LeftButton);
            QTRY_COMPARE(bench.log, QStringList{"close"});
        }
        {
            Bench bench;
            bench.press(Qt::Key_Right);
            // The frame's close button takes its accessible name from the cancel label given to
            // the card and must answer as Cancel does.
            QAbstractButton* close = bench.panel->frame().accessoryButton();
            QCOMPARE(close->accessibleName(), QString("Cancel"));
            QTest::mouseClick(close, Qt::LeftButton);
            QTRY_COMPARE(bench.log, QStringList{"close"});
            // Polling stops at the first match, so this wait gives a late second "close" or a
            // stray "action" time to show.
            QTest::qWait(20);
            QCOMPARE(bench.log, QStringList{"close"});
        }
    }

    // Danger counts only on a selected button: the first case sets it on an idle one and still
    // expects the idle look. High contrast raises the last value from 1 to 2 for selected buttons,
    // while idle ones keep 1.
    void buttonLooks()
    {
        struct Case {
            const char* name;
            Theme theme;
            bool selected;
            bool danger;
            ConfirmPanel::ButtonLook look;
        };
        const Theme first = themed(0, false);
        const Theme later = themed(2, false);
        const Theme contrast = themed(0, true);
        const Case cases[] = {
            {"idle, first stage", first, false, true, {first.monoDim(), first.border(), 1}},
            {"idle, later stage", later, false, false, {later.p().dim, later.border(), 1}},
            {"idle, high contrast", contrast, false, false, {contrast.p().dim, contrast.border(), 1}},
            {"selected, first stage", first, true, false, {first.bright(), first.mono(), 1}},
            {"selected, later stage", later, true, false, {later.bright(), later.p().fg, 1}},
            {"selected, high contrast", contrast, true, false, {contrast.bright(), contrast.p().fg, 2}},
            {"danger, first stage", first, true, true, {first.p().alert, first.p().alert, 1}},
            {"danger, high contrast", contrast, true, true, {contrast.p().alert, contrast.p().alert, 2}},
        };
        for (const Case& c : cases) {
            // The look comes from a static function of theme, selection and danger, so no window
            // is needed.
            const auto look = ConfirmPanel::buttonLook(c.theme, c.selected, c.danger);
            QVERIFY2(look == c.look, c.name);
        }
    }

    void longQuestionWrapsInAFixedCard()
    {
        Theme theme;
        theme.textScale = 1.45;
        std::string body;
        for (int i = 0; i < 3; ++i) body += "Every saved step of this chapter will be gone. ";
        Bench bench(theme, body);
        // The size is compared here and again after events have run, so a layout pass that let the
        // text stretch the card would be caught.
        QCOMPARE(bench.panel->cardRect().size(), QSize(575, 284));
        QCoreApplication::processEvents();
        QLabel* label = bench.panel->bodyLabel();
        // With a card 575 wide, the label may take at most 539.
        QVERIFY(label->width() <= bench.panel->cardRect().width() - 36);
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        // At least two lines of height proves that the text wrapped; the check above shows only
        // that nothing is cut off at the label's width.
        QVERIFY(label->height() >= 2 * QFontMetrics(label->font()).height());
        QCOMPARE(bench.panel->cardRect().size(), QSize(575, 284));
    }

    void pictures()
    {
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        const Strings& strings = rig.settings->strings();
        const std::pair<const char*, Theme> looks[] = {{"confirm-stage0.png", themed(0, false)},
                                                        {"confirm-stage2.png", themed(2, false)},
                                                        {"confirm-contrast.png", themed(1, true)}};
        for (const auto& [file, theme] : looks) {
            Bench bench(theme, strings.t("ui.confirm.newGame.body"));
            // The colour is set after the window is shown, which is in time because grab paints
            // the window anew.
            bench.window.colour = withOpacity(theme.bg(), 0.7);
            bench.press(Qt::Key_Right);
            QCoreApplication::processEvents();
            QVERIFY(keepPicture(bench.window.grab(), file));
        }
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(ConfirmPanelTest)
#include "ConfirmPanelTest.moc"
