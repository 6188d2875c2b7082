#include "progress/SaveLanguage.h"

#include "engine/Game.h"
#include "progress/SaveGame.h"
#include "text/Text.h"
#include "support/Fixtures.h"
#include "support/Shipped.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <map>
#include <optional>
#include <unistd.h>

using namespace halvane;
namespace fs = std::filesystem;

namespace {

Game fixtureGame(Language language = Language::en)
{
    return Game(fixtures::story("chapter1", language), fixtures::strings(language), "chapter1", {});
}

SaveGame save(std::vector<std::string> commands, Language language = Language::en, int version = 2)
{
    SaveGame s("chapter1", language, std::move(commands), 1400, Game::Marks{{"lucas", "confia"}},
               *timestamp::parse("2025-03-01T18:04:05Z"));
    s.version = version;
    s.hints = "5";
    return s;
}

// A scratch bundle, removed when the test ends.
struct ScratchBundle {
    fs::path dir;

    explicit ScratchBundle(const std::string& name)
    {
        const char* tmp = std::getenv("HALVANE_TEST_TMP");
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ScratchBundle() { fs::remove_all(dir); }

    void write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
    void copy(const std::string& file) const { fs::copy_file(fixtures::dir() / file, dir / file); }
};

nlohmann::json readJson(const fs::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

}  // namespace

// ---- The name map ----

TEST(SaveTranslation, NamesPairTheTwoChapterFilesInBothDirections)
{
    const auto toPt = SaveTranslation::names("chapter1", Language::en, Language::ptBR, fixtures::dir());
    ASSERT_TRUE(toPt);
    EXPECT_EQ(toPt->at("readme.txt"), "leiame.txt");
    EXPECT_EQ(toPt->at("relay"), "relé");
    EXPECT_EQ(toPt->at("welcome.txt"), "bemvindo.txt");
    EXPECT_FALSE(toPt->count("lucas")) << "a person id the same in both files pairs with nothing";
    EXPECT_FALSE(toPt->count("quiet")) << "an answer id the same in both files pairs with nothing";

    const auto toEn = SaveTranslation::names("chapter1", Language::ptBR, Language::en, fixtures::dir());
    ASSERT_TRUE(toEn);
    EXPECT_EQ(toEn->at("relé"), "relay");
    EXPECT_EQ(toEn->at("leiame.txt"), "readme.txt");
    EXPECT_EQ(toEn->size(), toPt->size());
}

TEST(SaveTranslation, NoNamesWithoutBothChapterFilesAsJson)
{
    EXPECT_FALSE(SaveTranslation::names("nowhere", Language::en, Language::ptBR, fixtures::dir()));
    EXPECT_FALSE(SaveTranslation::names("desk", Language::en, Language::ptBR, fixtures::dir())) << "English only";
    EXPECT_FALSE(SaveTranslation::names("../fixtures/chapter1", Language::en, Language::ptBR, fixtures::dir()));

    ScratchBundle bundle("names");
    bundle.copy("chapter1.en.json");
    bundle.write("chapter1.pt-BR.json", R"({"nodes": [)");
    EXPECT_FALSE(SaveTranslation::names("chapter1", Language::en, Language::ptBR, bundle.dir));
    fs::create_directory(bundle.dir / "odd.en.json");
    bundle.write("odd.pt-BR.json", "{}");
    EXPECT_FALSE(SaveTranslation::names("odd", Language::en, Language::ptBR, bundle.dir));
}

TEST(SaveTranslation, OnlyDifferingStringsUnderNameIdOrExpectsArePaired)
{
    const auto from = nlohmann::json::parse(R"({
        "title": "Home", "name": "Home Base", "id": "same",
        "nodes": [{"name": "Relay", "label": "Old"}, {"name": "Extra"}],
        "desktop": {"apps": [{"id": "mail", "actions": [{"expects": "Hello World"}]}]},
        "nested": {"name": {"name": "Inner"}},
        "number": {"name": 3},
        "onlyHere": {"name": "Gone"}
    })");
    const auto to = nlohmann::json::parse(R"({
        "title": "Casa", "name": "Base", "id": "same",
        "nodes": [{"name": "Relé", "label": "Velho"}],
        "desktop": {"apps": [{"id": "correio", "actions": [{"expects": "Olá Mundo"}]}]},
        "nested": {"name": {"name": "Interno"}},
        "number": {"name": "3"},
        "onlyThere": {"name": "Novo"}
    })");
    EXPECT_EQ(SaveTranslation::names(from, to), (SaveTranslation::Names{{"Home Base", "Base"},
                                                                         {"Relay", "Relé"},
                                                                         {"mail", "correio"},
                                                                         {"Hello World", "Olá Mundo"},
                                                                         {"Inner", "Interno"}}));
    EXPECT_TRUE(SaveTranslation::names(from, nlohmann::json::array()).empty());
}

