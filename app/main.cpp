// The program's entry: one window titled "Halvane" with the terminal in it. Until the title
// screen exists the window opens straight into the chapter that "continue" would enter, and
// leaving to the menu closes it.

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "settings/AppSettings.h"
#include "views/TerminalView.h"

#include <QApplication>
#include <QMainWindow>

using namespace halvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Halvane");
    QApplication::setOrganizationName("Halvane");
    GameFont::registerFonts();
    KeyRouter::shared();

    AppSettings settings;
    GameViewModel vm(settings);
    vm.enter(vm.game().chapterId, false, std::nullopt);

    QMainWindow window;
    window.setWindowTitle("Halvane");
    window.setMinimumSize(1000, 640);
    window.resize(1280, 800);
    auto* terminal = new TerminalView(vm);
    window.setCentralWidget(terminal);
    QObject::connect(&vm, &GameViewModel::startedChanged, &window, [&] {
        if (!vm.started()) window.close();
    });
    window.show();
    const int code = app.exec();
    // The game is saved after every command; a last save keeps anything since.
    if (vm.started()) vm.persist();
    return code;
}
