#pragma once
// One chapter being played: the whole state of the network, the player's memories and marks,
// VORAVEVI, the clock and the optional mechanics (memory space, archive sweep, hunt, desktop).
// Typed lines go in through `execute` and come back as events; nothing is drawn, played or
// saved here, and no random number is drawn, so replaying a command log rebuilds the state.
//
// A Game has one owner (the presentation model) and is used from the main thread only. Its
// behaviour is split by concern over the .cpp files of core/engine, core/mechanics and
// core/dialogue, named in the section comments below.

#include "dialogue/NPC.h"
#include "dialogue/TalkResult.h"
#include "dialogue/TalkTopicInfo.h"
#include "engine/Event.h"
#include "engine/Views.h"
#include "mechanics/DeskState.h"
#include "story/StoryData.h"
#include "text/Language.h"
#include "text/Strings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace halvane {

struct SaveGame;
class SaveNames;

class Game {
public:
    using Marks = std::map<std::string, std::string>;

    // The runtime record of one node: the document's node and what the player has made of it.
    struct NodeState {
        NodeData data;
        // The player knows the node exists: it shows on the map and in listings.
        bool discovered = false;
        // The player controls the node.
        bool owned = false;

        bool operator==(const NodeState&) const = default;
    };

    // What a counted command costs: game minutes and VORAVEVI's attention weight.
    struct Cost {
        std::int64_t min = 0;
        std::int64_t att = 0;
    };

    // The last checkpoint: its name, the length of `log` when it was reached, and the clock
    // once the command that reached it was done (the time a game resumed there shows).
    struct Checkpoint {
        std::string name;
        std::int64_t at = 0;
        std::int64_t clock = 0;

        bool operator==(const Checkpoint&) const = default;
    };

    // A verb's answer: its events, and whether the command counts (is charged its time and
    // attention). Refusals do not count.
    struct Outcome {
        std::vector<Event> events;
        bool counted = false;
    };

    struct SkillLevel {
        std::int64_t level = 0;
        std::int64_t max = 0;

        bool operator==(const SkillLevel&) const = default;
    };

    // ---- Creation (Game.cpp) ----

    // A fresh game of the chapter `story`, in the language of `strings`, starting with the
    // marks carried over from earlier chapters. `id` names the chapter unless the document
    // carries its own id. Never fails.
    Game(StoryData story, Strings strings, std::string id, Marks marks);

    // The first chapter, with no marks.
    static Game chapter1(Language language);
    // Loads chapter `id` and the string table of `language` from the content bundle (or from
    // `bundle`). Throws what the chapter loader throws; a missing string table gives an empty one.
    static Game chapter(const std::string& id, Language language, const Marks& marks);
    static Game chapter(const std::string& id, Language language, const Marks& marks,
                        const std::filesystem::path& bundle);
    // Loads chapter `id` in the language of `strings` from the content bundle, with that table.
    static Game chapter(const std::string& id, Strings strings, const Marks& marks);

    Game(Game&&) = default;
    Game& operator=(Game&&) = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The document's number, 1 when it has none.
    std::int64_t chapterNumber() const;
    std::string chapterTitle() const;
    // The chapter that follows, once this one is won.
    std::optional<std::string> nextChapter() const;
    Language language() const;
    // The deadline in clock minutes.
    std::int64_t deadline() const;
    // Hints still to take; none when hints are unlimited.
    std::optional<std::int64_t> hintsLeft() const;

    // ---- Stored state, in this order ----