// ---- One command line ----

TEST(SaveTranslation, TheNameAVerbIsGivenIsSwappedAsTheVerbComparesNames)
{
    auto game = fixtureGame();
    game.phase = Phase::playing;
    const SaveTranslation::Names names{{"relay", "relé"}, {"readme.txt", "leiame.txt"}, {"hello world", "olá mundo"},
                                       {"hello", "olá"}, {"mail", "correio"}, {"v7", "v7b"}};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ls", "ls"},
        {"relay", "relay"},  // one word: never swapped
        {"link relay", "link relé"},
        {"LINK RELAY", "LINK RELAY"},  // link reads names exactly: this names nothing in either game
        {"LINK relay", "LINK relé"},   // the verb as typed, the name as the other file writes it
        {"  cat\treadme.txt \t", "cat\treadme.txt"},  // trimmed; a tab doesn't split words
        {"cat readme.txt", "cat leiame.txt"},
        {"cat  readme.txt", "cat  leiame.txt"},  // the blanks as typed
        {"cat Readme.txt", "cat Readme.txt"},
        {"cat leiame.txt", "cat leiame.txt~"},  // the other file's name: refused here, so refused there
        {"cat  notes.txt", "cat  notes.txt"},  // nothing swapped: as typed
        {"show Hello  World", "show olá mundo"},  // show ignores case and accents
        {"show héllo", "show olá"},
        {"show readme.txt relay", "show readme.txt relay"},  // one name, the whole argument
        {"show olá", "show olá~"},
        {"show olá  mundo", "show olá  mundo~"},  // refused as typed, blanks and all
        {"type mail  hello  world", "type correio  olá mundo"},  // the text looked up as one phrase
        {"type mail  hello  there", "type correio  hello  there"},
        {"click  mail  hello  there", "click  correio  hello  there"},
        {"carry V7", "carry v7b"},  // carry ignores letter case only
        {"talk relay", "talk relay"},
        {"TALK hello", "TALK hello"},
        {"set relay", "set relay"},
        {"say hello relay", "say hello relay"},  // aliases of talk
        {"Falar relay", "Falar relay"},
        {"ler readme.txt", "ler leiame.txt"},
        {"", ""},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(game.translate(typed, names), expected) << typed;
}

