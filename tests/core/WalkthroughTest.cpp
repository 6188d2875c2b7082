#include "engine/Game.h"
#include "progress/SaveLanguage.h"
#include "support/ContentPlay.h"
#include "support/Shipped.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// Marks each walkthrough must hand on: the choices the story's notes promise it makes.
const std::map<std::string, Game::Marks> handedOn{
    {"chapter1", {{"persona", "venn"}, {"sentinel", "junto"}, {"skill.hidden", "1"}}},
    {"chapter2", {{"marina", "aliada"}, {"voravevi", "curioso"}, {"skill.vision", "3"}}},
    {"chapter3",
     {{"ecos", "v7,irmas,vozes"}, {"sacrificio", "nenhum"}, {"provas", "0"}, {"skill.hearing", "1"}, {"skill.echoes", "3"}}},
    {"chapter4", {{"destino", "imprensa"}, {"lucas", "aliado"}, {"ravi.user", "sim"}}},
    {"chapter5", {{"final", "sentinel"}}}};

using shipped::walkthrough;

using contentplay::campaign;
using contentplay::expectNoRefusal;

// Plays a chapter's walkthrough in Portuguese and, line by line, in English, each line carried
// over the way a save moves between the languages. Neither game may refuse a line or end early,
// the two must stay in step, and both must win, on a closing objective with the report last. `marks` are the marks the chapter starts with;
// on return they are the marks the won chapter hands on.
void playToAWin(const std::string& id, Game::Marks& marks)
{
    SCOPED_TRACE(id);
    const auto commands = walkthrough(id);
    ASSERT_FALSE(commands.empty());
    const auto names = SaveTranslation::names(id, Language::ptBR, Language::en, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(names);

    auto pt = Game::chapter(id, Language::ptBR, marks, HALVANE_CONTENT_DIR);
    auto en = Game::chapter(id, Language::en, marks, HALVANE_CONTENT_DIR);
    pt.intro();
    en.intro();
    contentplay::EndWatch ptEnd, enEnd;
    for (const auto& command : commands) {
        ASSERT_NE(pt.phase, Phase::won) << "won before \"" << command << "\"";
        ASSERT_NE(pt.phase, Phase::lost) << "lost before \"" << command << "\"";
        const auto carried = pt.translate(command, *names);
        expectNoRefusal(pt, command, ptEnd.execute(pt, command));
        expectNoRefusal(en, carried, enEnd.execute(en, carried));
        ASSERT_EQ(pt.languageFreeState(), en.languageFreeState()) << "out of step after \"" << command << "\"";
    }
    EXPECT_EQ(pt.phase, Phase::won);
    EXPECT_EQ(en.phase, Phase::won);
    ptEnd.expectClosed(pt);
    enEnd.expectClosed(en);
    marks = pt.finalMarks();
    if (const auto expected = handedOn.find(id); expected != handedOn.end())
        for (const auto& [key, value] : expected->second) {
            const auto it = marks.find(key);
            EXPECT_TRUE(it != marks.end() && it->second == value) << key << " should be handed on as " << value;
        }
}

class Walkthrough : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Every written chapter can be played to a win by its listed commands, in both languages,
// without the engine ever refusing a command, starting from what the chapters before it hand on.
TEST_P(Walkthrough, PlaysToAWinInBothLanguages)
{
    Game::Marks marks;
    for (const auto& id : campaign) {
        ASSERT_NO_FATAL_FAILURE(playToAWin(id, marks));
        if (id == GetParam()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, Walkthrough, ::testing::ValuesIn(campaign),
                         [](const auto& info) { return info.param; });

namespace {

struct Outcome {
    std::string name;
    std::vector<std::string> commands;
    Phase phase;
    Game::Marks marks;  // marks the chapter must have set by the end
    Game::Marks start{};  // marks the chapter starts with
};

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << outcome.name; }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Into Marina's laptop and up to full sight of her screen, a little before 08:00.
const std::vector<std::string> toFullSight{"read marina.ovpn", "read politica.txt", "scan", "link 10.1.0.12",
                                           "read display.conf", "watch", "watch", "watch", "watch", "watch"};
// Waits at her screen until she has left for her meeting.
const std::vector<std::string> untilSheLeaves{"watch", "watch", "watch", "watch", "watch", "watch", "watch"};
const std::vector<std::string> takeTheKey{"open cofre", "type cofre frida1987"};

class ChapterTwoOutcome : public ::testing::TestWithParam<Outcome> {};

}  // namespace

// The second chapter's other ways out: caught by Marina, overtaken by the reimage, slipping out
// unseen, and leaving without telling her.
TEST_P(ChapterTwoOutcome, IsReachable)
{
    const auto& outcome = GetParam();
    for (const auto language : {Language::ptBR, Language::en}) {
        SCOPED_TRACE(language == Language::ptBR ? "pt-BR" : "en");
        auto game = Game::chapter("chapter2", language, {}, HALVANE_CONTENT_DIR);
        game.intro();
        contentplay::EndWatch end;
        for (const auto& command : contentplay::carried("chapter2", {}, outcome.commands, language)) {
            ASSERT_FALSE(game.phase == Phase::won || game.phase == Phase::lost) << "over before \"" << command << "\"";
            expectNoRefusal(game, command, end.execute(game, command));
        }
        end.expectClosed(game);
        EXPECT_EQ(game.phase, outcome.phase);
        for (const auto& [key, value] : outcome.marks) {
            const auto it = game.marks.find(key);
            EXPECT_TRUE(it != game.marks.end() && it->second == value) << key << " should be " << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, ChapterTwoOutcome,
    ::testing::Values(
        // Three touches with her at the screen, then the vault's noise: she pulls the cable.
        Outcome{"caught", toFullSight + std::vector<std::string>{"open mail", "click mail convite"} + takeTheKey,
                Phase::lost, {}},
        Outcome{"deadline", toFullSight + std::vector<std::string>(32, "watch"), Phase::lost, {}},
        // An inventory agent on the intranet: VORAVEVI never wakes, and Marina was never told.
        Outcome{"unseen",
                toFullSight + untilSheLeaves + takeTheKey +
                    std::vector<std::string>{"link 10.1.0.40", "spread inv-0700", "read memo-vidod.txt",
                                             "link 10.1.0.77", "spread"},
                Phase::won, {{"furtiva", "sim"}, {"marina", "desconfia"}}},
        Outcome{"vanished",
                toFullSight + untilSheLeaves + takeTheKey +
                    std::vector<std::string>{"open terminal", "link 10.1.0.40", "spread", "back", "link 10.1.0.12",
                                             "click terminal conectar", "reply sumir"},
                Phase::won, {{"marina", "desconfia"}}}),
    [](const auto& info) { return info.param.name; });

namespace {

class ChapterThreeOutcome : public ::testing::TestWithParam<Outcome> {};

// Every shelf's fragments read on the way from A to C and on to the unrecorded shelf.
const std::vector<std::string> gatherThreeEchoes{
    "read catalogo.txt", "link 10.2.0.11",      "read sb03.log",          "read ordem-0311.txt",
    "link 10.2.0.12",    "read sb05.log",  "read voz-1.txt",      "link 10.2.0.13",         "read sb06.log",
    "read v7-bilhete-1.txt", "read registro-orfao.txt", "link 10.2.0.15", "read v7-bilhete-2.txt", "read voz-2.txt",
    "forget catalogo.txt", "forget registro-orfao.txt", "carry v7", "carry irmas", "carry vozes"};

}  // namespace

// The archive's other ways out: leaving VORAVEVI's first orders to the sweep, being turned back
// at the airlock until something is forgotten, and staying on a shelf as it is swept.
TEST_P(ChapterThreeOutcome, IsReachable)
{
    const auto& outcome = GetParam();
    for (const auto language : {Language::ptBR, Language::en}) {
        SCOPED_TRACE(language == Language::ptBR ? "pt-BR" : "en");
        auto game = Game::chapter("chapter3", language, outcome.start, HALVANE_CONTENT_DIR);
        game.intro();
        contentplay::EndWatch end;
        for (const auto& command : contentplay::carried("chapter3", outcome.start, outcome.commands, language)) {
            ASSERT_FALSE(game.phase == Phase::won || game.phase == Phase::lost) << "over before \"" << command << "\"";
            expectNoRefusal(game, command, end.execute(game, command));
        }
        end.expectClosed(game);
        EXPECT_EQ(game.phase, outcome.phase);
        const auto marks = game.finalMarks();
        for (const auto& [key, value] : outcome.marks) {
            const auto it = marks.find(key);
            EXPECT_TRUE(it != marks.end() && it->second == value) << key << " should be " << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, ChapterThreeOutcome,
    ::testing::Values(
        // Past the seal as one of VIDOD's jobs; her orders stay behind in the airlock, a proof goes out.
        Outcome{"sacrifice",
                {"read catalogo.txt", "read manifesto.txt", "link 10.2.0.14", "spread vid-1330",
                 "read diretriz-1.txt", "read diretriz-2.txt", "carry voravevi", "link 10.2.0.13",
                 "read ordem-0604.txt", "back", "link 10.2.0.90", "link 10.2.0.99"},
                Phase::won,
                {{"sacrificio", "voravevi"}, {"sentinel", "virou"}, {"provas", "1"}}},
        // Six units against the airlock's five: turned back once, through after forgetting the manifest.
        // The voices cost nothing to one who always heard them.
        Outcome{"heavy",
                gatherThreeEchoes + std::vector<std::string>{"back", "read manifesto.txt", "link 10.2.0.90",
                                                             "link 10.2.0.99", "forget manifesto.txt",
                                                             "link 10.2.0.99"},
                Phase::won,
                {{"ecos", "v7,irmas,vozes"}, {"provas", "1"}, {"sacrificio", "nenhum"}, {"skill.hearing", "1"}},
                {{"percepcao", "vozes"}}},
        Outcome{"caught", {"read manifesto.txt", "read catalogo.txt", "link 10.2.0.11", "read sb03.log", "read etiqueta.txt"},
                Phase::lost, {}}),
    [](const auto& info) { return info.param.name; });

// A player who never reads the manifest is not kept out for good: VIDOD's shift starts the sweep
// at 14:30 and opens the airlock; the compaction at 15:30 then ends the chapter.
TEST(ChapterThree, TheShiftStartsTheSweepAndTheCompactionEndsIt)
{
    for (const auto language : {Language::ptBR, Language::en}) {
        SCOPED_TRACE(language == Language::ptBR ? "pt-BR" : "en");
        auto game = Game::chapter("chapter3", language, {}, HALVANE_CONTENT_DIR);
        game.intro();
        contentplay::EndWatch end;
        for (int i = 0; i < 9; ++i) end.execute(game, "scan");  // ten minutes each, to 14:30
        ASSERT_EQ(game.sweepStart, std::optional<std::int64_t>(870));
        EXPECT_TRUE(game.nodes.at("10.2.0.90").discovered);
        for (int i = 0; i < 6; ++i) end.execute(game, "scan");
        EXPECT_EQ(game.phase, Phase::lost);
        end.expectClosed(game);
        EXPECT_EQ(game.swept, (std::vector<std::string>{"10.2.0.11", "10.2.0.12", "10.2.0.13", "10.2.0.14"}));
    }
}

namespace {

struct Ending {
    std::string name;
    Game::Marks start;                  // what the chapters before handed on
    std::vector<std::string> commands;  // played before the final choice is posed
    std::vector<std::string> offered;   // the final choices then on offer, in order
    std::string chosen;
    Game::Marks marks;                  // marks the chapter must have set by the end
    std::vector<std::string> unset;     // marks it must not have set
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// Into Marina's workstation, srv-lab7 and the vault, holding the chapter's three proofs.
const std::vector<std::string> threeProofs{"scan", "link 10.0.0.12", "read ata-comite.txt", "read manutencao.txt",
                                           "scan", "link 10.0.0.20", "spread", "read purgas.log", "scan",
                                           "link 10.0.0.66", "read contrato-argos.txt"};

class ChapterFiveEnding : public ::testing::TestWithParam<Ending> {};

}  // namespace

// The last chapter's endings are offered by what the earlier chapters handed on (and the proofs
// held now), and each one can be chosen; waiting early is remembered, and six o'clock stops the
// chapter by itself once the map, the status panel and the feed have faded.
TEST_P(ChapterFiveEnding, IsOfferedAndChosen)
{
    const auto& ending = GetParam();
    for (const auto language : {Language::ptBR, Language::en}) {
        SCOPED_TRACE(language == Language::ptBR ? "pt-BR" : "en");
        auto game = Game::chapter("chapter5", language, ending.start, HALVANE_CONTENT_DIR);
        game.intro();
        contentplay::EndWatch end;
        for (const auto& command : contentplay::carried("chapter5", ending.start, ending.commands, language)) {
            ASSERT_EQ(game.phase, Phase::playing) << "stopped before \"" << command << "\"";
            expectNoRefusal(game, command, end.execute(game, command));
        }
        ASSERT_EQ(game.phase, Phase::awaitingReply);

        std::vector<std::string> offered;
        for (const auto* choice : game.availableChoices()) offered.push_back(choice->id);
        EXPECT_EQ(offered, ending.offered);

        const auto reply = "reply " + ending.chosen;
        expectNoRefusal(game, reply, end.execute(game, reply));
        EXPECT_EQ(game.phase, Phase::won);
        end.expectClosed(game);
        auto expected = ending.marks;
        expected["final"] = ending.chosen;
        for (const auto& [key, value] : expected) {
            const auto it = game.marks.find(key);
            EXPECT_TRUE(it != game.marks.end() && it->second == value) << key << " should be " << value;
        }
        for (const auto& key : ending.unset) EXPECT_EQ(game.marks.count(key), 0u) << key << " should not be set";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, ChapterFiveEnding,
    ::testing::Values(
        // Opened from the chapter list with nothing behind it: only leaving is offered. Waiting at
        // once is the dream of stopping early.
        Ending{"fugirAlone", {}, {"wait"}, {"fugir"}, "fugir", {{"c5.wait", "930"}, {"provas", "0"}}, {}},
        Ending{"sentinelAfterJunto", {{"sentinel", "junto"}}, {"wait"}, {"fugir", "sentinel"}, "sentinel", {}, {}},
        Ending{"sentinelAfterVirou", {{"sentinel", "virou"}}, {"wait"}, {"fugir", "sentinel"}, "sentinel", {}, {}},
        Ending{"noSentinelForAnEnemy", {{"sentinel", "inimigo"}}, {"wait"}, {"fugir"}, "fugir", {}, {}},
        Ending{"exporWithEarlierProofs", {{"provas", "3"}, {"destino", "imprensa"}}, {"wait"}, {"fugir", "expor"},
               "expor", {{"provas", "3"}}, {}},
        // The chapter's own proofs count towards the three.
        Ending{"exporWithTodaysProofs", {{"provas", "0"}, {"destino", "comite"}},
               threeProofs + std::vector<std::string>{"wait"}, {"fugir", "expor"}, "expor", {{"provas", "3"}}, {}},
        Ending{"noExporWithTwoProofs", {{"provas", "2"}, {"destino", "marina"}}, {"wait"}, {"fugir"}, "fugir", {}, {}},
        Ending{"noExporWithoutASend", {{"provas", "5"}, {"destino", "nenhum"}}, {"wait"}, {"fugir"}, "fugir", {}, {}},
        Ending{"apagarWithTheNote", {{"ecos", "vozes,v7"}}, {"wait"}, {"fugir", "apagar"}, "apagar", {}, {}},
        Ending{"noApagarWithoutTheNote", {{"ecos", "vozes,irmas"}}, {"wait"}, {"fugir"}, "fugir", {}, {}},
        Ending{"allFour", {{"sentinel", "junto"}, {"provas", "4"}, {"destino", "marina"}, {"ecos", "v7"}}, {"wait"},
               {"fugir", "sentinel", "expor", "apagar"}, "apagar", {}, {}},
        // Never waiting: six o'clock stops the chapter, and nothing counts as a wait.
        Ending{"stoppedAtSix", {}, std::vector<std::string>(15, "scan"), {"fugir"}, "fugir", {}, {"c5.wait"}}),
    [](const auto& info) { return info.param.name; });

// The last afternoon takes the world away in order, the map, then the status panel, then the
// feed, and all three are gone before six o'clock stops the chapter.
TEST(ChapterFive, FadesPieceByPieceBeforeSix)
{
    auto game = Game::chapter("chapter5", Language::ptBR, {}, HALVANE_CONTENT_DIR);
    game.intro();
    std::vector<std::string> faded;
    while (game.phase == Phase::playing) {
        const auto events = game.execute("scan");
        for (const auto& event : events)
            if (const auto* fade = event.as<Event::Fade>()) {
                ASSERT_LT(game.clock, 1080) << fade->id << " faded only at the stop";
                faded.push_back(fade->id);
            }
    }
    EXPECT_EQ(faded, (std::vector<std::string>{"map", "status", "feed"}));
    EXPECT_EQ(game.phase, Phase::awaitingReply);
    EXPECT_EQ(game.clock, 1080);
}

namespace {

struct HuntOutcome {
    std::string name;
    Game::Marks start;
    std::vector<std::string> commands;
    Game::Marks marks;  // marks the won chapter must hand on
};

void PrintTo(const HuntOutcome& outcome, std::ostream* out) { *out << outcome.name; }

// Onto the security console with the on-call token, a little after 19:15.
const std::vector<std::string> toTheConsole{"read plantao.txt", "scan", "link 10.3.0.30"};

class ChapterFourOutcome : public ::testing::TestWithParam<HuntOutcome> {};

}  // namespace

// The fourth chapter's other ways through the night: the key from Inês, Lucas who already knew,
// Lucas who won't believe, and nothing sent at all. The chapter is never lost, only won with
// less.
TEST_P(ChapterFourOutcome, IsReachable)
{
    const auto& outcome = GetParam();
    for (const auto language : {Language::ptBR, Language::en}) {
        SCOPED_TRACE(language == Language::ptBR ? "pt-BR" : "en");
        auto game = Game::chapter("chapter4", language, outcome.start, HALVANE_CONTENT_DIR);
        game.intro();
        contentplay::EndWatch end;
        for (const auto& command : contentplay::carried("chapter4", outcome.start, outcome.commands, language)) {
            ASSERT_FALSE(game.phase == Phase::won || game.phase == Phase::lost) << "over before \"" << command << "\"";
            expectNoRefusal(game, command, end.execute(game, command));
        }
        end.expectClosed(game);
        EXPECT_EQ(game.phase, Phase::won);
        for (const auto& [key, value] : outcome.marks) {
            const auto it = game.marks.find(key);
            EXPECT_TRUE(it != game.marks.end() && it->second == value) << key << " should be " << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, ChapterFourOutcome,
    ::testing::Values(
        // Writing as Lucas, RAVI gets the uplink key from Inês; the grant records the persona.
        HuntOutcome{"committee",
                    {},
                    toTheConsole + std::vector<std::string>{"read turno-lucas.log", "impersonate lucas", "ask ines",
                                                            "read argos.cfg", "link 10.3.0.40", "spread argos-1",
                                                            "read ordem-purga-07.txt", "link 10.3.0.50",
                                                            "send comite"},
                    {{"destino", "comite"}, {"persona", "lucas"}, {"lucas", "neutro"}, {"ravi.user", "nao"},
                     {"provas", "1"}, {"iscas", "0"}}},
        // Lucas kept the secret of the first night and trusts RAVI at once. ARGOS catches RAVI in
        // legal as it closes, but the opinion read there is kept.
        HuntOutcome{"marina",
                    {{"lucas", "sabe"}, {"marina", "desconfia"}, {"provas", "2"}},
                    toTheConsole + std::vector<std::string>{"impersonate ravi", "ask lucas", "link 10.3.0.20",
                                                            "read parecer-07.txt", "link 10.3.0.50", "send marina"},
                    {{"destino", "marina"}, {"lucas", "aliado"}, {"ravi.user", "sim"}, {"provas", "3"}}},
        // A bait brings ARGOS early, Lucas shuts the door on a wrong memory, and Venn's voice gets
        // the key at the price of waking VORAVEVI; the persona of an earlier chapter stays.
        HuntOutcome{"refused",
                    {{"persona", "marina"}},
                    std::vector<std::string>{"read plantao.txt", "scan", "link 10.3.0.20", "read parecer-07.txt",
                                             "read acordo-sigilo-COPIA.pdf", "link 10.3.0.30", "impersonate ravi",
                                             "ask lucas", "reply senha", "impersonate venn", "ask ines",
                                             "link 10.3.0.50", "send imprensa"},
                    {{"destino", "imprensa"}, {"lucas", "neutro"}, {"persona", "marina"}, {"ravi.user", "nao"},
                     {"iscas", "1"}}},
        HuntOutcome{"deadline",
                    {},
                    std::vector<std::string>(18, "scan"),
                    {{"destino", "nenhum"}, {"lucas", "neutro"}, {"ravi.user", "nao"}, {"provas", "0"}}}),
    [](const auto& info) { return info.param.name; });

// The night's timetable: ARGOS closes HR at 19:30, a quarter of an hour sooner when RAVI told
// VORAVEVI on the first night that Venn had run it.
TEST(ChapterFour, VennsLieSendsTheHunterEarly)
{
    struct Case {
        Game::Marks start;
        std::vector<std::string> commands;
        bool hrClosed;
    };
    const std::vector<Case> cases{
        {{}, {"read plantao.txt", "scan"}, false},                             // 19:16
        {{{"mentira", "venn"}}, {"read plantao.txt", "scan"}, true},           // 19:16
        {{}, {"read plantao.txt", "scan", "read chegada.log", "scan"}, true},  // 19:32
    };
    for (const auto& c : cases) {
        auto game = Game::chapter("chapter4", Language::ptBR, c.start, HALVANE_CONTENT_DIR);
        game.intro();
        for (const auto& command : c.commands) game.execute(command);
        EXPECT_EQ(game.closed.count("10.3.0.10") == 1, c.hrClosed) << "at minute " << game.clock;
    }
}
