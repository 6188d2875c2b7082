// The campaign's chapters played along their walkthroughs and listed paths, checked at every
// step for what a player meets on any way through: a hint whose step is done gives way to another,
// and a save made half-way in either language resumes in the other.

#include "engine/Game.h"
#include "progress/SaveGame.h"
#include "progress/SaveLanguage.h"
#include "support/ContentPlay.h"
#include "support/GameState.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace halvane;

namespace {

// A list of commands to play through one chapter, with the marks it starts with.
struct Play {
    std::string name;
    Game::Marks marks;
    std::vector<std::string> commands;
};

std::string source(const std::string& rest)
{
    return std::string(HALVANE_SOURCE_DIR) + "/tests/walkthroughs/" + rest;
}

Game::Marks pathMarks(const std::vector<std::string>& lines)
{
    Game::Marks out;
    for (const auto& line : lines) {
        if (!text::startsWith(line, "# marks:")) continue;
        std::istringstream in(line.substr(8));
        for (std::string pair; in >> pair;) {
            const auto eq = pair.find('=');
            out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        }
    }
    return out;
}

// The command lists in `folder` whose file name passes `wanted`, in name order: each file's
// "# marks:" lines give the marks it starts with, its other comments are left out.
template <typename Wanted>
std::vector<Play> listed(const std::filesystem::path& folder, Wanted wanted)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".txt" && wanted(entry.path().filename().string()))
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Play> out;
    for (const auto& file : files) {
        const auto lines = contentplay::lines(file.string());
        Play play{file.stem().string(), pathMarks(lines), {}};
        for (const auto& line : lines)
            if (!text::startsWith(line, "#")) play.commands.push_back(line);
        out.push_back(play);
    }
    return out;
}

// The chapter's walkthrough (starting from what the walkthroughs before it hand on) and every
// path listed for it.
std::vector<Play> plays(const std::string& chapter)
{
    std::vector<Play> out;
    Game::Marks marks;
    for (const auto& id : contentplay::campaign) {
        const auto commands = contentplay::lines(source(id + ".txt"));
        if (id == chapter) {
            out.push_back({"walkthrough", marks, commands});
            break;
        }
        auto game = Game::chapter(id, Language::ptBR, marks, HALVANE_CONTENT_DIR);
        game.intro();
        for (const auto& command : commands) game.execute(command);
        marks = game.finalMarks();
    }
    for (auto& path : listed(source("paths"), [&](const std::string& name) { return text::startsWith(name, chapter + "."); }))
        out.push_back(std::move(path));
    return out;
}

class EveryChapter : public ::testing::TestWithParam<std::string> {};

// One way through the chapter as a player of one language types it.
struct Way {
    std::string name;
    Language language;
    Game::Marks marks;
    std::vector<std::string> commands;
};

// The plays kept as fixtures (tests/fixtures/hint-steps) for the chapter, each typed in one
// language by a player of that language and reaching a state where a line the game printed
// misled; a file's name gives its chapter ("r1-ch1-...") and language (".en.txt", ".pt-BR.txt").
std::vector<Way> keptPlays(const std::string& chapter)
{
    const auto tag = "-ch" + chapter.substr(std::string("chapter").size()) + "-";
    std::vector<Way> out;
    for (const auto& play : listed(std::string(HALVANE_FIXTURES_DIR) + "/hint-steps",
                                   [&](const std::string& name) { return name.find(tag) != std::string::npos; }))
        out.push_back({play.name, *language::fromRaw(play.name.substr(play.name.rfind('.') + 1)), play.marks,
                       play.commands});
    return out;
}

// Every way through the chapter in both languages, then its kept plays.
std::vector<Way> ways(const std::string& chapter)
{
    std::vector<Way> out;
    for (const auto& play : plays(chapter))
        for (const auto language : {Language::ptBR, Language::en})
            out.push_back({play.name, language, play.marks,
                           contentplay::carried(chapter, play.marks, play.commands, language)});
    for (auto& kept : keptPlays(chapter)) out.push_back(std::move(kept));
    return out;
}

std::string label(const std::string& chapter, const Way& way)
{
    return chapter + " " + way.name + (way.language == Language::ptBR ? " pt-BR" : " en");
}

