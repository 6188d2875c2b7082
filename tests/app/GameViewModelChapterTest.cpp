// Entering a chapter: a fresh start plays the chapter's opening, a save is restored by replay and
// its transcript shown at once, and a save that can't be restored starts the chapter over with a
// word to the player. Persisting after a command writes or drops the save, records a win once,
// and the new-game request asks before losing progress.

#include "engine/Game.h"
#include "progress/SaveSlots.h"
#include "support/ViewModelRig.h"

#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace halvane;
using namespace halvane::testing;

namespace fs = std::filesystem;

namespace {

// Turns the rig's UTF-8 lines into a QStringList, so an expected transcript can be written as one
// literal and a failing QCOMPARE names the first entry that differs.
QStringList shown(const std::vector<std::string>& texts)
{
    QStringList out;
    for (const auto& text : texts) out << QString::fromStdString(text);
    return out;
}

// A file or folder nothing may change, root included, until this goes: the immutable attribute
// where this process may set it, and for a folder also its write bits taken away (which stop
// every other user).
class Unchangeable {
public:
    // The write bits go first, because once the immutable attribute is set the kernel refuses a
    // change of mode even to root. The path must exist: fs::permissions throws otherwise.
    explicit Unchangeable(fs::path path) : path_(std::move(path))
    {
        fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        immutable_ = setFlag(true);
    }
    // Undoes the constructor in reverse. The attribute has to be cleared before the mode can
    // change, and fs::permissions throwing inside a destructor would end the process. The flag is
    // cleared only where this object set it.
    ~Unchangeable()
    {
        if (immutable_) setFlag(false);
        fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
    }
    // Says whether the path really resists this process. Root ignores write bits, so for root only
    // the attribute counts. For a file the bits are not enough for anyone, since a new file could
    // still be renamed over it in a writable folder.
    bool holds() const { return immutable_ || (fs::is_directory(path_) && ::geteuid() != 0); }

private:
    // Sets or clears the immutable attribute and returns true only if the change was made. False
    // is an expected answer, for instance without the needed privilege or on a file system that
    // has no such attributes.
    bool setFlag(bool on) const
    {
        // Opening read-only is enough for these ioctls, and it is what still works on a folder or
        // on a file whose write bits were just removed.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Changes one bit and keeps the others, since FS_IOC_SETFLAGS replaces the whole set. With
        // FS_IMMUTABLE_FL being 0x10, flags of 0x80000 become 0x80010 when turned on and 0x80000
        // again when turned off.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        // If reading failed, flags does not hold the file's attributes, so the short circuit keeps
        // that value from being written back.
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    fs::path path_;
    // Remembers whether the attribute was set here. It decides both what holds() answers and what
    // the destructor has to undo.
    bool immutable_ = false;
};

// The ways a saves folder stops taking writes for a while.
enum class Blocked { folderReadOnly, folderIsAFile, campaignUnchangeable };

// Keeps the saves folder from taking writes in the given way until it goes.
class Blockage {
public:
    // Puts the obstacle in place at once, so the folder is blocked from this line to the end of
    // the object's scope. A test should ask holds() before it relies on the block.
    Blockage(Blocked how, const fs::path& folder) : how_(how), folder_(folder)
    {
        switch (how) {
        case Blocked::folderReadOnly:
            lock_.emplace(folder);
            break;
        case Blocked::folderIsAFile:
            // The folder moves aside with its contents intact, and a plain file takes its name.
            // Opening or creating anything below that path then fails whatever the user's rights,
            // root included.
            fs::rename(folder, away());
            std::ofstream(folder) << "in the way";
            break;
        case Blocked::campaignUnchangeable:
            // Only the campaign file is locked, so the chapter saves beside it can still be
            // written. The file must already exist, which is why the test writes an empty campaign
            // first.
            lock_.emplace(folder / "campaign.sav");
            break;
        }
    }
    ~Blockage()
    {
        lock_.reset();
        if (how_ == Blocked::folderIsAFile) {
            fs::remove(folder_);
            fs::rename(away(), folder_);
        }
    }
    // Without a lock the block is the file in the folder's place, which needs no privilege and so
    // holds for every user.
    bool holds() const { return !lock_ || lock_->holds(); }

private:
    // A sibling with a longer name, as "saves" and "saves.away". Sharing the parent keeps both
    // renames within one file system.
    fs::path away() const { return folder_.string() + ".away"; }

