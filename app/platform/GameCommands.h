#pragma once
// The game's menu bar: about and updates, settings, quit, a new game, skills and achievements, the
// saves folder, the reading options (text size, speed, look, contrast, effects) and help. Every
// item only sets a flag of the game, calls one of its operations or one of the settings, or shows
// a small window of the desktop; the labels follow the interface language at once.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QMessageBox;
class QWidget;

namespace halvane {

class AppSettings;
class GameViewModel;

class GameCommands final : public QObject {
    Q_OBJECT

public:
    // Fills `bar` with the game's menus; `window` is the game's window (the about box's parent).
    GameCommands(AppSettings& settings, GameViewModel& vm, QMenuBar& bar, QWidget* window);
    ~GameCommands() override;

    // The item of a label key ("menu.newGame", "settings.contrast"), or of a picker's option
    // ("settings.speed.fast", "settings.appearance.solar"); null for an unknown key.
    QAction* action(const QString& key) const;
    // The menus in the bar, left to right.
    QList<QMenu*> menus() const;
    // The about box while it is open.
    QMessageBox* aboutBox() const;

    void showAbout();
    // `labels`, one row of a menu, each with a letter of its own marked by "&" (the first free
    // letter that starts a word, else any free letter); a "&" of the text itself is doubled.
    static QStringList withMnemonics(const QStringList& labels);
    // The look of the about box, now and whenever it opens.
    void setAboutSheet(const QString& sheet);

signals:
    // The about box was closed.
    void aboutClosed();

private:
    QAction* item(QMenu* menu, const QString& key, std::function<void()> run);
    // Labels every menu and item in the settings' current language.
    void relabel();
    // Ticks the pickers and toggles to match the settings.
    void sync();

    AppSettings& settings_;
    GameViewModel& vm_;
    QWidget* window_;
    // Each item by its label key; each menu by its title key.
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    QList<QMenu*> order_;
    QPointer<QMessageBox> about_;
    QString aboutSheet_;
};

}  // namespace halvane
