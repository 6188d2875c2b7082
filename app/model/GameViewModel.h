#pragma once
// The game as every screen sees it: the chapter in play, the terminal's lines, the feed, the
// saves, the campaign and the chapter catalogue, and the overlays that are open. It plays the
// engine's answers out in wall-clock time (typing, progress bars, feed messages, sounds, glitches,
// the blackout, announcements), enters and restores chapters and saves after every command.
//
// One lives for the whole run, on the main thread. Every field notifies its own signal only when
// its value changes; the terminal has fine-grained signals so a typing tick redraws one line.
// Timed work waits on the platform's scheduler, so tests run it on a virtual clock.
//
// Its behaviour is split by concern: GameViewModel.cpp (state and start-up), Submit.cpp (typed
// lines), Playback.cpp, Typing.cpp, Feed.cpp (feed, announcements, glitch pulses),
// ChapterFlow.cpp (entry and persistence), LanguageHooks.cpp and Navigation.cpp.

#include "engine/Event.h"
#include "model/Confirmation.h"
#include "model/DisplayLine.h"
#include "model/FeedItem.h"
#include "model/Sound.h"
#include "model/Transition.h"
#include "progress/Campaign.h"
#include "progress/SaveGame.h"
#include "settings/Choices.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace halvane {

class Announcer;
class AppSettings;
class Game;
class NPCWriter;
class ReadyContinue;
class Scheduler;
class TalkClassifier;

class GameViewModel final : public QObject {
    Q_OBJECT

public:
    // The services of the platform the model runs on. The program's are Qt's precise timers, the
    // accessibility bus and the audio engine; tests pass a virtual clock and recording fakes.
    struct Platform {
        std::unique_ptr<Scheduler> scheduler;
        std::unique_ptr<Announcer> announcer;
        std::unique_ptr<Sound> sound;

        static Platform system();
    };

    // How the program stops when even the first chapter can't be loaded: the message goes to the
    // log and the process ends. Tests install one that throws instead.
    using FatalStop = std::function<void(const std::string& message)>;
    static void setFatalStop(FatalStop stop);

    // Finds the topic classifier for the talk mode and language (the platform's by default).
    using ClassifierSource = std::function<std::shared_ptr<TalkClassifier>(TalkMode, Language)>;

    // How long a language model may hold up a command's answer.
    static constexpr std::chrono::milliseconds modelTimeout{1500};

    // What the model starts from, read from the saves folder and the content: the saves, the
    // campaign (its quiet achievements written back), the catalogue and the default chapter's
    // game. Touches no Qt object, so the program reads it on a thread of its own while the
    // window's fonts load.
    struct Start {
        Start();
        Start(Start&&) noexcept;
        Start& operator=(Start&&) noexcept;
        ~Start();

        std::map<std::string, SaveGame> saves;
        Campaign campaign;
        std::vector<ChapterInfo> catalog;
        // The catalogue came from the chapters' headings (see Catalogue::whole).
        bool catalogFromHeadings = false;
        std::unique_ptr<Game> game;
    };
    // The chapter catalogue, with the chapters it read whole kept by id for the first game.
    struct Catalogue {
        std::vector<ChapterInfo> list;
        std::map<std::string, StoryData> read;
        // Read from the whole files; otherwise from the chapters' headings alone, and checked
        // against the whole files once the window is up.
        bool whole = true;
    };
    // Reads only the content bundle: safe before the saves are known to be this copy's own.
    static Catalogue readCatalogue(Language language);
    // The catalogue from the chapters' headings: what a start-up waits for before its first frame.
    static Catalogue readHeadings(Language language);
    // Reads them for the language of `strings`, whose table the game takes; the catalogue is the
    // one `catalogue` brings when it is valid, else read here beside the saves.
    static Start readStart(const Strings& strings, HintMode hints, std::future<Catalogue> catalogue = {});