// Every state a player reaches in the chapter while playing, along every way. `each` gets a fresh
// game brought there by replaying the commands before it, to be played on without disturbing the
// way itself, and (when it takes one) a way to bring another game there.
template <typename Each>
void everyState(const std::string& chapter, Each each)
{
    std::map<Language, Game> loaded;
    for (const auto language : {Language::ptBR, Language::en})
        loaded.emplace(language, Game::chapter(chapter, language, {}, HALVANE_CONTENT_DIR));
    for (const auto& way : ways(chapter)) {
        const auto& base = loaded.at(way.language);
        const auto fork = [&](std::size_t steps) {
            Game game(base.story, base.strings, chapter, way.marks);
            game.intro();
            for (std::size_t i = 0; i < steps; ++i) game.execute(way.commands[i]);
            return game;
        };
        auto along = fork(0);
        for (std::size_t step = 0; step <= way.commands.size(); ++step) {
            if (along.phase == Phase::playing) {
                SCOPED_TRACE(label(chapter, way) +
                             (step ? ", after \"" + way.commands[step - 1] + "\"" : ", at the start"));
                auto game = fork(step);
                const auto again = [&] { return fork(step); };
                if constexpr (std::is_invocable_v<Each, Game&, decltype(again)>)
                    each(game, again);
                else
                    each(game);
            }
            if (step < way.commands.size()) along.execute(way.commands[step]);
        }
    }
}

// The text after a keyed line's fixed opening ("try: {0}" gives what follows "try: "), or none
// when the line does not open that way.
std::optional<std::string> after(const std::string& model, const std::string& line)
{
    const auto opening = model.substr(0, model.find('{'));
    if (!text::startsWith(line, opening)) return std::nullopt;
    return line.substr(opening.size());
}

// The nodes a note in brackets places a command on ("on 10.0.0.12 or 10.0.0.30", "no console,
// 10.3.0.30"), each as written; none for a note that names no node ("the press").
std::vector<std::string> placeOf(const Game& game, const std::string& note)
{
    std::vector<std::string> out;
    for (auto word : text::words(note)) {
        while (!word.empty() && std::string(",.;:)").find(word.back()) != std::string::npos) word.pop_back();
        while (!word.empty() && word.front() == '(') word.erase(word.begin());
        for (const auto& node : game.story.nodes)
            if (word == node.ip || word == node.name) out.push_back(word);
    }
    return out;
}

// What a hint's "try" line asks the player to type: its commands in order, cut at " · ", up to
// an "or ..." that starts the alternatives, those with a placeholder ("forget <name>") left out;
// the node(s) a note in brackets names for them; and whether the commands are to be repeated
// until something happens ("scan (until 22:00)", "watch (until she types)"), a step that never
// ends.
struct Steps {
    std::vector<std::string> commands;
    std::vector<std::string> place;
    bool endless = false;
    std::optional<std::int64_t> latest;  // "(before 20:30)": the last minute it is worth starting
};

Steps steps(const Game& game, const std::string& shown)
{
    Steps out;
    std::string rest = shown;
    const std::string dot = " \u00B7 ";
    while (!rest.empty()) {
        const auto cut = rest.find(dot);
        auto piece = text::trim(rest.substr(0, cut));
        rest = cut == std::string::npos ? "" : rest.substr(cut + dot.size());
        if (text::startsWith(piece, "or ") || text::startsWith(piece, "ou ")) break;
        if (const auto note = piece.find(" ("); note != std::string::npos) {
            const auto said = piece.substr(note + 2, piece.rfind(')') - note - 2);
            if (text::startsWith(said, "until ") || text::startsWith(said, "até ")) out.endless = true;
            static const std::regex before(R"((?:before|antes das) (\d\d):(\d\d))");
            if (std::smatch m; std::regex_search(said, m, before))
                out.latest = std::stoi(m[1].str()) * 60 + std::stoi(m[2].str());
            for (const auto& node : placeOf(game, said)) out.place.push_back(node);
            piece = piece.substr(0, note);
        }
        if (piece.find('<') == std::string::npos && !piece.empty()) out.commands.push_back(piece);
    }
    return out;
}

