/*
 * Builds the menu bar and keeps its texts, ticks and enabled items in step with the settings. The
 * constructor adds the items without text and files each under its string key; relabel() turns the
 * keys into labels with mnemonics, and sync() finds the options by the same keys to tick them. A
 * choice in a menu goes to the settings or the view model, and the settings' signals lead back to
 * relabel() and sync(). The about box is made on demand, apart from the menus.
 */
#include "platform/GameCommands.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "model/SaveStore.h"
#include "platform/AppInfo.h"
#include "platform/Updater.h"
#include "settings/AppSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>

namespace halvane {

namespace {

// The application menu keeps the product's name in every language.
constexpr const char* appMenu = "Halvane";

// Makes the key an option is filed under in the constructor and looked up by in sync(), so both
// must pass the same prefix. The size is given explicitly, so the raw value needs no terminating
// zero.
template <typename Enum>
QString optionKey(const char* prefix, Enum value)
{
    return QString(prefix) + QString::fromUtf8(rawValue(value).data(), qsizetype(rawValue(value).size()));
}

}  // namespace

GameCommands::GameCommands(AppSettings& settings, GameViewModel& vm, QMenuBar& bar, QWidget* window)
    : QObject(&bar), settings_(settings), vm_(vm), window_(window)
{
    // For the menus of the bar itself: they go into order_ as well as menus_, and order_ is what
    // menus() returns. The submenus further down are filed in menus_ alone.
    const auto menu = [&](const QString& key) {
        QMenu* m = bar.addMenu(QString());
        menus_[key] = m;
        order_.push_back(m);
        return m;
    };

    // The application's own items.
    QMenu* app = menu(appMenu);
    item(app, "menu.about", [this] { showAbout(); });
    QAction* updates = item(app, "menu.checkUpdates", [this] {
        if (!Updater::shared().isConfigured()) return;
        if (window_) {
            window_->raise();
            window_->activateWindow();
        }
        Updater::shared().checkForUpdates();
    });
    // Set once here and left alone by sync(), so the updater has to be configured before the menus
    // are built for this item to be usable.
    updates->setEnabled(Updater::shared().isConfigured());
    app->addSeparator();
    item(app, "menu.settings", [this] { vm_.setShowingSettings(true); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    app->addSeparator();
    // Quitting is closing the window, which saves the chapter in play.
    QAction* quit = item(app, "menu.quit", [this] {
        if (window_) window_->close();
    });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);

    QMenu* file = menu("menu.fileMenu");
    item(file, "menu.newGame", [this] { vm_.requestNewGame(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    file->addSeparator();
    item(file, "menu.showSaves", [this] { SaveStore::reveal(vm_.game().chapterId); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    QMenu* view = menu("menu.viewMenu");
    // sync() enables this item by the first-run form alone, not by a started game, so the handler
    // checks for that itself.
    item(view, "menu.skills", [this] {
        if (vm_.started()) vm_.setShowingSkills(true);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    item(view, "menu.achievements", [this] { vm_.setShowingAchievements(true); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));

    QMenu* reading = menu("menu.reading");
    // "+" sits on the "=" key of most keyboards, so either answers.
    item(reading, "menu.textBigger", [this] { settings_.bumpText(1); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    item(reading, "menu.textSmaller", [this] { settings_.bumpText(-1); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    item(reading, "menu.textReset", [this] { settings_.setTextScale(1.0); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    reading->addSeparator();

    QMenu* speed = reading->addMenu(QString());
    menus_["settings.textSpeed"] = speed;
    // The group is exclusive: picking one speed unticks the others. The choice is stored on
    // triggered, which a setChecked() from sync() does not emit.
    auto* speeds = new QActionGroup(speed);
    for (TextSpeed value : {TextSpeed::cinematic, TextSpeed::fast, TextSpeed::instant}) {
        QAction* option = item(speed, optionKey("settings.speed.", value), [this, value] { settings_.setTextSpeed(value); });
        option->setCheckable(true);
        speeds->addAction(option);
    }
    QMenu* look = reading->addMenu(QString());
    menus_["settings.appearance"] = look;
    auto* looks = new QActionGroup(look);
    for (Appearance value : {Appearance::dark, Appearance::night, Appearance::graphite, Appearance::light,
                             Appearance::solar, Appearance::cloud}) {
        QAction* option = item(look, optionKey("settings.appearance.", value), [this, value] { settings_.setAppearance(value); });
        option->setCheckable(true);
        looks->addAction(option);
    }
    // Without a run function item() connects nothing. The switch is stored on toggled instead,
    // which setChecked() emits too, so sync() has to block it.
    QAction* contrast = item(reading, "settings.contrast", {});
    contrast->setCheckable(true);
    connect(contrast, &QAction::toggled, this, [this](bool on) { settings_.setHighContrast(on); });
    QAction* effects = item(reading, "settings.reduceEffects", {});
    effects->setCheckable(true);
    connect(effects, &QAction::toggled, this, [this](bool on) { settings_.setReduceEffects(on); });

    QMenu* help = menu("menu.helpMenu");
    item(help, "menu.help", [this] {
        if (vm_.started()) vm_.submit("help");
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));

    connect(&settings_, &AppSettings::stringsChanged, this, &GameCommands::relabel);
    connect(&settings_, &AppSettings::changed, this, &GameCommands::sync);
    // Finishing the first-run form changes which commands are enabled. A disabled action ignores
    // its shortcut as well, so Ctrl+N does nothing before then.
    connect(&settings_, &AppSettings::onboardedChanged, this, &GameCommands::sync);
    // The signals report later changes only; until these two calls the items have no text and no
    // option is ticked.
    relabel();
    sync();
}

GameCommands::~GameCommands() = default;

// The key is both the name of the label and the handle for action(), so it must be unique: a
// second item under the same key would replace the first in actions_, and relabel() would leave
// that one without text.
QAction* GameCommands::item(QMenu* menu, const QString& key, std::function<void()> run)
{
    QAction* action = menu->addAction(QString());
    actions_[key] = action;
    if (run) connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

QAction* GameCommands::action(const QString& key) const
{
    const auto at = actions_.find(key);
    return at == actions_.end() ? nullptr : at->second;
}

QMessageBox* GameCommands::aboutBox() const
{
    return about_;
}

QList<QMenu*> GameCommands::menus() const
{
    return order_;
}

// Labels are served in order and the result keeps their positions, which relabel() relies on. With
// "Save" and "Settings", the first takes "s"; the second finds no free word start in pass 0, so
// pass 1 gives it "e": "&Save", "S&ettings".
QStringList GameCommands::withMnemonics(const QStringList& labels)
{
    QSet<QChar> taken;
    QStringList out;
    for (const QString& label : labels) {
        // The first free letter that starts a word, else any free letter.
        qsizetype at = -1;
        for (int pass = 0; pass < 2 && at < 0; ++pass)
            for (qsizetype i = 0; i < label.size() && at < 0; ++i) {
                const QChar c = label[i].toLower();
                const bool starts = i == 0 || !label[i - 1].isLetterOrNumber();
                // Only ASCII letters and digits qualify, compared in lower case. A label with none
                // free stays unmarked.
                if (c.isLetterOrNumber() && c.unicode() < 0x80 && !taken.contains(c) && (pass == 1 || starts)) at = i;
            }
        QString marked = label;
        marked.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (at >= 0) {
            taken.insert(label[at].toLower());
            // Each "&" before the letter has been doubled, which moves the letter along by one. In
            // "R&D" with "r" taken, "D" is at 2 and one "&" precedes it, so the mark goes in at 3:
            // "R&&&D", shown as "R&D" with D as its letter.
            marked.insert(at + label.left(at).count(QLatin1Char('&')), QLatin1Char('&'));
        }
        out << marked;
    }
    return out;
}

void GameCommands::relabel()
{
    const Strings& strings = settings_.strings();
    const auto text = [&](const QString& key) { return QString::fromStdString(strings.t("ui." + key.toStdString())); };
    std::map<QAction*, QString> labels;
    for (const auto& [key, action] : actions_) labels[action] = text(key);
    // A menu's title is the text of its menuAction(), so menus and items can share one map. A
    // submenu is then labelled as an entry of the menu that holds it.
    for (const auto& [key, menu] : menus_) labels[menu->menuAction()] = key == appMenu ? QString(appMenu) : text(key);
    // Each menu of the bar, and each item of a menu, has a letter of its own there: Alt and the
    // letter open the menu, the letter alone runs the item of an open menu.
    const auto mark = [&](const QList<QAction*>& row) {
        // Separators have no label and are left out, so entries and texts stay paired by index.
        QList<QAction*> entries;
        QStringList texts;
        for (QAction* action : row)
            if (const auto at = labels.find(action); at != labels.end()) {
                entries << action;
                texts << at->second;
            }
        const QStringList marked = withMnemonics(texts);
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i]->text() != marked[i]) entries[i]->setText(marked[i]);
    };
    QList<QAction*> bar;
    for (QMenu* menu : order_) bar << menu->menuAction();
    mark(bar);
    // Each menu is marked by itself, so a letter may come back in another menu but not within one.
    for (const auto& [key, menu] : menus_) mark(menu->actions());
}

void GameCommands::sync()
{
    // The signals are blocked because a tick set here mirrors a setting: toggled would write it
    // straight back. A key without an action gives null and is passed over.
    const auto tick = [](QAction* action, bool on) {
        if (action && action->isChecked() != on) {
            const QSignalBlocker quiet(action);
            action->setChecked(on);
        }
    };
    for (TextSpeed value : {TextSpeed::cinematic, TextSpeed::fast, TextSpeed::instant})
        tick(action(optionKey("settings.speed.", value)), settings_.textSpeed() == value);
    for (Appearance value : {Appearance::dark, Appearance::night, Appearance::graphite, Appearance::light,
                             Appearance::solar, Appearance::cloud})
        tick(action(optionKey("settings.appearance.", value)), settings_.appearance() == value);
    tick(action("settings.contrast"), settings_.highContrast());
    tick(action("settings.reduceEffects"), settings_.reduceEffects());
    // The game's commands wait until the first-run form is done: nothing starts or opens behind it.
    for (const char* key : {"menu.settings", "menu.newGame", "menu.skills", "menu.achievements", "menu.help"})
        if (QAction* game = action(key)) game->setEnabled(settings_.onboarded());
}

// A request while the box is open brings that same box forward. It is not modal, so the game stays
// usable beside it, and its finished signal goes on as aboutClosed, on which the window takes the
// keyboard back.
void GameCommands::showAbout()
{
    if (!about_) {
        about_ = new QMessageBox(QMessageBox::NoIcon, "Halvane",
                                 QString("<p><b>Halvane</b></p><p>%1 (%2)</p><p>Vostral</p>")
                                     .arg(AppInfo::version(), AppInfo::build()),
                                 QMessageBox::Ok, window_);
        about_->setAttribute(Qt::WA_DeleteOnClose);
        connect(about_, &QMessageBox::finished, this, &GameCommands::aboutClosed);
        about_->setModal(false);
        about_->setStyleSheet(aboutSheet_);
        // The desktop's icon on the button would be the one stock thing left.
        if (QAbstractButton* ok = about_->button(QMessageBox::Ok)) ok->setIcon(QIcon());
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

// The sheet is kept even with no box open, since showAbout() applies it to the next one; an open
// box is restyled at once if its sheet differs.
void GameCommands::setAboutSheet(const QString& sheet)
{
    aboutSheet_ = sheet;
    if (about_ && about_->styleSheet() != sheet) about_->setStyleSheet(sheet);
}

}  // namespace halvane