    // Start-up: sound, saves, campaign, catalogue and the default chapter's game. Shows nothing.
    GameViewModel(AppSettings& settings, Platform platform, QObject* parent = nullptr);
    explicit GameViewModel(AppSettings& settings, QObject* parent = nullptr);
    // The same from a start read beforehand for these settings' language and hint mode.
    GameViewModel(AppSettings& settings, Platform platform, Start start, QObject* parent = nullptr);
    ~GameViewModel() override;

    // ---- State (GameViewModel.cpp) ----

    // The chapter in play; never missing. Replaced on chapter entry, retry and language switch.
    Game& game() { return *game_; }
    const Game& game() const { return *game_; }
    // Terminal output, oldest first.
    const std::vector<DisplayLine>& lines() const { return lines_; }
    // Side feed, oldest first.
    const std::vector<FeedItem>& feed() const { return feed_; }
    // The command line being typed.
    const std::string& input() const { return input_; }
    void setInput(const std::string& value);
    // A batch of events is being played.
    bool busy() const { return busy_; }
    // The title screen skips its intro animation.
    bool skipIntro() const { return skipIntro_; }
    // The title screen clears it once it has skipped its intro.
    void setSkipIntro(bool value);
    // A chapter is on screen.
    bool started() const { return started_; }
    // Glitch intensity: 0 calm, 1 a full pulse.
    double glitch() const { return glitch_; }
    int hapticTick() const { return hapticTick_; }
    // Bumped whenever the engine's state may have changed; views of the game read it first.
    int version() const { return version_; }
    AppSettings& settings() const { return settings_; }
    // The saved game of each chapter, by chapter id.
    const std::map<std::string, SaveGame>& saves() const { return saves_; }
    const Campaign& campaign() const { return campaign_; }
    // The chapters in story order.
    const std::vector<ChapterInfo>& catalog() const { return catalog_; }
    const std::optional<Confirmation>& confirm() const { return confirm_; }
    void setConfirm(std::optional<Confirmation> value);
    bool showingSettings() const { return showingSettings_; }
    void setShowingSettings(bool value);
    bool showingSkills() const { return showingSkills_; }
    void setShowingSkills(bool value);
    bool showingAchievements() const { return showingAchievements_; }
    void setShowingAchievements(bool value);
    // The window is blacked out.
    bool blackout() const { return blackout_; }
    // The game screen shows its full board; false shows the prologue's layout.
    bool showBoard() const { return showBoard_; }
    // Achievements unlocked after a command and not yet announced, in catalogue order.
    const std::vector<std::string>& pendingAchievements() const { return pendingAchievements_; }
    // The writer that may reword characters' lines (the story's own lines by default).
    const std::shared_ptr<NPCWriter>& npcWriter() const { return npcWriter_; }
    void setNpcWriter(std::shared_ptr<NPCWriter> writer);
    void setClassifierSource(ClassifierSource source);

    // How the change being notified should reach the screen; read it in the change's slot.
    const Transition& transition() const { return transition_; }

    // A save of the chapter is kept.
    bool canContinue(const std::string& id) const;
    // The save of the chapter in play, if any.
    const SaveGame* savedGame() const;
    // An overlay or a question is open.
    bool showingPanel() const;
    // The command chips under the terminal.
    std::vector<std::string> suggestions() const;
    // Hints still to take; none when they are unlimited.
    std::optional<std::int64_t> hintsLeft() const;
    // The catalogue entry of the chapter that follows a won one.
    std::optional<ChapterInfo> nextInfo() const;
    // The drone follows the chapter's stage and VORAVEVI's attention.
    void updateAmbient();

    // ---- What the title screen asks of the model (TitleIntents.cpp) ----

    // The clock the model waits on; a screen's own timed effects wait on it too.
    Scheduler& scheduler() const;
    // A screen reader is running, whatever the announcement setting says.
    bool screenReaderRunning() const;
    // Runs a screen's intents with their notifications carrying `transition`.
    void withTransition(Transition transition, const std::function<void()>& change);

    // ---- Playback (Playback.cpp) ----