// Whether the player stands on one of the nodes named, by address or by name.
bool standsOn(const Game& game, const std::vector<std::string>& place)
{
    const auto& here = game.nodes.at(game.current).data;
    return std::any_of(place.begin(), place.end(),
                       [&](const std::string& node) { return node == here.ip || node == here.name; });
}

// Whether a hint's steps take the player to `node` (by address): a link to it, or a note naming it.
bool goesTo(const Game& game, const std::vector<std::string>& commands, const std::vector<std::string>& place,
            const std::string& node)
{
    const auto& data = game.nodes.at(node).data;
    for (const auto& command : commands)
        if (command == "link " + node) return true;
    return std::any_of(place.begin(), place.end(),
                       [&](const std::string& named) { return named == data.ip || named == data.name; });
}

// Types one command as a player would, expecting the game to take it.
std::vector<Event> typed(Game& game, const std::string& command, const std::string& why)
{
    const auto events = game.execute(command);
    for (const auto& event : events) {
        const auto* line = event.as<Line>();
        if (!line) continue;
        EXPECT_FALSE(contentplay::isRefusal(game, line->text)) << why << ": \"" << command << "\" answered: " << line->text;
    }
    return events;
}

// The commands of a hint's "try" line to follow as typed (see steps); none for a hint whose
// commands are to be repeated until an hour, a step that never ends.
std::vector<std::string> hintSteps(const Game& game, const HintData& hint)
{
    if (!hint.tryCommands) return {};
    auto shown = steps(game, *hint.tryCommands);
    return shown.endless ? std::vector<std::string>{} : shown.commands;
}

// Every way through the chapter, in both languages: a game just past its intro and the commands
// of that way, as the chapters before it hand them on.
template <typename Each>
void everyWay(const std::string& chapter, Each each)
{
    for (const auto& play : plays(chapter))
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(chapter + " " + play.name + (language == Language::ptBR ? " pt-BR" : " en"));
            auto game = Game::chapter(chapter, language, play.marks, HALVANE_CONTENT_DIR);
            game.intro();
            each(game, contentplay::carried(chapter, play.marks, play.commands, language));
        }
}

}  // namespace

// Along every way through the chapter, in both languages: once the player has done the step a
// hint gave (every command of its "try", typed in order after the hint became current), the next
// hint is a different one, so nobody pays twice for a line that has been followed.
TEST_P(EveryChapter, AHintsStepDoneBringsADifferentHint)
{
    everyWay(GetParam(), [](Game& game, const std::vector<std::string>& commands) {
        struct Followed {
            std::string hint;
            std::vector<std::string> steps;
        };
        std::vector<Followed> following;
        const auto current = [&]() -> std::string {
            const auto* hint = game.phase == Phase::playing ? game.currentHint() : nullptr;
            return hint ? hint->ravi : std::string();
        };
        for (const auto& command : commands) {
            if (const auto* hint = game.phase == Phase::playing ? game.currentHint() : nullptr) {
                const bool known = std::any_of(following.begin(), following.end(),
                                               [&](const Followed& f) { return f.hint == hint->ravi; });
                const auto steps = hintSteps(game, *hint);
                if (!known && !steps.empty()) following.push_back({hint->ravi, steps});
            }
            game.execute(command);
            for (auto& followed : following)
                if (!followed.steps.empty() && followed.steps.front() == command)
                    followed.steps.erase(followed.steps.begin());
            const auto now = current();
            for (const auto& followed : following)
                EXPECT_FALSE(followed.steps.empty() && now == followed.hint)
                    << "after \"" << command << "\" the hint followed is still the hint: " << followed.hint;
            following.erase(std::remove_if(following.begin(), following.end(),
                                           [&](const Followed& f) { return f.steps.empty() || f.hint != now; }),
                            following.end());
        }
    });
}

namespace {

// What the chapter's timetable has done so far: hunter steps, sweeps, closed nodes, VORAVEVI's
// waking. A hint has no clock; once the timetable moves while the player follows one, the state
// the hint was given for is gone.
std::tuple<std::int64_t, std::size_t, std::size_t, bool> timetable(const Game& game)
{
    return {game.huntFired, game.swept.size(), game.closed.size(), game.sentinelAwake};
}

}  // namespace

