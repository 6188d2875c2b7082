// The overlay card on a real window: it grows with the text but never shrinks, it holds the
// keyboard only while shown (Return, Escape and Enter close it, the arrows step, Control and
// system-key shortcuts pass on, everything else is swallowed), its title is the RAVI:// form,
// and a press on its shadow falls through to what lies below.

#include "support/KeyRecorder.h"

#include "panels/OverlayPanel.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "settings/PanelFrame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QMouseEvent>
#include <QtTest>

#include <memory>

using namespace halvane;
using namespace halvane::testing;

// QtTest stores table cells as meta-type values, so Qt::Key is declared as one to serve as a
// column type in addColumn and QFETCH. The macro has to stand at global scope, outside the
// namespaces.
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// The window's content: it counts the presses that reach it, as the root's backdrop would.
class Window : public QWidget {
public:
    int presses = 0;

protected:
    // The base handler is not called, so the event stays accepted and the count goes up once per
    // press. As parent of the card, this widget receives a press that the card ignores.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

Theme scaled(double scale)
{
    Theme theme;
    theme.textScale = scale;
    return theme;
}

// A card with a plain content on a shown window, counting its closes and arrow steps.
struct Bench {
    // The card is created after the recorder and so stacks above it, both as children of the
    // window that deletes them. The callbacks capture this, so a Bench must stay where it was
    // built.
    explicit Bench(bool arrows = true, QString title = "skills")
    {
        behind = new KeyRecorder(&window);
        behind->setGeometry(0, 0, 40, 20);
        OverlayPanel::Arrow onArrow;
        // With arrows false the callback stays empty, which is how a card without an arrow action
        // is made.
        if (arrows) onArrow = [this](int step) { steps.push_back(step); };
        card = new OverlayPanel(Theme(), title, QString("3 / 22"), "Done", OverlayPanel::skillsSize, onArrow,
                                [this] { ++closes; }, new QWidget, &window);
        card->move(60, 40);
        window.resize(700, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus goes to the widget behind rather than to the card, so any key the card does not
        // hold turns up in the recorder's list.
        behind->setFocus();
    }

    Window window;
    KeyRecorder* behind = nullptr;
    OverlayPanel* card = nullptr;
    int closes = 0;
    std::vector<int> steps;
};

}  // namespace

// Keyboard tests aim keys at a widget behind the card and compare what the card's callbacks
// counted with what still arrived there. Size tests use a lone panel without a window, and router
// tests compare the number of registered holders with a count taken beforehand.
class OverlayPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    // Expected sizes follow the text scale with a floor of 1 and separate ceilings per axis. At
    // 0.85 the 480 by 380 card keeps its size, and at 1.2 both sides grow to 576 by 456. At 1.45
    // the width stops at 1.25 times (600) and the height at 1.35 times (513).
    void growsWithTheTextButNeverShrinks_data()
    {
        QTest::addColumn<QSizeF>("base");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("card");
        QTest::newRow("skills small") << OverlayPanel::skillsSize << 0.85 << QSizeF(480, 380);
        QTest::newRow("skills medium") << OverlayPanel::skillsSize << 1.0 << QSizeF(480, 380);
        QTest::newRow("skills large") << OverlayPanel::skillsSize << 1.2 << QSizeF(576, 456);
        QTest::newRow("skills extra large") << OverlayPanel::skillsSize << 1.45 << QSizeF(600, 513);
        QTest::newRow("achievements large") << OverlayPanel::achievementsSize << 1.2 << QSizeF(624, 552);
        QTest::newRow("achievements extra large") << OverlayPanel::achievementsSize << 1.45 << QSizeF(650, 621);
        QTest::newRow("question extra large") << QSizeF(460, 210) << 1.45 << QSizeF(575, 283.5);
    }