    // Plays one command's answer: the talk classifier may first replace a fallback reply, then
    // the batch plays out. Returns when it has been played or was superseded.
    QCoro::Task<> run(std::vector<Event> events);
    // Return during playback: the rest of the batch shows at once. False when nothing plays.
    bool fastForward();

    // ---- Chapter entry and persistence (ChapterFlow.cpp) ----

    // Puts a chapter on screen: restores its save (unless `fresh`), else starts it and plays its
    // opening. `note` replaces the restored-game line.
    void enter(const std::string& chapter, bool fresh, const std::optional<std::string>& note);
    // Shows a batch's visible output at once: no typing, pauses, sounds or announcements.
    void render(const std::vector<Event>& events);
    // What a batch shows at once: its lines, its feed messages (timeless), and whether it brings
    // the full board on. Plain values, made on any thread.
    struct Shown {
        std::vector<DisplayLine> lines;
        std::vector<FeedItem> feed;
        bool board = false;
    };
    static Shown shownAtOnce(const std::vector<Event>& events);
    // The continue being made ready while the title screen is up, if any.
    const ReadyContinue* readied() const { return ready_.get(); }
    // The story's stage of the title screen's continue once it is ready, so the screens can get
    // its look ready too.
    std::optional<std::int64_t> readyStage() const;
    // The menu's new game: asks first when progress would be lost.
    void requestNewGame();
    void confirmNewGame();
    // Saves the game and records a win and new achievements in the campaign; whatever earlier
    // writes left off the disk is written with it.
    void persist();
    // Drops the chapter's save; its file goes once nothing of the campaign waits to be written.
    void deleteSave(const std::string& chapter);
    // The player deletes a chapter's save (the settings' data tab). It stays deleted: when the
    // chapter is the one in hand, its game is dropped, and if it is on screen the title comes back.
    void eraseSave(const std::string& chapter);

    // ---- Typed lines, history and completion (Submit.cpp) ----

    // Runs one line: the current input when `text` is missing. A few words are the program's
    // own (clear, menu, settings, update, set); the rest go to the engine, are saved and played.
    void submit(const std::optional<std::string>& text = std::nullopt);
    // Recall earlier lines into the input, as the arrow keys do.
    void historyUp();
    void historyDown();
    // Tab completion of the input: one match fills it in, several are listed.
    void complete();
    // A tap on a map node links to it, unless the player is already there.
    void tapNode(const std::string& id);
    // Leaves the chapter for the title screen, saving it first.
    void exitToMenu();
    // The sound the screens play their own effects on (key clicks).
    Sound& sound() { return *platform_.sound; }
    // The window's first frame is on screen: the work that would have held it up begins.
    void windowShown();

    // ---- Language-model hooks (LanguageHooks.cpp) ----

    // A talk command that matched no topic by keywords may be understood by the classifier:
    // the fallback reply then gives way to the topic's reply.
    QCoro::Task<std::vector<Event>> understood(std::vector<Event> events);
    // A character's line as the writer rewords it, when the guard accepts the rewording.
    QCoro::Task<Event> voiced(Event event);

    // ---- Chapter navigation and menus (Navigation.cpp) ----

    // The interface language changed. On the title screen the catalogue and the game follow at
    // once; during play the chapter is saved and, a moment later, entered again in the language.
    // A won chapter's ending is told again in the language instead, and stays the way on.
    void languageChanged();
    // Back to the title screen at once, showing its menu; whatever still plays or waits stops.
    void backToMenu();

signals:
    void gameChanged();
    // The line at `index` was appended.
    void lineAppended(int index);
    // The text of the line at `index` changed (typing).
    void lineChanged(int index);
    // The terminal's lines changed as a whole: emptied, or a restored transcript put in at once.
    void linesReset();
    void feedAppended(int index);
    // The feed changed as a whole: emptied, or a restored game's messages put in at once.
    void feedReset();
    void inputChanged();
    void busyChanged();
    void skipIntroChanged();
    void startedChanged();
    void glitchChanged();
    void hapticTickChanged();
    void versionChanged();
    void savesChanged();
    void campaignChanged();
    void catalogChanged();
    void confirmChanged();
    void showingSettingsChanged();
    void showingSkillsChanged();
    void showingAchievementsChanged();
    void blackoutChanged();
    void showBoardChanged();
    // The title screen's continue is ready: choosing it only swaps the game in.
    void continueReady();

private:
    // ---- State (GameViewModel.cpp) ----

