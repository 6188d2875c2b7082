// The window of a launch that found the game open but not answering, as a screen reader meets it:
// choosing Wait says the window's new words and leaves the keyboard on Wait, and only the object
// under the keyboard reads as focused, in both languages.

#include "support/RecordingAnnouncer.h"
#include "support/ScreenReaderOn.h"

#include "shell/BusyCopyWindow.h"
#include "text/Strings.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace halvane;

namespace {

// Every widget of `window` that a reader finds focused.
QList<QWidget*> focusedUnder(QWidget& window)
{
    QList<QWidget*> out;
    QList<QWidget*> all = window.findChildren<QWidget*>();
    all.prepend(&window);
    for (QWidget* widget : all)
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            iface && iface->isValid() && iface->state().focused)
            out << widget;
    return out;
}

}  // namespace

class BusyCopyWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(testing::switchScreenReaderOn()); }

    void waitIsSaidAndKeepsTheKeyboard()
    {
        for (Language language : {Language::en, Language::ptBR}) {
            const Strings strings = Strings::load(language, HALVANE_CONTENT_DIR);
            const QString waiting = QString::fromStdString(strings.t("ui.busyCopy.waiting", {"4242"}));
            QVERIFY(!waiting.startsWith("ui."));
            RecordingAnnouncer announcer;
            BusyCopyWindow window(strings, "4242", announcer);
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QCOMPARE(QApplication::focusWidget(), window.waitButton());
            QCOMPARE(focusedUnder(window), QList<QWidget*>{window.waitButton()});

            QTest::keyClick(&window, Qt::Key_Return);
            QCOMPARE(window.text()->text(), waiting);
            QCOMPARE(announcer.spoken, QStringList{waiting});
            QCOMPARE(QApplication::focusWidget(), window.waitButton());
            QCOMPARE(focusedUnder(window), QList<QWidget*>{window.waitButton()});
            QVERIFY(window.isVisible());

            // Quit leaves.
            window.quitButton()->click();
            QCOMPARE(window.result(), int(QDialog::Rejected));
        }
    }
};

QTEST_MAIN(BusyCopyWindowTest)
#include "BusyCopyWindowTest.moc"