    void growsWithTheTextButNeverShrinks()
    {
        QFETCH(QSizeF, base);
        QFETCH(double, scale);
        QFETCH(QSizeF, card);
        QCOMPARE(OverlayPanel::cardSize(base, scale), card);

        // The widget follows its theme: it asks for the card, with the shadow's margin all
        // round, and takes less only where the window has less (its layer sees to that).
        OverlayPanel panel(Theme(), "t", std::nullopt, "Done", base, nullptr, [] {}, new QWidget);
        // The theme is changed after construction, so the checks below cover a live resize and not
        // just the initial size.
        panel.setTheme(scaled(scale));
        // The margin counts twice on each axis, once per side. toSize rounds, so the question
        // card's height of 283.5 becomes 284 before the margins are added.
        QCOMPARE(panel.sizeHint(), card.toSize() + QSize(2, 2) * OverlayPanel::shadowMargin);
        QCOMPARE(panel.maximumSize(), panel.sizeHint());
        panel.resize(panel.sizeHint());
        QCOMPARE(panel.cardRect().size(), card.toSize());
        QCOMPARE(panel.content()->font().pointSizeF(), scaled(scale).monoFont(12).pointSizeF());
    }

    // A step of 0 means no arrow call is expected, and passes tells whether the key should reach
    // the widget behind.
    void holdsTheKeyboardWhileShown_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("passes");
        const Qt::KeyboardModifiers none;
        QTest::newRow("return") << Qt::Key_Return << none << 1 << 0 << false;
        QTest::newRow("shift+return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1 << 0 << false;
        QTest::newRow("keypad enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1 << 0 << false;
        QTest::newRow("escape") << Qt::Key_Escape << none << 1 << 0 << false;
        QTest::newRow("down") << Qt::Key_Down << none << 0 << 1 << false;
        QTest::newRow("up") << Qt::Key_Up << none << 0 << -1 << false;
        QTest::newRow("letter") << Qt::Key_A << none << 0 << 0 << false;
        QTest::newRow("option+letter") << Qt::Key_A << Qt::KeyboardModifiers(Qt::AltModifier) << 0 << 0 << false;
        QTest::newRow("digit") << Qt::Key_5 << none << 0 << 0 << false;
        QTest::newRow("tab") << Qt::Key_Tab << none << 0 << 0 << false;
        QTest::newRow("space") << Qt::Key_Space << none << 0 << 0 << false;
        QTest::newRow("control+k") << Qt::Key_K << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0 << true;
        QTest::newRow("control+tab") << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0 << true;
        // Control outranks the closing key: plain or shifted Return closes the card, but with
        // Control it goes through and closes nothing.
        QTest::newRow("control+return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0 << true;
        QTest::newRow("system+k") << Qt::Key_K << Qt::KeyboardModifiers(Qt::MetaModifier) << 0 << 0 << true;
    }

    void holdsTheKeyboardWhileShown()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, closes);
        QFETCH(int, step);
        QFETCH(bool, passes);
        Bench bench;
        QTest::keyClick(bench.behind, key, modifiers);
        QCOMPARE(bench.closes, closes);
        // A zero step expects an empty list, so a stray arrow call fails too. Down expects {1} and
        // Up expects {-1}.
        QCOMPARE(bench.steps, step ? std::vector<int>{step} : std::vector<int>{});
        QCOMPARE(bench.behind->keys, passes ? QList<int>{key} : QList<int>{});

        // Hidden, the card lets every key through.
        bench.card->hide();
        QTest::keyClick(bench.behind, key, modifiers);
        QCOMPARE(bench.closes, closes);
        QCOMPARE(bench.behind->keys.back(), int(key));
    }

