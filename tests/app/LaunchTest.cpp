// The start-up's readers: what they hand the model is what the model would read for itself, the
// game's fonts are registered by then, and a start-up abandoned before the application is ready
// (another copy is running) ends without registering anything or hanging.

#include "platform/GameFont.h"
#include "platform/Launch.h"

#include "engine/Game.h"
#include "settings/AppSettings.h"
#include "story/Bundle.h"
#include "support/ViewModelRig.h"

#include <QFontDatabase>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// The content as the build lays it out beside the program: chapters, strings and fonts.
std::filesystem::path builtContent()
{
    return QFileInfo(QStringLiteral(HALVANE_FONT_DIR)).dir().absolutePath().toStdString();
}

}  // namespace

class LaunchTest : public QObject {
    Q_OBJECT

private slots:
    void abandonedBeforeTheApplicationIsReady()
    {
        {
            ViewModelRig rig(builtContent());
            Launch launch;
            launch.readCatalogue(*rig.settings);
        }
        QVERIFY(!QFontDatabase::families().contains(GameFont::family));
    }

    void handsTheModelWhatItWouldReadItself()
    {
        ViewModelRig rig(builtContent());
        Launch launch;
        launch.readCatalogue(*rig.settings);
        launch.applicationReady();
        launch.read(*rig.settings);
        const GameViewModel::Start start = launch.finish();
        QVERIFY(QFontDatabase::families().contains(GameFont::family));

        const GameViewModel::Start own = GameViewModel::readStart(rig.settings->strings(), rig.settings->hintMode());
        QCOMPARE(start.catalog, own.catalog);
        QVERIFY(!start.catalog.empty());
        QCOMPARE(start.game->chapterId, own.game->chapterId);
        QCOMPARE(start.game->strings.language, rig.settings->language());
        QCOMPARE(start.game->story.title, own.game->story.title);
        QCOMPARE(start.saves.size(), own.saves.size());
    }
};

QTEST_MAIN(LaunchTest)
#include "LaunchTest.moc"
