#include "model/SaveStore.h"
#include "platform/AppInfo.h"

#include "progress/SaveSeal.h"
#include "progress/SaveSlots.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <fstream>

namespace fs = std::filesystem;
using namespace halvane;

namespace {

// At file level because Qt's message handler is a plain function and can't capture the test
// object.
QStringList logged;

// Keeps warnings and drops every other kind of message, so an empty list means that no warning was
// given.
void record(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg) logged << message;
}

// All fields but the chapter are fixed, the time included, so two calls with the same chapter
// compare equal and a loaded save can be checked against a new one.
SaveGame save(const std::string& chapter)
{
    return SaveGame(chapter, Language::en, {"ls"}, 5, std::nullopt, *timestamp::parse("2025-03-01T18:04:05Z"));
}

}  // namespace

class SaveStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Two entries for each call to the viewer: the folder, then the selected file, which is empty
    // when nothing is selected.
    QStringList shown;

private slots:
    void init()
    {
        QDir().mkpath(HALVANE_TEST_OUTPUT_DIR);
        home = std::make_unique<QTemporaryDir>(QString(HALVANE_TEST_OUTPUT_DIR) + "/savestore-XXXXXX");
        QVERIFY(home->isValid());
        // The store finds its folder through this variable, so changing it gives each test an
        // empty store and keeps it off the user's real saves.
        qputenv("XDG_DATA_HOME", home->path().toUtf8());
        logged.clear();
        shown.clear();
        qInstallMessageHandler(record);
        // Takes the place of the real file viewer, so no window opens. The function holds this
        // object's address, which is why cleanup removes it.
        SaveStore::setViewer([this](const QString& folder, const QString& selected) { shown << folder << selected; });
    }

    void cleanup()
    {
        // A null handler brings back Qt's default output, so messages between tests are not
        // collected.
        qInstallMessageHandler(nullptr);
        SaveStore::setViewer({});
    }

    void folderIsInTheUsersDataHome()
    {
        QCOMPARE(QString::fromStdString(SaveStore::folder().string()), home->path() + "/Halvane/saves");
    }

    void firstStartLogsNothingAndCreatesNothing()
    {
        QVERIFY(SaveStore::loadAll().empty());
        QVERIFY(logged.isEmpty());
        // Reading must not make the folder as a side effect; it appears with the first write or
        // reveal.
        QVERIFY(!fs::exists(SaveStore::folder()));
    }

    // A temporary file left by a copy of the game killed mid-write goes at the next start; one
    // made since this process started may still be renamed into place, and stays.
    void startUpRemovesTheStoresStaleTemporaryFiles()
    {
        const auto folder = SaveStore::folder();
        fs::create_directories(folder);
        std::ofstream(folder / ".chapter1.sav.tmp-a1B2c3") << "partial";
        std::ofstream(folder / ".campaign.sav.tmp-Zz9900") << "partial";
        std::ofstream(folder / ".notes.tmp-a1B2c3") << "not ours";
        // Two of the three files are made two hours old, before this process began. The campaign
        // file stays new, and the notes file is old but not named after one of the store's saves,
        // so just the first meets both conditions for removal.
        fs::last_write_time(folder / ".chapter1.sav.tmp-a1B2c3", fs::file_time_type::clock::now() - std::chrono::hours(2));
        fs::last_write_time(folder / ".notes.tmp-a1B2c3", fs::file_time_type::clock::now() - std::chrono::hours(2));

        SaveStore::loadAll();
        QVERIFY(!fs::exists(folder / ".chapter1.sav.tmp-a1B2c3"));
        QVERIFY(fs::exists(folder / ".campaign.sav.tmp-Zz9900"));
        QVERIFY(fs::exists(folder / ".notes.tmp-a1B2c3"));
        QVERIFY(logged.isEmpty());
    }

    void upgradedFolderLogsEachUpgradeOnce()
    {
        const auto folder = SaveStore::folder();
        fs::create_directories(folder);
        std::ofstream(folder / "chapter1.json") << save("chapter1").encoded();
        std::ofstream(folder / "campaign.json") << Campaign{}.encoded();
        // The autosave holds a chapter 3 save, and it is this content that decides the new name,
        // chapter3.sav.
        std::ofstream(folder / "autosave.json") << save("chapter3").encoded();

        const auto all = SaveStore::loadAll();
        // The count of 2 covers chapter1 and campaign. The autosave is reported on a line of its
        // own and is not counted again.
        QCOMPARE(logged, QStringList({"Halvane: 2 arquivo(s) .json convertidos para .sav",
                                      "Halvane: autosave.json migrado para chapter3.sav"}));
        // Two, not three: the campaign was converted too, but it is not a chapter save.
        QCOMPARE(all.size(), std::size_t(2));
        QVERIFY(all.at("chapter1") == save("chapter1"));
        QVERIFY(all.at("chapter3") == save("chapter3"));

        // A second load finds the files already converted, so it returns the same saves and has
        // nothing to report.
        logged.clear();
        QCOMPARE(SaveStore::loadAll().size(), std::size_t(2));
        QVERIFY(logged.isEmpty());
    }

    void writesLogFailuresAndCarryOn()
    {
        SaveStore::write(save("chapter1"));
        Campaign c;
        c.endings = {"expor"};
        SaveStore::writeCampaign(c);
        QVERIFY(logged.isEmpty());
        // Reads through a separate object on the same folder, so the comparison is with what
        // reached the disk.
        const SaveSlots store(SaveStore::folder());
        QVERIFY(store.load("chapter1") == save("chapter1"));
        QVERIFY(store.loadCampaign() == c);

        // As a path this name would lead out of the saves folder and make outside.sav in its
        // parent. The write is refused and logged, and no such file appears.
        SaveStore::write(save("../outside"));
        QCOMPARE(logged.size(), 1);
        QVERIFY(logged[0].startsWith("Halvane: falha ao salvar: "));
        QVERIFY(!fs::exists(SaveStore::folder().parent_path() / "outside.sav"));

        // The data folder itself can't hold a saves folder.
        logged.clear();
        // Puts an ordinary file where the parent directory was, so the saves folder can't be
        // created and both writes must fail.
        fs::remove_all(SaveStore::folder().parent_path());
        std::ofstream(SaveStore::folder().parent_path()) << "in the way";
        SaveStore::write(save("chapter1"));
        SaveStore::writeCampaign(c);
        QCOMPARE(logged.size(), 2);
        // The fixed part of this message is 26 characters long and that of the next one 38, so
        // anything longer carries a reason after it.
        QVERIFY(logged[0].startsWith("Halvane: falha ao salvar: ") && logged[0].size() > 26);
        QVERIFY(logged[1].startsWith("Halvane: falha ao salvar o progresso: ") && logged[1].size() > 38);
    }

    void aChapterSaveReadingRefusesIsKeptBesideItBeforeItIsWritten_data()
    {
        // The raw JSON text to use as the edition, which is why the first row has quotes inside
        // the string. An empty value stands for a file that isn't sealed.
        QTest::addColumn<QByteArray>("edition");
        QTest::newRow("edition as text") << QByteArray("\"2\"");
        QTest::newRow("fractional edition") << QByteArray("2.5");
        QTest::newRow("huge edition") << QByteArray("1e10");
        // Not a sealed file at all.
        QTest::newRow("damaged") << QByteArray();
    }

    void aChapterSaveReadingRefusesIsKeptBesideItBeforeItIsWritten()
    {
        QFETCH(QByteArray, edition);
        const auto folder = SaveStore::folder();
        fs::create_directories(folder);
        std::string refused = "HLVN damaged \x01\x02";
        if (!edition.isEmpty()) {
            std::string plain = save("chapter1").encoded();
            // Goes in directly after the opening brace, giving for example {"edition": 2.5, and
            // then the rest. The text is sealed afterwards, so the seal is good and the edition is
            // the sole ground for refusal.
            plain.insert(plain.find('{') + 1, "\"edition\": " + edition.toStdString() + ",");
            refused = SaveSeal::seal(plain);
        }
        std::ofstream(folder / "chapter1.sav", std::ios::binary) << refused;
        QVERIFY(!SaveSlots(folder).load("chapter1"));

        // The result tests false when the save was written, so the refused file doesn't stop the
        // new one. Its bytes must then be found unchanged in the numbered backup.
        QVERIFY(!SaveStore::write(save("chapter1")));
        QVERIFY(SaveSlots(folder).load("chapter1") == save("chapter1"));
        std::ifstream kept(folder / "chapter1.1.bak", std::ios::binary);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(kept), {}), refused);
        // Why, logged once.
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged[0].contains("chapter1.sav") && logged[0].contains("chapter1.1.bak") &&
                     logged[0].contains(edition.isEmpty() ? "seal" : "edition"),
                 qPrintable(logged[0]));

        // The file it wrote reads back: the next write keeps nothing.
        QVERIFY(!SaveStore::write(save("chapter1")));
        QVERIFY(!fs::exists(folder / "chapter1.2.bak"));
        QCOMPARE(logged.size(), 1);

        // Starting the chapter afresh removes its save, and a refused one is kept all the same.
        std::ofstream(folder / "chapter1.sav", std::ios::binary) << refused;
        // Removing takes the same care as writing. The first backup number is in use, so this one
        // becomes chapter1.2.bak and the earlier copy is not overwritten.
        SaveStore::remove("chapter1");
        QVERIFY(!fs::exists(folder / "chapter1.sav"));
        std::ifstream keptAgain(folder / "chapter1.2.bak", std::ios::binary);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(keptAgain), {}), refused);
        QCOMPARE(logged.size(), 2);
        SaveStore::write(save("chapter1"));
        SaveStore::remove("chapter1");
        QVERIFY(!fs::exists(folder / "chapter1.sav"));
        // The last save was readable, so it was removed without a backup.
        QVERIFY(!fs::exists(folder / "chapter1.3.bak"));
    }

    // The game writes a save over the one it wrote a moment ago without reading it back, as long
    // as nothing changed it since; a file changed under it is read first, and kept when refused.
    // Spoilt bytes behind an unchanged size and time can only be kept if the file is read.
    void aSaveWrittenHereIsReadBackOnlyOnceSomethingChangedIt_data()
    {
        QTest::addColumn<int>("later");
        QTest::addColumn<bool>("read");
        QTest::newRow("nothing it can see changed") << 0 << false;
        QTest::newRow("rewritten later") << 5 << true;
    }

    void aSaveWrittenHereIsReadBackOnlyOnceSomethingChangedIt()
    {
        QFETCH(int, later);
        QFETCH(bool, read);
        const auto folder = SaveStore::folder();
        QVERIFY(!SaveStore::write(save("chapter1")));
        QVERIFY(!SaveStore::writeCampaign(Campaign{}));
        for (const fs::path& file : {folder / "chapter1.sav", folder / "campaign.sav"}) {
            // Taken before the file is spoilt, because writing to it changes the time that is put
            // back below.
            const auto when = fs::last_write_time(file);
            // Opened for reading and writing, the file is not cut short, so filling it with as
            // many x characters as it has bytes leaves its size unchanged.
            std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << std::string(fs::file_size(file), 'x');
            // With 0 the size and time match what the store wrote, so it writes over the spoilt
            // bytes unread. With 5 the time differs, so it reads the file, refuses it and keeps a
            // backup.
            fs::last_write_time(file, when + std::chrono::seconds(later));
        }
        QVERIFY(!SaveStore::write(save("chapter1")));
        QVERIFY(!SaveStore::writeCampaign(Campaign{}));
        QCOMPARE(fs::exists(folder / "chapter1.1.bak"), read);
        QCOMPARE(fs::exists(folder / "campaign.1.bak"), read);
        // One warning for the chapter and one for the campaign when they were read, and none when
        // they weren't.
        QCOMPARE(logged.size(), read ? 2 : 0);
        QVERIFY(SaveSlots(folder).load("chapter1") == save("chapter1"));
    }

    void revealSelectsAnExistingSlotElseOpensTheFolder()
    {
        const QString folder = QString::fromStdString(SaveStore::folder().string());
        SaveStore::reveal("chapter1");
        // With no save to select, the folder is still created, so that the viewer has something to
        // open.
        QVERIFY(fs::is_directory(SaveStore::folder()));
        QCOMPARE(shown, QStringList({folder, QString()}));

        SaveStore::write(save("chapter1"));
        shown.clear();
        SaveStore::reveal("chapter1");
        QCOMPARE(shown, QStringList({folder, folder + "/chapter1.sav"}));

        shown.clear();
        SaveStore::reveal(std::nullopt);
        // As a path this leads to the save that exists, but it is not a plain slot name, so the
        // folder is opened with nothing selected.
        SaveStore::reveal("../saves/chapter1");
        QCOMPARE(shown, QStringList({folder, QString(), folder, QString()}));
    }

    void versionTextsFallBackWhenUnset()
    {
        QCOMPARE(AppInfo::version(), QString("0.0.0"));
        QCOMPARE(AppInfo::build(), QString("0"));
        QCoreApplication::setApplicationVersion("1.2.0");
        qApp->setProperty("applicationBuild", QString("41"));
        QCOMPARE(AppInfo::version(), QString("1.2.0"));
        QCOMPARE(AppInfo::build(), QString("41"));
        // These values belong to the whole process, so they are unset again. An invalid QVariant
        // removes the dynamic property.
        QCoreApplication::setApplicationVersion(QString());
        qApp->setProperty("applicationBuild", QVariant());
    }
};

// Nothing here uses windows, so the tests run on a QCoreApplication and need no display.
QTEST_GUILESS_MAIN(SaveStoreTest)
#include "SaveStoreTest.moc"