    // The game of a chapter in the current language, with its inherited marks and hint budget.
    // Falls back to the first chapter; stops the program when that fails too.
    std::unique_ptr<Game> makeGame(const std::string& id);
    std::string defaultChapter() const;
    // `read`: chapters already read whole, by id, which the game may take rather than read again.
    static std::unique_ptr<Game> gameFor(const std::string& id, const Strings& strings, HintMode hints,
                                         const Campaign& campaign, const std::vector<ChapterInfo>& catalog,
                                         std::map<std::string, StoryData>* read = nullptr);
    static std::string defaultChapterOf(const std::map<std::string, SaveGame>& saves, const Campaign& campaign,
                                        const std::vector<ChapterInfo>& catalog);
    void install(std::unique_ptr<Game> game);
    [[noreturn]] static void stop(const std::string& message);

    template <typename T>
    void assign(T& field, T value, void (GameViewModel::*signal)());
    void setBusy(bool value);
    void setStarted(bool value);
    void setGlitch(double value);
    void setBlackout(bool value);
    void setShowBoard(bool value);
    void bumpVersion();
    void bumpHaptic();
    // Runs `change` with its notifications carrying `transition`.
    void animate(Transition transition, const std::function<void()>& change);

    void appendLine(LineStyle style, const std::string& text);
    void setLineText(std::size_t index, const std::string& text);
    void clearLines();
    void appendFeed(FeedItem item);
    void clearFeed();
    void putSave(const SaveGame& save);
    // The chapter's save as it now stands, to be written; and its save gone, to be deleted.
    void keepSave(const SaveGame& save);
    void dropSave(const std::string& chapter);
    // Writes and deletes whatever the saves folder still lacks, and notes how that went.
    void writePending();
    // Takes what writing the saves gave (none when nothing is left to write): the first failure
    // after good writes, and the first time nothing is left after failures, each leave a line
    // for the player.
    void noteSaving(const std::optional<std::string>& failure);
    // Shows that line now, when there is one to show.
    void saySavingNotice();
    void setCampaign(Campaign campaign);

    // ---- Playback (Playback.cpp) ----

    QCoro::Task<> play(std::vector<Event> events);
    QCoro::Task<> blackoutFor(double seconds);
    // The playback pause scaled by the text speed.
    double pauseFactor() const;

    // ---- Typing (Typing.cpp) ----

    QCoro::Task<> type(Line line, int gen);
    QCoro::Task<> progress(std::string label, double seconds, int gen);
    // A progress bar's label, cut or padded to ten columns.
    static std::string barLabel(const std::string& label);

    // ---- Feed, announcements and glitch pulses (Feed.cpp) ----

    void scheduleFeed(std::string who, std::string text, FeedStyle style, double delay, int gen, std::string time);
    QCoro::Task<> deliverFeed(FeedItem item, double delay, int gen);
    void announce(const Line& line);
    void announceDesk(const DesktopChange& change);
    void pulseGlitch(double seconds);
    QCoro::Task<> calmGlitch(double seconds);
    // The player wants announcements and a screen reader listens.
    bool voiceOver() const;
    void post(const std::string& text);
    // The game clock as a feed time, "hh:mm".
    static std::string feedTime(std::int64_t minutes);

    // ---- Chapter entry (ChapterFlow.cpp) ----

