// The start-up's readers: what they hand the model is what the model would read for itself, the
// game's fonts are registered by then, and a start-up abandoned before the application is ready
// (another copy is running) ends without registering anything with the font database or hanging.

#include "platform/GameFont.h"
#include "platform/Launch.h"

#include "engine/Game.h"
#include "settings/AppSettings.h"
#include "story/Bundle.h"
#include "support/ViewModelRig.h"

#include <QFontDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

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
        // The first font this process gives the database is still to come.
        QVERIFY(QFontDatabase::applicationFontFamilies(0).isEmpty());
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

    // The start-up lists the chapters from their headings; once the window is up the model reads
    // the whole files and drops what doesn't load, here a chapter whose heading reads and whose
    // body doesn't.
    void theCatalogueFromHeadingsIsCheckedOnceTheWindowIsUp()
    {
        QTemporaryDir bundle;
        for (const auto& entry : std::filesystem::directory_iterator(builtContent()))
            if (entry.is_regular_file()) std::filesystem::copy(entry.path(), bundle.filePath(entry.path().filename().c_str()).toStdString());
        const auto hollow = std::filesystem::path(bundle.path().toStdString()) / "chapter2.en.json";
        std::filesystem::remove(hollow);
        std::ofstream(hollow) << R"({"id": "chapter2", "number": 2, "title": "Hollow", "next": "chapter3"})";

        ViewModelRig rig(bundle.path().toStdString());
        Launch launch;
        launch.readCatalogue(*rig.settings);
        launch.applicationReady();
        launch.read(*rig.settings);
        GameViewModel& vm = rig.model(launch.finish());
        QVERIFY(vm.catalog().size() > 2);
        QCOMPARE(vm.catalog()[1].title, std::string("Hollow"));
        QCOMPARE(vm.game().chapterId, std::string("chapter1"));

        QSignalSpy changed(&vm, &GameViewModel::catalogChanged);
        vm.windowShown();
        QVERIFY(changed.wait(5000));
        QCOMPARE(vm.catalog().size(), std::size_t(1));
        QCOMPARE(vm.catalog().front().id, std::string("chapter1"));
        QCOMPARE(vm.catalog(), Campaign::catalog(Language::en, "chapter1", {}));
    }
};

QTEST_MAIN(LaunchTest)
#include "LaunchTest.moc"