// A verb that looks no story name up (a copy's name, an option, words it ignores) has each of its
// later words swapped on its own, ignoring letter case, the blanks between them as typed.
TEST(SaveTranslation, AnyOtherVerbHasEachLaterWordSwapped)
{
    auto game = fixtureGame();
    game.phase = Phase::playing;
    const SaveTranslation::Names names{{"relay", "relé"},   {"hello", "olá"},         {"hello world", "olá mundo"},
                                       {"Mail", "Correio"}, {"mail", "correio"},       {"readme.txt", "leiame.txt"},
                                       {"vault", "lscofre"}, {"lsvault", "cofre"},     {"notes.txt", "notas (1).txt"}};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"spread relay", "spread relé"},
        {"SPREAD  Relay   hello", "SPREAD  relé   olá"},
        {"copy relay", "copy relé"},                // an alias of spread
        {"spread Mail mail", "spread Correio correio"},  // a word written as a key finds that key first
        {"spread hello world", "spread olá world"},  // word by word: a phrase is no word
        {"spread relé leiame.txt", "spread relé leiame.txt"},  // no name of this file: as typed, no mark
        {"rm -rf readme.txt", "rm -rf leiame.txt"},
        {"hint  relay", "hint  relé"},
        {"frobnicate relay", "frobnicate relé"},  // a verb nobody knows
        {"spread vault", "spread lscofre"},        // nothing hides in "ls" before blind.ls is known
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(game.translate(typed, names), expected) << typed;

    // A copy's name decides whether a watched node sees the copy: it is swapped only for a
    // name that slips through the same blind spots ("ls", once blind.ls is known) and is a
    // copy's name at all.
    game.retained.insert("blind.ls");
    const std::vector<std::pair<std::string, std::string>> copies{
        {"spread vault", "spread vault"},
        {"spread lsvault", "spread lsvault"},
        {"spread notes.txt", "spread notes.txt"},
        {"spread relay", "spread relé"},
        {"spread lsvault relay", "spread lsvault relé"},
    };
    for (const auto& [typed, expected] : copies) EXPECT_EQ(game.translate(typed, names), expected) << typed;

    // A log typed with an English file's former names keeps them only where a verb looks a name up.
    const SaveNames formerly(names, SaveNames::Kind::formerNames);
    EXPECT_EQ(game.translate("spread relay", formerly), "spread relay");
    EXPECT_EQ(game.translate("cat readme.txt", formerly), "cat leiame.txt");
}

TEST(SaveTranslation, APrologueAnswerGivenByTextOrIdBecomesItsNumber)
{
    auto game = fixtureGame();
    ASSERT_EQ(game.phase, Phase::prologue);
    const SaveTranslation::Names names{{"the", "o"}, {"1", "9"}};
    const std::vector<std::pair<std::string, std::string>> first{
        {"The quiet way", "1"},  {"  the QUIET way!", "1"}, {"«The loud way.»", "2"}, {"loud", "2"},
        {"LOUD", "2"},           {"2", "2"},                {"1", "1"},              {"3", "3"},
        {"the quiet", "the quiet"},  // no answer: as typed, and not looked up in the names
    };
    for (const auto& [typed, expected] : first) EXPECT_EQ(game.translate(typed, names), expected) << typed;

    game.prologueStep = 1;
    EXPECT_EQ(game.translate("marina", names), "1");
    EXPECT_EQ(game.translate("Nobody", names), "2");
    EXPECT_EQ(game.translate("quiet", names), "quiet") << "an answer of another question";

    game.story.prologue->questions[1].answers.clear();
    EXPECT_EQ(game.translate("Nobody", names), "Nobody");

    // Past the last question the line is an ordinary command.
    game.prologueStep = 2;
    EXPECT_EQ(game.translate("read 1", names), "read 9");
}

// ---- The state both games must share ----

TEST(SaveTranslation, LanguageFreeStateCoversTheListedFieldsOnly)
{
    const auto en = fixtureGame(Language::en);
    const auto pt = fixtureGame(Language::ptBR);
    EXPECT_EQ(en.languageFreeState(), pt.languageFreeState());
    EXPECT_EQ(en.languageFreeState(), R"(prologue|1320|10.0.0.1|0|false|0|[]|[]|0|0|0|)");

    using Change = void (*)(Game&);
    const std::vector<std::pair<const char*, Change>> changes{
        {"phase", [](Game& g) { g.phase = Phase::playing; }},
        {"clock", [](Game& g) { g.clock += 1; }},
        {"node", [](Game& g) { g.current = "10.0.0.2"; }},
        {"attention", [](Game& g) { g.attention = 30; }},
        {"awake", [](Game& g) { g.sentinelAwake = true; }},
        {"marks", [](Game& g) { g.marks["trust"] = "marina"; }},
        {"mark value", [](Game& g) { g.marks["route"] = "loud"; }},
        {"knowledge", [](Game& g) { g.retained.insert("ledger"); }},
        {"memories", [](Game& g) { g.memories.push_back(Memory{"10.0.0.1/readme.txt", "readme", "10.0.0.1", {}}); }},
        {"hints", [](Game& g) { g.hintsUsed = 1; }},
        {"log", [](Game& g) { g.log.push_back("ls"); }},
        {"persona", [](Game& g) { g.persona = "lucas"; }},
    };
    for (const auto& [name, change] : changes) {
        auto game = fixtureGame();
        game.marks["route"] = "quiet";
        const auto before = game.languageFreeState();
        change(game);
        EXPECT_NE(game.languageFreeState(), before) << name;
    }

    // Node states, what was ever read, the sweep and the hunt are left out.
    auto game = fixtureGame();
    const auto before = game.languageFreeState();
    game.nodes.at("10.0.0.3").discovered = true;
    game.readEver.insert("ls:10.0.0.1");
    game.swept.push_back("10.0.0.2");
    game.huntFired = 1;
    game.objective = "anything";
    EXPECT_EQ(game.languageFreeState(), before);
}

