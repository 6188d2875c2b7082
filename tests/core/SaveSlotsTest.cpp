/*
 * Runs SaveSlots against real files in a temporary folder and judges it by what is left on disk:
 * file names, exact bytes and backups, besides the values it returns. Helpers build saves with
 * fixed content and put raw bytes in place without going through the store, which is how damaged,
 * foreign and older files get there. The tests go from plain reading and writing to failed writes,
 * backups, conversion of older records, concurrent access and cleanup of temporary files.
 */
#include "progress/SaveSeal.h"
#include "progress/SaveSlots.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace halvane;

namespace {

// The text must be a valid timestamp, since the parse result is dereferenced unchecked.
Timestamp at(const char* text)
{
    return *timestamp::parse(text);
}

// The time is fixed by default, so two calls with equal arguments give equal saves. Tests use that
// to write save(...) and later compare with a second save(...).
SaveGame save(const std::string& chapter, const char* when = "2025-03-01T18:04:05Z",
              std::vector<std::string> commands = {"ls"})
{
    return SaveGame(chapter, Language::ptBR, std::move(commands), 10, std::nullopt, at(when));
}

// Replaces the whole file and closes it by the end of the statement, so the next line already sees
// the bytes. The folder must exist, otherwise nothing is written and no error is raised.
void writeFile(const fs::path& p, std::string_view bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// Gives an empty string for a missing file, so comparisons against expected bytes fail instead of
// throwing.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh saves folder per test, inside a parent that catches anything written beside it.
class SaveSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("HALVANE_TEST_TMP");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep parallel runs out of each other's folders.
        parent = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
                 ("slots-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(parent);
        fs::create_directories(parent);
        // Named but not created: several tests depend on starting without the saves folder.
        folder = parent / "saves";
    }
    void TearDown() override { fs::remove_all(parent); }

    std::set<std::string> names(const fs::path& dir) const
    {
        std::set<std::string> out;
        std::error_code ec;
        // With the error code, a missing folder lists as empty instead of throwing. Subfolders are
        // listed too, which lets tests notice stray ones.
        for (const auto& e : fs::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
        return out;
    }
    std::set<std::string> names() const { return names(folder); }

    // The folder of an older build: plain records, as they were written then.
    void plainFolder()
    {
        // The autosave holds chapter3 while its file is called autosave.json, so it isn't an
        // ordinary slot record; the conversion test expects it to stay behind.
        fs::create_directories(folder);
        writeFile(folder / "chapter1.json", save("chapter1").encoded());
        writeFile(folder / "campaign.json", Campaign{}.encoded());
        writeFile(folder / "autosave.json", save("chapter3").encoded());
    }

    fs::path parent, folder;
};

}  // namespace

TEST_F(SaveSlotsTest, LoadAllListsReadableSavFilesByFileName)
{
    const SaveSlots slots(folder);
    EXPECT_TRUE(slots.loadAll().empty());
    // Neither constructing the store nor reading from it creates the folder.
    EXPECT_FALSE(fs::exists(folder));

    slots.writeCampaign(Campaign{});
    // The campaign has the same extension but isn't listed as a slot.
    EXPECT_TRUE(slots.loadAll().empty());

    slots.write(save("chapter1"));
    // The file name now differs from the chapter inside. The result is keyed by file name, so this
    // save is found under "x" and still says "chapter1".
    fs::rename(slots.url("chapter1"), folder / "x.sav");
    slots.write(save("chapter2"));
    // From here on come entries to skip: extension in capitals, a further suffix, unreadable
    // content and a directory.
    fs::copy_file(folder / "x.sav", folder / "chapter1.SAV");
    fs::copy_file(folder / "x.sav", folder / "notes.sav.tmp");
    writeFile(folder / "broken.sav", "HVN\x01 not really");
    fs::create_directory(folder / "dir.sav");

    const auto all = slots.loadAll();
    // Seven entries are in the folder, but only x.sav and chapter2.sav count.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at("x").chapter, "chapter1");
    EXPECT_EQ(all.at("chapter2"), save("chapter2"));
}

TEST_F(SaveSlotsTest, ReadsAFileSealedByAnIndependentImplementation)
{
    fs::create_directories(folder);
    fs::copy_file(fs::path(HALVANE_FIXTURES_DIR) / "saves/chapter1.sav", folder / "chapter1.sav");
    // Takes the fixture through the whole path, from slot name to file to decoded fields, where
    // the seal test stops at the plain text.
    const auto loaded = SaveSlots(folder).load("chapter1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->commands, (std::vector<std::string>{"1", "ls", "cat notas.txt"}));
    EXPECT_EQ(loaded->language, Language::ptBR);
    EXPECT_EQ(loaded->hints, "3");
    EXPECT_EQ(loaded->clock, 95);
    EXPECT_EQ(loaded->savedAt, at("2025-03-01T18:04:05Z"));
}

TEST_F(SaveSlotsTest, WritesCreateTheFolderReplaceWholeAndLeaveNoTemporaryFiles)
{
    // Two missing levels below a missing folder, so the first write has to create the whole chain.
    const SaveSlots slots(folder / "deep" / "er");
    slots.write(save("chapter1", "2025-01-01T00:00:00Z"));
    slots.write(save("chapter1", "2025-01-02T00:00:00Z", {"ls", "scan"}));
    // The exact listing also shows that no temporary file outlived the two writes.
    EXPECT_EQ(names(slots.folder), (std::set<std::string>{"chapter1.sav"}));
    EXPECT_EQ(slots.load("chapter1"), save("chapter1", "2025-01-02T00:00:00Z", {"ls", "scan"}));
    EXPECT_EQ(SaveSeal::open(readFile(slots.url("chapter1"))), save("chapter1", "2025-01-02T00:00:00Z", {"ls", "scan"}).encoded());

    slots.remove("chapter1");
    // Removing a slot that is already gone, or never existed, is silently accepted.
    slots.remove("chapter1");
    slots.remove("never");
    EXPECT_FALSE(slots.load("chapter1"));
    EXPECT_TRUE(names(slots.folder).empty());
}

TEST_F(SaveSlotsTest, SlotNamesNeverLeaveTheFolder)
{
    // Dots, dashes and underscores are fine inside a name but not at its start, and two dots in a
    // row are refused even between letters.
    for (const char* good : {"chapter1", "c.2", "A_b-3", "9"}) EXPECT_TRUE(SaveSlots::isSlotName(good)) << good;
    for (const char* bad : {"", "../x", "/x", "..", "a/../b", "x/y", ".hidden", "-x", "_x", "a..b", "a b", "x\\y",
                            "ação", "x\n"})
        EXPECT_FALSE(SaveSlots::isSlotName(bad)) << bad;

    const SaveSlots slots(folder);
    writeFile(parent / "x.sav", SaveSeal::seal(save("x").encoded()));
    // A bad name has three outcomes: writing throws, loading reads as absent, and removing does
    // nothing.
    for (const char* bad : {"../x", "/x", "../saves2/x"}) {
        EXPECT_THROW(slots.write(save(bad)), SaveError) << bad;
        EXPECT_FALSE(slots.load(bad)) << bad;
        slots.remove(bad);
    }
    // The save beside the folder survived, and the refused writes didn't even create the saves
    // folder.
    EXPECT_EQ(names(parent), (std::set<std::string>{"x.sav"}));
    EXPECT_FALSE(fs::exists("/x.sav"));
}

TEST_F(SaveSlotsTest, AWriteThatFailsMidwayLeavesThePreviousFileIntact)
{
    const SaveSlots slots(folder);
    slots.write(save("chapter1"));
    const std::string before = readFile(slots.url("chapter1"));

    // Incompressible commands make a sealed file far past the size limit set below.
    std::mt19937 rng(3);
    std::vector<std::string> noise;
    for (int i = 0; i < 1500; ++i) noise.push_back(std::to_string(rng()) + std::to_string(rng()));
    const SaveGame bigger = save("chapter1", "2025-05-05T05:05:05Z", noise);
    // Makes sure the write must run into the limit partway: the sealed file is over 8192 bytes and
    // the limit is 4096.
    ASSERT_GT(SaveSeal::seal(bigger.encoded()).size(), 2 * 4096u);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the system call fails instead and the store can report the error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit goes down; the hard one stays, so the old value can be restored without
    // privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(slots.write(bigger), std::system_error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler belong to the whole process, so both are put back before anything else is
    // written.
    std::signal(SIGXFSZ, oldHandler);

    // The old bytes are unchanged, and the listing below shows that the partial file was cleaned
    // up.
    EXPECT_EQ(readFile(slots.url("chapter1")), before);
    EXPECT_EQ(names(), (std::set<std::string>{"chapter1.sav"}));

    // A target that can't be replaced fails the same way.
    fs::create_directory(slots.url("chapter2"));
    // A file can't be renamed over a directory. The directory stays, and again no temporary file
    // is left.
    EXPECT_ANY_THROW(slots.write(save("chapter2")));
    EXPECT_TRUE(fs::is_directory(slots.url("chapter2")));
    EXPECT_EQ(names(), (std::set<std::string>{"chapter1.sav", "chapter2.sav"}));
}

TEST_F(SaveSlotsTest, CampaignReadsAsNewWhenMissingOrDamagedAndDamageIsKeptBeforeOverwriting)
{
    const SaveSlots slots(folder);
    EXPECT_EQ(slots.loadCampaign(), Campaign{});

    Campaign won;
    won.completed["chapter1"] = ChapterResult{{{"final", "expor"}}, at("2025-03-01T18:04:05Z")};
    won.endings = {"expor"};
    slots.writeCampaign(won);
    EXPECT_EQ(slots.loadCampaign(), won);

    // The first 50 bytes keep the 36-byte header and 14 bytes of body, so the file still looks
    // sealed but its tag no longer matches.
    const std::string damaged = readFile(slots.campaignURL()).substr(0, 50);
    writeFile(slots.campaignURL(), damaged);
    // Takes backup number 1, so the damaged file has to go to number 2 without touching this one.
    writeFile(folder / "campaign.1.bak", "older backup");
    EXPECT_EQ(slots.loadCampaign(), Campaign{});

    // Loading gave a fresh campaign, and saving that would wipe the damaged bytes for good if they
    // weren't set aside first.
    slots.writeCampaign(Campaign{});
    EXPECT_EQ(readFile(folder / "campaign.2.bak"), damaged);
    EXPECT_EQ(readFile(folder / "campaign.1.bak"), "older backup");
    EXPECT_EQ(slots.loadCampaign(), Campaign{});

    // The file on disk is readable this time, so it is replaced without a third backup.
    slots.writeCampaign(won);
    EXPECT_EQ(names(), (std::set<std::string>{"campaign.sav", "campaign.1.bak", "campaign.2.bak"}));
    EXPECT_EQ(slots.loadCampaign(), won);
}

// A file this writer wrote, still as it left it (same file, size and time), is written over
// without being read back; once it was replaced or rewritten, the next write reads it first and
// keeps what it refuses.
TEST_F(SaveSlotsTest, AFileWrittenHereIsReadBackOnlyOnceSomethingChangedIt)
{
    const SaveSlots slots(folder);
    // Memory of what the store last wrote, passed to each write that should use and update it.
    SaveSlots::Written written;
    // Same-sized garbage over the file's bytes, its modification time moved by `later`.
    const auto damage = [](const fs::path& file, std::chrono::seconds later) {
        // Read before the bytes change, because writing moves the modification time.
        const auto when = fs::last_write_time(file);
        const std::string garbage(fs::file_size(file), 'x');
        // Opening for both input and output doesn't truncate, so the same file is overwritten in
        // place and keeps its size.
        std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << garbage;
        fs::last_write_time(file, when + later);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool read;
    };
    // The first case marks the limit of the memory: with size and time unchanged the damage goes
    // unnoticed, and the file is overwritten without a backup. One second's difference, or a new
    // file under the same name, is enough to have it read again.
    const std::vector<Case> cases{
        {"bytes spoilt, time and size kept", [&](const fs::path& f) { damage(f, std::chrono::seconds(0)); }, false},
        {"rewritten in place later", [&](const fs::path& f) { damage(f, std::chrono::seconds(1)); }, true},
        {"replaced", [&](const fs::path& f) { fs::remove(f); writeFile(f, "foreign"); }, true},
    };
    for (const auto& c : cases) {
        // The folder is emptied between cases but the memory isn't, so the first write of a case
        // also meets an entry for a file that no longer exists.
        fs::remove_all(folder);
        slots.write(save("chapter1"), &written);
        slots.writeCampaign(Campaign{}, &written);
        for (const auto& file : {slots.url("chapter1"), slots.campaignURL()}) c.change(file);
        // A write returns a value when it set the previous file aside, so has_value() tells
        // whether the damage was noticed.
        const bool keptSave = slots.write(save("chapter1"), &written).has_value();
        const bool keptCampaign = slots.writeCampaign(Campaign{}, &written).has_value();
        EXPECT_EQ(keptSave, c.read) << c.name;
        EXPECT_EQ(keptCampaign, c.read) << c.name;
        EXPECT_EQ(fs::exists(folder / "chapter1.1.bak"), c.read) << c.name;
        // Whether or not a backup was made, the slot holds a good save afterwards.
        EXPECT_TRUE(slots.load("chapter1")) << c.name;
    }
    // Without the memory every write reads the file first.
    fs::remove_all(folder);
    slots.write(save("chapter1"));
    // The same change that went unnoticed in the first case is caught here.
    damage(slots.url("chapter1"), std::chrono::seconds(0));
    EXPECT_TRUE(slots.write(save("chapter1")).has_value());
}

TEST_F(SaveSlotsTest, PlainFilesAreSealedOnlyWhileNoSavFileExists)
{
    const SaveSlots slots(folder);
    EXPECT_EQ(slots.sealPlainFiles(), 0);  // no folder

    plainFolder();
    const std::string plain = readFile(folder / "chapter1.json");
    // Valid JSON but not a save, so it must be neither converted nor moved.
    writeFile(folder / "notes.json", R"({"not": "a save"})");
    writeFile(folder / "chapter2.json", save("chapter2").encoded());
    writeFile(folder / "chapter2.1.bak", "taken");

    // chapter1, chapter2 and the campaign; the autosave and the notes don't count.
    EXPECT_EQ(slots.sealPlainFiles(), 3);
    // The converted originals live on as backups, and chapter2 gets number 2 because number 1 was
    // taken.
    EXPECT_EQ(names(), (std::set<std::string>{"chapter1.sav", "campaign.sav", "chapter1.1.bak", "campaign.1.bak",
                                              "chapter2.sav", "chapter2.1.bak", "chapter2.2.bak", "autosave.json",
                                              "notes.json"}));
    EXPECT_EQ(SaveSeal::open(readFile(folder / "chapter1.sav")), plain);  // sealed exactly as read
    EXPECT_EQ(readFile(folder / "chapter1.1.bak"), plain);
    EXPECT_EQ(slots.loadCampaign(), Campaign{});
    EXPECT_EQ(slots.load("chapter2"), save("chapter2"));

    writeFile(folder / "chapter4.json", save("chapter4").encoded());
    // The folder has .sav files now, so a plain save that turns up later is left alone.
    EXPECT_EQ(slots.sealPlainFiles(), 0);
    EXPECT_TRUE(fs::exists(folder / "chapter4.json"));
}

TEST_F(SaveSlotsTest, AnySavFileStopsTheConversion)
{
    plainFolder();
    // The content isn't a sealed save; having the extension is enough to stop the conversion.
    writeFile(folder / "x.sav", "anything");
    const auto before = names();
    EXPECT_EQ(SaveSlots(folder).sealPlainFiles(), 0);
    EXPECT_EQ(names(), before);
}

TEST_F(SaveSlotsTest, LegacyAutosaveMovesIntoAnEmptySlot)
{
    const SaveSlots slots(folder);
    EXPECT_FALSE(slots.migrate());  // no folder

    fs::create_directories(folder);
    const std::string legacy = save("x", "2025-02-02T00:00:00Z", {"1", "ls"}).encoded();
    writeFile(slots.legacyURL(), legacy);
    // The result names the slot, taken from the chapter inside the autosave.
    EXPECT_EQ(slots.migrate(), "x");
    EXPECT_EQ(names(), (std::set<std::string>{"x.sav", "autosave.1.bak"}));
    // The slot holds the record's own bytes, sealed without being encoded again.
    EXPECT_EQ(SaveSeal::open(readFile(slots.url("x"))), legacy);
    EXPECT_EQ(readFile(folder / "autosave.1.bak"), legacy);
    // The autosave became a backup, so a second run finds nothing to move.
    EXPECT_FALSE(slots.migrate());
}

TEST_F(SaveSlotsTest, LegacyAutosaveNeverReplacesANewerOrEqualSlot)
{
    const SaveSlots slots(folder);
    // A slot of the same time, then one a day newer; in both cases the slot wins.
    for (const char* existing : {"2025-02-02T00:00:00Z", "2025-02-03T00:00:00Z"}) {
        fs::remove_all(folder);
        slots.write(save("x", existing, {"kept"}));
        const std::string before = readFile(slots.url("x"));
        writeFile(slots.legacyURL(), save("x", "2025-02-02T00:00:00Z").encoded());
        // The slot's name is returned even though the slot wasn't written, and the autosave is
        // still retired to a backup.
        EXPECT_EQ(slots.migrate(), "x");
        EXPECT_EQ(readFile(slots.url("x")), before) << existing;
        EXPECT_EQ(names(), (std::set<std::string>{"x.sav", "autosave.1.bak"}));
    }
}

TEST_F(SaveSlotsTest, LegacyAutosaveReplacesAnOlderOrUnreadableSlotKeepingIt)
{
    const SaveSlots slots(folder);
    slots.write(save("x", "2025-01-01T00:00:00Z", {"old"}));
    const std::string old = readFile(slots.url("x"));
    // Number 1 is taken for both names, so slot and autosave each have to move on to number 2.
    writeFile(folder / "x.1.bak", "taken");
    writeFile(folder / "autosave.1.bak", "taken");
    const SaveGame legacy = save("x", "2025-02-02T00:00:00Z", {"new"});
    writeFile(slots.legacyURL(), legacy.encoded());

    EXPECT_EQ(slots.migrate(), "x");
    EXPECT_EQ(readFile(folder / "x.2.bak"), old);
    EXPECT_EQ(slots.load("x"), legacy);
    EXPECT_TRUE(fs::exists(folder / "autosave.2.bak"));
    EXPECT_FALSE(fs::exists(slots.legacyURL()));

    // A damaged slot has no time to compare, so the autosave replaces it, but its bytes are kept
    // as the next backup.
    writeFile(slots.url("x"), "damaged");
    writeFile(slots.legacyURL(), legacy.encoded());
    EXPECT_EQ(slots.migrate(), "x");
    EXPECT_EQ(readFile(folder / "x.3.bak"), "damaged");
    EXPECT_EQ(slots.load("x"), legacy);
}

TEST_F(SaveSlotsTest, UnreadableOrUnsafeLegacyAutosaveStaysForTheNextStart)
{
    const SaveSlots slots(folder);
    fs::create_directories(folder);
    // A record with fields missing, text that isn't JSON, and two complete saves whose chapter is
    // a relative or an absolute path.
    for (const std::string& legacy : {std::string("{\"chapter\": \"x\"}"), std::string("not json"),
                                      save("../escaped").encoded(), save("/tmp/escaped").encoded()}) {
        writeFile(slots.legacyURL(), legacy);
        EXPECT_FALSE(slots.migrate()) << legacy;
        // The autosave stays under its own name, with no backup and no slot beside it.
        EXPECT_EQ(names(), (std::set<std::string>{"autosave.json"})) << legacy;
        EXPECT_EQ(names(parent), (std::set<std::string>{"saves"})) << legacy;
    }
    EXPECT_FALSE(fs::exists("/tmp/escaped.sav"));
}

TEST_F(SaveSlotsTest, AReaderNeverMissesASaveThatWritersAreReplacing)
{
    const SaveSlots slots(folder);
    // Two versions of each file, of different sizes, so a read that mixes them shows.
    const std::vector<SaveGame> saves = {save("race"), save("race", "2025-03-02T00:00:00Z", std::vector<std::string>(40, "ls"))};
    std::vector<Campaign> campaigns(2);
    campaigns[0].endings = {"expor"};
    campaigns[1].endings = {"apagar", "expor", "fugir"};
    campaigns[1].legacy = Marks{{"legado", "sim"}};
    // Both files exist before the threads start, so a read that finds nothing can only have hit a
    // moment in the middle of a replacement.
    slots.write(saves[0]);
    slots.writeCampaign(campaigns[0]);

    std::atomic<bool> done = false;
    std::atomic<int> writes = 0;
    auto writer = [&](auto write) {
        // Runs until the reader is done, but for at least 200 rounds, so a fast reader can't end
        // the test before much was written.
        for (int i = 0; !done || i < 200; ++i) {
            // Alternates between versions 0 and 1, so the file changes with every write.
            write(i % 2);
            ++writes;
        }
    };
    std::thread slotWriter(writer, [&](int i) { slots.write(saves[i]); });
    std::thread campaignWriter(writer, [&](int i) { slots.writeCampaign(campaigns[i]); });
    int missing = 0, fresh = 0;
    for (int i = 0; i < 5000; ++i) {
        if (!slots.load("race")) ++missing;
        // Both campaigns have endings, so an empty set means the read fell back to a new campaign.
        if (slots.loadCampaign().endings.empty()) ++fresh;
    }
    // Must come before the joins, since the writers loop until they see it.
    done = true;
    slotWriter.join();
    campaignWriter.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(fresh, 0);
    // Two writers with at least 200 rounds each.
    EXPECT_GE(writes, 400);
}

TEST_F(SaveSlotsTest, TheCampaignIsNeverAChapterSlot)
{
    const SaveSlots slots(folder);
    Campaign progress;
    progress.endings = {"expor"};
    slots.writeCampaign(progress);
    const auto campaignBytes = readFile(slots.campaignURL());

    // The characters are fine, but the name would point at the campaign's own file.
    EXPECT_FALSE(SaveSlots::isSlotName("campaign"));
    EXPECT_THROW(slots.write(save("campaign")), SaveError);
    EXPECT_FALSE(slots.load("campaign"));
    slots.remove("campaign");

    // A legacy autosave of a chapter called "campaign" stays where it is.
    writeFile(slots.legacyURL(), save("campaign", "2030-01-01T00:00:00Z").encoded());
    // The autosave's date is later than the others here, so it is the name that stops the move and
    // not the comparison of times.
    EXPECT_FALSE(slots.migrate());
    EXPECT_EQ(names(), (std::set<std::string>{"campaign.sav", "autosave.json"}));
    EXPECT_EQ(readFile(slots.campaignURL()), campaignBytes);
    EXPECT_EQ(slots.loadCampaign(), progress);
}

TEST_F(SaveSlotsTest, NoSaveIsWrittenThatCouldNotBeReadBack)
{
    const SaveSlots slots(folder);
    slots.write(save("big"));
    // A log whose JSON is past what opening a save would inflate.
    const std::string line(SaveSeal::inflateLimit / 8 + 1, 'x');
    // Repeated letters compress to very little, so the refusal has to come from the plain length,
    // not from the size of the sealed file.
    EXPECT_THROW(slots.write(save("big", "2025-03-02T00:00:00Z", std::vector<std::string>(8, line))), SaveError);
    EXPECT_EQ(slots.load("big"), save("big"));
    EXPECT_EQ(names(), (std::set<std::string>{"big.sav"}));
}

TEST_F(SaveSlotsTest, StaleTemporaryFilesOfTheStoreAreRemovedAndNothingElse)
{
    const SaveSlots slots(folder);
    slots.write(save("chapter1"));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The form that gets removed: a leading dot, the name, ".sav.tmp-" and six characters.
    const std::vector<std::string> stale = {".chapter1.sav.tmp-Ab12Cd", ".campaign.sav.tmp-000000"};
    // Each differs in one point: five characters at the end, no leading dot, another extension, a
    // further suffix, and for the last one only its age.
    const std::vector<std::string> kept = {".chapter1.sav.tmp-short", "chapter1.sav.tmp-Ab12Cd", ".notes.txt.tmp-Ab12Cd",
                                           ".x.sav.tmp-Ab12Cd.bak", ".fresh.sav.tmp-Ab12Cd"};
    for (const auto& name : stale) writeFile(folder / name, "partial");
    for (const auto& name : kept) writeFile(folder / name, "partial");
    fs::create_directory(folder / ".dir.sav.tmp-Ab12Cd");
    // The listing is a copy, so changing the files during the loop is fine. It also makes the
    // directory old, so its age isn't what spares it.
    for (const auto& name : names())
        if (name != ".fresh.sav.tmp-Ab12Cd") fs::last_write_time(folder / name, old);

    // The cutoff lies 59 minutes back: files dated an hour ago are older than it, the fresh one
    // isn't.
    EXPECT_EQ(slots.removeStaleTemporaryFiles(old + std::chrono::minutes(1)), 2);
    auto expected = std::set<std::string>(kept.begin(), kept.end());
    expected.insert({"chapter1.sav", ".dir.sav.tmp-Ab12Cd"});
    EXPECT_EQ(names(), expected);
    // A missing folder counts as nothing to remove.
    EXPECT_EQ(SaveSlots(parent / "none").removeStaleTemporaryFiles(old), 0);
}
