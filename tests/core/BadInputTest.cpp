// Whatever arrives at the terminal, the game answers with a line in the player's language and
// charges nothing for it: blanks, huge lines, control characters, broken UTF-8. Verbs work in
// any letter case, and accented words work typed with or without their accents.

#include "engine/Game.h"

#include "support/Fixtures.h"
#include "text/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using namespace halvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The network chapter in play with the real string table of the language, VORAVEVI awake and
// the player on a monitored node, so any charge would show on the clock and on attention.
Game watched(Language language)
{
    Game g(fixtures::story("chapter1", language), Strings::load(language, HALVANE_CONTENT_DIR), "chapter1", {});
    g.skipPrologue();
    g.intro();
    // Set after skipPrologue and intro, so nothing those calls do can alter the state the tests
    // start from. Attention begins at 20, not 0, so a fall would show as well as a rise.
    g.current = "10.0.0.2";
    g.sentinelAwake = true;
    g.attention = 20;
    return g;
}

bool validUtf8(const std::string& s)
{
    // Text that the repair leaves unchanged was already well formed. NUL is legal UTF-8, so it is
    // looked for separately.
    return text::sanitize(s) == s && s.find('\0') == std::string::npos;
}

// Keeps the text of line events in order and drops their style and every other kind of event.
std::vector<std::string> lineTexts(const std::vector<Event>& events)
{
    std::vector<std::string> texts;
    for (const auto& event : events)
        if (const auto* line = event.as<Line>()) texts.push_back(line->text);
    return texts;
}

const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD

// What a line looks like when the table lacks its key ("read.notFound").
const std::regex bareKey("[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9]+)+");

}  // namespace