// ---- Whole saves ----

TEST(SaveTranslation, ASaveInTheTargetLanguageComesBackAsItIs)
{
    auto s = save({"ls", "cat readme.txt"});
    s.chapter = "nowhere";  // nothing is loaded
    EXPECT_EQ(s.translated(Language::en, fixtures::dir()), s);
}

TEST(SaveTranslation, AnEmptyLogChangesOnlyTheLanguage)
{
    const auto s = save({});
    const auto pt = s.translated(Language::ptBR, fixtures::dir());
    ASSERT_TRUE(pt);
    auto expected = s;
    expected.language = Language::ptBR;
    EXPECT_EQ(*pt, expected);
}

TEST(SaveTranslation, NothingWhenAChapterFileDoesNotLoad)
{
    auto s = save({"ls"});
    s.chapter = "nowhere";
    EXPECT_FALSE(s.translated(Language::ptBR, fixtures::dir()));
    s.chapter = "desk";  // English only
    EXPECT_FALSE(s.translated(Language::ptBR, fixtures::dir()));
    s.chapter = "chapter1";
    EXPECT_FALSE(s.translated(Language::ptBR, fixtures::dir() / "campaign")) << "no Portuguese file there";

    // A Portuguese file that the chapter loader refuses.
    ScratchBundle bundle("refused");
    bundle.copy("chapter1.en.json");
    auto broken = readJson(fixtures::dir() / "chapter1.pt-BR.json");
    broken["nodes"] = "none";
    bundle.write("chapter1.pt-BR.json", broken.dump());
    EXPECT_FALSE(save({}).translated(Language::ptBR, bundle.dir));
}

TEST(SaveTranslation, AFixtureLogIsCarriedAcrossAndReplaysToTheSameState)
{
    const std::vector<std::string> english{"The quiet way", "2",           "ls",   "scan",       "cat readme.txt",
                                           "hint",          "link 10.0.0.2", "talk hello", "cat  chat.log"};
    const std::vector<std::string> portuguese{"1",    "2",             "ls",         "scan",         "cat leiame.txt",
                                              "hint", "link 10.0.0.2", "talk hello", "cat  chat.log"};
    const auto original = save(english);
    const auto pt = original.translated(Language::ptBR, fixtures::dir());
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->language, Language::ptBR);
    EXPECT_EQ(pt->commands, portuguese);
    EXPECT_EQ(pt->version, original.version);
    EXPECT_EQ(pt->chapter, original.chapter);
    EXPECT_EQ(pt->marks, original.marks);
    EXPECT_EQ(pt->hints, original.hints);
    EXPECT_EQ(pt->clock, original.clock);
    EXPECT_EQ(pt->savedAt, original.savedAt);

    const auto [before, beforeTranscript] = Game::restore(original, true, fixtures::dir());
    const auto [after, afterTranscript] = Game::restore(*pt, true, fixtures::dir());
    ASSERT_EQ(before.log.size(), english.size());
    EXPECT_EQ(before.current, "10.0.0.2");
    EXPECT_EQ(before.memories.size(), 1u) << "the log is played for real";
    EXPECT_EQ(after.languageFreeState(), before.languageFreeState());

    // And back again: the Portuguese save carries into English, its answers by number.
    const auto back = pt->translated(Language::en, fixtures::dir());
    ASSERT_TRUE(back);
    auto expected = english;
    expected[0] = "1";
    EXPECT_EQ(back->commands, expected);
}