    // The chapter document; constant, read throughout.
    StoryData story;
    // Texts of the game's language; constant.
    Strings strings;
    std::string chapterId;
    // The chapter's flags.
    Marks marks;
    // The marks the chapter started with; constant.
    Marks inherited;
    // The network, by node id.
    std::map<std::string, NodeState> nodes;
    // The characters, by person id.
    std::map<std::string, PersonData> people;
    // The node the player is on.
    std::string current;
    // Game time in minutes.
    std::int64_t clock = 0;
    // VORAVEVI's attention, 0 to 100.
    std::int64_t attention = 0;
    bool sentinelAwake = false;
    // VORAVEVI has been woken at least once in this chapter.
    bool everAwake = false;
    std::int64_t purges = 0;
    // Memories held, in the order taken.
    std::vector<Memory> memories;
    // The outcome of the last talk command; cleared by every non-empty line.
    std::optional<TalkResult> lastTalk;
    // A restart question is pending.
    bool confirmingRestart = false;
    // Rotation index through free talk's generic replies.
    std::int64_t generic = 0;
    std::string objective;
    // The person the player is impersonating.
    std::optional<std::string> persona;
    Phase phase = Phase::playing;
    // The prologue question being asked.
    std::int64_t prologueStep = 0;
    // Everything ever listed ("ls:" + node id) or read (file paths).
    std::set<std::string> readEver;
    // Attention thresholds whose beats have played since the last purge.
    std::set<std::int64_t> spoken;
    // Nodes where the player has hidden.
    std::set<std::string> hidden;
    // Suspicion per person id.
    std::map<std::string, std::int64_t> suspicion;
    // The person whose grant let the player in.
    std::optional<std::string> grantedBy;
    // Hidden files are shown.
    bool seesHidden = false;
    // The accepted command lines, trimmed, in order: what a save replays.
    std::vector<std::string> log;
    // Automatic hint nudges; set by the presentation model before every command.
    bool autoHints = true;
    // Consecutive commands without progress.
    std::int64_t idle = 0;
    // The hint budget; none is unlimited. Set by the presentation model after creation.
    std::optional<std::int64_t> hintLimit = 3;
    // Hints taken, less any bonus granted by beats (may go below 0).
    std::int64_t hintsUsed = 0;
    std::optional<Checkpoint> checkpoint;
    // The checkpoint in force when the command being run began. A command that loses the
    // chapter takes back a checkpoint it reached itself, so a retry never replays the loss.
    std::optional<Checkpoint> heldCheckpoint;
    // The owner's computer, in a desktop chapter.
    std::optional<DeskState> desk;
    // Knowledge held apart from memories (learned, kept from forgotten memories, carried echoes
    // from earlier chapters).
    std::set<std::string> retained;
    // Paths of the fragment files read.
    std::set<std::string> pieces;
    // Ids of the echoes carried, in the order carried.
    std::vector<std::string> echoes;
    // A question put by a beat, awaiting "reply".
    std::optional<AskData> pendingAsk;
    // The clock minute at which the archive sweep began.
    std::optional<std::int64_t> sweepStart;
    // Nodes swept so far, in order.
    std::vector<std::string> swept;
    bool isSwept(const std::string& id) const;
    // Indexes of the timed beats already passed.
    std::set<std::int64_t> firedTimeline;
    // Minutes added to every hunt step's time.
    std::int64_t huntShift = 0;
    // Hunt steps fired so far.
    std::int64_t huntFired = 0;
    // Closed nodes.
    std::set<std::string> closed;
    // The hunter has forgiven the player.
    bool forgiven = false;
    // Bait files taken.
    std::int64_t baits = 0;
    // Fade steps already shown.
    std::set<std::string> faded;
    // The log holds the prologue's answers; false once the prologue was skipped without them.
    bool prologueInLog = true;

    // ---- Command cycle (Commands.cpp) ----

    // Runs one typed line and returns the events to play, in order. Never fails.
    std::vector<Event> execute(const std::string& line);

    // First words mapped to their verb before dispatch ("cat" → "read").
    static const std::map<std::string, std::string> aliases;
    // Minutes and attention weight of each counted engine verb.
    static const std::map<std::string, Cost> costs;
    // The first-word vocabulary offered for completion, in order.
    static const std::vector<std::string> commands;
    static const std::set<std::string> yes;
    static const std::set<std::string> no;
    // Idle commands before an automatic nudge.
    static constexpr std::int64_t hintAfter = 5;
    // Minutes a hint costs.
    static constexpr std::int64_t hintCost = 10;

    // ---- Verb dispatch and small verbs (Verbs.cpp; network and intrusion verbs in
    // Network.cpp and Intrusion.cpp) ----

    // Dispatches an alias-mapped verb with the rest of the line (words joined by one blank).
    Outcome handle(const std::string& verb, const std::string& rest);

private:
    // A logged line, routed by phase and run through the per-command updates.
    std::vector<Event> run(const std::string& verb, const std::string& rest, const std::string& line);

    // The verbs `handle` answers itself, each taking the rest of the line.
    Outcome help() const;
    Outcome sudo() const;
    Outcome rm(const std::string& rest) const;
    Outcome wait();
    // The pending question first, then the final choice.
    Outcome reply(const std::string& rest);
    // The refusal of ls, read and hide on a node the player does not own.
    Outcome notOwned() const;
    Outcome ls(const std::string& rest);
    Outcome read(const std::string& rest);
    Outcome scan();
    Outcome link(const std::string& rest);
    Outcome back();
    Outcome inspect(const std::string& rest);
    Outcome spread(const std::string& rest);
    Outcome hide();
    Outcome impersonate(const std::string& rest);
    Outcome listMemories() const;
    // Every item held beyond those retained, visited until `visit` says stop (Beats.cpp).
    template <class Visit>
    bool anyHeld(Visit visit) const;

public:

    // ---- Beats and shared queries (Beats.cpp) ----

    // Plays beats in order: gates, state changes, then each beat's events. None plays nothing.
    std::vector<Event> apply(const std::vector<Beat>& beats);
    std::vector<Event> apply(const std::optional<std::vector<Beat>>& beats);
    // What the player knows: held memories' knowledge, retained items and carried echoes'.
    std::set<std::string> knowledge() const;
    // One item of that knowledge is known; the size of it. Both look without gathering it.
    bool knows(const std::string& item) const;
    std::size_t knowledgeCount() const;
    // Every required key is a mark with exactly that value; none required holds.
    bool marksMatch(const Marks& required) const;
    bool marksMatch(const std::optional<Marks>& required) const;
    // The file shows: its `requires` are known and its `ifMarks` hold.
    bool found(const FileData& file) const;
    // People whose access can be obtained (those with `grants`), in document order.
    std::vector<const PersonData*> targets() const;
    // The document's modules, or ["network"] when it has none.
    std::vector<std::string> modules() const;
    // The current node's name, "?" when it names no node.
    std::string currentName() const;
    // The person's name up to its first blank.
    static std::string firstName(const PersonData& person);
    // The string table's text with {0}, {1}, … filled in order.
    std::string L(const std::string& key, const std::vector<std::string>& args = {}) const;
    std::string L(const std::string& key, std::initializer_list<std::string> args) const;
    // The text, or the table's "none" when it is empty.
    std::string orNone(const std::string& text) const;
    // The node's file of exactly that name (letter case counts), shown or hidden, as long as it
    // is found. None when no file answers.
    const FileData* fileNamed(const NodeData& node, const std::string& name) const;

    // ---- Prologue (Prologue.cpp) ----

    // The chapter's first events, when it is entered fresh.
    std::vector<Event> intro();
    // Poses prologue question n; nothing when there is no such question.
    std::vector<Event> ask(std::int64_t n);
    // One line typed during the prologue.
    std::vector<Event> answer(const std::string& line);
    // Leaves the prologue without answering.
    void skipPrologue();
    // The events that open play (also when a save is rebuilt).
    std::vector<Event> chapterOpening();

    // ---- Clock, stage and progress (Clock.cpp) ----

    // The story stage, 0 to 3.
    std::int64_t stage() const;
    std::vector<Event> stageCheck(std::int64_t from);
    // Counts whose change means the player made progress: memories, knowledge, owned nodes and
    // discovered nodes.
    std::array<std::int64_t, 4> progressMark() const;
    std::vector<Event> deadlineCheck();
    // Of several checkpoint announcements in one batch, keeps the last.
    std::vector<Event> lastCheckpointOnly(std::vector<Event> events) const;
    // The batch without any checkpoint announcement.
    std::vector<Event> withoutCheckpoints(std::vector<Event> events) const;
    // The chapter is lost: the phase moves to lost, and a checkpoint reached by the command
    // being run is taken back. The caller adds the report.
    void lose();
    // The terminal prompt.
    std::string prompt() const;
    std::string clockText() const;
    std::string remainingText() const;
    // The map's nodes.
    std::vector<NodeView> nodeList() const;
    // The node's defence lets the player in.
    bool accessible(const NodeData& node) const;
    bool monitored(const std::string& id) const;

    // ---- VORAVEVI (Sentinel.cpp) ----

    std::vector<Event> sentinelCheck();
    std::vector<Event> wakeSentinel();
    // The blind spot that covers a typed command, if any.
    const SentinelException* blindSpot(const std::string& name) const;
    std::vector<Event> raiseSuspicion(const PersonData& person);
    std::vector<Event> purge();

    // ---- Questioning people (Questioning.cpp) ----

    // Asks person `name` through the chat of `node`.
    Outcome ask(const std::string& name, const NodeState& node);

    // ---- Showing files and pending questions (Questions.cpp) ----

    Outcome show(const std::string& argument);
    // The prompt of the pending question; none without one.
    std::optional<std::string> askPrompt() const;
    // None when no question is pending.
    std::optional<Outcome> answerAsk(const std::string& answer);
    // The prompt listing the final choices available now.
    std::string replyPrompt() const;

    // ---- Chapter end (Ending.cpp) ----