    Blocked how_;
    fs::path folder_;
    // Empty for folderIsAFile, the one way that locks nothing.
    std::optional<Unchangeable> lock_;
};

}  // namespace

// Each test builds its own ViewModelRig, so no save or setting passes from one to the next through
// the model. Output queued by entering a chapter or typing a command plays out in rig.settle();
// checks made before that call see the state while the model is still busy. Saves are read back
// through a separate SaveSlots where the disk matters and not just the model's memory.
class GameViewModelChapterTest : public QObject {
    Q_OBJECT

private slots:
    void aFreshStartPlaysTheOpeningAndDropsTheSave()
    {
        ViewModelRig rig;
        // Written before the first rig.model() call: the model is expected to know of the save
        // without being told.
        SaveSlots(rig.savesFolder()).write(saveOf("chapter1", {"ls"}, "2025-03-01T10:00:00Z"));
        auto& model = rig.model();
        QVERIFY(model.canContinue("chapter1"));
        model.setInput("half typed");

        // The arguments are the chapter, whether to start afresh, and an optional note. With true
        // the save is ignored and dropped rather than replayed.
        model.enter("chapter1", true, std::nullopt);
        QVERIFY(model.started());
        QVERIFY(model.busy());
        QVERIFY(model.showBoard());
        QVERIFY(!model.canContinue("chapter1"));
        // The file is gone while the opening is still playing, so leaving halfway through it would
        // not bring the old save back.
        QVERIFY(!fs::exists(rig.savesFolder() / "chapter1.sav"));
        // Entering a chapter leaves alone what the player has typed but not yet sent.
        QCOMPARE(model.input(), std::string("half typed"));
        rig.settle();
        QVERIFY(!model.busy());
        QCOMPARE(shown(rig.texts()), (QStringList{"", "WAKE", "", "› Hello.", "ONLINE"}));
        QVERIFY(!rig.sound->plays.empty());
    }

    // Checks the board before and after settling, because playing the prologue's text to its end
    // must not bring the board up. It takes a chapterStart event, as the render test below shows.
    void aPrologueShowsTheReducedLayoutUntilPlayBegins()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.enter("chapter2", true, std::nullopt);
        QCOMPARE(model.game().phase, Phase::prologue);
        QVERIFY(!model.showBoard());
        rig.settle();
        QVERIFY(!model.showBoard());
        QCOMPARE(rig.texts().front(), std::string("INTERVIEW"));
    }

    void aSaveIsRestoredAtOnceWithItsHistory()
    {
        ViewModelRig rig;
        SaveSlots(rig.savesFolder()).write(saveOf("chapter1", {"ls", "help"}, "2025-03-01T10:00:00Z"));
        auto& model = rig.model();
        Frames frames(model);
        // Taken before entering, so the check below can tell that the whole restored transcript
        // reaches the views as one change and not as one for each line.
        const int version = model.version();

        model.enter("chapter1", false, std::nullopt);
        QVERIFY(!model.busy());
        QVERIFY(model.showBoard());  // the transcript's chapterStart
        QCOMPARE(model.version(), version + 1);
        const auto texts = rig.texts();
        QCOMPARE(shown(texts).mid(0, 5), (QStringList{"", "WAKE", "", "› Hello.", "ONLINE"}));
        QCOMPARE(texts.back(), std::string("EN restored"));
        QCOMPARE(model.lines().back().style, LineStyle::sys);
        // The replay shows the typed commands too: the save's log has two entries, "ls" and
        // "help", so exactly two lines have the cmd style.
        QVERIFY(std::count_if(model.lines().begin(), model.lines().end(), [](const DisplayLine& line) {
                    return line.style == LineStyle::cmd;
                }) == 2);
        // Nothing plays: no sound, no typing, nothing spoken, nothing left waiting.
        QVERIFY(rig.sound->plays.empty());
        // Typing out a line would change it after it was added. No lineChanged signal means that
        // every line arrived complete.
        QVERIFY(frames.changed == 0);
        QVERIFY(rig.announcer->spoken.isEmpty());
        QCOMPARE(rig.clock->pending(), 0);
    }