TEST(SaveTranslation, AVersionOneSaveSkipsThePrologueInBothGames)
{
    const auto original = save({"ls", "cat notes.txt", "link relay"}, Language::ptBR, 1);
    const auto en = original.translated(Language::en, fixtures::dir());
    ASSERT_TRUE(en);
    // English names, refused by the Portuguese game, stay refused in English.
    EXPECT_EQ(en->commands, (std::vector<std::string>{"ls", "cat notes.txt~", "link relay~"}));
    EXPECT_EQ(en->version, 1);

    const auto typedInEnglish = save({"ls", "cat notas.txt"}, Language::ptBR, 1);
    const auto carried = typedInEnglish.translated(Language::en, fixtures::dir());
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->commands, (std::vector<std::string>{"ls", "cat notes.txt"}));
}

TEST(SaveTranslation, AnyCommandThatLeavesTheGamesOutOfStepRefusesTheWholeSave)
{
    // The Portuguese file lists its home's readme and notes the other way round, so the names
    // pair wrongly: "cat readme.txt" in English becomes "cat notas.txt", another file.
    ScratchBundle bundle("apart");
    bundle.copy("chapter1.en.json");
    auto swapped = readJson(fixtures::dir() / "chapter1.pt-BR.json");
    auto& files = swapped["nodes"][0]["files"];
    ASSERT_EQ(files[0]["name"], "leiame.txt");
    ASSERT_EQ(files[2]["name"], "notas.txt");
    std::swap(files[0], files[2]);
    bundle.write("chapter1.pt-BR.json", swapped.dump());

    EXPECT_TRUE(save({"1", "2", "ls", "scan"}).translated(Language::ptBR, bundle.dir));
    EXPECT_FALSE(save({"1", "2", "ls", "cat readme.txt", "ls"}).translated(Language::ptBR, bundle.dir));

    // A name typed in capitals names nothing to a verb that reads names exactly, in either game.
    const auto capitals = save({"1", "2", "cat README.TXT"}).translated(Language::ptBR, fixtures::dir());
    ASSERT_TRUE(capitals);
    EXPECT_EQ(capitals->commands.back(), "cat README.TXT");
}

namespace {

// The first line of a chapter's walkthrough that gives `verb` a name, and how many lines come
// before it; none when the walkthrough never does.
std::optional<std::pair<std::string, std::size_t>> firstLineOf(const std::vector<std::string>& commands,
                                                               const std::string& verb)
{
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto words = text::words(commands[i]);
        if (words.size() >= 2 && words[0] == verb) return std::pair(commands[i], i);
    }
    return std::nullopt;
}

}  // namespace