    QCoro::Task<> playIntro();
    // Leaves whatever the game screen showed: nothing plays, waits or shows any more.
    void clearScreen();
    // Puts `save` on screen in the interface language, its transcript shown at once and `note`
    // after it; a translated save is written over the old one. False when it doesn't load.
    bool restoreSave(const SaveGame& save, const std::optional<std::string>& note);
    // Tells a won chapter again in the interface language: its whole log carried over and
    // replayed, its ending on screen with `note`. The screen is kept when the log can't be
    // carried over. The win stays recorded.
    void retellEnding(const std::string& note);
    // Appends what a batch shows at once; an empty terminal or feed takes its part in one go.
    void show(Shown shown);
    // While the title screen is up, makes its continue ready (or keeps the one that is); drops
    // it when there is nothing to continue.
    void prepareContinue();

    // ---- Language-model hooks (LanguageHooks.cpp) ----

    // The first of a model's answer and the timeout; `ask` starts the model and hands its answer,
    // from any thread, to the function it is given. `ask` is called before the first wait.
    QCoro::Task<std::optional<std::string>> race(
        const std::function<void(std::function<void(std::optional<std::string>)>)>& ask);

    // ---- Chapter navigation (Navigation.cpp) ----

    void goTo(const ChapterInfo& info);
    void openChapter(const std::string& text);
    void retryFromCheckpoint();
    void listChapters();
    void listAchievements();
    void showAchievements();
    void showCredits();
    // The catalogue in the interface language.
    void rebuildCatalog();
    // A catalogue read from headings is read again from the whole files, off the main thread,
    // and replaced when that differs.
    void checkCatalog();
    // `catalog`, read from the whole files, becomes the catalogue (announced when it differs).
    void takeCatalog(std::vector<ChapterInfo> catalog);

    // Observed state, in the order the game's screens know it.
    std::unique_ptr<Game> game_;
    std::vector<DisplayLine> lines_;
    std::vector<FeedItem> feed_;
    std::string input_;
    bool busy_ = false;
    bool skipIntro_ = false;
    bool started_ = false;
    double glitch_ = 0;
    int hapticTick_ = 0;
    int version_ = 0;
    // Lines submitted in this chapter, oldest first, and the one recalled by the arrow keys.
    std::vector<std::string> history_;
    std::size_t historyIndex_ = 0;
    // Bumped to cancel every running playback step and delayed task.
    int generation_ = 0;
    // The rest of the running batch shows at once.
    bool skipping_ = false;
    AppSettings& settings_;
    Platform platform_;
    std::map<std::string, SaveGame> saves_;
    Campaign campaign_;
    std::vector<ChapterInfo> catalog_;
    bool catalogFromHeadings_ = false;
    std::future<void> catalogCheck_;
    // The chapter's win is recorded in the campaign.
    bool recordedWin_ = false;
    std::optional<Confirmation> confirm_;
    bool showingSettings_ = false;
    bool showingSkills_ = false;
    bool showingAchievements_ = false;
    // Achievements unlocked after a command and not yet announced.
    std::vector<std::string> pendingAchievements_;
    // The last write of the saves failed, and the player has been told (or is about to be).
    bool savingFails_ = false;
    // What the saves folder lacks after writes that failed: the chapters whose save in `saves_`
    // is not on disk, the campaign, and the saves still to be deleted once the campaign is there.
    std::set<std::string> unwrittenSaves_;
    bool unwrittenCampaign_ = false;
    std::set<std::string> undeletedSaves_;
    // The line the next command shows about saving: that progress is not being saved, or that
    // it is again.
    std::optional<std::string> savingNotice_;
    std::shared_ptr<NPCWriter> npcWriter_;
    // Characters' lines as shown once voiced, by prefix + canonical text.
    std::map<std::string, std::string> npcCache_;
    bool blackout_ = false;
    // The credits were printed for this chapter entry.
    bool creditsShown_ = false;
    bool showBoard_ = true;

    ClassifierSource classifierSource_;
    Transition transition_;
    // The title screen's continue, made ready on a worker thread.
    std::unique_ptr<ReadyContinue> ready_;
};

}  // namespace halvane