    void aNoteTakesThePlaceOfTheRestoredLine()
    {
        ViewModelRig rig;
        SaveSlots(rig.savesFolder()).write(saveOf("chapter1", {"ls"}, "2025-03-01T10:00:00Z"));
        auto& model = rig.model();
        model.enter("chapter1", false, std::string("Resuming chapter 1"));
        QCOMPARE(rig.texts().back(), std::string("Resuming chapter 1"));
    }

    // The save is in Portuguese and the game in English. The chapter goes on in English, and the
    // new language must reach the model's entry and the file alike, or the next start would find
    // the old one. The commands stay as they were, since the replay depends on them.
    void aSaveCarriedIntoTheLanguageIsRewrittenAndRestored()
    {
        ViewModelRig rig;
        SaveSlots(rig.savesFolder())
            .write(saveOf("chapter3", {"ls", "help"}, "2025-03-01T10:00:00Z", Language::ptBR));
        auto& model = rig.model();
        model.enter("chapter3", false, std::nullopt);
        QCOMPARE(model.game().language(), Language::en);
        QCOMPARE(model.saves().at("chapter3").language, Language::en);
        QCOMPARE(SaveSlots(rig.savesFolder()).load("chapter3")->language, Language::en);
        QCOMPARE(model.saves().at("chapter3").commands, (std::vector<std::string>{"ls", "help"}));
        const auto texts = rig.texts();
        QCOMPARE(texts.back(), std::string("EN restored"));
        QVERIFY(std::find(texts.begin(), texts.end(), "VAULT") != texts.end());
    }

    // Here the chapter keeps the save's language although the interface is English. The notice
    // about it follows the usual restored line and does not replace it, so the two are the last
    // lines in that order.
    void aSaveThatStaysInItsLanguageSaysSo()
    {
        ViewModelRig rig;
        SaveSlots(rig.savesFolder())
            .write(saveOf("chapter1", {"ls"}, "2025-03-01T10:00:00Z", Language::ptBR));
        auto& model = rig.model();
        model.enter("chapter1", false, std::nullopt);
        QCOMPARE(model.game().language(), Language::ptBR);
        const auto texts = rig.texts();
        QCOMPARE(texts[texts.size() - 2], std::string("EN restored"));
        QCOMPARE(texts.back(), std::string("EN kept in Português (Brasil)"));
    }