// Each verb given a story name, at the line of a chapter's walkthrough that first gives it one,
// with that name typed exactly, in other letter case, with an accent, and as the other
// language's file writes it, in a Portuguese and in an English save. Whether the game takes the
// line or refuses it, the save carries into the other language.
TEST(SaveTranslation, AChapterCarriesAcrossWhateverNameAVerbIsGiven)
{
    const std::vector<std::pair<const char*, const char*>> verbs{
        {"chapter3", "read"},  {"chapter4", "read"},  {"chapter4", "inspect"},     {"chapter3", "forget"},
        {"chapter3", "carry"}, {"chapter2", "look"},  {"chapter2", "type"},        {"chapter2", "focus"},
        {"chapter2", "click"}, {"chapter2", "open"},  {"chapter2", "close"},       {"chapter2", "show"},
        {"chapter2", "reply"}, {"chapter2", "link"},  {"chapter4", "impersonate"}, {"chapter4", "ask"},
        {"chapter4", "send"},
    };
    const auto capitalised = [](std::string name) {
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
        return name;
    };
    const auto accented = [](std::string name) {
        const auto vowel = name.find_first_of("aeiou");
        if (vowel == std::string::npos) return name;
        static const std::map<char, std::string> acute{{'a', "á"}, {'e', "é"}, {'i', "í"}, {'o', "ó"}, {'u', "ú"}};
        return name.replace(vowel, 1, acute.at(name[vowel]));
    };
    // The name in every form, the same forms left out once.
    const auto forms = [&](const std::string& name, const std::string& other) {
        std::set<std::string> out{name, capitalised(name), accented(name), other};
        return out;
    };
    const auto makeSave = [](const std::string& chapter, Language language, std::vector<std::string> commands) {
        return SaveGame(chapter, language, std::move(commands), 0, std::nullopt, *timestamp::parse("2025-03-01T18:04:05Z"));
    };

    for (const auto& [chapter, verb] : verbs) {
        const auto commands = shipped::walkthrough(chapter);
        const auto first = firstLineOf(commands, verb);
        ASSERT_TRUE(first) << chapter << " never gives " << verb << " a name";
        const auto& [line, number] = *first;
        SCOPED_TRACE(std::string(chapter) + ": " + line);
        const auto toEn = SaveTranslation::names(chapter, Language::ptBR, Language::en, HALVANE_CONTENT_DIR);
        ASSERT_TRUE(toEn);
        const auto inEnglish = [&](const std::string& name) {
            const auto it = toEn->find(name);
            return it == toEn->end() ? name : it->second;
        };
        // The verb, and the window a click or typed text goes to; then the name.
        const auto words = text::words(line);
        const std::size_t headSize = words[0] == "click" || words[0] == "type" ? 2 : 1;
        const std::vector<std::string> head(words.begin(), words.begin() + std::ptrdiff_t(headSize));
        const std::string name = text::join(std::vector<std::string>(words.begin() + std::ptrdiff_t(headSize), words.end()), " ");
        std::vector<std::string> englishHead = head;
        if (headSize == 2) englishHead[1] = inEnglish(head[1]);

        const std::vector<std::string> before(commands.begin(), commands.begin() + std::ptrdiff_t(number));
        const auto englishBefore = makeSave(chapter, Language::ptBR, before).translated(Language::en, HALVANE_CONTENT_DIR);
        ASSERT_TRUE(englishBefore);

        for (const auto& form : forms(name, inEnglish(name))) {
            auto pt = before;
            pt.push_back(text::join(head, " ") + " " + form);
            EXPECT_TRUE(makeSave(chapter, Language::ptBR, pt).translated(Language::en, HALVANE_CONTENT_DIR))
                << "Portuguese save: " << pt.back();
        }
        for (const auto& form : forms(inEnglish(name), name)) {
            auto en = englishBefore->commands;
            en.push_back(text::join(englishHead, " ") + " " + form);
            EXPECT_TRUE(makeSave(chapter, Language::en, en).translated(Language::ptBR, HALVANE_CONTENT_DIR))
                << "English save: " << en.back();
        }
    }
}

