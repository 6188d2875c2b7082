/*
 * Tests the space that memories and carried echoes share, and the knowledge both provide. Pieces
 * make an echo carriable; carry puts its id into echoes, where it takes up room and lends its
 * knowledge until forget removes it. A forgotten memory differs, since what it taught moves to
 * retained. Tests write these collections directly and call the queries and verbs one by one, and
 * the last test plays the same rules through typed commands.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"
#include "support/TaggedGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace halvane;

namespace {

// The archive fixture: a memory limit of 4 and the echo "song" (size 2, free while "hum" is
// "1"), pieced from 10.2.0.1/piece-a.txt and 10.2.0.2/piece-b.txt.
using fixtures::archive;

// Ids have the form node/file name, the same form fragments() returns and pieces stores.
const std::string pieceA = "10.2.0.1/piece-a.txt";
const std::string pieceB = "10.2.0.2/piece-b.txt";

Memory memory(const std::string& id, const std::string& title, std::vector<std::string> knowledge = {})
{
    return Memory{id, title, id.substr(0, id.find('/')), std::move(knowledge)};
}

// Adds to the list directly with no room check, so a test can reach or pass the limit at will.
// Each memory has its own id and takes one unit of space.
void fillMemories(Game& g, int count)
{
    for (int i = 0; i < count; ++i) g.memories.push_back(memory("10.2.0.1/m" + std::to_string(i), "m" + std::to_string(i)));
}

// Sets no free marks or knowledge; a test that needs them has to fill them in.
EchoData echo(const std::string& id, const std::string& title, std::int64_t size)
{
    EchoData out;
    out.id = id;
    out.title = title;
    out.size = size;
    return out;
}

// The fragment field ties the file to its echo and is what makes fragments() list it.
FileData fragmentFile(const std::string& name, const std::string& echo)
{
    FileData out;
    out.name = name;
    out.text = name;
    out.fragment = echo;
    return out;
}

using fixtures::line;

}  // namespace

TEST(MemorySpace, UsedCountsMemoriesAndTheEffectiveSizesOfCarriedEchoes)
{
    auto g = archive();
    EXPECT_EQ(g.space(), (SpaceView{0, 4}));

    g.memories.push_back(memory("10.2.0.1/report.pdf", "report"));
    g.echoes = {"song", "ghost"};  // an id the chapter does not know is skipped
    ASSERT_EQ(g.carried().size(), 1u);
    EXPECT_EQ(g.carried()[0]->id, "song");
    // One memory plus the song's size of 2 makes 3; the unknown "ghost" adds nothing.
    EXPECT_EQ(g.spaceUsed(), 3);
    EXPECT_EQ(g.space(), (SpaceView{3, 4}));
    EXPECT_EQ(g.echoList(), (std::vector<EchoView>{{"song", "A song", 2}}));
    // A carried echo gives an item named after its id as well as what it teaches.
    EXPECT_EQ(g.echoKnowledge(), (std::set<std::string>{"echo.song", "song.words"}));
    EXPECT_TRUE(g.knowledge().count("song.words"));

    // The echo's free marks are read at every use.
    g.marks["hum"] = "1";
    EXPECT_EQ(g.spaceUsed(), 1);
    EXPECT_EQ(g.echoList(), (std::vector<EchoView>{{"song", "A song", 0}}));
    // Marks are compared as text: "01" is not "1", so the song takes its 2 units again.
    g.marks["hum"] = "01";
    EXPECT_EQ(g.spaceUsed(), 3);
}

TEST(MemorySpace, AskingForOneItemOrTheCountAgreesWithTheWholeKnowledge)
{
    // The same item may come from several places at once: retained, two memories, an echo.
    auto g = archive();
    g.memories.push_back(memory("10.2.0.1/a.txt", "a", {"x", "y", "song.words"}));
    // The overlaps are deliberate. Together the sources hold six different items: r, x, y, z,
    // song.words and echo.song.
    g.memories.push_back(memory("10.2.0.1/b.txt", "b", {"y", "z", "z"}));
    g.retained = {"r", "x", "echo.song"};
    g.echoes = {"song", "ghost", "song"};  // the unknown id is skipped; the repeat counts once
    // Includes near misses, such as the echo id without its prefix, the bare prefix, an unknown
    // echo and a capital X, so knows() must match exactly.
    const std::vector<std::string> asked{"r", "x", "y", "z", "song.words", "echo.song", "echo.ghost", "ghost",
                                         "echo.", "song", "", "X"};
    // Each step takes away one more source. The distinct items fall from 6 to 5 (r goes, while
    // echo.song stays through the echo), then to 4 and to none, and the shortcuts must agree with
    // the full set each time.
    for (int step = 0; step < 4; ++step) {
        if (step == 1) g.retained.clear();
        if (step == 2) g.echoes.clear();
        if (step == 3) g.memories.clear();
        const auto known = g.knowledge();
        EXPECT_EQ(g.knowledgeCount(), known.size()) << step;
        for (const auto& item : asked) EXPECT_EQ(g.knows(item), known.count(item) != 0) << step << " " << item;
    }
}

TEST(MemorySpace, AnEmptyFreeMapAlwaysHolds)
{
    // An empty map has no condition that could fail, so the song's 2 units become 0.
    auto g = archive([](StoryData& s) { s.echoes->at(0).free = std::map<std::string, std::string>{}; });
    g.echoes = {"song"};
    EXPECT_EQ(g.spaceUsed(), 0);
}

TEST(MemorySpace, WithoutALimitThereIsNoSpaceAndNothingToForget)
{
    auto g = archive([](StoryData& s) { s.memoryLimit.reset(); });
    g.echoes = {"song"};
    EXPECT_FALSE(g.space());
    EXPECT_EQ(g.spaceUsed(), 2);  // still counted, never enforced
    // Even a carried echo cannot be dropped, whether named by id or by title, because forgetting
    // exists only where space is limited.
    for (const std::string rest : {"song", "A song", ""}) {
        const auto out = g.forget(rest);
        EXPECT_EQ(out.events, (std::vector<Event>{line(LineStyle::err, "forget.never")})) << rest;
        EXPECT_FALSE(out.counted);
    }
    EXPECT_EQ(g.echoes, (std::vector<std::string>{"song"}));
}

TEST(MemorySpace, WithoutEchoesTheQueriesAreEmpty)
{
    auto g = archive([](StoryData& s) { s.echoes.reset(); });
    // The game still holds a carried id and both pieces, so the empty answers must come from the
    // chapter having no echoes.
    g.echoes = {"song"};
    g.pieces = {pieceA, pieceB};
    EXPECT_TRUE(g.carried().empty());
    EXPECT_TRUE(g.echoList().empty());
    EXPECT_TRUE(g.echoKnowledge().empty());
    EXPECT_TRUE(g.carriable().empty());
    EXPECT_EQ(g.echoData("song"), nullptr);
}

TEST(MemorySpace, FragmentsFollowTheDocumentAndCarriableNeedsEveryPiece)
{
    auto g = archive([](StoryData& s) {
        // A third piece on a node the player has not found, and an echo with no pieces at all.
        s.nodes[2].files.push_back(fragmentFile("piece-c.txt", "song"));
        s.echoes->push_back(echo("lone", "Alone", 1));
    });
    const std::string pieceC = "10.2.0.3/piece-c.txt";
    // Guards the premise: the third piece lies on an undiscovered node, and fragments() must list
    // it all the same.
    EXPECT_FALSE(g.nodes.at("10.2.0.3").discovered);
    EXPECT_EQ(g.fragments("song"), (std::vector<std::string>{pieceA, pieceB, pieceC}));
    EXPECT_TRUE(g.fragments("lone").empty());

    g.pieces = {pieceA, pieceB};
    // Two of three pieces are not enough. The echo without pieces is not offered either, although
    // nothing is missing for it.
    EXPECT_TRUE(g.carriable().empty());
    g.pieces.insert(pieceC);
    ASSERT_EQ(g.carriable().size(), 1u);
    EXPECT_EQ(g.carriable()[0]->id, "song");
    g.echoes = {"song"};
    // An echo already carried is no longer offered.
    EXPECT_TRUE(g.carriable().empty());
}

TEST(Carry, RefusalsCostNothing)
{
    struct Case {
        const char* name;
        std::function<void(Game&)> setup;
        std::string rest;
        std::vector<Event> expected;
    };
    const auto allPieces = [](Game& g) { g.pieces = {pieceA, pieceB}; };
    // Unknown names are echoed exactly as typed, and " song" with its leading space finds nothing.
    // In carry.missing, 1|2 means one piece held of two. The no-room case has 3 memories, and the
    // song's 2 units would make 5 of 4.
    const std::vector<Case> cases{
        {"no argument", allPieces, "", {line(LineStyle::err, "carry.unknown|none")}},
        {"unknown echo, as typed", allPieces, "Nope", {line(LineStyle::err, "carry.unknown|Nope")}},
        {"not trimmed", allPieces, " song", {line(LineStyle::err, "carry.unknown| song")}},
        {"already carried",
         [&](Game& g) {
             allPieces(g);
             g.echoes = {"song"};
         },
         "song",
         {line(LineStyle::sys, "carry.already|A song")}},
        {"a piece missing", [](Game& g) { g.pieces = {pieceB}; }, "song",
         {line(LineStyle::ravi, "\u203A carry.missing|song|1|2")}},
        {"no room",
         [&](Game& g) {
             allPieces(g);
             fillMemories(g, 3);
         },
         "song",
         {line(LineStyle::err, "carry.full|A song|2"), line(LineStyle::sys, "space.forgetHint")}},
    };
    for (const auto& c : cases) {
        auto g = archive();
        c.setup(g);
        // The already-carried case starts with the song in echoes, so the check compares with the
        // earlier list and not with an empty one.
        const auto echoesBefore = g.echoes;
        const auto out = g.carry(c.rest);
        EXPECT_EQ(out.events, c.expected) << c.name;
        EXPECT_FALSE(out.counted) << c.name;
        EXPECT_EQ(g.echoes, echoesBefore) << c.name;
    }
}

TEST(Carry, InAChapterWithoutEchoesIsAnUnknownVerb)
{
    // The verb depends on the chapter: without echoes it gets the same kind of answer as an
    // unrecognised command.
    auto g = archive([](StoryData& s) { s.echoes.reset(); });
    const auto out = g.carry("song");
    EXPECT_EQ(out.events, (std::vector<Event>{line(LineStyle::err, "unknown|carry")}));
    EXPECT_FALSE(out.counted);
}

TEST(Carry, TakesTheEchoTypedInAnyCaseAndShowsTheSpace)
{
    auto g = archive();
    g.pieces = {pieceA, pieceB};
    g.memories.push_back(memory("10.2.0.1/report.pdf", "report"));
    // SONG finds the song because the input is lowered, and the id stored is the document's own.
    // The report's 1 unit plus 2 gives the 3|4 shown at the end.
    const auto out = g.carry("SONG");
    EXPECT_TRUE(out.counted);
    EXPECT_EQ(out.events, (std::vector<Event>{
                              Event::progress("progress.carry", 1.4),
                              Event::haptic(Haptic::light),
                              line(LineStyle::hl, "carry.ok|A song"),
                              line(LineStyle::ravi, "\u203A I carry the song."),
                              line(LineStyle::sys, "space.now|3|4"),
                          }));
    EXPECT_EQ(g.echoes, (std::vector<std::string>{"song"}));
}

TEST(Carry, AnEchoWhoseIdHoldsCapitalsCanNeverBeCarried)
{
    // Only the typed text is lowered, not the id: "Song" becomes "song", which does not equal
    // "Song". The error still shows the original typing.
    auto g = archive([](StoryData& s) { s.echoes->at(0).id = "Song"; });
    g.pieces = {pieceA, pieceB};
    EXPECT_EQ(g.carry("Song").events, (std::vector<Event>{line(LineStyle::err, "carry.unknown|Song")}));
    EXPECT_TRUE(g.echoes.empty());
}

TEST(Carry, AFreeEchoFitsAFullSpace)
{
    // With hum at "1" the song needs 0 units, so 4 memories plus the song still make 4 of 4.
    auto g = archive(nullptr, {{"hum", "1"}});
    g.pieces = {pieceA, pieceB};
    fillMemories(g, 4);
    const auto out = g.carry("song");
    EXPECT_TRUE(out.counted);
    EXPECT_EQ(out.events.back(), line(LineStyle::sys, "space.now|4|4"));
}

TEST(Carry, AnEchoWithoutFragmentsIsCarriedByItsId)
{
    auto g = archive([](StoryData& s) { s.echoes->push_back(echo("lone", "Alone", 1)); });
    // An echo with no pieces is never offered in the list, yet it can be carried by anyone who
    // types its id, since no piece is missing.
    EXPECT_TRUE(g.carriable().empty());
    EXPECT_TRUE(g.carry("lone").counted);
    EXPECT_EQ(g.echoes, (std::vector<std::string>{"lone"}));
}

TEST(Carry, WithoutALimitNothingIsRefusedForRoomAndNoSpaceIsShown)
{
    auto g = archive([](StoryData& s) { s.memoryLimit.reset(); });
    g.pieces = {pieceA, pieceB};
    fillMemories(g, 10);
    const auto out = g.carry("song");
    EXPECT_TRUE(out.counted);
    // The echo's own line is last because the space.now line is dropped when there is no limit.
    EXPECT_EQ(out.events.back(), line(LineStyle::ravi, "\u203A I carry the song."));
}

TEST(Forget, RefusalsCostNothing)
{
    auto g = archive();
    g.echoes = {"song"};
    g.memories.push_back(memory("10.2.0.1/report.pdf", "report"));
    struct Case {
        std::string rest;
        Event expected;
    };
    // Text that is blank after trimming asks for usage. Anything else is looked up, and when it
    // fails it is quoted back with its spaces.
    for (const auto& c : std::vector<Case>{{"", line(LineStyle::err, "forget.usage")},
                                           {" \t ", line(LineStyle::err, "forget.usage")},
                                           {"  Nothing ", line(LineStyle::err, "forget.unknown|  Nothing ")}}) {
        const auto out = g.forget(c.rest);
        EXPECT_EQ(out.events, std::vector<Event>{c.expected}) << c.rest;
        EXPECT_FALSE(out.counted);
    }
    EXPECT_EQ(g.echoes.size(), 1u);
    EXPECT_EQ(g.memories.size(), 1u);
}

TEST(Forget, ACarriedEchoByIdOrByTitle)
{
    for (const std::string rest : {"song", " a SONG ", "A Sóng"}) {
        auto g = archive();
        // The id is held twice to show that forgetting removes every copy; the space then reads 0
        // of 4.
        g.echoes = {"song", "song"};
        const auto out = g.forget(rest);
        EXPECT_TRUE(out.counted) << rest;
        EXPECT_EQ(out.events, (std::vector<Event>{
                                  line(LineStyle::err, "forget.echo|A song"),
                                  line(LineStyle::ravi, "\u203A The song is gone."),
                                  line(LineStyle::sys, "space.now|0|4"),
                              }))
            << rest;
        EXPECT_TRUE(g.echoes.empty()) << rest;
    }
}

TEST(Forget, AnEchoIsForgottenBeforeAMemoryOfTheSameName)
{
    auto g = archive();
    g.echoes = {"song"};
    // The memory has the same title as the echo, so the one name fits both; echoes are searched
    // first and the memory survives.
    g.memories.push_back(memory("10.2.0.1/report.pdf", "A song"));
    g.forget("a song");
    EXPECT_TRUE(g.echoes.empty());
    EXPECT_EQ(g.memories.size(), 1u);
}

TEST(Forget, AMemoryByTitleOrFileNameKeepsWhatItTaught)
{
    const std::string report = "10.2.0.1/report.pdf";
    // Spaces, case and accents do not matter, whether an accent is one character or a separate
    // mark, and the file name works as well as the title.
    for (const std::string rest : {"Relatório final", "  RELATORIO FINAL ", "Relato\u0301rio Final", "report.pdf",
                                   "Report.PDF"}) {
        auto g = archive([](StoryData& s) { s.nodes[0].files[1].forget = "The page goes blank."; });
        // Two memories share the report's id. The first supplies the title in the message, and
        // both go, leaving 1 of 4 used.
        g.memories = {memory(report, "Relatório Final", {"proof.one"}), memory("10.2.0.1/other", "other"),
                      memory(report, "copy")};
        const auto out = g.forget(rest);
        EXPECT_TRUE(out.counted) << rest;
        EXPECT_EQ(out.events, (std::vector<Event>{
                                  line(LineStyle::err, "forget.memory|Relatório Final"),
                                  line(LineStyle::ravi, "\u203A forget.kept"),
                                  line(LineStyle::ravi, "\u203A The page goes blank."),
                                  line(LineStyle::sys, "space.now|1|4"),
                              }))
            << rest;
        // Every memory with that id goes; its knowledge stays known.
        ASSERT_EQ(g.memories.size(), 1u) << rest;
        EXPECT_EQ(g.memories[0].title, "other");
        // The memory that held proof.one is gone, so it can only stay known by having been moved
        // into retained.
        EXPECT_TRUE(g.retained.count("proof.one"));
        EXPECT_TRUE(g.knowledge().count("proof.one"));
    }
}

TEST(Forget, AMemoryNotFromAFileMatchesByTitleOnly)
{
    auto g = archive();
    g.memories = {Memory{"10.2.0.2/chat-ana", "Ana's word", "10.2.0.2", {}}};
    // The last part of the id does not serve as a name here, because this memory comes from a chat
    // and not from a file. The refusal also leaves the memory in place for the next call.
    EXPECT_FALSE(g.forget("chat-ana").counted);
    const auto out = g.forget("ana's word");
    EXPECT_TRUE(out.counted);
    EXPECT_EQ(out.events, (std::vector<Event>{
                              line(LineStyle::err, "forget.memory|Ana's word"),
                              line(LineStyle::ravi, "\u203A forget.kept"),
                              line(LineStyle::sys, "space.now|0|4"),
                          }));
}

TEST(ReadWithoutRoom, KeepsTheKnowledgeAndPlaysTheBeatsOnlyTheFirstTime)
{
    auto g = archive();
    FileData file;
    file.name = "note.txt";
    file.knowledge = std::vector<std::string>{"note.k"};
    Beat first;
    first.sys = "First sight.";
    file.beats = std::vector<Beat>{first};
    const std::string id = "10.2.0.1/note.txt";

    // These two lines close every read made without room; only the beats before them depend on
    // whether the file was read before.
    const std::vector<Event> lines{line(LineStyle::err, "space.noRoom"), line(LineStyle::sys, "space.forgetHint")};
    auto events = g.readWithoutRoom(file, id);
    std::vector<Event> expected{line(LineStyle::sys, "First sight.")};
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(g.readEver.count(id));
    // With no memory to hold it, the knowledge goes straight into retained.
    EXPECT_TRUE(g.retained.count("note.k"));

    // The id is now in readEver, so the beats are skipped and only the two lines remain.
    EXPECT_EQ(g.readWithoutRoom(file, id), lines);
    EXPECT_TRUE(g.memories.empty());
    EXPECT_TRUE(g.pieces.empty());
}

TEST(MemoryPlay, PiecesCarryingNoRoomAndForgettingAtTheTerminal)
{
    // Clearing hunt, sweep and timeline leaves the memory rules to play out on their own. A limit
    // of 3 is exactly the song's 2 units plus one memory.
    auto g = archive([](StoryData& s) {
        s.hunt.reset();
        s.sweep.reset();
        s.timeline.reset();
        s.memoryLimit = 3;
    });
    // Looks for one event among many, since a typed command may return other lines around it.
    const auto has = [](const std::vector<Event>& events, const Event& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    };

    EXPECT_TRUE(has(g.execute("read piece-a.txt"), line(LineStyle::sys, "fragment.piece|song|1|2")));
    const auto clock = g.clock;
    EXPECT_TRUE(has(g.execute("carry song"), line(LineStyle::ravi, "\u203A carry.missing|song|1|2")));
    EXPECT_EQ(g.clock, clock);  // a refusal costs no time

    g.execute("link 10.2.0.2");
    g.execute("spread");
    ASSERT_TRUE(g.nodes.at("10.2.0.2").owned);
    EXPECT_TRUE(has(g.execute("read piece-b.txt"), line(LineStyle::sys, "fragment.complete|song")));
    ASSERT_EQ(g.carriable().size(), 1u);

    const auto before = g.clock;
    // levar is another word for carry. The result of 2 of 3 also shows that reading the two pieces
    // left no memories behind.
    EXPECT_TRUE(has(g.execute("levar SONG"), line(LineStyle::sys, "space.now|2|3")));
    EXPECT_GT(g.clock, before);
    EXPECT_TRUE(g.knowledge().count("song.words"));

    // The decoy takes the last unit, so the report read next finds no room.
    g.execute("read decoy.txt");
    EXPECT_EQ(g.space(), (SpaceView{3, 3}));
    g.execute("back");

    // No room: the file shows and teaches, but leaves no memory.
    auto events = g.execute("read report.pdf");
    EXPECT_TRUE(has(events, line(LineStyle::file, "the proof")));
    EXPECT_TRUE(has(events, line(LineStyle::err, "space.noRoom")));
    // The one memory is the decoy; the report has taught proof.one without being kept.
    EXPECT_EQ(g.memories.size(), 1u);
    EXPECT_TRUE(g.knowledge().count("proof.one"));

    EXPECT_TRUE(has(g.execute("forget a song"), line(LineStyle::sys, "space.now|1|3")));
    // What an echo teaches goes with it, unlike the knowledge of a forgotten memory.
    EXPECT_FALSE(g.knowledge().count("song.words"));
    // Reading the same file again once there is room does store it: the decoy and the report make
    // 2 of 3.
    events = g.execute("read report.pdf");
    EXPECT_FALSE(has(events, line(LineStyle::err, "space.noRoom")));
    EXPECT_EQ(g.memories.size(), 2u);
    EXPECT_EQ(g.space(), (SpaceView{2, 3}));
}
