// What a screen reader finds and hears, asked through Qt's accessibility interfaces with a recorder
// of the events the game sends: settings rows read with their values and take the reader's focus
// as the keyboard moves, the settings screens are dialogs, the title menu's mark is the reader's
// focus, confirmation answers are push buttons with a default, announcements lose decoration
// glyphs, panel headers are quiet headings, and a reader cuts the title intro short. The reader's
// focus follows every panel in and back out, every tab and language switch, and rests on one
// object at a time; unchanged things stay quiet and decoration stays out of the way.

#include "support/ScreenReaderOn.h"
#include "support/TitleBench.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "panels/AchievementsView.h"
#include "panels/ConfirmPanel.h"
#include "panels/SkillsView.h"
#include "platform/AppWindow.h"
#include "platform/GameCommands.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "platform/ScreenReader.h"
#include "settings/PanelFrame.h"
#include "settings/SettingsFooter.h"
#include "settings/SettingsRowAccessible.h"
#include "settings/SettingsRowView.h"
#include "settings/SettingsView.h"
#include "title/MenuButton.h"
#include "title/TitleWord.h"
#include "views/CommandField.h"
#include "views/GameView.h"
#include "views/ModalLayer.h"
#include "views/RootView.h"
#include "views/StatusRows.h"
#include "views/StatusView.h"
#include "views/SuggestionChip.h"
#include "views/TerminalView.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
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

// What reaches the bus: an object left out of the reader's way sends nothing there.
void record(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface) return;
    heard().append({event->type(), event->object(), iface->text(QAccessible::Name)});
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

// Whether `object` lies inside `ancestor`.
bool inside(QObject* object, const QObject* ancestor)
{
    for (QObject* up = object; up; up = up->parent())
        if (up == ancestor) return true;
    return false;
}

// Every widget at or below `top` that a reader finds focused.
QList<QObject*> focusedUnder(QWidget* top)
{
    QList<QObject*> out;
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* widget : all)
        if (QAccessibleInterface* iface = reader(widget); iface && iface->state().focused) out << widget;
    return out;
}

QString describe(const QList<QObject*>& objects)
{
    QStringList names;
    for (QObject* object : objects)
        names << (object ? QString(object->metaObject()->className()) + " '" + reader(object)->text(QAccessible::Name) + "'"
                         : QStringLiteral("(gone)"));
    return names.join(", ");
}

// The whole window on a chapter of the real story (or the title), shown and active, with the
// effects off so panels come and go at once.
struct WindowBench {
    explicit WindowBench(bool started = true) : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setReduceEffects(true);
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.model();
        root = std::make_unique<RootView>(*rig.settings, rig.model());
        root->resize(1280, 800);
        root->show();
        root->activateWindow();
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(root.get()));
            QVERIFY(QTest::qWaitForWindowActive(root.get()));
        }();
        if (started) {
            rig.model().enter("chapter1", true, std::nullopt);
            rig.settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    GameViewModel& model() { return rig.model(); }
    CommandField* field() const { return &root->gameView()->terminal()->field(); }
    QWidget* panel(RootView::Layer layer) const
    {
        ModalLayer* open = root->layer(layer);
        return open ? open->panel() : nullptr;
    }
    // A key as the window system delivers it, to whatever holds the keyboard.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(root->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }
    std::string t(const std::string& key) { return rig.settings->strings().t(key); }

    ViewModelRig rig;
    std::unique_ptr<RootView> root;
};

// The game's window with its menu bar, on the title (its intro done) or in chapter 1.
struct MenuBench {
    explicit MenuBench(bool started, Language language = Language::en) : rig(HALVANE_CONTENT_DIR)
    {
        rig.settings->setReduceEffects(true);
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.settings->setLanguage(language);
        rig.model();
        window = std::make_unique<AppWindow>(*rig.settings, rig.model());
        window->show();
        window->activateWindow();
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            if (started) {
                rig.model().enter("chapter1", true, std::nullopt);
                rig.settle();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                QVERIFY(window->root().gameView());
            } else {
                title = qobject_cast<SplashView*>(window->root().screenWidget());
                QVERIFY(title);
                QTRY_VERIFY(title->done());
            }
        }();
    }
    // Where the reader rests while the game has the keys: the command line, or the title's item.
    QWidget* gameFocus() const
    {
        return title ? static_cast<QWidget*>(title->button("main")) : &window->root().gameView()->terminal()->field();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }
    GameViewModel& model() { return rig.model(); }
    QMenu* menu(int index) const { return window->commands().menus().at(index); }
    QAction* action(const char* key) const { return window->commands().action(key); }

    ViewModelRig rig;
    std::unique_ptr<AppWindow> window;
    SplashView* title = nullptr;
};