// A copy's name is no story name, but the start of it can hide the copy from VORAVEVI. Where
// chapter 4's walkthrough first takes a watched node unseen, a copy named after a file keeps its
// name in the other language when the other name would be seen otherwise; another is swapped.
TEST(SaveTranslation, ACopyIsSeenOrUnseenInBothLanguages)
{
    const auto commands = shipped::walkthrough("chapter4");
    std::optional<std::size_t> unseen;
    for (std::size_t i = 0; i < commands.size() && !unseen; ++i)
        if (text::startsWith(commands[i], "spread argos")) unseen = i;
    ASSERT_TRUE(unseen) << "the walkthrough takes a node under a name starting with argos";
    const std::vector<std::string> before(commands.begin(), commands.begin() + std::ptrdiff_t(*unseen));
    const auto makeSave = [](Language language, std::vector<std::string> log) {
        return SaveGame("chapter4", language, std::move(log), 0, std::nullopt, *timestamp::parse("2025-03-01T18:04:05Z"));
    };
    const auto englishBefore = makeSave(Language::ptBR, before).translated(Language::en, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(englishBefore);

    struct Case {
        Language language;
        std::string typed;
        std::string carried;
        bool seen;
    };
    const std::vector<Case> cases{
        {Language::ptBR, "spread contrato-argos.txt", "spread contrato-argos.txt", true},
        {Language::en, "spread argos-contract.txt", "spread argos-contract.txt", false},
        {Language::ptBR, "spread plantao.txt", "spread roster.txt", true},
        {Language::en, "spread roster.txt", "spread plantao.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto log = c.language == Language::ptBR ? before : englishBefore->commands;
        log.push_back(c.typed);
        const auto save = makeSave(c.language, log);
        const auto played = Game::restore(save, false, HALVANE_CONTENT_DIR).first;
        EXPECT_EQ(played.sentinelAwake, c.seen);

        const auto other = save.translated(c.language == Language::ptBR ? Language::en : Language::ptBR, HALVANE_CONTENT_DIR);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->commands.back(), c.carried);
        EXPECT_EQ(Game::restore(*other, false, HALVANE_CONTENT_DIR).first.sentinelAwake, c.seen);
    }
}

TEST(SaveTranslation, TheFirstChapterWalkthroughCarriesIntoPortugueseAndBack)
{
    std::ifstream in(fs::path(HALVANE_SOURCE_DIR) / "tests/walkthroughs/chapter1.txt");
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) commands.push_back(line);
    ASSERT_GT(commands.size(), 10u);
    commands.pop_back();  // the winning line: a won game keeps no save

    SaveGame original("chapter1", Language::en, commands, 0, std::nullopt, *timestamp::parse("2025-03-01T18:04:05Z"));
    original.hints = "3";
    const auto pt = original.translated(Language::ptBR, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(pt);
    const auto [en, enTranscript] = Game::restore(original, true, HALVANE_CONTENT_DIR);
    const auto [ptGame, ptTranscript] = Game::restore(*pt, true, HALVANE_CONTENT_DIR);
    EXPECT_EQ(ptGame.languageFreeState(), en.languageFreeState());
    EXPECT_EQ(ptGame.strings.language, Language::ptBR);

    const auto back = pt->translated(Language::en, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->commands, commands);
}

// English saves typed while the English chapters still used Portuguese file names and desktop
// ids replay as they played: on restore, and when carried into Portuguese.
TEST(SaveTranslation, AnEnglishLogTypedWithFormerNamesReplaysTheSame)
{
    struct Case {
        std::string chapter;
        std::vector<std::string> former;   // as an English player typed it then
        std::vector<std::string> current;  // the same play with today's English names
    };
    const std::vector<Case> cases{
        {"chapter2",
         {"read marina.ovpn", "read politica.txt", "scan", "link 10.1.0.12", "read display.conf", "watch", "watch",
          "look notas", "watch", "type notas it's me", "focus mail", "click mail convite", "open cofre",
          "type cofre frida1987", "link 10.1.0.40", "spread", "read chamados.txt", "read comunicado.txt"},
         {"read marina.ovpn", "read policy.txt", "scan", "link 10.1.0.12", "read display.conf", "watch", "watch",
          "look notes", "watch", "type notes it's me", "focus mail", "click mail invitation", "open vault",
          "type vault frida1987", "link 10.1.0.40", "spread", "read tickets.txt", "read notice.txt"}},
        {"chapter3",
         {"read catalogo.txt", "read leia-me.txt", "link 10.2.0.11", "read sb03.log", "read ordem-0311.txt",
          "read etiqueta.txt", "forget etiqueta.txt", "link 10.2.0.12", "read voz-1.txt"},
         {"read catalogue.txt", "read readme.txt", "link 10.2.0.11", "read sb03.log", "read order-0311.txt",
          "read label.txt", "forget label.txt", "link 10.2.0.12", "read voice-1.txt"}},
    };
    const auto saved = *timestamp::parse("2025-03-01T18:04:05Z");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapter);
        const auto played = [&](const std::vector<std::string>& commands) {
            auto game = Game::chapter(c.chapter, Language::en, {}, HALVANE_CONTENT_DIR);
            game.intro();
            for (const auto& command : commands) game.execute(command);
            return game.languageFreeState();
        };
        const auto today = played(c.current);
        EXPECT_NE(played(c.former), today) << "the former names should no longer be taken as typed";

        const SaveGame old(c.chapter, Language::en, c.former, 0, std::nullopt, saved);
        const auto [restored, transcript] = Game::restore(old, true, HALVANE_CONTENT_DIR);
        EXPECT_EQ(restored.languageFreeState(), today);
        EXPECT_EQ(restored.log, c.current);

        const auto pt = old.translated(Language::ptBR, HALVANE_CONTENT_DIR);
        ASSERT_TRUE(pt);
        EXPECT_EQ(Game::restore(*pt, true, HALVANE_CONTENT_DIR).first.languageFreeState(), today);
    }
}

