/*
 * Drives a Game one typed line at a time through execute() and checks two things after it: the
 * events handed back, and public state such as the log, clock, idle count, attention, checkpoint
 * and phase. Tests often set that state by hand to stand just short of a limit, so the order of
 * setup and execute() matters. Games made by playing() speak the fixture strings, those made by
 * tagged() speak keys and arguments, and the later tests run chapters from the shipped content.
 * The table-driven tests build a new game per row, so no row inherits the clock, log or attention
 * of the one before.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/Shipped.h"
#include "progress/SaveGame.h"
#include "support/TaggedStrings.h"
#include "text/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace halvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Still in the prologue, with intro() not yet called: a test that wants the questions answered has
// to call it first.
Game interview()
{
    return Game::chapter("chapter1", Language::en, {}, fixtures::dir());
}

// The network chapter in play, its prologue left behind and its opening played.
Game playing()
{
    auto g = interview();
    // The prologue must be left before intro() runs, since intro() plays the opening of whichever
    // phase the game is in. The opening also leaves a checkpoint behind but no log line, and tests
    // below rely on both.
    g.skipPrologue();
    g.intro();
    return g;
}

Event sys(const std::string& text)
{
    return Event::line(LineStyle::sys, text);
}

// The network chapter in play, every text showing its key and arguments ("unknown|frob").
Game tagged(StoryData story = fixtures::story("chapter1"))
{
    // Built from a story in memory instead of by chapter name, so a test can change costs or beats
    // first. The story is taken by value, which lets one edited story start several games.
    Game g(std::move(story), fixtures::taggedStrings(), "chapter1", {});
    g.skipPrologue();
    g.intro();
    return g;
}

std::vector<Beat> beats(const char* text)
{
    // Malformed JSON makes parse() throw, so a typing slip in a test's literal fails that test at
    // once.
    const auto j = nlohmann::json::parse(text);
    std::vector<Beat> out;
    decode(json::Value(j, ""), out);
    return out;
}

// The texts of the line events, in order.
std::vector<std::string> texts(const std::vector<Event>& events)
{
    // Events of other kinds, such as restart or fade, are skipped, so an index into the result is
    // not an index into the events.
    std::vector<std::string> out;
    for (const auto& event : events)
        if (const auto* line = event.as<Line>()) out.push_back(line->text);
    return out;
}

// Matches the whole text: with tagged strings the arguments after the bar have to be given too.
bool has(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// A text that is not found yields list.size(), which is larger than any real position. An "a
// before b" comparison therefore proves something only if b is also known to be present.
std::ptrdiff_t position(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) - list.begin();
}

// An arbitrary value that compares equal to itself; the tests only look at whether it survives a
// line or is cleared.
TalkResult someTalk()
{
    return TalkResult{"hello", std::nullopt, Line{LineStyle::sentinel, "[VORAVEVI] Noise."}, std::nullopt};
}

}  // namespace

TEST(CommandCycle, TheVerbTables)
{
    // The sizes are pinned, so adding or dropping a verb, alias or cost has to be acknowledged
    // here.
    EXPECT_EQ(Game::aliases.size(), 46u);
    EXPECT_EQ(Game::costs.size(), 19u);
    EXPECT_EQ(Game::commands.size(), 40u);
    // A target that was itself a key would take a second lookup to reach the real verb, so chains
    // of aliases are ruled out.
    for (const auto& [typed, verb] : Game::aliases) {
        EXPECT_EQ(Game::aliases.count(verb), 0u) << typed << " maps to another alias";
        EXPECT_EQ(typed, text::lower(typed)) << "aliases are matched against the lower-cased word";
    }
    // Costs are keyed by a listed verb. An entry under a misspelt word would otherwise sit in the
    // table unnoticed.
    for (const auto& [verb, cost] : Game::costs)
        EXPECT_NE(std::find(Game::commands.begin(), Game::commands.end(), verb), Game::commands.end()) << verb;
    // The command list is ordered, and its two ends are held in place here.
    EXPECT_EQ(Game::commands.front(), "help");
    EXPECT_EQ(Game::commands.back(), "watch");
    EXPECT_EQ(Game::yes, (std::set<std::string>{"y", "yes", "s", "sim"}));
    EXPECT_EQ(Game::no, (std::set<std::string>{"n", "no", "nao", "não"}));
}

TEST(CommandCycle, BlankLinesChangeNothing)
{
    auto g = playing();
    // One logged command is needed first, because restart asks nothing in a game where nothing was
    // typed. The talk is set last, since executing "ls" or "restart" afterwards would clear it.
    g.execute("ls");
    g.execute("restart");
    ASSERT_TRUE(g.confirmingRestart);
    g.lastTalk = someTalk();
    const auto log = g.log;
    // Blank includes the no-break space and the ideographic space, so trimming has to know more
    // than ASCII whitespace.
    for (const auto* line : {"", " ", "     ", "\t", " \t \u00A0 \u3000 "}) {
        EXPECT_THAT(g.execute(line), IsEmpty()) << "'" << line << "'";
        EXPECT_EQ(g.log, log);
        EXPECT_TRUE(g.confirmingRestart) << "the question stays pending";
        EXPECT_EQ(g.lastTalk, someTalk());
    }
}

TEST(CommandCycle, EveryOtherLineForgetsTheLastTalk)
{
    // One line of each sort: a command that works, a navigation verb and an unknown word.
    for (const auto* line : {"ls", "chapters", "xyzzy"}) {
        auto g = playing();
        g.lastTalk = someTalk();
        g.execute(line);
        EXPECT_FALSE(g.lastTalk) << line;
    }
}

TEST(CommandCycle, TheLogKeepsTheTrimmedLineAsTyped)
{
    auto g = playing();
    // Only the outer blanks go; case and inner spacing stay, although the verb is matched in lower
    // case with its words rejoined by single blanks.
    g.execute("  CAT   Read  Me.txt \t");
    g.execute("xyzzy");
    EXPECT_THAT(g.log, ElementsAre("CAT   Read  Me.txt", "xyzzy"));
}

TEST(CommandCycle, RestartAsksOnlyOnceThereIsSomethingToLose)
{
    // No line has been typed yet, so the restart happens at once. Further down, a single unknown
    // word is already enough to bring the question.
    auto fresh = playing();
    EXPECT_THAT(fresh.execute("restart"), ElementsAre(Event::restart()));
    EXPECT_FALSE(fresh.confirmingRestart);

    struct Case {
        const char* answer;
        std::vector<Event> events;
        std::size_t logged;  // lines in the log afterwards
    };
    // The count stays at 1 because only "xyzzy" is logged: neither the restart request nor the
    // answer to it enters the log.
    const std::vector<Case> cases{
        {"sim", {Event::restart()}, 1},
        {"Y", {Event::restart()}, 1},
        {"não", {sys("restart cancelled")}, 1},
        {"NAO", {sys("restart cancelled")}, 1},
        {"no thanks", {sys("restart cancelled")}, 1},  // the first word decides
    };
    for (const auto& c : cases) {
        auto g = playing();
        g.execute("xyzzy");
        EXPECT_THAT(g.execute("RESTART"), ElementsAre(Event::line(LineStyle::hl, "restart? (y/n)")));
        EXPECT_TRUE(g.confirmingRestart);
        EXPECT_EQ(g.execute(c.answer), c.events) << c.answer;
        EXPECT_FALSE(g.confirmingRestart);
        EXPECT_EQ(g.log.size(), c.logged) << c.answer;
    }

    auto g = playing();
    g.execute("xyzzy");
    g.execute("restart");
    // The unrelated line drops the question and then runs as an ordinary command, which is why it
    // is logged. The "sim" that follows has no question left to answer.
    g.execute("plugh");
    EXPECT_FALSE(g.confirmingRestart) << "any other line drops the question";
    EXPECT_THAT(g.log, ElementsAre("xyzzy", "plugh"));
    EXPECT_THAT(g.execute("sim"), Not(ElementsAre(Event::restart())));
}

TEST(CommandCycle, RestartWithAYesRestartsWithoutAsking)
{
    // The two dashed forms are not in Game::yes, so they are accepted in addition to that set.
    for (const auto* line : {"restart --yes", "restart -y", "restart SIM", "restart s", "restart Yes"}) {
        auto g = playing();
        g.execute("xyzzy");
        EXPECT_THAT(g.execute(line), ElementsAre(Event::restart())) << line;
        EXPECT_FALSE(g.confirmingRestart);
    }
    auto g = playing();
    g.execute("xyzzy");
    // Here the whole argument has to be a yes. An answer to the question is judged by its first
    // word alone, as "no thanks" shows above.
    EXPECT_THAT(g.execute("restart yes please"), ElementsAre(Event::line(LineStyle::hl, "restart? (y/n)")));

    auto won = playing();
    // Something is logged beforehand, so that the won phase, and not an empty log, is what skips
    // the question.
    won.execute("xyzzy");
    won.phase = Phase::won;
    EXPECT_THAT(won.execute("restart"), ElementsAre(Event::restart())) << "a won chapter restarts at once";
}

TEST(CommandCycle, NavigationVerbsAreNeitherLoggedNorIdle)
{
    struct Case {
        const char* line;
        Phase phase;
        bool checkpoint;
        std::vector<Event> events;
    };
    // The rows cross verbs with phases: listing chapters works even in the prologue, next needs a
    // won chapter, and retry needs a lost one with a checkpoint. The openChapter row shows that a
    // title keeps its case while its blanks shrink to one.
    const std::vector<Case> cases{
        {"chapters", Phase::playing, false, {Event::chapters()}},
        {"CAPÍTULOS", Phase::prologue, false, {Event::chapters()}},
        {"capitulos", Phase::won, false, {Event::chapters()}},
        {"achievements", Phase::lost, false, {Event::achievements()}},
        {"troféus", Phase::playing, false, {Event::achievements()}},
        {"chapter", Phase::playing, false, {Event::chapters()}},
        {"capítulo  Two   Three", Phase::playing, false, {Event::openChapter("Two Three")}},
        {"next", Phase::playing, false, {sys("next.notNow")}},
        {"next", Phase::lost, false, {sys("next.notNow")}},
        {"próximo", Phase::won, false, {Event::nextChapter("chapter2")}},
        {"retry", Phase::playing, true, {sys("retry.notNow")}},
        {"retry", Phase::won, true, {sys("retry.notNow")}},
        {"tentar", Phase::lost, true, {Event::retry()}},
        {"checkpoint", Phase::lost, false, {sys("retry.none")}},
    };
    for (const auto& c : cases) {
        auto g = playing();
        g.phase = c.phase;
        // Starts from 2 so that both a reset to 0 and a step to 3 would show.
        g.idle = 2;
        // The opening has already saved a checkpoint, so the rows that want none must drop it.
        if (!c.checkpoint) g.checkpoint.reset();
        EXPECT_EQ(g.execute(c.line), c.events) << c.line;
        EXPECT_THAT(g.log, IsEmpty()) << c.line;
        EXPECT_EQ(g.idle, 2) << c.line;
    }

    auto story = fixtures::story("chapter1");
    // Without a following chapter, next has nowhere to go even after a win, and says so instead of
    // sending an event.
    story.next.reset();
    Game last(story, fixtures::strings(), "chapter1", {});
    last.phase = Phase::won;
    EXPECT_THAT(last.execute("next"), ElementsAre(sys("next.none")));
}

TEST(CommandCycle, AnEndedChapterTakesOnlyNavigation)
{
    for (const auto phase : {Phase::won, Phase::lost}) {
        auto g = playing();
        g.phase = phase;
        const auto clock = g.clock;
        // Even help is refused once the chapter is over. A refused line leaves no log entry and
        // costs no minutes, unlike one refused while a reply is awaited.
        for (const auto* line : {"ls", "hint", "reply stay", "help"}) {
            EXPECT_THAT(g.execute(line), ElementsAre(sys("end.restart"))) << line;
        }
        EXPECT_THAT(g.log, IsEmpty());
        EXPECT_EQ(g.clock, clock);
    }
    auto lost = playing();
    lost.phase = Phase::lost;
    EXPECT_THAT(lost.execute("retry"), ElementsAre(Event::retry()));
}

TEST(CommandCycle, PrologueLinesAreLoggedAndAnswered)
{
    auto g = interview();
    g.intro();
    // Asking for help is logged but answers no question, so prologueStep is still 0 afterwards.
    EXPECT_THAT(g.execute("ajuda"), ElementsAre(sys("prologue.help")));
    EXPECT_THAT(g.execute("chapters"), ElementsAre(Event::chapters()));
    EXPECT_THAT(g.log, ElementsAre("ajuda")) << "navigation is not an answer";
    EXPECT_EQ(g.prologueStep, 0);

    g.execute("  The Quiet Way!");
    g.execute("dica");
    g.execute("2");
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_EQ(g.marks, (Game::Marks{{"route", "quiet"}, {"trust", "nobody"}, {"alone", "1"}}));
    EXPECT_THAT(g.log, ElementsAre("ajuda", "The Quiet Way!", "dica", "2"));
    ASSERT_TRUE(g.checkpoint);
    // The four are "ajuda", "The Quiet Way!", "dica" and "2"; "chapters" was typed too but never
    // entered the log, so it is not counted.
    EXPECT_EQ(g.checkpoint->at, 4) << "the opening's checkpoint counts the answer that reached it";
    EXPECT_EQ(g.idle, 0) << "answers are not idle commands";
}

TEST(CommandCycle, WhileAReplyIsAwaitedOnlyReplyAndHelpGetThrough)
{
    auto g = playing();
    g.phase = Phase::awaitingReply;
    const auto clock = g.clock;
    // Taken before any line is typed, so the same prompt is expected after each refusal.
    const auto prompt = Event::line(LineStyle::sys, g.replyPrompt());
    // "hint" is refused here too: the reply is the only way on.
    for (const auto* line : {"ls", "hint", "dica", "read readme.txt", "talk hello"}) {
        EXPECT_THAT(g.execute(line), ElementsAre(prompt)) << line;
    }
    // Refused lines are still logged here, while the clock, the hints used and the idle count
    // stand still.
    EXPECT_THAT(g.log, ElementsAre("ls", "hint", "dica", "read readme.txt", "talk hello"));
    EXPECT_EQ(g.clock, clock);
    EXPECT_EQ(g.hintsUsed, 0);
    EXPECT_EQ(g.idle, 0);

    g.execute("help");
    EXPECT_EQ(g.log.size(), 6u);
}

TEST(CommandCycle, IdleCountsCommandsThatChangeNothing)
{
    auto g = playing();
    // An unknown word is the simplest idle command: it is logged but moves nothing else. Four of
    // them bring the count to 4, one short of the reset.
    for (int i = 1; i <= 4; ++i) {
        g.execute("xyzzy");
        EXPECT_EQ(g.idle, i);
    }
    g.execute("chapters");
    EXPECT_EQ(g.idle, 4) << "navigation leaves the count alone";
    g.execute("xyzzy");
    EXPECT_EQ(g.idle, 0) << "the fifth idle command resets the count, nudge or not";

    for (const auto* line : {"help", "memories", "skills", "talk", "mem", "habilidades", "say hi"}) {
        // Set to 3 and not 4 on purpose: an idle command would make it 4, so a 0 can only come
        // from the verb itself and not from the reset at five.
        g.idle = 3;
        g.execute(line);
        EXPECT_EQ(g.idle, 0) << line << " is never idle";
    }

    // Two idle commands take 3 to 5, the very count that would have been reset with automatic
    // hints on.
    g.idle = 3;
    g.autoHints = false;
    g.execute("xyzzy");
    g.execute("xyzzy");
    EXPECT_EQ(g.idle, 5) << "without automatic hints the count just grows";
}

TEST(CommandCycle, AliasesAndCaseReachTheVerbWithTheRestJoinedBySingleBlanks)
{
    auto g = tagged();
    // An identical second game takes the plain spelling, so equal events show that alias, capitals
    // and extra blanks made no difference.
    auto twin = tagged();
    EXPECT_EQ(g.execute("CAT   readme.txt"), twin.execute("read readme.txt"));
    // The file name asked for is "read me.txt": the run of blanks inside the argument became one,
    // and the missing file is reported under that name.
    EXPECT_THAT(texts(g.execute("Ler   read    me.txt ")), ElementsAre("read.notFound|read me.txt"));
    EXPECT_THAT(texts(g.execute("FROB  Nitz")), ElementsAre("unknown|frob"));
    EXPECT_EQ(g.log.back(), "FROB  Nitz");
}

TEST(CommandCycle, OnlyCountedCommandsCostTime)
{
    struct Case {
        const char* line;
        std::int64_t minutes;
    };
    // Minutes follow the outcome, not the verb alone: read costs 6 when the file opens and 0 when
    // there is none, and link costs 3 to a reachable node but 0 to an unknown address or to the
    // node already occupied.
    for (const auto& c : std::vector<Case>{{"ls", 2},
                                           {"read readme.txt", 6},
                                           {"scan", 10},
                                           {"link 10.0.0.2", 3},
                                           {"memories", 1},
                                           {"talk hello", 0},  // VORAVEVI is not listening
                                           {"ls -x", 0},
                                           {"read nothing.txt", 0},
                                           {"link 10.9.9.9", 0},
                                           {"link 10.0.0.1", 0},
                                           {"back", 0},
                                           {"help", 0},
                                           {"clear", 0},
                                           {"sudo", 0},
                                           {"rm -rf /", 0},
                                           {"wait", 0},
                                           {"skills", 0},
                                           {"frob", 0},
                                           {"windows", 0}}) {
        auto g = tagged();
        // Marked by hand, because the link row needs the relay known and a scan beforehand would
        // add its own 10 minutes.
        g.nodes.at("10.0.0.2").discovered = true;
        const auto clock = g.clock;
        g.execute(c.line);
        EXPECT_EQ(g.clock - clock, c.minutes) << c.line;
    }
}

TEST(CommandCycle, TheChaptersOwnCostsReplaceTheMinutesButNotTheWeight)
{
    auto story = fixtures::story("chapter1");
    // Replaces the usual 6 minutes for read and 10 for scan. A cost of zero still makes scan a
    // counted command, which the attention below proves.
    story.costs = std::map<std::string, std::int64_t>{{"read", 1}, {"scan", 0}};
    auto g = tagged(story);
    g.sentinelAwake = true;
    // Both this and the line above are needed: attention rises only while VORAVEVI is awake and
    // the node is monitored.
    g.nodes.at("10.0.0.1").data.monitored = true;
    const auto clock = g.clock;
    g.execute("read readme.txt");
    EXPECT_EQ(g.clock, clock + 1);
    EXPECT_EQ(g.attention, 10);
    g.execute("scan");
    EXPECT_EQ(g.clock, clock + 1);
    // The read adds 10 and the scan 8, their usual weights, though the scan took no time at all.
    EXPECT_EQ(g.attention, 18);
    g.execute("ls");
    EXPECT_EQ(g.clock, clock + 3) << "verbs the chapter leaves out keep their own minutes";
}

TEST(CommandCycle, AttentionMovesOnlyWhileVoraveviIsAwake)
{
    struct Case {
        bool awake;
        bool monitored;
        std::int64_t before;
        const char* line;
        std::int64_t after;
    };
    // On a monitored node a command adds its own weight: ls 4, read 10. Off one, a weighted
    // command cools attention by a flat 6 whatever its weight, so scan takes 50 to 44 and ls takes
    // 4 to 0. Memories costs a minute yet has no weight, so time and attention are separate
    // tables.
    for (const auto& c : std::vector<Case>{
             {false, true, 50, "ls", 50},
             {false, false, 50, "ls", 50},
             {true, true, 50, "ls", 54},
             {true, true, 50, "read readme.txt", 60},
             {true, true, 50, "talk hello", 50},      // no weight
             {true, true, 50, "read nothing", 50},    // refused, not counted
             {true, false, 4, "ls", 0},               // cools by 6, not below 0
             {true, false, 50, "scan", 44},
             {true, false, 50, "talk hello", 50},     // weight 0 leaves it alone off a monitored node
             {true, false, 50, "memories", 50},
         }) {
        auto g = tagged();
        g.sentinelAwake = c.awake;
        g.attention = c.before;
        g.nodes.at("10.0.0.1").data.monitored = c.monitored;
        g.execute(c.line);
        EXPECT_EQ(g.attention, c.after) << c.line << (c.awake ? " awake" : " asleep") << (c.monitored ? " monitored" : "");
    }
}

TEST(CommandCycle, AttentionIsChargedOnTheNodeThePlayerEndsOn)
{
    auto g = tagged();
    g.sentinelAwake = true;
    g.attention = 10;
    g.nodes.at("10.0.0.2").discovered = true;
    g.execute("link 10.0.0.2");  // onto the monitored relay
    // The link weighs 5 and is charged after the move. Charged on the unmonitored node it left, it
    // would have cooled 10 to 4 instead.
    EXPECT_EQ(g.attention, 15);
    g.execute("back");  // off it: back weighs nothing
    EXPECT_EQ(g.attention, 15);
}

TEST(CommandCycle, FullAttentionOnAMonitoredNodePurgesAndTheStageFalls)
{
    auto g = tagged();
    g.execute("read readme.txt");
    g.execute("read .secret");
    g.execute("link 10.0.0.2");
    g.nodes.at("10.0.0.2").owned = true;
    g.execute("read chat.log");
    // Three memories make stage 2 and two make stage 1, so losing a single one is enough to bring
    // the stage down.
    ASSERT_EQ(g.memories.size(), 3u);
    ASSERT_EQ(g.stage(), 2);
    g.sentinelAwake = true;
    g.spoken = {30, 60, 90};
    g.attention = 98;

    // The ls weighs 4, taking 98 past 100. The purge then costs one memory and throws the player
    // back to the first node, and the stage is compared only after that.
    const auto events = texts(g.execute("ls"));
    EXPECT_EQ(g.purges, 1) << "the charge reached 100 before VORAVEVI looked";
    EXPECT_EQ(g.memories.size(), 2u);
    EXPECT_EQ(g.current, "10.0.0.1");
    EXPECT_THAT(std::vector<std::string>(events.end() - 2, events.end()),
                ElementsAre("stage.down|1", "\u203A Something fades."));
}

TEST(CommandCycle, StageUpIsAnnouncedAfterTheCommandsOwnEvents)
{
    auto g = tagged();
    // The first memory is enough for stage 1. Reading the same file again, below, adds no memory,
    // so just its text comes back.
    const auto up = texts(g.execute("read readme.txt"));
    EXPECT_THAT(std::vector<std::string>(up.end() - 2, up.end()), ElementsAre("stage.up|1", "\u203A Something stirs."));
    EXPECT_LT(position(up, "\u203A A map!"), position(up, "stage.up|1")) << "the file's beats come first";

    EXPECT_THAT(texts(g.execute("read readme.txt")), ElementsAre("This is home.", "The relay is next door."))
        << "no new stage, nothing said";
}

TEST(CommandCycle, PerCommandUpdatesComeInTheirOrder)
{
    // One read on the monitored relay: the file, VORAVEVI's threshold, the stage, the skill,
    // then the deadline.
    auto g = tagged();
    // State is set directly so that one read crosses every limit together. Two memories are in
    // place and the read adds the third, which gives stage 2; attention goes from 25 to 35, past
    // the threshold at 30; and the 6 minutes of the read land exactly on the deadline.
    g.nodes.at("10.0.0.2").owned = true;
    g.current = "10.0.0.2";
    g.memories.push_back(Memory{"10.0.0.1/readme.txt", "Home", "10.0.0.1", {"lab.map"}});
    g.memories.push_back(Memory{"10.0.0.1/.secret", ".secret", "10.0.0.1", {"secret.key"}});
    g.sentinelAwake = true;
    g.attention = 25;
    g.clock = g.deadline() - 6;
    const auto events = texts(g.execute("read chat.log"));
    const auto file = position(events, "tvidal: see you monday");
    const auto threshold = position(events, "[VORAVEVI] Curious.");
    const auto stage = position(events, "stage.up|2");
    const auto deadline = position(events, "Midnight.");
    // Checks that the last text was found at all. With that settled, the strict comparisons below
    // also prove the earlier ones present, since an absent text would sit at the list's end.
    ASSERT_LT(deadline, static_cast<std::ptrdiff_t>(events.size())) << ::testing::PrintToString(events);
    EXPECT_LT(file, threshold);
    EXPECT_LT(threshold, stage);
    EXPECT_LT(stage, deadline);
    // Searched by prefix because the tagged text goes on with arguments that this test does not
    // fix.
    const auto skill = std::find_if(events.begin(), events.end(), [](const std::string& t) { return t.rfind("skill.up", 0) == 0; });
    ASSERT_NE(skill, events.end());
    EXPECT_LT(stage, skill - events.begin());
    EXPECT_LT(skill - events.begin(), deadline);
    EXPECT_EQ(g.phase, Phase::lost);
}

TEST(CommandCycle, TheDeadlineEndsTheChapter)
{
    auto g = tagged();
    // Each ls takes 2 minutes: the first leaves one minute to go, the second overshoots by one.
    // Passing the deadline counts as well as hitting it.
    g.clock = g.deadline() - 3;
    EXPECT_FALSE(has(texts(g.execute("ls")), "Midnight."));
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_TRUE(has(texts(g.execute("ls")), "Midnight."));
    EXPECT_EQ(g.phase, Phase::lost);
    const auto logged = g.log.size();
    EXPECT_THAT(texts(g.execute("ls")), ElementsAre("end.restart"));
    EXPECT_EQ(g.log.size(), logged);
    EXPECT_THAT(g.execute("retry"), ElementsAre(Event::retry()));
}

TEST(CommandCycle, OnlyTheLastCheckpointOfACommandIsAnnounced)
{
    auto story = fixtures::story("chapter1");
    // Two checkpoints in one file, with a line between them to show that the beats after the first
    // still run.
    story.nodes[0].files[0].beats = beats(R"([{"checkpoint": "hall"}, {"sys": "between"}, {"checkpoint": "roof"}])");
    auto g = tagged(story);
    g.execute("ls");
    EXPECT_THAT(texts(g.execute("read readme.txt")),
                testing::IsSupersetOf({std::string("between"), std::string("checkpoint.saved|roof")}));
    // The 2 is the number of lines logged, ls and the read. The clock stored is the one after the
    // read's minutes were charged, not the one when the beat ran.
    EXPECT_EQ(g.checkpoint, (Game::Checkpoint{"roof", 2, g.clock}));
    // The superset match above cannot show that something was left unsaid, so a second game checks
    // that "hall" is never announced and "roof" only once.
    auto g2 = tagged(story);
    const auto lines = texts(g2.execute("read readme.txt"));
    EXPECT_FALSE(has(lines, "checkpoint.saved|hall"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "checkpoint.saved|roof"), 1);
}

TEST(CommandCycle, FiveIdleCommandsBringANudgeWhileHintsAreLeft)
{
    struct Case {
        std::optional<std::int64_t> limit;
        std::int64_t used;
        std::vector<std::string> nudge;
    };
    // A limit of 3 with 2 used leaves 1 and takes the singular wording. No limit means no number,
    // however many were used, and a spent limit means no nudge.
    const std::vector<Case> cases{
        {3, 0, {"\u203A I'm going in circles.", "Need a nudge? Type hint \u2014 3 hints left."}},
        {3, 2, {"\u203A I'm going in circles.", "Need a nudge? Type hint \u2014 1 hint left."}},
        {std::nullopt, 7, {"\u203A I'm going in circles.", "Need a nudge? Type hint."}},
        {3, 3, {}},
    };
    for (const auto& c : cases) {
        // Uses the real English strings, because the singular and plural wording under test would
        // not show in tagged ones.
        Game g(fixtures::story("chapter1"), Strings::load(Language::en, HALVANE_CONTENT_DIR), "chapter1", {});
        g.skipPrologue();
        g.intro();
        g.hintLimit = c.limit;
        g.hintsUsed = c.used;
        // Without a hint to offer, a missing nudge would say nothing about the limit.
        ASSERT_TRUE(g.currentHint());
        for (int i = 0; i < 4; ++i) {
            const auto events = texts(g.execute("frob"));
            EXPECT_EQ(events.size(), 1u);
        }
        auto events = texts(g.execute("frob"));
        // The first text answers the unknown word itself; what is left is the nudge, or nothing.
        // The idle count returns to 0 either way.
        events.erase(events.begin());
        EXPECT_EQ(events, c.nudge);
        EXPECT_EQ(g.idle, 0);
    }

    auto quiet = tagged();
    quiet.autoHints = false;
    // Six lines, to go past the fifth, where the nudge would have come.
    for (int i = 0; i < 6; ++i) EXPECT_THAT(texts(quiet.execute("frob")), ElementsAre("unknown|frob"));
}

// The fifth idle command may also be the one that runs into the deadline: the chapter's report
// is then the last thing said, with no nudge before it.
TEST(CommandCycle, TheCommandThatEndsTheChapterBringsNoNudge)
{
    auto g = tagged();
    ASSERT_TRUE(g.currentHint());
    // One more idle command would trigger the nudge, and the 2 minutes of ls also overrun the
    // single minute left. The ended chapter has to win.
    g.idle = Game::hintAfter - 1;
    g.clock = g.deadline() - 1;
    const auto lines = texts(g.execute("ls"));
    ASSERT_EQ(g.phase, Phase::lost);
    EXPECT_THAT(lines, Not(::testing::Contains("hint.nudge")));
    EXPECT_EQ(lines.back(), "end.again.checkpoint|start") << "the report closes the batch";
}

TEST(CommandCycle, AHintChargesOnlyItsOwnMinutesAndNoAttention)
{
    auto g = tagged();
    g.idle = 3;
    g.sentinelAwake = true;
    // The first node is not monitored, so an ordinary weighted command would cool this to 44;
    // staying at 50 shows that a hint is left out of attention altogether.
    g.attention = 50;
    const auto clock = g.clock;
    const auto events = texts(g.execute("dica"));
    EXPECT_EQ(g.idle, 0);
    EXPECT_EQ(g.hintsUsed, 1);
    EXPECT_EQ(g.clock, clock + Game::hintCost) << "only the hint's own minutes";
    EXPECT_EQ(g.attention, 50);
    EXPECT_THAT(g.log, ElementsAre("dica"));
    EXPECT_FALSE(events.empty());
}

namespace {

// Marks carried over from earlier chapters. Each set is handed to the later chapter that starts
// from it: two, three and five.
const Game::Marks afterChapterOne{{"persona", "venn"}, {"sentinel", "junto"}, {"skill.hidden", "1"}};
const Game::Marks afterChapterTwo{{"marina", "aliada"}, {"voravevi", "curioso"}, {"skill.vision", "3"}};
const Game::Marks afterChapterFour{{"destino", "imprensa"}, {"lucas", "aliado"}, {"ravi.user", "sim"}};

// Chapter two in Portuguese with the vault open under the owner's eyes, the cursor three moves
// from being seen: the right password now reaches a checkpoint and gets RAVI caught at once.
Game vaultUnderHerEyes()
{
    auto g = shipped::chapter("chapter2", Language::ptBR, afterChapterOne, 16);
    for (const auto* line : {"open cofre", "focus cofre", "focus cofre"}) g.execute(line);
    return g;
}

}  // namespace

// The stage and skill lines of a command come after its events, the chapter's report among
// them, in the order of the per-command updates.
TEST(CommandCycle, AChapterEndingCommandTellsItsStageChangeAfterItsEvents)
{
    // Chapter three: the sweep takes the shelf while RAVI reads a sixth memory on it.
    auto g = shipped::chapter("chapter3", Language::ptBR, afterChapterTwo, 15);
    for (const auto* line : {"link 10.2.0.12", "read memoria-sb05.txt", "ls", "scan", "ls", "ls", "ls", "ls"})
        g.execute(line);
    // Guards the setup: if the shipped chapter changed so that it ended sooner, the test would
    // stop here instead of judging the wrong command.
    ASSERT_EQ(g.phase, Phase::playing);
    const auto events = g.execute("read etiqueta.txt");
    ASSERT_EQ(g.phase, Phase::lost);

    const auto lines = texts(events);
    // The expected wording is built through the game's own strings, so a reworded translation does
    // not break the test; only the order is at stake.
    const auto stageUp = std::find(lines.begin(), lines.end(), g.L("stage.up", {"3"}));
    const auto again = std::find(lines.begin(), lines.end(), g.L("end.again.checkpoint", {g.checkpoint->name}));
    ASSERT_NE(stageUp, lines.end());
    ASSERT_NE(again, lines.end());
    EXPECT_LT(again, stageUp) << "the report, then the stage";
}

TEST(CommandCycle, ACommandThatLosesTheChapterKeepsNoCheckpointOfItsOwn)
{
    auto g = vaultUnderHerEyes();
    ASSERT_TRUE(g.checkpoint);
    // A copy, because the losing command could otherwise change the very value it is compared
    // with.
    const auto before = *g.checkpoint;

    const auto lines = texts(g.execute("type cofre frida1987"));
    ASSERT_EQ(g.phase, Phase::lost);
    EXPECT_EQ(g.checkpoint, before) << "the checkpoint of the losing command is taken back";
    EXPECT_FALSE(has(lines, g.L("checkpoint.saved", {"chave do arquivo"})));
    EXPECT_EQ(lines.back(), g.L("end.again.checkpoint", {before.name}));

    // Retrying lands in play, before the losing command.
    const auto [retried, transcript] = Game::restore(*g.checkpointSave(), true, HALVANE_CONTENT_DIR);
    EXPECT_EQ(retried.phase, Phase::playing);
    // The checkpoint's count is a number of log lines, so the restored log ends where the
    // checkpoint was taken and the password line is not in it.
    EXPECT_EQ(retried.log.size(), static_cast<std::size_t>(before.at));
}

TEST(CommandCycle, AFirstReadOfAFragmentIsIdleLikeAnyCommandThatChangesNoCount)
{
    // Chapter three, on the first shelf: a fragment read, first or again, changes none of the
    // four counts.
    auto g = shipped::chapter("chapter3", Language::ptBR, afterChapterTwo, 4);
    // Starting from 1, two idle commands reach 3 and stay clear of the reset at five, so each step
    // can be seen.
    g.idle = 1;
    const auto mark = g.progressMark();
    g.execute("read sb03.log");
    ASSERT_EQ(g.progressMark(), mark);
    EXPECT_EQ(g.idle, 2);
    g.execute("read sb03.log");
    EXPECT_EQ(g.idle, 3);
}

// A hint runs only its own short set of updates: the sweep, the hunt, the desktop (passive) and
// the deadline; the fades, VORAVEVI's threshold, the stage and the skills wait for a command.
TEST(CommandCycle, AHintRunsOnlyItsShortSetOfUpdates)
{
    // Chapter five at minute 1061: the map and the status have faded; the hint's ten minutes
    // pass the feed's minute, but the feed fades only with the next command.
    auto g = shipped::chapter("chapter5", Language::ptBR, afterChapterFour, 20);
    // Confirms that the replay stopped where intended: two parts already faded, the feed not yet.
    ASSERT_EQ(g.faded, (std::set<std::string>{"map", "status"}));
    const auto events = g.execute("hint");
    ASSERT_EQ(g.hintsUsed, 1);
    EXPECT_EQ(std::find(events.begin(), events.end(), Event::fade("feed")), events.end());
    EXPECT_FALSE(g.faded.count("feed"));
    // Help costs no minutes, so the fade it brings was already due from the time the hint spent.
    const auto next = g.execute("help");
    EXPECT_NE(std::find(next.begin(), next.end(), Event::fade("feed")), next.end());

    // A hint refused changes nothing, and no fade or stage line follows it.
    auto spent = tagged();
    spent.hintLimit = 0;
    EXPECT_THAT(texts(spent.execute("hint")), ElementsAre("hint.out"));
}
