// The program's entry: the game's fonts and the update service first, then the player's settings
// and the game itself, each made once for the whole run, and the one window that shows them.

#include "model/GameViewModel.h"
#include "platform/AppWindow.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"
#include "platform/Updater.h"
#include "settings/AppSettings.h"

#include <QApplication>

using namespace halvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Halvane");
    QApplication::setOrganizationName("Halvane");
    QApplication::setApplicationVersion(HALVANE_VERSION);
    KeyRouter::shared();

    GameFont::registerFonts();
    Updater::shared();
    AppSettings settings;
    GameViewModel vm(settings);

    AppWindow window(settings, vm);
    window.show();
    const int code = app.exec();
    // The game is saved after every command; a last save keeps anything since.
    if (vm.started()) vm.persist();
    return code;
}