// The old log's names are looked up in each line as the command cycle reads it (invalid bytes
// and NULs cleaned, accents composed, trimmed as it trims), so the restored game's own save
// restores to the very same game.
TEST(SaveTranslation, AnOldEnglishLogIsMappedInTheLineTheCommandCycleReads)
{
    const SaveGame old("chapter2", Language::en,
                       {std::string("read chamados.\0txt", 18), "\tread  politica.txt\u00a0"}, 0, std::nullopt,
                       *timestamp::parse("2025-03-01T18:04:05Z"));
    const auto [restored, transcript] = Game::restore(old, true, HALVANE_CONTENT_DIR);
    EXPECT_EQ(restored.log, (std::vector<std::string>{"read tickets.txt", "read  policy.txt"}));
    EXPECT_FALSE(restored.memories.empty()) << "the tickets are read";

    const auto again = restored.saveGame();
    ASSERT_TRUE(again);
    const auto [replayed, events] = Game::restore(SaveGame::decode(again->encoded()), true, HALVANE_CONTENT_DIR);
    EXPECT_EQ(replayed.log, restored.log);
    EXPECT_EQ(replayed.languageFreeState(), restored.languageFreeState());
}

// A game played today saves a log that replays exactly as it was played: a former Portuguese
// name typed into an English chapter now is refused live and stays refused on restore, and the
// mark that says so survives the trip into Portuguese and back.
TEST(SaveTranslation, AnEnglishGamePlayedTodayRestoresAsItWasPlayed)
{
    const std::vector<std::string> typed{"read marina.ovpn", "read politica.txt", "scan", "read chamados.txt",
                                         "read policy.txt"};
    auto live = Game::chapter("chapter2", Language::en, {}, HALVANE_CONTENT_DIR);
    live.intro();
    for (const auto& command : typed) live.execute(command);
    const auto saved = live.saveGame();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->edition, SaveGame::currentEdition);

    const auto stored = SaveGame::decode(saved->encoded());
    EXPECT_EQ(stored, *saved);
    const auto [restored, transcript] = Game::restore(stored, true, HALVANE_CONTENT_DIR);
    EXPECT_EQ(restored.log, typed);
    EXPECT_EQ(restored.languageFreeState(), live.languageFreeState());
    EXPECT_EQ(restored.memories.size(), live.memories.size());

    // The same record without the mark is an old one, and maps the former names.
    auto old = stored;
    old.edition.reset();
    EXPECT_NE(Game::restore(old, true, HALVANE_CONTENT_DIR).first.languageFreeState(), live.languageFreeState());

    // Played with today's names only, it carries into Portuguese and back with its mark.
    auto plain = Game::chapter("chapter2", Language::en, {}, HALVANE_CONTENT_DIR);
    plain.intro();
    for (const auto& command : {"read marina.ovpn", "read policy.txt", "scan", "read tickets.txt"}) plain.execute(command);
    const auto pt = plain.saveGame()->translated(Language::ptBR, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->edition, SaveGame::currentEdition);
    EXPECT_EQ(Game::restore(*pt, true, HALVANE_CONTENT_DIR).first.languageFreeState(), plain.languageFreeState());
    const auto back = pt->translated(Language::en, HALVANE_CONTENT_DIR);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->edition, SaveGame::currentEdition);
    EXPECT_EQ(back->commands, plain.log);
}