// From every state a player reaches, in both languages and on the kept plays: the hint the
// player pays for, typed as its "try" line shows it (first a link to the node its note names,
// when the player stands elsewhere), is taken command by command, each on the node the note
// names, and once done brings another hint, unless it is one to repeat until something happens. A link to
// the node the player already stands on is a step already taken. Should the timetable move
// meanwhile, what follows is no longer the hint's state and goes unchecked.
TEST_P(EveryChapter, AHintsCommandsAreTakenWhereItIsShownAndDoTheStep)
{
    everyState(GetParam(), [](Game& game) {
        if (game.hintsLeft() == std::optional<std::int64_t>(0)) game.hintLimit.reset();
        const auto before = timetable(game);
        std::vector<std::string> told;
        for (const auto& event : game.execute("hint"))
            if (const auto* line = event.as<Line>()) told.push_back(line->text);
        std::optional<std::string> tried;
        for (const auto& line : told)
            if (const auto rest = after(game.L("hint.try"), line)) tried = rest;
        if (!tried) return;
        const auto said = told.front();
        const auto hint = steps(game, *tried);
        const auto why = "the hint \"" + said + "\" (" + *tried + ")";
        // A hint that says until when it is worth trying is not followed past that hour.
        if (hint.latest && game.clock > *hint.latest) return;
        const auto closedBefore = game.closed;
        const auto shownAt = game.clockText();
        auto commands = hint.commands;
        if (!hint.place.empty() && !standsOn(game, hint.place)) {
            const auto address = std::find_if(hint.place.begin(), hint.place.end(),
                                              [&](const std::string& node) { return game.nodes.count(node) != 0; });
            commands.insert(commands.begin(), "link " + (address == hint.place.end() ? hint.place.front() : *address));
        }
        for (const auto& command : commands) {
            // Whatever else the timetable does meanwhile, it never closes the node the hint sends
            // the player to before its step is done.
            for (const auto& node : game.closed)
                EXPECT_TRUE(closedBefore.count(node) || !goesTo(game, commands, hint.place, node))
                    << why << ", taken at " << shownAt << ": " << node << " closed before \"" << command << "\"";
            if (game.phase != Phase::playing || timetable(game) != before) return;
            const auto words = text::words(command);
            const auto verb = text::lower(words.front());
            if (verb == "link" && words.size() == 2 && words[1] == game.current) continue;
            if (!hint.place.empty() && verb != "link" && verb != "back" && verb != "reply") {
                EXPECT_TRUE(standsOn(game, hint.place)) << why << ": \"" << command << "\" runs on " << game.current;
            }
            typed(game, command, why);
            if (verb == "link" && words.size() == 2 && timetable(game) == before) {
                EXPECT_EQ(game.current, words[1]) << why << ": \"" << command << "\" went nowhere";
            }
        }
        if (game.phase != Phase::playing || hint.endless || timetable(game) != before) return;
        const auto now = game.hintEvents();
        ASSERT_FALSE(now.empty());
        EXPECT_NE(now.front().as<Line>()->text, said) << why << ": done as shown, and the hint stays";
    });
}

// From every state a player reaches, in both languages and on the kept plays: a `link`, `read`
// or `send` the objective names, typed as written, is taken and does what it says.
TEST_P(EveryChapter, TheCommandsAnObjectiveNamesAreTakenAndDoWhatTheySay)
{
    everyState(GetParam(), [](Game& game) {
        static const std::regex named(R"(\b(link|read|send) ([^\s,;:()]+))");
        static const std::regex address(R"(\d+\.\d+\.\d+\.\d+)");
        const auto objective = game.objective;
        const auto why = "the objective \"" + objective + "\"";
        for (std::sregex_iterator it(objective.begin(), objective.end(), named), end; it != end; ++it) {
            const auto verb = (*it)[1].str();
            auto target = (*it)[2].str();
            while (!target.empty() && target.back() == '.') target.pop_back();
            if (verb == "link" && !std::regex_match(target, address)) continue;
            if (verb == "read" && target.find('.') == std::string::npos) continue;
            if (verb == "send" && (!game.story.send || std::none_of(game.story.send->targets.begin(),
                                                                   game.story.send->targets.end(),
                                                                   [&](const SendTarget& t) { return t.id == target; })))
                continue;
            if (game.phase != Phase::playing) return;
            typed(game, verb + " " + target, why);
            if (verb == "link") {
                EXPECT_EQ(game.current, target) << why;
            }
            if (verb == "send") {
                EXPECT_NE(game.phase, Phase::playing) << why << ": \"send " << target << "\" sent nothing";
            }
        }
    });
}

