// The settings screen driven by real key presses and clicks: rows step and wrap, volumes move in
// tenths, the footer echoes the typed command, the keyboard walks the tab bar and the rows, the
// data tab asks twice before destroying anything, the first-run form leads to its start row, and
// both forms are kept as pictures to look at.

#include "support/Pictures.h"
#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "model/SaveStore.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "settings/ConfigCommand.h"
#include "settings/PanelFrame.h"
#include "settings/SettingsFooter.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsRowView.h"
#include "settings/SettingsTabBar.h"
#include "settings/SettingsView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

Q_DECLARE_METATYPE(Qt::Key)

namespace {

using Row = SettingsView::Row;
using Tab = SettingsView::Tab;

// A settings screen on a shown window, beside a text field that would take typed keys.
struct Bench {
    explicit Bench(bool onboarding = false, std::filesystem::path chapters = {}) : rig(std::move(chapters))
    {
        rig.model();
        auto* column = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        column->addWidget(field);
        view = new SettingsView(rig.model(), onboarding, 1.0, [this] { ++closes; }, &window);
        column->addWidget(view, 0, Qt::AlignCenter);
        window.resize(1000, 760);
        QCursor::setPos(0, 0);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The pointer rests on the text field, away from every row.
        QTest::mouseMove(field);
        field->setFocus();
        QVERIFY(!view->hovered());
    }

    AppSettings& settings() { return *rig.settings; }
    std::string t(const std::string& key) { return settings().strings().t(key); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(field, key, modifiers);
    }
    void keys(std::initializer_list<Qt::Key> list)
    {
        for (Qt::Key k : list) key(k);
    }
    std::string selected() const { return view->selected().value_or("(none)"); }
    Row row(const std::string& id)
    {
        for (const Row& r : view->shownRows())
            if (r.id == id) return r;
        return {};
    }
    // Moves the keyboard focus to a row of the current tab from the tab bar.
    void focus(const std::string& id)
    {
        key(Qt::Key_Home);
        for (int i = 0; i < 10 && selected() != id; ++i) key(Qt::Key_Down);
        QCOMPARE(selected(), id);
    }
    void open(Tab tab)
    {
        view->setTab(tab);
        QCOMPARE(view->tab(), tab);
    }
    QString echo() const { return view->footer().echo(); }

    ViewModelRig rig;
    QWidget window;
    QLineEdit* field = nullptr;
    SettingsView* view = nullptr;
    int closes = 0;
};

// A stand-in update service that counts the checks.
struct FakeUpdates {
    bool configured = true;
    bool automatic = true;
    int checks = 0;
    SettingsView::Updates hooks()
    {
        return {[this] { return configured; }, [this] { return automatic; }, [this](bool on) { automatic = on; },
                [this] { ++checks; }};
    }
};

// Every setting's value as the `set` command reads it.
std::string snapshot(const AppSettings& settings)
{
    std::string out;
    for (const ConfigOption& option : ConfigCommand::options()) out += option.key + "=" + option.get(settings) + " ";
    return out;
}

std::vector<std::string> ids(const std::vector<Row>& rows)
{
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(r.id);
    return out;
}

}  // namespace

class SettingsViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void tabsHoldTheirRowsInOrder()
    {
        Bench bench;
        using V = std::vector<std::string>;
        QCOMPARE(ids(bench.view->rows(Tab::text)), (V{"lang", "text", "spacing", "typeface", "speed", "voiceover"}));
        QCOMPARE(ids(bench.view->rows(Tab::vision)), (V{"theme", "contrast", "palette", "effects"}));
        QCOMPARE(ids(bench.view->rows(Tab::sound)), (V{"sound", "volume", "music", "sfx"}));
        QCOMPARE(ids(bench.view->rows(Tab::game)), (V{"hints", "hintmode", "suggestions", "talk"}));
        QCOMPARE(ids(bench.view->rows(Tab::data)),
                 (V{"version", "updates", "checkNow", "save", "showSaves", "deleteSave", "resetAll"}));
        // Every setting row names the `set` option that changes the same setting.
        for (Tab tab : {Tab::text, Tab::vision, Tab::sound, Tab::game})
            for (const Row& row : bench.view->rows(tab)) {
                const ConfigOption* option = ConfigCommand::option(row.id);
                QVERIFY2(option && option->key == row.id, row.id.c_str());
            }
    }

    // A pick row wraps at both ends, and a stored value off its list steps from the first.
    void pickRowsCycleAndWrap()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        struct Case {
            const char* name;
            Tab tab;
            std::string id;
            std::function<void()> before;
            int direction;
            std::function<bool()> after;
        };
        const std::vector<Case> cases{
            {"appearance cloud +1", Tab::vision, "theme", [&] { s.setAppearance(Appearance::cloud); }, +1,
             [&] { return s.appearance() == Appearance::dark; }},
            {"appearance dark -1", Tab::vision, "theme", [&] { s.setAppearance(Appearance::dark); }, -1,
             [&] { return s.appearance() == Appearance::cloud; }},
            {"text size 1.45 +1", Tab::text, "text", [&] { s.setTextScale(1.45); }, +1,
             [&] { return s.textScale() == 0.85; }},
            {"spacing 9 +1", Tab::text, "spacing", [&] { s.setLineSpacing(9); }, +1,
             [&] { return s.lineSpacing() == 0; }},
            {"text size 1.1 +1", Tab::text, "text", [&] { s.setTextScale(1.1); }, +1,
             [&] { return s.textScale() == 1.0; }},
            {"text size 1.1 -1", Tab::text, "text", [&] { s.setTextScale(1.1); }, -1,
             [&] { return s.textScale() == 1.45; }},
            {"switch on +1", Tab::text, "voiceover", [&] { s.setAnnounce(true); }, +1, [&] { return !s.announce(); }},
            {"switch on -1", Tab::text, "voiceover", [&] { s.setAnnounce(true); }, -1, [&] { return !s.announce(); }},
            {"switch off +1", Tab::vision, "effects", [&] { s.setReduceEffects(false); }, +1,
             [&] { return s.reduceEffects(); }},
        };
        for (const Case& c : cases) {
            bench.open(c.tab);
            c.before();
            bench.focus(c.id);
            bench.key(c.direction > 0 ? Qt::Key_Right : Qt::Key_Left);
            QVERIFY2(c.after(), c.name);
        }
        // The off-list size shows the first label; switches read on, then off.
        s.setTextScale(1.1);
        QCOMPARE(bench.view->rows(Tab::text)[1].value, bench.t("ui.size.small"));
        s.setAnnounce(true);
        QCOMPARE(bench.view->rows(Tab::text)[5].value, bench.t("ui.settings.on"));
        QCOMPARE(bench.view->rows(Tab::text)[0].value, std::string("English (US)"));
    }

    void volumesMoveInTenthsAndFollowTheSoundSwitch()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        bench.open(Tab::sound);
        bench.focus("volume");
        s.setMasterVolume(0.8);
        QCOMPARE(bench.row("volume").value, std::string("80%"));
        QCOMPARE(bench.view->rowView("volume")->litSegments(), 16);
        std::vector<double> seen;
        for (int i = 0; i < 3; ++i) {
            bench.key(Qt::Key_Right);
            seen.push_back(s.masterVolume());
        }
        QCOMPARE(seen, (std::vector<double>{0.9, 1.0, 1.0}));
        s.setMasterVolume(0.0);
        bench.key(Qt::Key_Left);
        QCOMPARE(s.masterVolume(), 0.0);
        s.setMasterVolume(0.05);
        bench.key(Qt::Key_Right);
        QCOMPARE(s.masterVolume(), 0.2);
        QCOMPARE(bench.echo(), QString("ravi:~$ set volume 20"));

        // Sound off: the volumes show their level but are disabled, unlit and refuse every step.
        s.setSound(false);
        for (const char* id : {"volume", "music", "sfx"}) {
            QVERIFY(!bench.row(id).enabled);
            QCOMPARE(bench.view->rowView(id)->litSegments(), 0);
        }
        QCOMPARE(bench.row("volume").value, std::string("20%"));
        bench.key(Qt::Key_Right);
        bench.key(Qt::Key_Return);
        SettingsRowView* row = bench.view->rowView("volume");
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rightArrowRect().center());
        QCOMPARE(s.masterVolume(), 0.2);
        QCOMPARE(bench.selected(), std::string("volume"));
        QVERIFY(bench.view->rowView("volume")->valueColor() == bench.view->theme().p().dim);
    }

    // The footer explains the focused row and echoes its value as the terminal's `set` command.
    void footerEchoesTheFocusedRow()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        s.setTextScale(1.0);
        bench.focus("text");
        QCOMPARE(bench.echo(), QString("ravi:~$ set text medium"));
        QCOMPARE(bench.view->footer().note(), QString::fromStdString(bench.t("ui.settings.textSizeNote")));
        bench.key(Qt::Key_Return);
        QCOMPARE(bench.echo(), QString("ravi:~$ set text large"));
        s.setSystemFont(true);
        bench.focus("typeface");
        QCOMPARE(bench.row("typeface").value, bench.t("ui.font.system"));
        QCOMPARE(bench.echo(), QString("ravi:~$ set typeface system"));

        // The effects switch shows "on" when effects are reduced; its option names the other sense.
        s.setReduceEffects(true);
        bench.open(Tab::vision);
        bench.focus("effects");
        QCOMPARE(bench.row("effects").value, bench.t("ui.settings.on"));
        QCOMPARE(bench.echo(), QString("ravi:~$ set effects off"));

        // The tab bar explains itself and echoes nothing.
        bench.key(Qt::Key_Home);
        QCOMPARE(bench.selected(), std::string(SettingsView::tabsId));
        QCOMPARE(bench.view->footer().note(), QString::fromStdString(bench.t("ui.settings.tabsNote")));
        QCOMPARE(bench.echo(), QString());

        // In the data tab only the updates row has a command.
        bench.open(Tab::data);
        for (const Row& row : bench.view->rows(Tab::data))
            QCOMPARE(command(row, s).has_value(), row.id == "updates");
        QCOMPARE(*command(bench.row("updates"), s), std::string("set updates manual"));
    }

    void talkRowWarnsWhileTheModelIsUnavailable()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        // A fresh install starts on keywords, which always work here: no warning.
        QCOMPARE(s.talkMode(), TalkMode::words);
        bench.open(Tab::game);
        bench.focus("talk");
        QVERIFY(!bench.row("talk").warning);
        QCOMPARE(bench.view->footer().warning(), QString());
        // Choosing the model still says why it can't serve.
        bench.key(Qt::Key_Right);
        QCOMPARE(s.talkMode(), TalkMode::ai);
        QVERIFY(bench.row("talk").warning.has_value());
        QVERIFY(bench.view->footer().warning().startsWith("! "));
        QVERIFY(bench.view->rowView("talk")->valueColor() == bench.view->theme().p().alert);
        QVERIFY(bench.row("talk").enabled);
        bench.key(Qt::Key_Right);
        QCOMPARE(s.talkMode(), TalkMode::words);
        QVERIFY(!bench.row("talk").warning);
        QCOMPARE(bench.view->footer().warning(), QString());
    }

    void keyboardWalksTabsAndRows()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        QCOMPARE(bench.selected(), std::string("lang"));  // the first row, not the tab bar
        bench.key(Qt::Key_Up);
        QCOMPARE(bench.selected(), std::string(SettingsView::tabsId));
        QVERIFY(bench.view->tabBar()->focused());
        bench.key(Qt::Key_Up);
        QCOMPARE(bench.selected(), std::string("voiceover"));
        bench.key(Qt::Key_Down);
        QCOMPARE(bench.selected(), std::string(SettingsView::tabsId));

        // On the tab bar, Left and Right switch tabs and wrap; the focus stays on the bar.
        bench.key(Qt::Key_Left);
        QCOMPARE(bench.view->tab(), Tab::data);
        bench.key(Qt::Key_Right);
        QCOMPARE(bench.view->tab(), Tab::text);
        QCOMPARE(bench.selected(), std::string(SettingsView::tabsId));
        // Return on the bar enters the list and changes nothing.
        const Language language = s.language();
        bench.key(Qt::Key_Return);
        QCOMPARE(bench.selected(), std::string("lang"));
        QCOMPARE(s.language(), language);

        // Tab from a row shows the next tab with its first row focused; Shift+Tab goes back.
        bench.key(Qt::Key_Tab);
        QCOMPARE(bench.view->tab(), Tab::vision);
        QCOMPARE(bench.selected(), std::string("theme"));
        bench.key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(bench.view->tab(), Tab::text);
        QCOMPARE(bench.selected(), std::string("lang"));
        bench.key(Qt::Key_End);
        QCOMPARE(bench.selected(), std::string("voiceover"));
        bench.key(Qt::Key_Home);
        QCOMPARE(bench.selected(), std::string(SettingsView::tabsId));

        // Ctrl+digit picks a tab; Escape closes.
        bench.key(Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(bench.view->tab(), Tab::sound);
        QCOMPARE(bench.closes, 0);
        bench.key(Qt::Key_Escape);
        QCOMPARE(bench.closes, 1);
    }

    // While shown the screen keeps every key from the rest of the window; once hidden it lets go.
    void screenHoldsTheKeyboardOnlyWhileShown()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        const std::string before = snapshot(s);
        QTest::keyClicks(bench.field, "set theme light");
        bench.keys({Qt::Key_PageDown, Qt::Key_PageUp});
        QCOMPARE(bench.field->text(), QString());
        QCOMPARE(snapshot(s), before);
        QCOMPARE(bench.selected(), std::string("lang"));

        const int handlers = KeyRouter::shared().size();
        QVERIFY(bench.view->keysInstalled());
        bench.view->hide();
        QCOMPARE(KeyRouter::shared().size(), handlers - 1);
        QTest::keyClicks(bench.field, "ok");
        QCOMPARE(bench.field->text(), QString("ok"));
        bench.view->show();
        bench.view->show();
        QCOMPARE(KeyRouter::shared().size(), handlers);
        delete bench.view;
        bench.view = nullptr;
        QCOMPARE(KeyRouter::shared().size(), handlers - 1);
    }

    // The pointer's row: lit without an outline, described by the footer, and where the keys act.
    void hoveredRowTakesTheKeys()
    {
        Bench bench;
        bench.focus("lang");
        SettingsRowView* spacing = bench.view->rowView("spacing");
        QTest::mouseMove(spacing, spacing->rect().center());
        QTRY_COMPARE(bench.view->hovered().value_or(""), std::string("spacing"));
        QVERIFY(spacing->focused() && !spacing->outlined());
        QVERIFY(spacing->titleColor() == bench.view->theme().bright());
        QVERIFY(bench.view->rowView("lang")->outlined() == false);
        QCOMPARE(bench.echo(), QString("ravi:~$ set spacing normal"));

        // Escape closes without taking the pointer's row.
        bench.key(Qt::Key_Escape);
        QCOMPARE(bench.selected(), std::string("lang"));
        bench.key(Qt::Key_Down);
        QCOMPARE(bench.selected(), std::string("typeface"));
        QVERIFY(!bench.view->hovered());
        QVERIFY(bench.view->rowView("typeface")->outlined());
    }

    // Any key but Escape adopts the pointer's row first, also a key that does nothing there.
    void everyKeyButEscapeAdoptsTheHoveredRow_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("letter") << Qt::Key_A;
        QTest::newRow("digit") << Qt::Key_7;
        QTest::newRow("page down") << Qt::Key_PageDown;
        QTest::newRow("down") << Qt::Key_Down;
    }

    void everyKeyButEscapeAdoptsTheHoveredRow()
    {
        QFETCH(Qt::Key, key);
        Bench bench;
        const std::string language = snapshot(bench.settings());
        bench.focus("text");
        SettingsRowView* lang = bench.view->rowView("lang");
        QTest::mouseMove(lang, lang->rect().center());
        QTRY_COMPARE(bench.view->hovered().value_or(""), std::string("lang"));
        bench.key(key);
        QVERIFY(!bench.view->hovered());
        QCOMPARE(bench.selected(), std::string(key == Qt::Key_Down ? "text" : "lang"));
        QCOMPARE(snapshot(bench.settings()), language);
        QVERIFY(bench.view->rowView(bench.selected())->outlined());
    }

    void pointerSelectsStepsAndRuns()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        s.setLineSpacing(0);
        SettingsRowView* spacing = bench.view->rowView("spacing");
        QTest::mouseClick(spacing, Qt::LeftButton, {}, spacing->rect().center());
        QCOMPARE(bench.selected(), std::string("spacing"));
        QCOMPARE(s.lineSpacing(), 0.0);  // a click on a value row only focuses it
        QTest::mouseClick(spacing, Qt::LeftButton, {}, spacing->rightArrowRect().center());
        QCOMPARE(s.lineSpacing(), 4.0);
        QTest::mouseClick(spacing, Qt::LeftButton, {}, spacing->leftArrowRect().center());
        QTest::mouseClick(spacing, Qt::LeftButton, {}, spacing->leftArrowRect().center());
        QCOMPARE(s.lineSpacing(), 9.0);

        // Tabs switch by click; an action row runs on click.
        QTest::mouseClick(bench.view->tabBar(), Qt::LeftButton, {}, bench.view->tabBar()->tabRect(4).center());
        QCOMPARE(bench.view->tab(), Tab::data);
        QCOMPARE(bench.selected(), std::string("version"));
        QString opened;
        SaveStore::setViewer([&](const QString& folder, const QString&) { opened = folder; });
        SettingsRowView* show = bench.view->rowView("showSaves");
        QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
        SaveStore::setViewer({});
        QCOMPARE(opened.toStdString(), bench.rig.savesFolder().string());

        // The frame's close button closes.
        bench.view->frame().accessoryButton()->click();
        QCOMPARE(bench.closes, 1);
    }

    // A screen reader reads each row as its title and value, and its note, and can press or adjust it.
    void rowsSpeakToAssistiveTechnology()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        s.setLineSpacing(0);
        QAccessibleInterface* spacing = QAccessible::queryAccessibleInterface(bench.view->rowView("spacing"));
        QVERIFY(spacing && spacing->actionInterface());
        QCOMPARE(spacing->text(QAccessible::Name).toStdString(),
                 bench.t("ui.settings.lineSpacing") + ", " + bench.t("ui.spacing.normal"));
        QCOMPARE(spacing->text(QAccessible::Value).toStdString(), bench.t("ui.spacing.normal"));
        QCOMPARE(spacing->text(QAccessible::Description).toStdString(), bench.t("ui.settings.lineSpacingNote"));
        spacing->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(s.lineSpacing(), 9.0);
        spacing->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(s.lineSpacing(), 0.0);

        // An action row is pressed, never adjusted; a disabled row does neither.
        bench.open(Tab::data);
        QAccessibleInterface* reset = QAccessible::queryAccessibleInterface(bench.view->rowView("resetAll"));
        QCOMPARE(reset->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        reset->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(bench.view->pending().value_or(""), std::string("resetAll"));
        QAccessibleInterface* version = QAccessible::queryAccessibleInterface(bench.view->rowView("version"));
        QCOMPARE(version->role(), QAccessible::StaticText);
        QVERIFY(version->actionInterface()->actionNames().isEmpty());
    }

    // Danger rows ask twice: the first activation arms, a second on the same row runs, and
    // moving away or switching tabs disarms.
    void dangerRowsAskBeforeRunning()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        s.setTextScale(1.2);
        bench.open(Tab::data);
        bench.focus("resetAll");
        QVERIFY(!bench.row("resetAll").danger);
        bench.key(Qt::Key_Return);
        QCOMPARE(bench.view->pending().value_or(""), std::string("resetAll"));
        QCOMPARE(s.textScale(), 1.2);
        const Row armed = bench.row("resetAll");
        QCOMPARE(armed.value, bench.t("ui.confirm.reset.ok") + "?");
        QCOMPARE(armed.note, bench.t("ui.confirm.reset.body"));
        QVERIFY(armed.danger);
        // Home and End bring the focus back to the last row without disarming it.
        bench.keys({Qt::Key_Home, Qt::Key_End});
        QCOMPARE(bench.view->pending().value_or(""), std::string("resetAll"));
        bench.key(Qt::Key_Return);
        QCOMPARE(s.textScale(), 1.0);
        QVERIFY(!bench.view->pending());

        // Return, Down, Up, Return arms twice and runs nothing; a tab change disarms too.
        s.setTextScale(1.2);
        bench.open(Tab::data);
        bench.focus("resetAll");
        bench.keys({Qt::Key_Return, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return});
        QCOMPARE(s.textScale(), 1.2);
        QCOMPARE(bench.view->pending().value_or(""), std::string("resetAll"));
        bench.key(Qt::Key_Tab);
        QVERIFY(!bench.view->pending());
        bench.key(Qt::Key_Tab, Qt::ShiftModifier);
        bench.focus("resetAll");
        bench.keys({Qt::Key_Left, Qt::Key_Right});
        QVERIFY(!bench.view->pending());  // action rows don't step sideways
        QCOMPARE(s.textScale(), 1.2);
    }

    void deletingTheSaveTakesTwoActivations()
    {
        Bench bench;
        GameViewModel& model = bench.rig.model();
        model.enter("chapter1", true, std::nullopt);
        bench.rig.settle();
        bench.open(Tab::data);
        QVERIFY(!model.savedGame());
        QCOMPARE(bench.row("save").value, std::string("\u2014"));
        QCOMPARE(bench.row("save").note, bench.t("ui.settings.saveNone"));
        QVERIFY(!bench.row("deleteSave").enabled);
        QVERIFY(bench.row("deleteSave").danger);  // drawn as destructive even when idle

        model.submit("help");
        bench.rig.settle();
        QVERIFY(model.savedGame());
        QCOMPARE(bench.row("save").value, std::string("1"));
        QVERIFY(bench.row("deleteSave").enabled);

        // Arming the delete row, then activating reset, arms reset only.
        bench.focus("deleteSave");
        bench.key(Qt::Key_Return);
        QCOMPARE(bench.view->pending().value_or(""), std::string("deleteSave"));
        bench.key(Qt::Key_Down);
        QVERIFY(!bench.view->pending());
        SettingsRowView* reset = bench.view->rowView("resetAll");
        bench.key(Qt::Key_Up);
        bench.key(Qt::Key_Return);
        QTest::mouseClick(reset, Qt::LeftButton, {}, reset->rect().center());
        QCOMPARE(bench.view->pending().value_or(""), std::string("resetAll"));
        QVERIFY(model.savedGame());

        bench.focus("deleteSave");
        bench.keys({Qt::Key_Return, Qt::Key_Return});
        QVERIFY(!model.savedGame());
        QVERIFY(!std::filesystem::exists(bench.rig.savesFolder() / "chapter1.sav"));
        QCOMPARE(bench.row("save").value, std::string("\u2014"));
        QVERIFY(!bench.row("deleteSave").enabled);
    }

    void updateRowsFollowTheUpdateService()
    {
        Bench bench;
        QCoreApplication::setApplicationVersion("1.4");
        qApp->setProperty("applicationBuild", "52");
        bench.open(Tab::data);
        QCOMPARE(bench.row("version").value, std::string("1.4 (52)"));

        // Not set up (as on Linux): the update rows are disabled and say so.
        FakeUpdates off{false, false};
        bench.view->setUpdates(off.hooks());
        QVERIFY(!bench.row("updates").enabled && !bench.row("checkNow").enabled);
        QCOMPARE(bench.row("updates").value, bench.t("ui.settings.off"));
        QCOMPARE(bench.row("updates").note, bench.t("ui.settings.updatesOff"));
        bench.focus("checkNow");
        bench.key(Qt::Key_Return);
        QCOMPARE(off.checks, 0);

        FakeUpdates on;
        bench.view->setUpdates(on.hooks());
        QCOMPARE(bench.row("updates").value, bench.t("ui.settings.on"));
        QCOMPARE(bench.row("updates").note, bench.t("ui.settings.updatesNote"));
        bench.focus("updates");
        const int refresh = bench.view->refreshCount();
        bench.key(Qt::Key_Left);  // either direction toggles
        QVERIFY(!on.automatic);
        QCOMPARE(bench.view->refreshCount(), refresh + 1);
        QCOMPARE(bench.row("updates").value, bench.t("ui.settings.off"));
        bench.key(Qt::Key_Left);
        QVERIFY(on.automatic);
        bench.key(Qt::Key_Down);
        bench.keys({Qt::Key_Left, Qt::Key_Right});
        QCOMPARE(on.checks, 0);
        bench.key(Qt::Key_Return);
        QCOMPARE(on.checks, 1);
    }

    // Walking the data tab with the keys, the footer explains the row the keyboard is on; the
    // version row carries the update note, as the two update rows under it do.
    void dataFooterDescribesTheFocusedRow()
    {
        Bench bench(false, HALVANE_CONTENT_DIR);
        FakeUpdates off{false, false};
        FakeUpdates on;
        for (const Language language : {Language::en, Language::ptBR}) {
            bench.settings().setLanguage(language);
            bench.open(Tab::data);
            for (const bool configured : {false, true}) {
                bench.view->setUpdates((configured ? on : off).hooks());
                const std::string note = bench.t(configured ? "ui.settings.updatesNote" : "ui.settings.updatesOff");
                QCOMPARE(bench.row("version").note, note);
                bench.focus("version");
                QCOMPARE(bench.view->footer().note(), QString::fromStdString(note));
                QVERIFY(!note.empty() && !note.starts_with("ui."));
                for (const char* id : {"updates", "checkNow", "save", "showSaves"}) {
                    bench.key(Qt::Key_Down);
                    QCOMPARE(bench.selected(), std::string(id));
                    QCOMPARE(bench.view->footer().note(), QString::fromStdString(bench.row(id).note));
                }
            }
        }
    }

    void firstRunFormLeadsToItsStartRow()
    {
        Bench bench(true);
        SettingsView& view = *bench.view;
        QCOMPARE(ids(view.shownRows()), (std::vector<std::string>{"lang", "theme", "text", "start"}));
        QVERIFY(!view.tabBar());
        QCOMPARE(view.frame().title(), "RAVI://" + QString::fromStdString(bench.t("ui.onboarding.title")).toUpper());
        QCOMPARE(view.frame().trailing().value_or(""), QString("↑↓ ←→ return"));
        QCOMPARE(bench.selected(), std::string("lang"));
        bench.key(Qt::Key_Tab);
        QCOMPARE(bench.selected(), std::string("theme"));
        bench.key(Qt::Key_Down);
        QCOMPARE(bench.selected(), std::string("text"));
        bench.key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(bench.selected(), std::string("theme"));
        bench.key(Qt::Key_Home);
        QCOMPARE(bench.selected(), std::string("lang"));
        bench.key(Qt::Key_Up);
        QCOMPARE(bench.selected(), std::string("start"));
        QCOMPARE(bench.echo(), QString());
        QCOMPARE(bench.row("start").value, bench.t("ui.onboarding.go") + "  \u203A");
        bench.keys({Qt::Key_Left, Qt::Key_Right});
        QCOMPARE(bench.closes, 0);
        bench.key(Qt::Key_Down);
        bench.key(Qt::Key_Right);
        QCOMPARE(bench.settings().language(), Language::ptBR);
        bench.key(Qt::Key_End);
        bench.key(Qt::Key_Return);
        QCOMPARE(bench.closes, 1);

        // As the window passes it, closing ends the first run, and that redraws the screen while
        // the close is still running.
        AppSettings& s = bench.settings();
        s.setOnboarded(false);
        SettingsView closing(bench.rig.model(), true, 1.0, [&] { s.setOnboarded(true); });
        closing.frame().accessoryButton()->click();
        QVERIFY(s.onboarded());
    }

    void languageChangeRedrawsEveryText()
    {
        Bench bench(false, HALVANE_CONTENT_DIR);
        AppSettings& s = bench.settings();
        const QString english = bench.view->frame().title();
        bench.key(Qt::Key_Right);
        QCOMPARE(s.language(), Language::ptBR);
        QCOMPARE(bench.row("lang").value, std::string("Português (Brasil)"));
        QCOMPARE(bench.view->rowView("lang")->row().title, Strings::load(Language::ptBR).t("ui.settings.language"));
        QVERIFY(bench.view->frame().title() != english);
        QCOMPARE(bench.echo(), QString("ravi:~$ set lang pt"));
    }

    // No game running: the palette's colours and a glowing underline; a stage-0 game in a dark
    // look: monochrome; high contrast: no glow.
    void lookFollowsTheGameAndTheSettings()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        s.setAppearance(Appearance::dark);
        QVERIFY(!bench.rig.model().started());
        QCOMPARE(bench.view->theme().stage, 1);
        QVERIFY(bench.view->rowView("lang")->valueColor() == bench.view->theme().p().fg);
        QVERIFY(bench.view->tabBar()->glows());

        bench.rig.model().enter("chapter1", true, std::nullopt);
        bench.rig.settle();
        QCOMPARE(bench.view->theme().stage, bench.rig.model().game().stage());
        if (bench.rig.model().game().stage() == 0) {
            QVERIFY(bench.view->rowView("lang")->valueColor() == bench.view->theme().mono());
            QVERIFY(!bench.view->tabBar()->glows());
        }
        s.setHighContrast(true);
        QVERIFY(!bench.view->tabBar()->glows());
        QVERIFY(bench.view->rowView("lang")->valueColor() == bench.view->theme().p().fg);
    }

    void sizeFollowsTheTextSizeAndTheScale()
    {
        Bench bench;
        AppSettings& s = bench.settings();
        s.setTextScale(1.45);
        QCOMPARE(bench.view->size(), QSize(int(640 * 1.25), int(440 * 1.35)));
        QCOMPARE(bench.view->theme().textScale, 1.45);
        s.setTextScale(0.85);
        QCOMPARE(bench.view->size(), QSize(640, 440));
        Bench first(true);
        first.settings().setTextScale(1.0);
        first.view->setScale(1.2);
        QCOMPARE(first.view->size(), QSize(int(640 * 1.2), int(320 * 1.2)));
        QCOMPARE(first.view->theme().textScale, 1.2);
    }

    void picturesOfBothForms()
    {
        struct Shot {
            const char* file;
            bool onboarding;
            Appearance appearance;
        };
        for (const Shot& shot : {Shot{"settings.png", false, Appearance::dark},
                                 Shot{"settings-data-light.png", false, Appearance::light},
                                 Shot{"settings-first-run.png", true, Appearance::dark}}) {
            Bench bench(shot.onboarding, HALVANE_CONTENT_DIR);
            bench.settings().setAppearance(shot.appearance);
            if (!shot.onboarding && shot.appearance == Appearance::dark) {
                bench.open(Tab::sound);
                bench.focus("music");
            } else if (!shot.onboarding) {
                bench.open(Tab::data);
                bench.focus("resetAll");
                bench.key(Qt::Key_Return);
            }
            QCoreApplication::processEvents();
            QTest::qWait(50);
            QVERIFY(keepPicture(bench.window.grab(), shot.file));
        }
    }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
