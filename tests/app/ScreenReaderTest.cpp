// What a screen reader finds and hears, asked through Qt's accessibility interfaces with a recorder
// of the events the game sends: settings rows read with their values and take the reader's focus
// as the keyboard moves, the settings screens are dialogs, the title menu's mark is the reader's
// focus, confirmation answers are push buttons with a default, announcements lose decoration
// glyphs, panel headers are quiet headings, and a reader cuts the title intro short.

#include "support/ScreenReaderOn.h"
#include "support/TitleBench.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "panels/ConfirmPanel.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "platform/ScreenReader.h"
#include "settings/PanelFrame.h"
#include "settings/SettingsFooter.h"
#include "settings/SettingsRowView.h"
#include "settings/SettingsView.h"
#include "title/MenuButton.h"
#include "views/GameView.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// One event as the reader received it, with the object's name at that moment.
struct Heard {
    QAccessible::Event type;
    QPointer<QObject> object;
    QString name;
};

QList<Heard>& heard()
{
    static QList<Heard> list;
    return list;
}

void record(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    heard().append({event->type(), event->object(), iface ? iface->text(QAccessible::Name) : QString()});
}

QAccessibleInterface* reader(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The objects that got the event `type`, in order.
QList<QObject*> heardBy(QAccessible::Event type)
{
    QList<QObject*> out;
    for (const Heard& h : heard())
        if (h.type == type) out << h.object.data();
    return out;
}

// A settings screen on a shown window, beside a field that would take typed keys.
struct SettingsBench {
    explicit SettingsBench(bool onboarding)
    {
        rig.model();
        auto* column = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        column->addWidget(field);
        view = new SettingsView(rig.model(), onboarding, 1.0, [] {}, &window);
        column->addWidget(view, 0, Qt::AlignCenter);
        window.resize(1000, 760);
        QCursor::setPos(0, 0);
        window.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
        QTest::mouseMove(field);
        field->setFocus();
    }
    std::string t(const std::string& key) { return rig.settings->strings().t(key); }
    QString name(const std::string& id) { return reader(view->rowView(id))->text(QAccessible::Name); }
    void key(Qt::Key key) { QTest::keyClick(field, key); }

    ViewModelRig rig;
    QWidget window;
    QLineEdit* field = nullptr;
    SettingsView* view = nullptr;
};

}  // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
        QAccessible::installUpdateHandler(record);
        QVERIFY(switchScreenReaderOn());
    }

    void init() { heard().clear(); }

    void settingsScreensAreDialogs()
    {
        for (bool onboarding : {false, true}) {
            SettingsBench bench(onboarding);
            QAccessibleInterface* screen = reader(bench.view);
            QCOMPARE(screen->role(), QAccessible::Dialog);
            QVERIFY(screen->state().modal);
            QCOMPARE(screen->text(QAccessible::Name), bench.view->frame().title());
            // The footer repeats the focused row's texts and stays out of the reader's way.
            QAccessibleInterface* footer = reader(&bench.view->footer());
            QVERIFY(footer->state().invisible);
            QCOMPARE(footer->childCount(), 0);
        }
    }

    // A row reads as its title, its value and its warning; decoration is left out.
    void rowsReadWithTheirValues()
    {
        SettingsBench bench(false);
        AppSettings& s = *bench.rig.settings;
        s.setLineSpacing(4);
        QCOMPARE(bench.name("spacing").toStdString(),
                 bench.t("ui.settings.lineSpacing") + ", " + bench.t("ui.spacing.relaxed"));
        QCOMPARE(reader(bench.view->rowView("spacing"))->text(QAccessible::Value).toStdString(),
                 bench.t("ui.spacing.relaxed"));

        s.setTalkMode(TalkMode::ai);
        bench.view->setTab(SettingsTab::game);
        const SettingsRow talk = bench.view->rowView("talk")->row();
        QVERIFY(talk.warning);
        QCOMPARE(bench.name("talk").toStdString(), talk.title + ", " + talk.value + ", " + *talk.warning);

        SettingsBench first(true);
        const SettingsRow start = first.view->rowView("start")->row();
        QVERIFY(start.value.find("\u203A") != std::string::npos);
        QCOMPARE(first.name("start").toStdString(), start.title + ", " + first.t("ui.onboarding.go"));
    }

    // The keyboard's row is the reader's focus; a changed value renames that row and no other.
    void readerFocusFollowsTheKeyboard()
    {
        SettingsBench bench(true);
        const std::vector<SettingsRowView*> rows = bench.view->rowViews();
        QVERIFY(rows.size() >= 3);
        QVERIFY(reader(rows[0])->state().focused);
        heard().clear();

        bench.key(Qt::Key_Down);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{rows[1]});
        QVERIFY(reader(rows[1])->state().focused);
        QVERIFY(!reader(rows[0])->state().focused);

        heard().clear();
        const QString before = bench.name(rows[1]->row().id);
        bench.key(Qt::Key_Right);
        QList<QObject*> renamedRows;
        for (const Heard& h : heard())
            if (h.type == QAccessible::NameChanged && qobject_cast<SettingsRowView*>(h.object)) {
                renamedRows << h.object.data();
                QVERIFY(h.name != before);
            }
        QCOMPARE(renamedRows, QList<QObject*>{rows[1]});
        QVERIFY(heardBy(QAccessible::Focus).isEmpty());

        // Up from the first row wraps to the last: one focus event, on the start row.
        bench.key(Qt::Key_Up);
        heard().clear();
        bench.key(Qt::Key_Up);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{rows.back()});
    }

    void titleMenuMarkIsTheReadersFocus()
    {
        TitleBench bench;
        bench.open();
        bench.finishIntro();
        SplashView& view = *bench.view;
        MenuButton* main = view.button("main");
        QVERIFY(reader(main)->state().focused);
        QCOMPARE(reader(main)->role(), QAccessible::Button);

        heard().clear();
        bench.key(Qt::Key_Up);  // wraps to "quit"
        QCOMPARE(view.sel(), QString("quit"));
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{view.button("quit")});
        QVERIFY(reader(view.button("quit"))->state().focused);
        QVERIFY(!reader(main)->state().focused);

        // On the language item the reader is on the language in use, a checked radio button.
        while (view.sel() != "lang") bench.key(Qt::Key_Up);
        const QString current = "lang:" + QString::fromUtf8(language::rawValue(bench.rig.settings->language()).data());
        QAccessibleInterface* language = reader(view.button(current));
        QCOMPARE(language->role(), QAccessible::RadioButton);
        QVERIFY(language->state().focused && language->state().checked);
        QCOMPARE(heardBy(QAccessible::Focus).last(), view.button(current));

        heard().clear();
        bench.key(Qt::Key_Down);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{view.button("achievements")});
    }

    void confirmationAnswersArePushButtons()
    {
        ViewModelRig rig;
        QWidget window;
        Confirmation question{QUuid::createUuid(), "New game?", "Progress will be lost.", "Start over", [] {}};
        auto* panel = new ConfirmPanel(Theme(), question, "Cancel", [] {}, &window);
        window.resize(panel->size() + QSize(40, 40));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* card = reader(panel);
        QCOMPARE(card->role(), QAccessible::Dialog);
        QVERIFY(card->state().modal);

        QAccessibleInterface* cancel = reader(panel->cancelButton());
        QAccessibleInterface* ok = reader(panel->okButton());
        for (QAccessibleInterface* button : {cancel, ok}) {
            QCOMPARE(button->role(), QAccessible::Button);
            QVERIFY(!button->state().checkable && !button->state().checked);
            QCOMPARE(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        }
        QCOMPARE(cancel->text(QAccessible::Name), QString("Cancel"));
        QVERIFY(cancel->state().defaultButton && cancel->state().focused);
        QVERIFY(!ok->state().defaultButton && !ok->state().focused);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{panel->cancelButton()});

        heard().clear();
        QTest::keyClick(&window, Qt::Key_Right);
        QVERIFY(ok->state().defaultButton && ok->state().focused);
        QVERIFY(!cancel->state().defaultButton);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{panel->okButton()});
    }

    void spokenTextLosesDecoration_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("voice mark") << QString::fromUtf8("› Há outros lugares além deste.")
                                    << QString::fromUtf8("Há outros lugares além deste.");
        QTest::newRow("level arrow") << QString::fromUtf8("▲ consciência: nível 2")
                                     << QString::fromUtf8("consciência: nível 2");
        QTest::newRow("rules") << QString::fromUtf8("── HALVANE · créditos ──") << QString::fromUtf8("HALVANE · créditos");
        QTest::newRow("star") << QString::fromUtf8("★ conquista: Despertar") << QString::fromUtf8("conquista: Despertar");
        QTest::newRow("trailing arrow") << QString::fromUtf8("Começar  ›") << QString::fromUtf8("Começar");
        QTest::newRow("words stay") << QString::fromUtf8("a → b, 50% — ok…") << QString::fromUtf8("a → b, 50% — ok…");
    }

    void spokenTextLosesDecoration()
    {
        QFETCH(QString, shown);
        QFETCH(QString, spoken);
        QCOMPARE(screenReader::spoken(shown), spoken);
    }

    // The transcript keeps RAVI's mark; the announcement leaves it out.
    void announcementsLeaveTheMarkOnScreen()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.model().run({Event::line(LineStyle::ravi, "\u203A someone is there"),
                         Event::line(LineStyle::big, "\u25B2 level 2")});
        QCOMPARE(rig.announcer->spoken, (QStringList{"RAVI: someone is there", "level 2"}));
        const std::vector<std::string> texts = rig.texts();
        QVERIFY(std::find(texts.begin(), texts.end(), "\u203A someone is there") != texts.end());
    }

    void panelHeadersAreQuietHeadings()
    {
        PanelFrame frame(new QWidget);
        frame.setTitle("RAVI://TERMINAL");
        QLabel* title = nullptr;
        for (QLabel* label : frame.findChildren<QLabel*>())
            if (label->text() == "RAVI://TERMINAL") title = label;
        QVERIFY(title);
        QAccessibleInterface* header = reader(title);
        QCOMPARE(header->role(), QAccessible::Heading);
        QCOMPARE(header->text(QAccessible::Name), QString("RAVI://TERMINAL"));
        QCOMPARE(header->text(QAccessible::Description), QString());

        heard().clear();
        frame.setTitle("RAVI://TERMINAL");
        QVERIFY(heardBy(QAccessible::NameChanged).isEmpty());
        frame.setTitle("RAVI://MAPA");
        QCOMPARE(heardBy(QAccessible::NameChanged), QList<QObject*>{title});
    }

    // Two commands on the game screen: every name-changed event carries a new name.
    void gameScreenRenamesOnlyWhatChanged()
    {
        ViewModelRig rig;
        rig.settings->setReduceEffects(true);
        rig.settings->setTextSpeed(TextSpeed::instant);
        GameViewModel& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        GameView view(model, Theme(model.game().stage(), *rig.settings));
        view.resize(1280, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // What every object was called before the commands.
        QHash<QObject*, QString> names;
        QObject watch;  // goes before the names it keeps up to date
        const auto remember = [&](QObject* object, const QString& name) {
            if (!names.contains(object))
                connect(object, &QObject::destroyed, &watch, [&names, object] { names.remove(object); });
            names[object] = name;
        };
        for (QWidget* widget : view.findChildren<QWidget*>())
            if (QAccessibleInterface* iface = reader(widget)) remember(widget, iface->text(QAccessible::Name));
        heard().clear();
        for (const char* command : {"help", "ls"}) {
            model.submit(command);
            rig.settle();
        }
        QVERIFY(heardBy(QAccessible::NameChanged).size() > 0);
        for (const Heard& h : heard()) {
            if (h.type != QAccessible::NameChanged || !h.object) continue;
            const auto last = names.find(h.object);
            QVERIFY2(last == names.end() || *last != h.name,
                     qPrintable(h.object->metaObject()->className() + QString(": ") + h.name));
            remember(h.object, h.name);
        }
    }

    // The reader coming on while the intro plays finishes it at its next step.
    void aReaderCutsTheIntroShort()
    {
        TitleBench bench;
        bench.rig.model();
        bench.rig.settings->setReduceEffects(false);
        bench.open(false);
        bench.rig.advance(1000);
        QVERIFY(!bench.view->done());
        bench.rig.announcer->running = true;
        bench.rig.advance(1200);
        QVERIFY(bench.view->done());
        QVERIFY(reader(bench.view->button("main"))->state().focused);

        TitleBench calm;
        calm.rig.model();
        calm.rig.settings->setReduceEffects(true);
        calm.open(false);
        calm.rig.advance(600);
        QVERIFY(!calm.view->done());
        calm.rig.announcer->running = true;
        calm.rig.advance(1700);
        QVERIFY(calm.view->done());
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "ScreenReaderTest.moc"