// Along every way and kept play, in both languages: while a question is open, or the final choice
// waits, no line the game prints offers a reply ("reply fugir", or a gloss "expor: ...") that
// the answer would not take.
TEST_P(EveryChapter, NoLineShownWithAQuestionOpenOffersAReplyItRefuses)
{
    const auto& chapter = GetParam();
    static const std::regex reply(R"(\breply ([a-z0-9-]+))");
    static const std::regex gloss(R"(^([a-z0-9-]+): )");
    for (const auto& way : ways(chapter)) {
        SCOPED_TRACE(label(chapter, way));
        auto game = Game::chapter(chapter, way.language, way.marks, HALVANE_CONTENT_DIR);
        game.intro();
        for (const auto& command : way.commands) {
            const auto events = game.execute(command);
            if (!game.pendingAsk && game.phase != Phase::awaitingReply) continue;
            std::set<std::string> taken, choices;
            for (const auto& choice : game.story.ending.choices) choices.insert(choice.id);
            if (game.pendingAsk)
                for (const auto& choice : game.pendingAsk->choices) taken.insert(choice.id), choices.insert(choice.id);
            else
                for (const auto* choice : game.availableChoices()) taken.insert(choice->id);
            for (const auto& event : events) {
                const auto* line = event.as<Line>();
                if (!line) continue;
                std::set<std::string> offered;
                for (std::sregex_iterator it(line->text.begin(), line->text.end(), reply), end; it != end; ++it)
                    offered.insert((*it)[1].str());
                for (std::size_t from = 0; from <= line->text.size();) {
                    const auto cut = std::min(line->text.find("\u00B7", from), line->text.size());
                    const auto piece = text::trim(line->text.substr(from, cut - from));
                    std::smatch m;
                    if (std::regex_search(piece, m, gloss) && choices.count(m[1].str())) offered.insert(m[1].str());
                    from = cut + std::string("\u00B7").size();
                }
                for (const auto& id : offered)
                    EXPECT_TRUE(taken.count(id)) << "after \"" << command << "\" the line \"" << line->text
                                                 << "\" offers " << id << ", which the answer refuses";
            }
        }
    }
}

namespace {

// Whether the game turned a command down: one of the engine's refusals, VORAVEVI not listening,
// or (with the final choice waiting) the question's prompt said again instead of doing anything.
bool refused(const Game& game, const std::vector<Event>& events)
{
    for (const auto& event : events) {
        const auto* line = event.as<Line>();
        if (!line) continue;
        if (contentplay::isRefusal(game, line->text) || line->text == game.L("talk.nobody")) return true;
    }
    if (game.phase == Phase::awaitingReply && events.size() == 1)
        if (const auto* line = events.front().as<Line>())
            return line->text == game.askPrompt().value_or(game.replyPrompt());
    return false;
}

// The refusals that say a command runs somewhere else: another node's chat, screen or uplink.
bool refusedHere(const Game& game, const std::vector<Event>& events)
{
    for (const auto& event : events) {
        const auto* line = event.as<Line>();
        if (!line) continue;
        for (const auto* key : {"ask.noChat", "desk.noScreen", "send.notHere"}) {
            const auto model = game.L(key);
            if (text::startsWith(line->text, model.substr(0, model.find('{')))) return true;
        }
    }
    return false;
}

// The commands an objective names: each piece of a note in brackets ("(open terminal, click
// terminal connect)") and every "send <target>" of the chapter's targets, as written.
std::vector<std::string> objectiveCommands(const Game& game, const std::string& objective)
{
    std::vector<std::string> out;
    static const std::regex bracket(R"(\(([^()]*)\))");
    for (std::sregex_iterator it(objective.begin(), objective.end(), bracket), end; it != end; ++it) {
        std::string inside = (*it)[1].str();
        for (std::size_t from = 0; from <= inside.size();) {
            const auto cut = std::min(inside.find(',', from), inside.size());
            const auto piece = text::trim(inside.substr(from, cut - from));
            const auto words = text::words(piece);
            if (!words.empty() && piece.find('<') == std::string::npos &&
                std::find(Game::commands.begin(), Game::commands.end(), words.front()) != Game::commands.end())
                out.push_back(piece);
            from = cut + 1;
        }
    }
    static const std::regex send(R"(\bsend ([a-z]+))");
    for (std::sregex_iterator it(objective.begin(), objective.end(), send), end; it != end; ++it)
        if (game.story.send && std::any_of(game.story.send->targets.begin(), game.story.send->targets.end(),
                                           [&](const SendTarget& t) { return t.id == (*it)[1].str(); }))
            out.push_back(it->str());
    return out;
}

}  // namespace