    void oneMonitorPerAppearance()
    {
        KeyRouter& router = KeyRouter::shared();
        // The router is shared by the whole process, so the counts are taken relative to what it
        // already holds.
        const int before = router.size();
        {
            Bench bench(false);
            QVERIFY(bench.card->holdsKeys());
            QCOMPARE(router.size(), before + 1);
            bench.card->hide();
            QVERIFY(!bench.card->holdsKeys());
            QCOMPARE(router.size(), before);
            bench.card->show();
            bench.window.hide();
            bench.window.show();
            // Hiding and showing the window takes the card with it. The count must return to one
            // extra holder, not two, or a single key could be handled twice.
            QCOMPARE(router.size(), before + 1);

            // Without an arrow action the arrows are swallowed and do nothing.
            QTest::keyClick(bench.behind, Qt::Key_Up);
            QTest::keyClick(bench.behind, Qt::Key_Down);
            QVERIFY(bench.behind->keys.isEmpty());
            QCOMPARE(bench.closes, 0);
        }
        // The bench went out of scope with its card still shown, so destruction alone must also
        // give up the registration.
        QCOMPARE(router.size(), before);

        // A close that ends the card at once, as the root may do.
        Bench bench;
        int closed = 0;
        // The lambda captures card by reference because the pointer is assigned only after the
        // constructor has been given the callback.
        OverlayPanel* card = new OverlayPanel(Theme(), "t", std::nullopt, "Done", OverlayPanel::skillsSize, nullptr,
                                              [&] {
                                                  ++closed;
                                                  delete card;
                                              },
                                              new QWidget, &bench.window);
        card->show();
        // Two holders are now registered, the bench's own card and this one on top.
        QCOMPARE(router.size(), before + 2);
        QTest::keyClick(bench.behind, Qt::Key_Escape);
        QCOMPARE(closed, 1);
        // Only the deleted card's entry is gone, and the Escape that ended it must still not reach
        // the recorder.
        QCOMPARE(router.size(), before + 1);
        QVERIFY(bench.behind->keys.isEmpty());
    }

    void titleTrailingAndCloseButton()
    {
        Bench bench(true, QString::fromUtf8("conquistas ação"));
        PanelFrame& frame = bench.card->frame();
        QCOMPARE(frame.title(), QString::fromUtf8("RAVI://CONQUISTAS AÇÃO"));
        QCOMPARE(frame.trailing(), std::optional<QString>("3 / 22"));
        // The frame obtained above must show the new title at once. An empty one leaves just the
        // prefix, which the accessible name below repeats.
        bench.card->setTitle("");
        QCOMPARE(frame.title(), QString("RAVI://"));

        // A screen reader meets a modal dialog.
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(bench.card);
        QVERIFY(card);
        QCOMPARE(card->role(), QAccessible::Dialog);
        QVERIFY(card->state().modal);
        QCOMPARE(card->text(QAccessible::Name), QString("RAVI://"));

        QAbstractButton* close = frame.accessoryButton();
        QVERIFY(close);
        QCOMPARE(close->accessibleName(), QString("Done"));
        QTest::mouseClick(close, Qt::LeftButton);
        // The close may arrive through the event loop after the click, so this polls instead of
        // comparing once.
        QTRY_COMPARE(bench.closes, 1);
        QCOMPARE(bench.window.presses, 0);
    }

    void pressesOnTheShadowFallThrough()
    {
        Bench bench;
        const QRect card = bench.card->cardRect();
        QTest::mouseClick(bench.card, Qt::LeftButton, {}, card.center());
        // Two pixels inside the corner still belongs to the card, so neither this press nor the
        // one at the centre reaches the window.
        QTest::mouseClick(bench.card, Qt::LeftButton, {}, card.topLeft() + QPoint(2, 2));
        QCOMPARE(bench.window.presses, 0);
        // Five pixels outside the corner is still within the card's widget, in its shadow margin.
        // The click is sent to that widget, so the window counts it only if the card ignores the
        // press and Qt passes it to the parent.
        QTest::mouseClick(bench.card, Qt::LeftButton, {}, card.topLeft() - QPoint(5, 5));
        QCOMPARE(bench.window.presses, 1);
        QCOMPARE(bench.closes, 0);
    }
};

// Real widgets need a full QApplication, which this macro creates before running the slots.
QTEST_MAIN(OverlayPanelTest)
#include "OverlayPanelTest.moc"