// The letter "&" marks in `text`, or a null character.
QChar mnemonic(const QString& text)
{
    const QKeySequence keys = QKeySequence::mnemonic(text);
    return keys.isEmpty() ? QChar() : QChar(QChar(keys[0].key()).toLower());
}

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

    // On the first-run form and in every setting tab, each value a key changes renames the
    // keyboard's row once, with its title and new value (what Orca speaks).
    void everyChangedValueRenamesItsRowOnce_data()
    {
        QTest::addColumn<bool>("onboarding");
        QTest::addColumn<int>("tab");
        QTest::newRow("first run") << true << 0;
        for (auto [tab, name] : {std::pair{SettingsTab::text, "text"}, {SettingsTab::vision, "vision"},
                                 {SettingsTab::sound, "sound"}, {SettingsTab::game, "game"}})
            QTest::newRow(name) << false << int(tab);
    }

    void everyChangedValueRenamesItsRowOnce()
    {
        QFETCH(bool, onboarding);
        QFETCH(int, tab);
        SettingsBench bench(onboarding);
        if (!onboarding) bench.view->setTab(SettingsTab(tab));
        int changed = 0;
        for (std::size_t i = 0; i < bench.view->rowViews().size(); ++i, bench.key(Qt::Key_Down)) {
            SettingsRowView* row = nullptr;
            for (SettingsRowView* each : bench.view->rowViews())
                if (reader(each)->state().focused) row = each;
            QVERIFY(row);
            if (!row->row().enabled || !row->row().step || row->row().action) continue;
            for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
                const QString before = bench.name(row->row().id);
                heard().clear();
                bench.key(key);
                QList<QString> names;
                for (const Heard& h : heard())
                    if (h.type == QAccessible::NameChanged && h.object == row) names << h.name;
                const SettingsRow now = row->row();
                const QString expected = SettingsRowAccessible::spokenName(now);
                QVERIFY2(names == QList<QString>{expected},
                         qPrintable(QString::fromStdString(now.id) + ": " + names.join(" | ") + " after " + before));
                QVERIFY(expected != before);
                QVERIFY(expected.startsWith(QString::fromStdString(now.title) + ", " +
                                            screenReader::spoken(QString::fromStdString(now.value))));
                QVERIFY(heardBy(QAccessible::Focus).isEmpty());
                ++changed;
            }
        }
        QVERIFY(changed >= 2);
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
        // Above the menu, the game's name is the screen's heading.
        QAccessibleInterface* name = reader(&view.word());
        QCOMPARE(name->role(), QAccessible::Heading);
        QCOMPARE(name->text(QAccessible::Name), QString("Halvane"));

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
        // The question and what it means are one text to a reader, read as the dialog comes: a
        // reader leaves out a dialog's texts of fewer than three words, and the question is short.
        QStringList texts;
        for (QLabel* label : panel->content()->findChildren<QLabel*>())
            if (QAccessibleInterface* text = reader(label); text && text->isValid() && !text->state().invisible &&
                                                            !text->text(QAccessible::Name).isEmpty())
                texts << text->text(QAccessible::Name);
        QCOMPARE(texts, QStringList{"New game? Progress will be lost."});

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

    // The transcript keeps RAVI's mark; the announcement leaves it out, and says VORAVEVI once.
    void announcementsLeaveTheMarkOnScreen()
    {
        ViewModelRig rig;
        rig.settings->setTextSpeed(TextSpeed::instant);
        rig.model().run({Event::line(LineStyle::ravi, "\u203A someone is there"),
                         Event::line(LineStyle::big, "\u25B2 level 2"),
                         Event::line(LineStyle::sentinel, "[VORAVEVI] I see you."),
                         Event::line(LineStyle::sentinel, "[SYSTEM] VORAVEVI wakes.")});
        QCOMPARE(rig.announcer->spoken, (QStringList{"RAVI: someone is there", "level 2", "VORAVEVI: I see you.",
                                                     "VORAVEVI: [SYSTEM] VORAVEVI wakes."}));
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
        ViewModelRig rig(HALVANE_CONTENT_DIR);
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
        for (const char* command : {"help", "1"}) {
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

    // Every panel opens with something in it focused, and the keys move that focus.
    void panelsOpenWithTheReadersFocus_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("skills") << 0;
        QTest::newRow("achievements") << 1;
        QTest::newRow("settings") << 2;
        QTest::newRow("question") << 3;
    }

    // The layer of the skills (0), the achievements (1), the settings (2) or a question (3).
    static RootView::Layer layerOf(int which)
    {
        return which == 2 ? RootView::Layer::settings : which == 3 ? RootView::Layer::confirm : RootView::Layer::sheet;
    }
    // Opens one of them over the game.
    static QWidget* openPanel(WindowBench& bench, int which)
    {
        GameViewModel& model = bench.model();
        switch (which) {
        case 0: model.setShowingSkills(true); break;
        case 1: model.setShowingAchievements(true); break;
        case 2: model.setShowingSettings(true); break;
        default:
            model.setConfirm(Confirmation{QUuid::createUuid(), "New game?", "Progress is lost.", "Start over", [] {}});
        }
        return bench.panel(layerOf(which));
    }

    void panelsOpenWithTheReadersFocus()
    {
        QFETCH(int, which);
        WindowBench bench;
        heard().clear();
        QWidget* panel = openPanel(bench, which);
        QVERIFY(panel);
        const QList<QObject*> focus = heardBy(QAccessible::Focus);
        QVERIFY2(!focus.isEmpty(), "nothing was focused");
        QVERIFY2(inside(focus.last(), panel), qPrintable(describe(focus)));
        QVERIFY(reader(focus.last())->state().focused);
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{focus.last()});

        if (which == 1) {
            auto* list = static_cast<AchievementsView*>(panel);
            QCOMPARE(focus.last(), list->rowWidget(0));
            heard().clear();
            bench.key(Qt::Key_Down);
            QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{list->rowWidget(1)});
            QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{list->rowWidget(1)});
        }
    }

    // Closing a panel, by Escape or by its close symbol, gives the reader back the command line;
    // nothing hidden keeps the focus.
    void closingAPanelGivesTheFocusBack_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("bySymbol");
        const char* names[] = {"skills", "achievements", "settings", "question"};
        for (int which = 0; which < 4; ++which) {
            QTest::addRow("%s, escape", names[which]) << which << false;
            QTest::addRow("%s, close symbol", names[which]) << which << true;
        }
    }

    void closingAPanelGivesTheFocusBack()
    {
        QFETCH(int, which);
        QFETCH(bool, bySymbol);
        WindowBench bench;
        GameViewModel& model = bench.model();
        const RootView::Layer layer = layerOf(which);
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{bench.field()});
        QWidget* panel = openPanel(bench, which);
        QVERIFY(panel);
        // While the panel is up, its object is the only focused one: not the command line beneath.
        const QList<QObject*> onPanel = focusedUnder(bench.root.get());
        QCOMPARE(onPanel.size(), 1);
        QVERIFY(inside(onPanel.first(), panel));
        const QPointer<QObject> left = onPanel.first();

        heard().clear();
        if (bySymbol) {
            PanelFrame* frame = panel->findChild<PanelFrame*>();
            QVERIFY(frame && frame->accessoryButton());
            QTest::mouseClick(frame->accessoryButton(), Qt::LeftButton);
            QTRY_VERIFY(!bench.root->layer(layer));
        } else {
            bench.key(Qt::Key_Escape);
            QVERIFY(!bench.root->layer(layer));
        }
        QVERIFY(!model.showingPanel());
        const QList<QObject*> focus = heardBy(QAccessible::Focus);
        QVERIFY2(!focus.isEmpty() && focus.last() == bench.field(), qPrintable(describe(focus)));
        QVERIFY(bench.field()->hasFocus());
        // The panel's row is hidden, on its way out: it is focused no more.
        if (left) QVERIFY(!reader(left)->state().focused);
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{bench.field()});
    }

    // Over the title the focus goes back to the menu's marked item.
    void closingAPanelOverTheTitleGivesTheMenuBack()
    {
        WindowBench bench(false);
        auto* title = qobject_cast<SplashView*>(bench.root->screenWidget());
        QVERIFY(title);
        QTRY_VERIFY(title->done());
        MenuButton* main = title->button("main");
        QVERIFY(reader(main)->state().focused);
        bench.model().setShowingAchievements(true);
        QVERIFY(bench.panel(RootView::Layer::sheet));
        heard().clear();
        bench.key(Qt::Key_Escape);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{main});
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{main});
    }

    // Another window takes the keys (another program's, or the window of a second copy of the
    // game) and gives them back: the game's window tells the reader where they are again, on the
    // title's item or the command line, though the keys rest where they were.
    void takingTheKeysBackTellsTheReader()
    {
        for (bool started : {false, true}) {
            MenuBench bench(started);
            QWidget other;
            other.resize(300, 200);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            heard().clear();
            other.close();
            bench.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(bench.window.get()));
            QTRY_VERIFY2(heardBy(QAccessible::Focus).contains(bench.gameFocus()),
                         qPrintable(describe(heardBy(QAccessible::Focus))));
            QCOMPARE(heardBy(QAccessible::Focus).last(), bench.gameFocus());
        }
    }

    // A copy that was stopped while another window had the keys (a second launch's busy window)
    // never saw them go: when a launch brings it to the front, the reader, last on that other
    // window, hears this window become the active one, then where its keys are.
    void comingToTheFrontTellsTheReaderThoughTheKeysNeverWent()
    {
        for (bool started : {false, true}) {
            MenuBench bench(started);
            QCoreApplication::processEvents();
            heard().clear();
            bench.window->comeToFront();
            QVERIFY(bench.window->isActiveWindow());
            QTRY_VERIFY2(heardBy(QAccessible::Focus).contains(bench.gameFocus()),
                         qPrintable(describe(heardBy(QAccessible::Focus))));
            const auto activated = std::find_if(heard().begin(), heard().end(), [&](const Heard& h) {
                return h.type == QAccessible::StateChanged && h.object == bench.window.get() &&
                       reader(bench.window.get())->state().active;
            });
            QVERIFY(activated != heard().end());
            const auto focused = std::find_if(activated, heard().end(), [&](const Heard& h) {
                return h.type == QAccessible::Focus && h.object == bench.gameFocus();
            });
            QVERIFY2(focused != heard().end(), "the keys are told after the window");
        }
    }

    // Tab and Shift+Tab take the keyboard's row to the next tab, and the reader with it.
    void switchingTabsMovesTheReader()
    {
        SettingsBench bench(false);
        QCOMPARE(bench.view->tab(), SettingsTab::text);
        heard().clear();
        bench.key(Qt::Key_Tab);
        QCOMPARE(bench.view->tab(), SettingsTab::vision);
        SettingsRowView* first = bench.view->rowViews().front();
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{first});
        QVERIFY(reader(first)->state().focused);

        // Right changes the row the reader is on, and is heard there.
        heard().clear();
        const QString before = reader(first)->text(QAccessible::Name);
        bench.key(Qt::Key_Right);
        QVERIFY(reader(first)->text(QAccessible::Name) != before);
        QVERIFY(heardBy(QAccessible::NameChanged).contains(first));

        heard().clear();
        QTest::keyClick(bench.field, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(bench.view->tab(), SettingsTab::text);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{bench.view->rowViews().front()});
        QCOMPARE(focusedUnder(bench.view), QList<QObject*>{bench.view->rowViews().front()});
    }

    // The title's language switch is heard on the language now in use, and the rebuilt menu
    // announces nothing on its way.
    void titleLanguageSwitchIsHeard()
    {
        WindowBench bench(false);
        auto* title = qobject_cast<SplashView*>(bench.root->screenWidget());
        QTRY_VERIFY(title->done());
        while (title->sel() != "lang") bench.key(Qt::Key_Up);
        heard().clear();
        bench.key(Qt::Key_Right);
        QCOMPARE(bench.rig.settings->language(), Language::ptBR);
        bench.rig.settle();
        QTRY_VERIFY(heardBy(QAccessible::Focus).contains(title->button("lang:pt-BR")));
        QCOMPARE(heardBy(QAccessible::Focus).last(), title->button("lang:pt-BR"));
        QAccessibleInterface* language = reader(title->button("lang:pt-BR"));
        QVERIFY(language->state().focused && language->state().checked);
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{title->button("lang:pt-BR")});

        // No flood: nothing is announced for a menu built and thrown away, nor for rows that were
        // never on display.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList renamed;
        int gone = 0;
        for (const Heard& h : heard())
            if (h.type == QAccessible::NameChanged) {
                renamed << h.name;
                if (!h.object) ++gone;
            }
        QVERIFY2(gone == 0, qPrintable(renamed.join(" | ")));
        QVERIFY2(renamed.size() <= 10, qPrintable(renamed.join(" | ")));
    }

    // During play the command line alone is focused; the screens left behind are not.
    void oneFocusAtATime()
    {
        WindowBench bench(false);
        auto* title = qobject_cast<SplashView*>(bench.root->screenWidget());
        QTRY_VERIFY(title->done());
        MenuButton* main = title->button("main");
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{main});
        // A screen taken off the window keeps no focused object behind.
        title->hide();
        QVERIFY(!reader(main)->state().focused);
        title->show();
        QCoreApplication::processEvents();
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{main});

        bench.key(Qt::Key_Return);
        QVERIFY(bench.root->gameView());
        QCOMPARE(focusedUnder(bench.root.get()), QList<QObject*>{bench.field()});
        QVERIFY(!reader(bench.root->gameView()->terminal())->state().focused);
    }

    // Entering a chapter names each panel's heading once; a command that leaves the suggestions
    // as they were leaves their chips alone.
    void unchangedThingsStayQuiet()
    {
        WindowBench bench(false);
        heard().clear();
        bench.model().enter("chapter1", true, std::nullopt);
        bench.rig.settle();
        QHash<QObject*, int> named;
        for (const Heard& h : heard())
            if (h.type == QAccessible::NameChanged && h.object && reader(h.object)->role() == QAccessible::Heading)
                ++named[h.object];
        QVERIFY(!named.isEmpty());
        for (auto it = named.begin(); it != named.end(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(reader(it.key())->text(QAccessible::Name)));

        TerminalView* terminal = bench.root->gameView()->terminal();
        const std::vector<std::string> suggestions = bench.model().suggestions();
        QVERIFY(!suggestions.empty());
        const std::vector<SuggestionChip*> chips = terminal->chips();
        heard().clear();
        bench.model().submit("help");
        bench.rig.settle();
        QCOMPARE(bench.model().suggestions(), suggestions);
        QCOMPARE(terminal->chips(), chips);
        for (const Heard& h : heard())
            QVERIFY2(!qobject_cast<SuggestionChip*>(h.object), qPrintable(h.name));
    }

    // What is only for the eye stays out of the reader's way, and dialogs say their keys in words.
    void decorationStaysOut()
    {
        WindowBench bench;
        TerminalView* terminal = bench.root->gameView()->terminal();
        const QString prompt = QString::fromStdString(bench.model().game().prompt());
        QLabel* shown = nullptr;
        for (QLabel* label : terminal->findChildren<QLabel*>())
            if (label->text() == prompt) shown = label;
        QVERIFY(shown);
        QVERIFY(reader(shown)->state().invisible);
        QCOMPARE(reader(shown)->text(QAccessible::Name), QString());

        for (Language language : {Language::en, Language::ptBR}) {
            bench.rig.settings->setLanguage(language);
            // Every card's close symbol is labelled by its tooltip, for the eye and the ear alike.
            const QString close = QString::fromStdString(bench.t("ui.settings.done"));
            QVERIFY(close != "ui.settings.done");
            // Settings and the first-run form: their keys in words, the symbols left out.
            for (bool onboarding : {false, true}) {
                SettingsView view(bench.model(), onboarding, 1.0, [] {});
                const std::string keys = bench.t(onboarding ? "ui.a11y.keys.onboarding" : "ui.a11y.keys.settings");
                QCOMPARE(reader(&view)->text(QAccessible::Description).toStdString(), keys);
                QVERIFY(keys.find("\u2191") == std::string::npos && keys.find("ui.") != 0);
                for (QLabel* label : view.frame().findChildren<QLabel*>())
                    if (label->text() == view.frame().trailing()) QVERIFY(reader(label)->state().invisible);
                QAccessibleInterface* symbol = reader(view.frame().accessoryButton());
                QCOMPARE(symbol->text(QAccessible::Name), close);
                QCOMPARE(view.frame().accessoryButton()->toolTip(), close);
                QCOMPARE(symbol->text(QAccessible::Description), QString());
            }
            // The question: the Cancel button, the close symbol labelled as the Cancel button is,
            // and its keys in words.
            bench.model().setConfirm(Confirmation{QUuid::createUuid(), "New game?", "Progress is lost.", "Start over", [] {}});
            auto* question = qobject_cast<ConfirmPanel*>(bench.panel(RootView::Layer::confirm));
            QVERIFY(question);
            QVERIFY(reader(question)->text(QAccessible::Description)
                        .endsWith(QString::fromStdString(bench.t("ui.a11y.keys.confirm"))));
            const QString cancel = QString::fromStdString(bench.t("ui.confirm.cancel"));
            QCOMPARE(reader(question->cancelButton())->text(QAccessible::Name), cancel);
            QAbstractButton* cross = question->frame().accessoryButton();
            QAccessibleInterface* symbol = reader(cross);
            QCOMPARE(symbol->text(QAccessible::Name), cancel);
            QCOMPARE(cross->toolTip(), cancel);
            QCOMPARE(symbol->text(QAccessible::Description), QString());
            bench.model().setConfirm(std::nullopt);
            // The cards of skills and achievements.
            for (auto show : {&GameViewModel::setShowingAchievements, &GameViewModel::setShowingSkills}) {
                (bench.model().*show)(true);
                auto* card = qobject_cast<OverlayPanel*>(bench.panel(RootView::Layer::sheet));
                QVERIFY(card);
                QCOMPARE(reader(card->frame().accessoryButton())->text(QAccessible::Name), close);
                QCOMPARE(card->frame().accessoryButton()->toolTip(), close);
                QCOMPARE(reader(card->frame().accessoryButton())->text(QAccessible::Description), QString());
                (bench.model().*show)(false);
            }
        }
    }

    // The title's language item reads by one name: the switch's.
    void titleLanguageItemHasOneName()
    {
        TitleBench bench(HALVANE_CONTENT_DIR);
        bench.rig.settings->setLanguage(Language::ptBR);
        bench.open();
        bench.finishIntro();
        const QString word = QString::fromStdString(bench.rig.settings->strings().t("ui.splash.language"));
        QLabel* label = nullptr;
        for (QLabel* each : bench.view->findChildren<QLabel*>())
            if (each->text() == word && each->isVisible()) label = each;
        QVERIFY(label);
        QVERIFY(reader(label)->state().invisible);
        QCOMPARE(reader(label)->text(QAccessible::Name), QString());
        QAccessibleInterface* box = reader(bench.view->button("lang:pt-BR")->parentWidget());
        QCOMPARE(box->text(QAccessible::Name).toStdString(), bench.rig.settings->strings().t("ui.settings.language"));
    }

    // Every menu and item has a letter of its own in its row, in both languages, and the reader
    // reads the labels without the mark.
    void everyMenuHasItsLetter()
    {
        for (Language language : {Language::en, Language::ptBR}) {
            MenuBench bench(false, language);
            QList<QList<QAction*>> rows{bench.window->menuBar()->actions()};
            for (QMenu* menu : bench.window->findChildren<QMenu*>()) rows << menu->actions();
            for (const QList<QAction*>& row : rows) {
                QSet<QChar> letters;
                for (QAction* action : row) {
                    if (action->isSeparator()) continue;
                    const QChar letter = mnemonic(action->text());
                    QVERIFY2(!letter.isNull() && !letters.contains(letter), qPrintable(action->text()));
                    letters.insert(letter);
                }
            }
            const QString about = QString::fromStdString(bench.rig.settings->strings().t("ui.menu.about"));
            QAccessibleInterface* app = reader(bench.menu(0));
            QVERIFY(app);
            QCOMPARE(app->child(0)->text(QAccessible::Name), about);
        }
    }

    // F10 opens the first menu on About; Return shows the about box; Escape closes it and the
    // reader is back where it was. Nothing of the game moves meanwhile.
    void menuBarByKeys_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("title") << false;
        QTest::newRow("in play") << true;
    }

    void menuBarByKeys()
    {
        QFETCH(bool, started);
        MenuBench bench(started);
        GameViewModel& model = bench.model();
        QCOMPARE(focusedUnder(bench.window.get()), QList<QObject*>{bench.gameFocus()});
        const int lines = int(model.lines().size());

        heard().clear();
        bench.key(Qt::Key_F10);
        QCOMPARE(QApplication::activePopupWidget(), bench.menu(0));
        QCOMPARE(bench.menu(0)->activeAction(), bench.action("menu.about"));
        QVERIFY(!heardBy(QAccessible::Focus).isEmpty());
        QCOMPARE(heardBy(QAccessible::Focus).last(), bench.menu(0));
        QVERIFY2(focusedUnder(bench.window.get()).size() <= 1 && !focusedUnder(bench.window.get()).contains(bench.gameFocus()),
                 qPrintable(describe(focusedUnder(bench.window.get()))));
        bench.key(Qt::Key_Return);
        QPointer<QMessageBox> about = bench.window->commands().aboutBox();
        QVERIFY(about && about->isVisible());
        // Only the box's own button reads as focused.
        const auto onlyInTheBox = [&] {
            const QList<QObject*> focused = focusedUnder(bench.window.get());
            return std::all_of(focused.begin(), focused.end(), [&](QObject* object) { return inside(object, about); });
        };
        QTRY_VERIFY2(onlyInTheBox(), qPrintable(describe(focusedUnder(bench.window.get()))));

        heard().clear();
        QTest::keyClick(about->focusWidget() ? about->focusWidget() : about.data(), Qt::Key_Escape);
        QTRY_VERIFY(!about);
        QTRY_VERIFY(heardBy(QAccessible::Focus).contains(bench.gameFocus()));
        QCOMPARE(heardBy(QAccessible::Focus).last(), bench.gameFocus());
        QCOMPARE(focusedUnder(bench.window.get()), QList<QObject*>{bench.gameFocus()});

        // Alt and a menu's letter open that menu; Escape closes it and gives the reader back.
        const QChar file = mnemonic(bench.menu(1)->title());
        bench.key(Qt::Key(QKeySequence::fromString(QString(file))[0].key()), Qt::AltModifier);
        QCOMPARE(QApplication::activePopupWidget(), bench.menu(1));
        heard().clear();
        bench.key(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget() && QApplication::focusWidget() != bench.window->menuBar());
        QTRY_VERIFY(heardBy(QAccessible::Focus).contains(bench.gameFocus()));
        QCOMPARE(heardBy(QAccessible::Focus).last(), bench.gameFocus());
        QCOMPARE(focusedUnder(bench.window.get()), QList<QObject*>{bench.gameFocus()});

        // Alt alone: the bar holds the keys, alone focused, and the arrows and Return are its own.
        bench.key(Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), bench.window->menuBar());
        QCOMPARE(focusedUnder(bench.window.get()), QList<QObject*>{bench.window->menuBar()});
        if (started) {
            // The game finishing a line meanwhile leaves the keys where they are.
            model.submit("help");
            bench.rig.settle();
            QCOMPARE(QApplication::focusWidget(), bench.window->menuBar());
        }
        bench.key(Qt::Key_Down);
        QCOMPARE(QApplication::activePopupWidget(), bench.menu(0));
        bench.key(Qt::Key_Escape);
        QTRY_COMPARE(focusedUnder(bench.window.get()), QList<QObject*>{bench.gameFocus()});
        if (bench.title) QCOMPARE(bench.title->sel(), QString("main"));
        QVERIFY(!model.confirm());
        QCOMPARE(model.started(), started);
        if (!started) QCOMPARE(int(model.lines().size()), lines);
    }

    // A language switch renames at once everything a reader reads.
    void namesFollowTheLanguage()
    {
        WindowBench bench;
        const std::map<std::string, std::string> english = bench.rig.settings->strings().table;
        bench.rig.settings->setLanguage(Language::ptBR);
        bench.rig.settle();
        const std::map<std::string, std::string> portuguese = bench.rig.settings->strings().table;
        QSet<QString> stale;
        for (const auto& [key, text] : english)
            if (const auto there = portuguese.find(key); there != portuguese.end() && there->second != text && key.rfind("ui.", 0) == 0)
                stale.insert(QString::fromStdString(text));
        QWidget* terminal = bench.root->gameView()->terminal();
        for (QWidget* widget : terminal->findChildren<QWidget*>()) {
            QAccessibleInterface* iface = reader(widget);
            if (!iface || !iface->isValid()) continue;
            for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
                QVERIFY2(!stale.contains(iface->text(kind)), qPrintable(iface->text(kind)));
        }
        QCOMPARE(reader(bench.field())->text(QAccessible::Name).toStdString(), bench.t("ui.a11y.input"));
    }

    // Opening a panel by its key goes straight to the panel; the arrows in the achievements move
    // the reader without renaming the rows; the close symbol is named once.
    void panelsOpenQuietly()
    {
        MenuBench bench(true);
        for (Qt::Key key : {Qt::Key_J, Qt::Key_K, Qt::Key_Comma}) {
            heard().clear();
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            QVERIFY(bench.model().showingPanel());
            QVERIFY2(!heardBy(QAccessible::Focus).contains(bench.gameFocus()), qPrintable(describe(heardBy(QAccessible::Focus))));
            ModalLayer* layer = bench.window->root().layer(key == Qt::Key_Comma ? RootView::Layer::settings : RootView::Layer::sheet);
            QVERIFY(layer && layer->panel());
            QHash<QObject*, int> named;
            for (const Heard& h : heard())
                if (h.type == QAccessible::NameChanged && h.object && inside(h.object, layer->panel())) ++named[h.object];
            for (auto it = named.begin(); it != named.end(); ++it)
                QVERIFY2(it.value() == 1, qPrintable(reader(it.key())->text(QAccessible::Name)));
            if (key == Qt::Key_K) {
                heard().clear();
                bench.key(Qt::Key_Down);
                bench.key(Qt::Key_Up);
                QCOMPARE(heardBy(QAccessible::Focus).size(), 2);
                QVERIFY2(heardBy(QAccessible::NameChanged).isEmpty(), qPrintable(describe(heardBy(QAccessible::NameChanged))));
            }
            bench.key(Qt::Key_Escape);
            QVERIFY(!bench.model().showingPanel());
        }
    }

    // Commands leave the running clock and the transcript's scroll bar quiet.
    void clockAndScrollBarStayQuiet()
    {
        WindowBench bench;
        const std::vector<std::string> commands = walkthrough("chapter1");
        for (std::size_t i = 0; i < 3; ++i) {  // the prologue's questions; then the board is up
            bench.model().submit(commands[i]);
            bench.rig.settle();
        }
        StatusLine* clock = nullptr;
        for (StatusView* status : bench.root->findChildren<StatusView*>()) clock = &status->clockRow();
        QVERIFY(clock);
        const QString before = reader(clock)->text(QAccessible::Name);
        QVERIFY(before.startsWith(QString::fromStdString(bench.t("ui.status.clock"))));
        heard().clear();
        for (const char* command : {"help", "1", "ls", "help"}) {
            bench.model().submit(command);
            bench.rig.settle();
        }
        for (const Heard& h : heard())
            QVERIFY2(h.object != clock && !qobject_cast<QScrollBar*>(h.object), qPrintable(h.name));
        // The reader still reads the time of the moment when it comes to the clock.
        QVERIFY(reader(clock)->text(QAccessible::Name).contains(QString::fromStdString(bench.model().game().clockText())));
    }

    // The title's arrow keys and the dot between the languages are for the eye; the saves folder's
    // row is not described by the save row's note.
    void clutterStaysOut()
    {
        TitleBench bench(HALVANE_CONTENT_DIR);
        bench.open();
        bench.finishIntro();
        const QString keys = QString::fromStdString(bench.rig.settings->strings().t("ui.splash.keys"));
        int seen = 0;
        for (QLabel* label : bench.view->findChildren<QLabel*>())
            if (label->text() == keys || label->text() == QString::fromUtf8("\u00B7")) {
                ++seen;
                QVERIFY2(reader(label)->state().invisible && reader(label)->text(QAccessible::Name).isEmpty(),
                         qPrintable(label->text()));
            }
        QVERIFY(seen >= 2);

        SettingsBench settings(false);
        settings.view->setTab(SettingsTab::data);
        QVERIFY(!reader(settings.view->rowView("save"))->text(QAccessible::Description).isEmpty());
        QCOMPARE(reader(settings.view->rowView("showSaves"))->text(QAccessible::Description), QString());
    }

    // Chapter 1's ending: its three achievements are each spoken, and the chip that leads on is
    // named once as it appears.
    void chapterEndIsHeardOnce()
    {
        WindowBench bench;
        bench.rig.announcer->running = true;
        const std::vector<std::string> commands = walkthrough("chapter1");
        QVERIFY(!commands.empty());
        for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
            bench.model().submit(commands[i]);
            bench.rig.settle();
        }
        heard().clear();
        bench.rig.announcer->spoken.clear();
        bench.model().submit(commands.back());
        bench.rig.settle();
        const QString unlocked = QString::fromStdString(bench.t("ui.a11y.achievement")).section("{0}", 0, 0);
        QStringList achievements;
        for (const QString& text : bench.rig.announcer->spoken)
            if (text.startsWith(unlocked)) achievements << text;
        QCOMPARE(achievements.size(), 3);
        QCOMPARE(QSet<QString>(achievements.begin(), achievements.end()).size(), 3);

        SuggestionChip* next = nullptr;
        for (SuggestionChip* chip : bench.root->gameView()->terminal()->chips())
            if (chip->command() == "next") next = chip;
        QVERIFY(next);
        QVERIFY(reader(next)->text(QAccessible::Name).contains(QString::fromStdString(bench.model().nextInfo()->title)));
        QCOMPARE(heardBy(QAccessible::NameChanged).count(next), 1);
    }

    // A chapter's screen comes up with the keys on the command line, and the reader is told so
    // before anything else of the line: a reader that meets the line through its caret first
    // takes it for where it already was, and says nothing of it.
    void enteringAChapterTellsWhereTheKeysAre()
    {
        MenuBench bench(false);
        heard().clear();
        bench.key(Qt::Key_Return);
        bench.rig.settle();
        QCoreApplication::processEvents();
        QVERIFY(bench.window->root().gameView());
        CommandField* field = &bench.window->root().gameView()->terminal()->field();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QList<QAccessible::Event> line;
        for (const Heard& h : heard())
            if (h.object == field && (h.type == QAccessible::Focus || h.type == QAccessible::TextCaretMoved))
                line << h.type;
        QVERIFY(!line.isEmpty());
        QCOMPARE(line.first(), QAccessible::Focus);
    }

    // A pointer resting over the form does not take the keys; one that moved does.
    void aRestingPointerDoesNotTakeTheKeys()
    {
        SettingsBench bench(true);
        const std::vector<SettingsRowView*> rows = bench.view->rowViews();
        QVERIFY(rows.size() >= 4);
        bench.key(Qt::Key_Down);
        QCOMPARE(bench.view->selected().value_or(""), rows[1]->row().id);
        // A row comes to lie under the pointer without the pointer moving.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), rows[3]->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(rows[3], &enter);
        QCOMPARE(bench.view->hovered().value_or(""), rows[3]->row().id);
        heard().clear();
        bench.key(Qt::Key_Up);
        QCOMPARE(bench.view->selected().value_or(""), rows[0]->row().id);
        QCOMPARE(heardBy(QAccessible::Focus), QList<QObject*>{rows[0]});
        QVERIFY(!bench.view->hovered());

        // The pointer moves onto a row: the next key starts from there.
        QTest::mouseMove(rows[3], rows[3]->rect().center());
        QTRY_COMPARE(bench.view->hovered().value_or(""), rows[3]->row().id);
        bench.key(Qt::Key_Up);
        QCOMPARE(bench.view->selected().value_or(""), rows[2]->row().id);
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