// From every state a player reaches, in both languages and on the kept plays, and after a `back`
// from there that leaves the objective as it was: a command the objective names that only runs on
// another node (a chat, a screen, the uplink) comes with that node's address, so the player knows
// where to take it. (A node's name alone proves nothing: "the gateway password" names no place.)
TEST_P(EveryChapter, AnObjectivesStepForAnotherNodeSaysWhichNode)
{
    everyState(GetParam(), [](Game& game, const auto& again) {
        const auto objective = game.objective;
        const auto named = placeOf(game, objective);
        if (std::any_of(named.begin(), named.end(), [&](const std::string& node) { return game.nodes.count(node) != 0; }))
            return;
        const auto check = [&](Game& here) {
            for (const auto& command : objectiveCommands(here, objective)) {
                if (here.phase != Phase::playing) return;
                const auto events = here.execute(command);
                EXPECT_FALSE(refusedHere(here, events))
                    << "the objective \"" << objective << "\" names \"" << command << "\", refused on "
                    << here.nodes.at(here.current).data.name << ", and says nowhere where it runs";
                // Talking needs no place, only someone listening.
                if (text::startsWith(command, "talk")) {
                    EXPECT_FALSE(refused(here, events)) << "the objective \"" << objective << "\" offers talk, refused";
                }
            }
        };
        if (game.current != game.story.start) {
            auto back = again();
            back.execute("back");
            if (back.phase == Phase::playing && back.objective == objective) check(back);
        }
        check(game);
    });
}

// Along every way and kept play, in both languages: a line that invites a command ("She listens
// while she is awake: talk.") is said where the game takes that command right away.
TEST_P(EveryChapter, ALineInvitingACommandIsSaidWhereTheCommandIsTaken)
{
    const auto& chapter = GetParam();
    static const std::regex invitation(R"(: ([a-z]+)\.$)");
    for (const auto& way : ways(chapter)) {
        SCOPED_TRACE(label(chapter, way));
        auto game = Game::chapter(chapter, way.language, way.marks, HALVANE_CONTENT_DIR);
        game.intro();
        std::vector<std::string> played;
        for (const auto& command : way.commands) {
            const auto events = game.execute(command);
            played.push_back(command);
            for (const auto& event : events) {
                const auto* line = event.as<Line>();
                std::smatch m;
                if (!line || line->style != LineStyle::sys || !std::regex_search(line->text, m, invitation)) continue;
                const auto verb = m[1].str();
                if (std::find(Game::commands.begin(), Game::commands.end(), verb) == Game::commands.end()) continue;
                Game copy(game.story, game.strings, chapter, way.marks);
                copy.intro();
                for (const auto& earlier : played) copy.execute(earlier);
                EXPECT_FALSE(refused(copy, copy.execute(verb)))
                    << "after \"" << command << "\" the line \"" << line->text << "\" invites " << verb
                    << ", which the game refuses there";
            }
        }
    }
}