    std::vector<Event> ending();
    std::vector<Event> stop(bool waited);
    std::vector<const Choice*> availableChoices() const;
    // The chapter's number of endings.
    std::int64_t endingCount() const;
    // The end-of-chapter report.
    std::vector<Event> report();
    // The report's line of figures: the time left, the memories held and the nodes owned.
    Event reportStats() const;
    std::vector<Event> fadeTick();
    // The trace verb in a chapter without a hunt.
    Outcome vidodTrace();

    // ---- Hints (Hints.cpp) ----

    // The first hint whose condition holds.
    const HintData* currentHint() const;
    bool matches(const HintCondition& condition) const;
    std::vector<Event> hintEvents() const;
    // Charges and shows the current hint.
    std::vector<Event> useHint();

    // ---- Suggestions and completion (Suggestions.cpp, Completion.cpp) ----

    // Command chips for the current state.
    std::vector<std::string> suggestions() const;
    std::vector<std::string> basicSuggestions() const;
    // Argument candidates for the verb typed first.
    std::vector<std::string> completions(const std::string& verb) const;
    // The verb (as typed, aliases allowed) takes a window as its first word and free words after
    // it (click, type): only that first word completes.
    static bool takesOneWordThenText(const std::string& verb);
    // File names of the memories held, in order.
    std::vector<std::string> memoryFiles() const;
    // The one word that names an open window to click and type.
    std::string windowWord(const AppData& window) const;

    // ---- Skills (Skills.cpp) ----

    // "hidden", "mimic", "vision", "hearing", "echoes", in listing order.
    static const std::vector<std::string> skillIds;
    SkillLevel skillLevel(const std::string& id) const;
    // The same, given the level `from` carried in for it.
    SkillLevel skillLevel(const std::string& id, std::int64_t from) const;
    // The level carried in from earlier chapters (the inherited mark "skill." + id).
    std::int64_t carried(const std::string& id) const;
    // The levels carried in for every skill, in the order of `skillIds`.
    std::vector<std::int64_t> carriedLevels() const;
    std::vector<SkillView> skills() const;
    std::map<std::string, std::int64_t> skillSnapshot() const;
    std::vector<Event> skillCheck(const std::map<std::string, std::int64_t>& before) const;
    std::vector<Event> skillsEvents() const;
    // The skill levels as marks for the campaign ("skill." + id).
    Marks skillMarks() const;

    // ---- Memory space and echoes (mechanics/Memory.cpp) ----

    // None without a memory limit.
    std::optional<SpaceView> space() const;
    std::int64_t spaceUsed() const;
    // The carried echoes' records, in the order carried.
    std::vector<const EchoData*> carried() const;
    const EchoData* echoData(const std::string& id) const;
    std::vector<EchoView> echoList() const;
    // The space the echo takes now: none while its free marks hold, else its size.
    std::int64_t echoSize(const EchoData& echo) const;
    std::set<std::string> echoKnowledge() const;
    // Paths of every file that is a piece of echo `id`, in document order.
    std::vector<std::string> fragments(const std::string& id) const;
    std::vector<const EchoData*> carriable() const;
    Outcome carry(const std::string& rest);
    Outcome forget(const std::string& rest);
    std::vector<Event> readWithoutRoom(const FileData& file, const std::string& id);

    // ---- Archive sweep and exit (mechanics/Archive.cpp) ----

    std::vector<Event> archiveTick();
    Outcome tryExit(const SweepData& sweep);

    // ---- Hunter, trace and send (mechanics/Hunt.cpp) ----

    // The hunter's timetable as it stands under the current marks.
    std::vector<const HuntStep*> huntSteps() const;
    std::vector<Event> huntTick();
    // Where a player caught on a closed node lands: the start node while it is owned and open,
    // else the first such node of the chapter; none when every node the player held is closed.
    std::optional<std::string> huntRefuge() const;
    // None without a hunt.
    std::optional<HuntView> hunt() const;
    Outcome trace();
    Outcome send(const std::string& rest);
    Outcome inspectFile(const std::string& name, const NodeState& node);
    // Held memories that come from proof files.
    std::int64_t proofCount() const;
    // The inherited "provas" (0 when absent or not a number) plus `proofCount`, in decimal.
    std::string provasTotal() const;
    // Outcome marks, then the report.
    std::vector<Event> finish(const std::string& destino);

    // ---- Desktop (mechanics/Desktop*.cpp) ----