// Blank covers Unicode spaces too: no-break, em and ideographic. Such a line gives no event and is
// not logged, so a replay of the log never meets it.
TEST(BadInput, BlankLinesAreIgnored)
{
    auto g = watched(Language::en);
    for (const std::string& line :
         std::vector<std::string>{"", " ", "          ", "\t\t", " \u00A0\u2003\u3000 ", std::string(10'000, ' ')}) {
        EXPECT_THAT(g.execute(line), IsEmpty());
    }
    EXPECT_THAT(g.log, IsEmpty());
}

TEST(BadInput, GarbageGetsALocalisedLineAndCostsNothing)
{
    // Besides broken bytes, the list holds well-formed text that is still no command: control
    // codes, invisible characters, emoji, path and format tricks. Two of the long lines start with
    // a real verb, so an oversized argument is tried as well as an oversized verb.
    const std::vector<std::string> garbage{
        std::string(10'000, 'x'),
        "read " + std::string(9'995, 'y'),
        "link " + std::string(9'995, '9'),
        "\x01\x02\x03",
        "\x1b[2J\x1b[H",
        "\r\n",
        "ls\x07\x08",
        "\xff\xfe\xfd",
        "\xc3\x28 \xa0\xa1",
        "\xed\xa0\x80",           // a lone surrogate
        "\xf4\x90\x80\x80",       // past the last code point
        "\xe2\x80\x8b",           // zero-width space
        "\xe2\x80\xaeshell",      // right-to-left override
        "\xf0\x9f\x92\x80 \xf0\x9f\x94\xa5",
        "read ../../etc/passwd",
        "read %s%s%n {0} {1}",
        "link ;rm -rf /",
    };
    for (const auto language : {Language::en, Language::ptBR}) {
        for (const auto& line : garbage) {
            // A new game for each line keeps the charges apart and lets the log be checked for
            // exactly one entry.
            auto g = watched(language);
            const auto clock = g.clock;
            std::vector<Event> events;
            // Failure messages show the first 40 bytes, since some of these lines are 10,000 long.
            ASSERT_NO_THROW(events = g.execute(line)) << line.substr(0, 40);
            EXPECT_EQ(g.clock, clock) << line.substr(0, 40);
            EXPECT_EQ(g.attention, 20) << line.substr(0, 40);
            const auto texts = lineTexts(events);
            ASSERT_FALSE(texts.empty()) << "every bad line gets an answer: " << line.substr(0, 40);
            for (const auto& text : texts) {
                EXPECT_TRUE(validUtf8(text)) << line.substr(0, 40);
                // A missing string comes back as its own key, so a text that is nothing but a
                // dotted key means the table has no entry for it.
                EXPECT_FALSE(std::regex_match(text, bareKey)) << "a key instead of a text: " << text;
            }
            // Unlike a blank line, a bad line is logged, in its repaired form.
            ASSERT_EQ(g.log.size(), 1u);
            EXPECT_TRUE(validUtf8(g.log.back()));
        }
    }
}

TEST(BadInput, AnUnknownVerbIsNamedInTheLanguagesOwnWords)
{
    for (const auto language : {Language::en, Language::ptBR}) {
        auto g = watched(language);
        // Without this check a missing entry would go unnoticed: both sides of the comparisons
        // below would be the bare key.
        ASSERT_TRUE(g.strings.has("unknown"));
        // Only the verb is quoted back, in lower case; the broken argument does not appear in the
        // answer.
        EXPECT_THAT(g.execute("FROB \xff"), ElementsAre(Event::line(LineStyle::err, g.L("unknown", {"frob"}))));
        // Each of the two invalid bytes becomes its own U+FFFD, so two bad bytes are quoted as two
        // marks.
        EXPECT_THAT(g.execute("\xff\xfe"), ElementsAre(Event::line(LineStyle::err, g.L("unknown", {replacement + replacement}))));
        EXPECT_EQ(g.log.back(), replacement + replacement) << "the log keeps the repaired line, so a replay sees the same";
    }
}

TEST(BadInput, NulBytesAreDropped)
{
    auto g = watched(Language::en);
    auto twin = watched(Language::en);
    // The length is passed explicitly because a string built from the bare literal would end at
    // the NUL. The line must act as "ls" and also be logged as "ls".
    EXPECT_EQ(g.execute(std::string("l\0s", 3)), twin.execute("ls"));
    EXPECT_EQ(g.log, twin.log);
}

// Each typed form runs in one game and its plain form in a twin with the same state, so events and
// cost can be compared without spelling out the output. Only the verb is folded: in "Ls -A" the
// option keeps its capital.
TEST(BadInput, VerbsWorkInAnyLetterCase)
{
    for (const auto& [typed, plain] : std::vector<std::pair<std::string, std::string>>{
             {"LS", "ls"}, {"Ls -A", "ls -A"}, {"HELP", "help"}, {"CAT readme.txt", "read readme.txt"},
             {"SCAN", "scan"}, {"Link 10.0.0.2", "link 10.0.0.2"}, {"SuDo", "sudo"}, {"WAIT", "wait"}}) {
        auto g = watched(Language::en);
        auto twin = watched(Language::en);
        // Moves both games from the monitored node to the home node, where readme.txt is.
        g.current = twin.current = "10.0.0.1";
        EXPECT_EQ(g.execute(typed), twin.execute(plain)) << typed;
        EXPECT_EQ(g.clock, twin.clock) << typed;
    }
    auto g = watched(Language::en);
    g.current = "10.0.0.1";
    const auto events = g.execute("read README.TXT");
    EXPECT_THAT(lineTexts(events), ElementsAre(g.L("read.notFound", {"README.TXT"})))
        << "file names are the exception: they compare exactly";
}

// An accent may arrive as one code point or as a plain letter followed by a combining mark, such
// as U+0301. Both forms, and the bare letter, have to reach the same command in either case.
TEST(BadInput, AccentedWordsWorkWithOrWithoutTheirAccents)
{
    struct Case {
        std::vector<std::string> typed;
        Event event;
    };
    const std::vector<Case> cases{
        {{"capítulos", "capitulos", "CAPÍTULOS", "capi\u0301tulos", "Capitulos"}, Event::chapters()},
        {{"troféus", "trofeus", "TROFÉUS", "trofe\u0301us"}, Event::achievements()},
        {{"capítulo 2", "capitulo 2", "CAPI\u0301TULO 2"}, Event::openChapter("2")},
    };
    for (const auto& c : cases)
        for (const auto& line : c.typed) {
            auto g = watched(Language::ptBR);
            EXPECT_THAT(g.execute(line), ElementsAre(c.event)) << line;
        }

    for (const auto& word : {"próximo", "proximo", "PRÓXIMO", "pro\u0301ximo"}) {
        auto g = watched(Language::ptBR);
        // The chapter has to be won for the word to lead on to the next one.
        g.phase = Phase::won;
        EXPECT_THAT(g.execute(word), ElementsAre(Event::nextChapter("chapter2"))) << word;
    }

    for (const auto& word : {"não", "nao", "NÃO", "NAO", "na\u0303o"}) {
        auto g = watched(Language::ptBR);
        g.execute("ls");
        // This leaves a question open, and the word typed next is taken as its answer, not as a
        // command.
        g.execute("restart");
        EXPECT_THAT(g.execute(word), ElementsAre(Event::line(LineStyle::sys, g.L("restart.cancel")))) << word;
    }

    // A prologue answer typed with a combining accent is the same answer.
    auto g = Game(fixtures::story("chapter1", Language::ptBR), fixtures::strings(Language::ptBR), "chapter1", {});
    g.intro();
    g.execute("1");
    // Upper case and a combining accent at once. The mark stores the choice's id, "nobody", and
    // not the word typed, so it reads the same in both languages.
    g.execute("NINGUE\u0301M");
    EXPECT_EQ(g.marks.at("trust"), "nobody");
}