// An objective leaves the status panel once its step is done: typed as the objective asks, the
// step brings another objective, or leaves one that still names a step to take, in both languages.
TEST(ContentObjectives, AnObjectivesStepDoneBringsAnotherObjective)
{
    struct Case {
        std::string chapter;
        std::vector<std::string> commands;  // in Portuguese; empty: the walkthrough up to the step
        std::string step;
        bool stepLeft;  // whether an objective that still names a step left to take may stay
    };
    const std::vector<Case> cases{
        {"chapter2", {}, "open cofre", true},
        {"chapter3", {"read catalogo.txt", "link 10.2.0.11", "link 10.2.0.12", "link 10.2.0.13", "read registro-orfao.txt", "back"},
         "link 10.2.0.15", false},
        {"chapter5", {}, "read purgas.log", false},
    };
    for (const auto& c : cases)
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(c.chapter + " " + c.step + (language == Language::ptBR ? " pt-BR" : " en"));
            const auto way = plays(c.chapter).front();
            auto commands = c.commands;
            if (commands.empty()) commands.assign(way.commands.begin(), std::find(way.commands.begin(), way.commands.end(), c.step));
            commands.push_back(c.step);
            commands = contentplay::carried(c.chapter, way.marks, commands, language);
            auto game = Game::chapter(c.chapter, language, way.marks, HALVANE_CONTENT_DIR);
            game.intro();
            for (std::size_t i = 0; i + 1 < commands.size(); ++i) game.execute(commands[i]);
            const auto before = game.objective;
            game.execute(commands.back());
            std::vector<std::string> named;
            static const std::regex bracket(R"(\(([^()]*)\))");
            for (std::sregex_iterator it(game.objective.begin(), game.objective.end(), bracket), end; it != end; ++it) {
                std::istringstream pieces((*it)[1].str());
                for (std::string piece; std::getline(pieces, piece, ',');)
                    if (text::trim(piece) != commands.back()) named.push_back(text::trim(piece));
            }
            EXPECT_TRUE(game.objective != before || (c.stepLeft && !named.empty()))
                << "\"" << commands.back() << "\" done, and the objective stays: " << before;
        }
}

// Every way through the chapter, in both languages: the report gives the time left once the
// command that ended the chapter is charged, as the status panel beside it does.
TEST_P(EveryChapter, TheReportShowsTheTimeLeftAfterTheCommandThatEndedTheChapter)
{
    everyWay(GetParam(), [](Game& game, const std::vector<std::string>& commands) {
        for (const auto& command : commands) {
            const auto events = game.execute(command);
            const auto report = std::find(events.begin(), events.end(),
                                          Event::line(LineStyle::sys, game.L("end.report")));
            if (report == events.end()) continue;
            ASSERT_NE(report + 1, events.end());
            const auto* stats = report[1].as<Line>();
            ASSERT_TRUE(stats);
            EXPECT_NE(stats->text.find(game.remainingText()), std::string::npos)
                << "after \"" << command << "\": " << stats->text << " beside " << game.remainingText();
        }
    });
}

// The line with the name written in capitals after a verb whose name is compared without regard
// to letter case: carry lower-cases it; impersonate, forget, show, send and the desktop verbs fold
// it. Verbs that compare exactly (read, inspect, link, ask) are left as they are.
static std::string shouted(const std::string& command)
{
    static const std::set<std::string> folding{"carry", "forget", "show", "send", "impersonate",
                                               "look", "open", "focus", "close", "click", "type"};
    const auto pieces = text::words(command);
    if (pieces.size() < 2 || !folding.count(text::lower(pieces.front()))) return command;
    return pieces.front() + " " + text::upper(command.substr(command.find(' ') + 1));
}

// Every way through the chapter, in both languages, plays the same with each name typed in
// capitals after a verb that does not mind letter case.
TEST_P(EveryChapter, NamesTypedInCapitalsPlayAsTypedPlainlyWhereTheVerbFoldsThem)
{
    const auto& chapter = GetParam();
    for (const auto& play : plays(chapter))
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(chapter + " " + play.name + (language == Language::ptBR ? " pt-BR" : " en"));
            auto plain = Game::chapter(chapter, language, play.marks, HALVANE_CONTENT_DIR);
            auto loud = Game::chapter(chapter, language, play.marks, HALVANE_CONTENT_DIR);
            plain.intro();
            loud.intro();
            for (const auto& command : contentplay::carried(chapter, play.marks, play.commands, language)) {
                plain.execute(command);
                loud.execute(shouted(command));
                loud.log.back() = command;
                const auto diff = fixtures::differences(plain, loud);
                ASSERT_TRUE(diff.empty()) << "\"" << shouted(command) << "\" differs in " << text::join(diff, ", ");
            }
        }
}