    // Minutes and attention of the desktop verbs, and the vision each needs.
    static const std::map<std::string, Cost> deskCosts;
    static const std::map<std::string, std::int64_t> deskLevel;
    // The chapter's desktop, when its modules switch it on.
    const DesktopData* desktop() const;
    // The first app with exactly this id.
    const AppData* app(const std::string& id) const;
    // The player is on the host node and owns it.
    bool atDesktop() const;
    // The owner's first name, "?" when unknown.
    std::string ownerName() const;
    // The desktop's state at the start of the chapter; none without a desktop.
    static std::optional<DeskState> makeDesk(const std::optional<DesktopData>& data);
    // Brings a window to the front, opening it if needed.
    void bringFront(const std::string& id);
    std::vector<Event> deskTick(bool passive);
    std::optional<DesktopView> desktopView() const;
    std::vector<std::string> deskSuggestions() const;
    Outcome handleDesktop(const std::string& verb, const std::string& rest);
    const AppData* findApp(const std::string& query, bool openOnly) const;
    const ElementData* findElement(const AppData& app, const std::string& name) const;
    // The player acts in `app`: the cursor moves there and perception rises by `extra`.
    void touch(const AppData& app, std::int64_t extra);
    std::vector<Event> run(const DesktopAction& action, const AppData& app, const std::string& element);

    // ---- Free talk with VORAVEVI (dialogue/Talk.cpp) ----

    // The "talk" verb; sets `lastTalk`.
    Outcome talk(const std::string& rest);
    // The sentences offered for completion while talk is open.
    std::vector<std::string> talkPrompts() const;
    // Talk with VORAVEVI is open.
    bool sentinelListens() const;
    // Id and description of every topic, whenever the chapter has a talk table.
    std::vector<TalkTopicInfo> talkTopics() const;
    // VORAVEVI's reply line for the first topic with this id; none when there is no such topic.
    std::optional<Line> talkLine(const std::string& id) const;
    // A message folded into its words: case and accents dropped, cut at every character that
    // is not a letter, a digit or a mark.
    static std::vector<std::string> words(const std::string& text);
    // The first topic, in story order, that one of its keywords finds in the message past its
    // first word; else the first that finds its first word.
    static const TalkTopic* topic(const std::string& text, const std::vector<TalkTopic>& topics);
    // The numbered list of the topics' suggested sentences.
    std::vector<Event> talkMenu(const TalkData& talk) const;

    // ---- Character line requests (dialogue/NPC.cpp) ----

    // The request for an event spoken by a character; none for every other event.
    std::optional<NPCRequest> npcRequest(const Event& event) const;
    NPCRequest npcRequest(const std::string& speaker, const std::string& prefix, const std::string& body) const;
    // The request for a line that starts with a person's handle and ": ".
    std::optional<NPCRequest> byHandle(const std::string& text, const std::string& extraPrefix) const;

    // ---- Saves (progress/SaveGame.cpp, progress/Replay.cpp, progress/CampaignRecord.cpp) ----

    // The record of the game now; none once it is won or lost, or before any command.
    std::optional<SaveGame> saveGame() const;
    // The record of the whole log, whatever the phase: a won chapter is replayed from it.
    SaveGame record() const;
    // The record that replays the game up to its last checkpoint; none without one.
    std::optional<SaveGame> checkpointSave() const;
    // Rebuilds a saved game in a fresh game by replaying its log: the game and the transcript
    // to show. Throws only what loading the chapter throws.
    static std::pair<Game, std::vector<Event>> restore(const SaveGame& save, bool autoHints);
    static std::pair<Game, std::vector<Event>> restore(const SaveGame& save, bool autoHints,
                                                       const std::filesystem::path& bundle);
    // Opens a fresh game as the replay of a record of `version` begins: a version-1 log holds
    // no prologue answers, so the prologue is left first. The opening's events.
    std::vector<Event> openForReplay(std::int64_t version);
    // The marks with the skill marks laid over them, as a win is recorded.
    Marks finalMarks() const;

    // ---- Achievements and save translation (progress/Achievements.cpp,
    // progress/SaveLanguage.cpp) ----

    // A hidden file of the chapter is among the memories held now.
    bool readHidden() const;
    // A file of the first node at `ip` that is not hidden is among the memories held now.
    bool readOpen(const std::string& ip) const;
    // The line to type into the other language's game for `line` typed into this one: the name
    // its verb is given looked up as the verb compares names and swapped through `names` (a
    // name this game would refuse stays one the other refuses), and a prologue answer given by
    // its number. Asked before this game runs the line.
    std::string translate(const std::string& line, const SaveNames& names) const;
    // What two games of one chapter in different languages agree on while they are in step:
    // phase, clock, node, attention, VORAVEVI awake, stage, marks, knowledge, memories held,
    // hints used, commands logged and persona, joined by "|".
    std::string languageFreeState() const;
};

}  // namespace halvane