    // The column "chapter" is the one the save names, "playing" the one that ends up running, and
    // "firstTyped" the first line of its opening. The language travels as an int and is cast back
    // in the test.
    void aSaveThatCannotBeRestoredStartsTheChapterOverAndSaysSo_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("playing");
        QTest::addColumn<QString>("firstTyped");
        // The chapter is there, but not in the save's language.
        QTest::newRow("language missing") << "chapter2" << int(Language::ptBR) << "chapter2" << "INTERVIEW";
        // The chapter is gone altogether: the first chapter stands in.
        QTest::newRow("chapter missing") << "chapter9" << int(Language::en) << "chapter1" << "";
    }

    void aSaveThatCannotBeRestoredStartsTheChapterOverAndSaysSo()
    {
        QFETCH(QString, chapter);
        QFETCH(int, language);
        QFETCH(QString, playing);
        QFETCH(QString, firstTyped);

        ViewModelRig rig;
        const std::string id = chapter.toStdString();
        SaveSlots(rig.savesFolder()).write(saveOf(id, {"ls"}, "2025-03-01T10:00:00Z", Language(language)));
        auto& model = rig.model();
        model.enter(id, false, std::nullopt);
        QVERIFY(model.started());
        QCOMPARE(QString::fromStdString(model.game().chapterId), playing);
        QCOMPARE(rig.texts().front(), std::string("EN restore failed"));
        // The save stays where it was; the chapter's opening plays.
        QVERIFY(model.canContinue(id));
        QVERIFY(fs::exists(rig.savesFolder() / (id + ".sav")));
        rig.settle();
        QCOMPARE(QString::fromStdString(rig.texts()[1]), firstTyped);
        QVERIFY(!model.busy());
    }

    // Passes events straight to render, which shows their end result at once. Pauses and effects
    // must leave nothing behind.
    void renderShowsBarsWholeAndFeedWithoutTimes()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.enter("chapter2", true, std::nullopt);
        rig.settle();
        model.render({Event::progress("scan", 3), Event::progress("downloading", 1), Event::pause(4),
                      Event::feed("marina", "hi", FeedStyle::dm, 5), Event::glitch(1), Event::blackout(2),
                      Event::haptic(Haptic::heavy), Event::line(LineStyle::err, "bad"), Event::restart()});
        const auto texts = rig.texts();
        // The block character takes several bytes in UTF-8, so the bar of 24 is built by appending
        // strings and not from a repeated char.
        std::string full;
        for (int i = 0; i < 24; ++i) full += "█";
        // The label fills ten columns: "scan" gets six spaces, and "downloading", with eleven
        // letters, loses its last. Both bars are full whatever their duration. That these are the
        // final three lines also shows that the pause, feed, effect and restart events add no line
        // and clear none.
        QCOMPARE(std::vector<std::string>(texts.end() - 3, texts.end()),
                 (std::vector<std::string>{"scan       [" + full + "] 100%", "downloadin [" + full + "] 100%", "bad"}));
        QCOMPARE(model.feed().back().time, std::string("··:··"));
        QCOMPARE(model.feed().back().text, std::string("hi"));
        QCOMPARE(model.glitch(), 0.0);
        QVERIFY(!model.blackout());
        QVERIFY(!model.showBoard());
        // The board was still hidden after all the events above, so it is this one event that
        // brings it up.
        model.render({Event::chapterStart()});
        QVERIFY(model.showBoard());
    }

    // Sets the log, phase and marks on the game directly, so each persist() call is tested against
    // a known state without going through commands.
    void persistWritesDropsAndRecordsOnce()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        const fs::path file = rig.savesFolder() / "chapter1.sav";
        const fs::path campaign = rig.savesFolder() / "campaign.sav";

        // An empty log writes nothing.
        model.persist();
        QVERIFY(!fs::exists(file));

        model.game().log = {"ls", "scan"};
        model.persist();
        QVERIFY(fs::exists(file));
        QCOMPARE(model.saves().at("chapter1").commands, (std::vector<std::string>{"ls", "scan"}));
        QCOMPARE(SaveSlots(rig.savesFolder()).load("chapter1")->commands, model.saves().at("chapter1").commands);

        // Watches from here on, so the count covers only the win and not the ordinary save before
        // it.
        QSignalSpy campaignChanges(&model, &GameViewModel::campaignChanged);
        model.game().phase = Phase::won;
        model.game().marks["final"] = "fugir";
        model.persist();
        // A won chapter has nothing to continue: its save is dropped and the campaign's record
        // takes its place.
        QVERIFY(!fs::exists(file));
        QVERIFY(!model.canContinue("chapter1"));
        QVERIFY(model.campaign().isCompleted("chapter1"));
        QVERIFY(model.campaign().endings.count("fugir"));
        QCOMPARE(campaignChanges.count(), 1);
        QVERIFY(fs::exists(campaign));

        // Further commands in the won chapter don't record it again.
        model.game().marks["final"] = "expor";
        model.persist();
        QVERIFY(!model.campaign().endings.count("expor"));
        QCOMPARE(model.campaign().completed.at("chapter1").marks.at("final"), std::string("fugir"));

        // A new entry records anew.
        model.enter("chapter1", true, std::nullopt);
        model.game().phase = Phase::won;
        model.game().marks["final"] = "expor";
        model.persist();
        QVERIFY(model.campaign().endings.count("expor"));
    }

    void aWinEarnsItsAchievementsForAnnouncingLater()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        // One ordinary command and no win yet, so the first persist() must earn nothing.
        model.game().log = {"ls"};
        model.persist();
        QVERIFY(model.pendingAchievements().empty());

        QSignalSpy campaignChanges(&model, &GameViewModel::campaignChanged);
        model.game().phase = Phase::won;
        model.persist();
        // The chapter and winning it without a hint, in catalogue order, in one campaign change.
        QCOMPARE(model.pendingAchievements(), (std::vector<std::string>{"c1", "sem.dicas"}));
        QCOMPARE(campaignChanges.count(), 1);
        // Read back from disk, because an achievement that is only pending in memory would be lost
        // when the program closes.
        const Campaign stored = SaveSlots(rig.savesFolder()).loadCampaign();
        QVERIFY(stored.achievements.count("c1") && stored.achievements.count("sem.dicas"));
        QVERIFY(stored.isCompleted("chapter1"));

        // Persisting again in the won state must not queue the same two achievements a second
        // time.
        model.persist();
        QCOMPARE(model.pendingAchievements().size(), std::size_t(2));
    }

    void aLostChapterGoesBackToItsCheckpoint()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        const fs::path file = rig.savesFolder() / "chapter1.sav";

        model.game().log = {"a", "b", "c"};
        // The number is how many log entries the checkpoint keeps: with 2, the log a, b, c is
        // saved as a, b. Replaying that save leads back to the point before the losing command.
        model.game().checkpoint = Game::Checkpoint{"gate", 2};
        model.game().phase = Phase::lost;
        model.persist();
        QCOMPARE(SaveSlots(rig.savesFolder()).load("chapter1")->commands, (std::vector<std::string>{"a", "b"}));
        QCOMPARE(model.saves().at("chapter1").commands, (std::vector<std::string>{"a", "b"}));

        // Without a checkpoint there is nothing to go back to, so the save is dropped and the
        // chapter can only be started over. A loss never counts as completing it.
        model.game().checkpoint.reset();
        model.persist();
        QVERIFY(!fs::exists(file));
        QVERIFY(!model.canContinue("chapter1"));
        QVERIFY(!model.campaign().isCompleted("chapter1"));
    }

    void aNewGameAsksFirstOnceThereIsProgress()
    {
        ViewModelRig rig;
        auto& model = rig.model();
        // On the title screen with nothing saved: at once.
        model.requestNewGame();
        QVERIFY(model.started());
        QVERIFY(!model.confirm());
        rig.settle();

        // One logged command that has been persisted is progress enough for the next request to
        // ask first.
        model.game().log = {"ls"};
        model.persist();
        model.requestNewGame();
        QVERIFY(model.confirm());
        // A copy, because its action and id are still needed after the model has put up another
        // question.
        const Confirmation question = *model.confirm();
        QCOMPARE(question.title, std::string("EN new game?"));
        QCOMPARE(question.body, std::string("EN progress lost"));
        QCOMPARE(question.ok, std::string("EN start over"));
        // Asking alone changes nothing: the save is there until the action runs.
        QVERIFY(model.canContinue("chapter1"));

        Transition seen;
        // The transition is read inside the slots, at the moment the views would react. Read after
        // the action returned, it might no longer be the one they animated with.
        connect(&model, &GameViewModel::startedChanged, &model, [&] { seen = model.transition(); });
        connect(&model, &GameViewModel::gameChanged, &model, [&] { seen = model.transition(); });
        question.action();
        QCOMPARE(seen, Transition::easeInOut(0.8));
        QVERIFY(!model.canContinue("chapter1"));
        QVERIFY(model.game().log.empty());
        // Confirming doesn't close the question: the panel does.
        QVERIFY(model.confirm());
        model.requestNewGame();
        // A second request makes a new question with its own id, so it can be told apart from the
        // one still on screen even though the words are the same.
        QVERIFY(model.confirm()->id != question.id);
    }

    // The copied action outlives the rig and its model. It has to notice that the model is gone
    // and do nothing; the test passes if the call returns without a crash.
    void aQuestionOutlivingTheModelDoesNothing()
    {
        std::function<void()> action;
        {
            ViewModelRig rig;
            rig.model().confirmNewGame();
            action = rig.model().confirm()->action;
        }
        action();
    }

    void deletingASaveRemovesItsFileAndEntry()
    {
        ViewModelRig rig;
        SaveSlots(rig.savesFolder()).write(saveOf("chapter2", {"ls"}, "2025-03-01T10:00:00Z"));
        auto& model = rig.model();
        QSignalSpy changes(&model, &GameViewModel::savesChanged);
        model.deleteSave("chapter2");
        // The second call finds no save. It must be harmless and must not signal, hence the single
        // change counted below.
        model.deleteSave("chapter2");
        QVERIFY(!model.canContinue("chapter2"));
        QVERIFY(!fs::exists(rig.savesFolder() / "chapter2.sav"));
        QCOMPARE(changes.count(), 1);
    }

    void aSaveThatCannotBeWrittenIsSaidOnceAndSoIsItsReturn_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(Language::en);
        QTest::newRow("Portuguese") << int(Language::ptBR);
    }

    // The data folder is a link to a folder that isn't there (a drive not mounted): the game goes
    // on, says once on screen that it isn't saving and why, and says so again once it saves.
    void aSaveThatCannotBeWrittenIsSaidOnceAndSoIsItsReturn()
    {
        QFETCH(int, language);
        ViewModelRig rig;
        rig.settings->setLanguage(Language(language));
        // The saves lie two levels down, in Halvane/saves, so two steps up give the folder that
        // stands for the data home.
        const fs::path home = rig.savesFolder().parent_path().parent_path();
        // The link may be made although its target is missing. Until "drive" exists, nothing below
        // "data" can be created.
        fs::create_directory_symlink(home / "drive", home / "data");
        // Set before the first rig.model() call, so that the model works with the redirected
        // folder from its start.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home / "data").string()));
        auto& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        const Strings& strings = model.settings().strings();
        // An empty reason leaves just the fixed words, which serve as the prefix to look for,
        // since the real reason is not known here.
        const std::string failed = strings.t("ui.saving.failed", {""});
        const std::string resumed = strings.t("ui.saving.resumed");
        // Makes sure both keys have a text in this language. If a key came back unchanged, the
        // searches below would look for something the player never sees.
        QVERIFY(failed != "ui.saving.failed" && resumed != "ui.saving.resumed");
        const auto said = [&](const std::string& text) {
            std::vector<DisplayLine> found;
            for (const DisplayLine& line : model.lines())
                if (line.text.starts_with(text)) found.push_back(line);
            return found;
        };

        // Three commands mean three chances to save, all failing, yet only one notice may appear.
        for (const char* command : {"help", "ls", "help"}) {
            model.submit(command);
            rig.settle();
        }
        const auto failures = said(failed);
        QCOMPARE(failures.size(), std::size_t(1));
        QCOMPARE(failures[0].style, LineStyle::sys);
        // With the reason after the words.
        QVERIFY2(failures[0].text.size() > failed.size() + 3, failures[0].text.c_str());
        QVERIFY(said(resumed).empty());
        // A failed write doesn't undo the command: the game's log still grows.
        QCOMPARE(model.game().log.size(), std::size_t(3));

        // Creating the target makes the link resolve, as if the drive had been mounted. The next
        // command can save without a restart.
        fs::create_directory(home / "drive");
        for (const char* command : {"ls", "help"}) {
            model.submit(command);
            rig.settle();
        }
        QCOMPARE(said(resumed).size(), std::size_t(1));
        QCOMPARE(said(resumed)[0].style, LineStyle::sys);
        QCOMPARE(said(failed).size(), std::size_t(1));
        // Read through the real folder and not the link. It holds 3 + 2 = 5 commands, so those
        // typed while nothing could be written are saved as well.
        const auto written = SaveSlots(home / "drive" / "Halvane" / "saves").load("chapter1");
        QVERIFY(written);
        QCOMPARE(written->commands.size(), std::size_t(5));
    }

    void aWriteFailureThatPassesLosesNoWinNorAchievement_data()
    {
        QTest::addColumn<Blocked>("blocked");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("earned");
        const std::pair<Blocked, const char*> ways[] = {{Blocked::folderReadOnly, "read-only folder"},
                                                        {Blocked::folderIsAFile, "saves path a file"},
                                                        {Blocked::campaignUnchangeable, "campaign unchangeable"}};
        // Three ways of blocking times two commands gives six rows. "after" holds what is typed
        // once writing works again; in the winning rows its "next" leaves the won chapter, which
        // must not lose the win still waiting to be written.
        for (const auto& [how, name] : ways) {
            QTest::addRow("winning command, %s", name) << how << "reply junto" << QStringList{"next", "ls", "ls"} << "c1";
            QTest::addRow("achievement, %s", name) << how << "read .marina" << QStringList{"scan", "ls"} << "ls-a";
        }
    }

    // Chapter 1 of the story played to one command, which is typed while the saves folder takes
    // no writes; then the folder takes them again. Saving is said to work again only once all of
    // it is on disk, and the next start has the win or the achievement. A won chapter's save
    // stays until the win is on disk.
    void aWriteFailureThatPassesLosesNoWinNorAchievement()
    {
        QFETCH(Blocked, blocked);
        QFETCH(QString, command);
        QFETCH(QStringList, after);
        QFETCH(QString, earned);
        const bool wins = earned == "c1";
        ViewModelRig rig(HALVANE_CONTENT_DIR);
        rig.settings->setTextSpeed(TextSpeed::instant);
        const fs::path folder = rig.savesFolder();
        // Gives the campaignUnchangeable row a file to lock; before a first win or achievement
        // there might be none.
        SaveSlots(folder).writeCampaign(Campaign{});
        auto& model = rig.model();
        model.enter("chapter1", true, std::nullopt);
        rig.settle();
        const Strings& strings = model.settings().strings();
        // Every line shown, also those of a chapter the screen has left since.
        std::vector<std::string> shownLines;
        // Collected through signals, because model.lines() only has what is on screen now. A reset
        // replaces the whole list, so all its lines are taken.
        connect(&model, &GameViewModel::lineAppended, &model, [&](int i) { shownLines.push_back(model.lines()[i].text); });
        connect(&model, &GameViewModel::linesReset, &model, [&] {
            for (const DisplayLine& line : model.lines()) shownLines.push_back(line.text);
        });
        const auto said = [&](const std::string& key) {
            const std::string text = strings.t(key, {""});
            return int(std::count_if(shownLines.begin(), shownLines.end(),
                                     [&](const std::string& line) { return line.starts_with(text); }));
        };
        const auto type = [&](const std::string& line) {
            model.submit(line);
            rig.settle();
        };

        const auto commands = walkthrough("chapter1");
        const auto at = std::find(commands.begin(), commands.end(), command.toStdString());
        QVERIFY(at != commands.end());
        // Plays everything before the command under test while writing still works, so an earlier
        // save is on disk when the block begins.
        std::for_each(commands.begin(), at, type);
        {
            const Blockage blockage(blocked, folder);
            // QSKIP returns from the test, and the blockage's destructor still runs, so the folder
            // is left usable.
            if (!blockage.holds()) QSKIP("this process can't make a file unchangeable");
            type(*at);
            QCOMPARE(said("ui.saving.failed"), 1);
            QCOMPARE(model.game().phase, wins ? Phase::won : Phase::playing);
            // The model has the achievement in memory although it could not be written. That copy
            // is what later commands must get onto the disk.
            QVERIFY(model.campaign().achievements.count(earned.toStdString()));
        }
        // The win is not on disk yet: the chapter's save is still there to come back to.
        QVERIFY(fs::exists(folder / "chapter1.sav"));

        for (const QString& line : after) type(line.toStdString());
        QCOMPARE(said("ui.saving.resumed"), 1);
        QCOMPARE(said("ui.saving.failed"), 1);
        // Still on screen, also when the command that wrote it all left the chapter.
        const std::string resumed = strings.t("ui.saving.resumed");
        QVERIFY(std::any_of(model.lines().begin(), model.lines().end(),
                            [&](const DisplayLine& line) { return line.text == resumed; }));

        // Reads the saves folder as the next launch would, so nothing held only by the running
        // model can make these checks pass.
        const GameViewModel::Start next = GameViewModel::readStart(strings, model.settings().hintMode());
        QVERIFY(next.campaign.achievements.count(earned.toStdString()));
        QCOMPARE(next.campaign.isCompleted("chapter1"), wins);
        QCOMPARE(next.saves.count("chapter1"), std::size_t(wins ? 0 : 1));
        if (wins) {
            QCOMPARE(next.campaign.achievements, model.campaign().achievements);
            // What `chapters` shows: chapter 1 won.
            const auto listed = next.campaign.listLines(next.catalog, {}, std::nullopt, strings);
            QVERIFY(listed.size() > 2);
            QVERIFY2(listed[1].text.find(strings.t("chapters.done")) != std::string::npos, listed[1].text.c_str());
        } else {
            // The log has the commands before the tested one, that one itself, and those after: at
            // index 10 with two more typed, 10 + 1 + 2 = 13. The blocked command is therefore not
            // missing from the save.
            QCOMPARE(next.saves.at("chapter1").commands.size(), std::size_t(at - commands.begin()) + 1 + after.size());
        }
    }

private:
    // Counts changes to lines already shown. The slot captures this object, so it must not go away
    // while the model still signals; the test declares it after the rig, and it sees no further
    // signals once the test ends.
    struct Frames {
        explicit Frames(GameViewModel& model)
        {
            QObject::connect(&model, &GameViewModel::lineChanged, &model, [this] { ++changed; });
        }
        int changed = 0;
    };

};

// Creates the application object and runs the private slots in order; a slot ending in _data
// supplies the rows for the one of the same name. The .moc file is included because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(GameViewModelChapterTest)
#include "GameViewModelChapterTest.moc"