// A save made half-way through any way through the chapter resumes in the other language, from
// Portuguese into English and from English into Portuguese, at the same place.
TEST_P(EveryChapter, AHalfWaySaveResumesInTheOtherLanguage)
{
    const auto& chapter = GetParam();
    const auto toEn = SaveTranslation::names(chapter, Language::ptBR, Language::en, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(toEn);
    for (const auto& play : plays(chapter)) {
        SCOPED_TRACE(chapter + " " + play.name);
        const auto half = play.commands.size() / 2;
        std::vector<std::string> pt(play.commands.begin(), play.commands.begin() + static_cast<std::ptrdiff_t>(half));
        std::vector<std::string> en;
        auto ptGame = Game::chapter(chapter, Language::ptBR, play.marks, HALVANE_CONTENT_DIR);
        ptGame.intro();
        for (const auto& command : pt) {
            en.push_back(ptGame.translate(command, *toEn));
            ptGame.execute(command);
        }
        const auto marks = play.marks.empty() ? std::nullopt : std::optional<Game::Marks>(play.marks);
        for (const auto& [made, in, target] :
             {std::tuple{Language::ptBR, pt, Language::en}, std::tuple{Language::en, en, Language::ptBR}}) {
            SCOPED_TRACE(made == Language::ptBR ? "made in pt-BR" : "made in en");
            const SaveGame save(chapter, made, in, ptGame.clock, marks, Timestamp{});
            const auto carried = save.translated(target, HALVANE_CONTENT_DIR);
            ASSERT_TRUE(carried) << "the save stays in its own language";
            EXPECT_EQ(carried->language, target);
            const auto restored = Game::restore(*carried, false, HALVANE_CONTENT_DIR).first;
            EXPECT_EQ(restored.languageFreeState(), ptGame.languageFreeState());
        }
    }
}

// VORAVEVI's own warning ("leave this node") is a hint only while RAVI stands on the node she
// watches: once it has left, the hints go back to the way on, and no objective is left asking
// RAVI to get off a node it is no longer on.
TEST(ContentHints, VoravevisWarningEndsWhenRaviLeavesHerNode)
{
    struct Case {
        std::string chapter;
        std::vector<std::string> commands;  // onto a watched node, waking her
    };
    const std::vector<Case> cases{
        {"chapter1", {"1", "1", "1", "read .marina", "scan", "link 10.0.0.12", "read id_rsa", "scan", "link 10.0.0.20",
                      "spread", "read voravevi.cfg", "read quarentena.log"}},
        {"chapter2", {"read marina.ovpn", "scan", "link 10.1.0.40", "spread", "read memo-vidod.txt", "read chamados.txt"}},
        {"chapter3", {"read catalogo.txt", "link 10.2.0.14", "spread", "read diretriz-1.txt", "read diretriz-2.txt"}},
    };
    for (const auto& c : cases)
        for (const auto language : {Language::ptBR, Language::en}) {
            SCOPED_TRACE(c.chapter + (language == Language::ptBR ? " pt-BR" : " en"));
            const auto names = SaveTranslation::names(c.chapter, Language::ptBR, Language::en, HALVANE_CONTENT_DIR);
            ASSERT_TRUE(names);
            auto pt = Game::chapter(c.chapter, Language::ptBR, {}, HALVANE_CONTENT_DIR);
            auto game = Game::chapter(c.chapter, language, {}, HALVANE_CONTENT_DIR);
            pt.intro();
            game.intro();
            for (const auto& command : c.commands) {
                game.execute(language == Language::ptBR ? command : pt.translate(command, *names));
                pt.execute(command);
            }
            const auto objective = game.objective;
            for (int i = 0; i < 12 && game.attention < 70; ++i) game.execute("ls");
            ASSERT_GE(game.attention, 70);
            ASSERT_TRUE(game.currentHint());
            EXPECT_EQ(game.currentHint()->voice, std::optional<std::string>("sentinel"));
            game.execute("back");
            ASSERT_GE(game.attention, 70);
            ASSERT_TRUE(game.currentHint());
            EXPECT_NE(game.currentHint()->voice, std::optional<std::string>("sentinel"));
            EXPECT_EQ(game.objective, objective);
        }
}

INSTANTIATE_TEST_SUITE_P(Content, EveryChapter, ::testing::ValuesIn(contentplay::campaign),
                         [](const auto& info) { return info.param; });
