/*
 * Decodes small JSON beats and compares the full list of events each one gives, so order, style,
 * text and defaults are pinned together. Raw text goes through beat(), which parses and decodes
 * it, and events() then turns the result into Events with the help of a string table. table()
 * fills that table where a looked-up text matters, and elsewhere an empty Strings is passed.
 */
#include "story/Beat.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// Text that isn't valid JSON makes parse throw, which fails the calling test instead of giving an
// empty beat.
Beat beat(const char* text)
{
    const auto j = nlohmann::json::parse(text);
    Beat b;
    decode(json::Value(j, ""), b);
    return b;
}

Strings table(std::map<std::string, std::string> entries)
{
    Strings s;
    s.table = std::move(entries);
    return s;
}

}  // namespace

TEST(Beat, EventsComeInTheirFixedOrderWhateverTheKeyOrder)
{
    // The keys are written roughly backwards, and nlohmann::json sorts object keys by default
    // anyway, so the order below has to come from events() itself. setMarks adds nothing: sixteen
    // keys, fifteen events.
    const auto b = beat(R"({
        "blackout": 2, "feed": {"who": "venn", "text": "hi", "style": "venn", "delay": 1.5},
        "dm": "d", "sentinel": "s", "ravi": "r", "huge": "H", "big": "B", "hl": "L",
        "err": "E", "ok": "O", "sys": "Y", "progress": {"label": "copying", "seconds": 3},
        "haptic": "heavy", "glitch": 0.3, "pause": 0.5, "setMarks": {"a": "1"}})");
    const std::vector<Event> expected{
        Event::pause(0.5),
        Event::glitch(0.3),
        Event::haptic(Haptic::heavy),
        Event::progress("copying", 3),
        Event::line(LineStyle::sys, "Y"),
        Event::line(LineStyle::ok, "O"),
        Event::line(LineStyle::err, "E"),
        Event::line(LineStyle::hl, "L"),
        Event::line(LineStyle::big, "B"),
        Event::line(LineStyle::huge, "H"),
        Event::line(LineStyle::ravi, "\u203A r"),
        Event::line(LineStyle::sentinel, "[VORAVEVI] s"),
        Event::line(LineStyle::dm, "DM \u203A d"),
        Event::feed("venn", "hi", FeedStyle::venn, 1.5),
        Event::blackout(2),
    };
    // The dm prefix is looked up in the table, while the ravi and sentinel prefixes appear with no
    // entry for them.
    EXPECT_EQ(b.events(table({{"prefix.dm", "DM \u203A"}})), expected);
}

TEST(Beat, TextSplitsAtEveryNewlineKeepingEmptyPieces)
{
    struct Case {
        const char* json;
        std::vector<Event> lines;
    };
    // A text with n newlines gives n + 1 lines, each with its own prefix: "a\n" has one newline
    // and gives "a" and an empty line, and an empty text still gives one line. Spaces are not
    // trimmed, so " x " after the sentinel prefix shows two spaces in a row, one from the prefix
    // and one from the text.
    const std::vector<Case> cases{
        {R"({"ravi": "a\nb"})", {Event::line(LineStyle::ravi, "\u203A a"), Event::line(LineStyle::ravi, "\u203A b")}},
        {R"({"sys": ""})", {Event::line(LineStyle::sys, "")}},
        {R"({"sys": "a\n"})", {Event::line(LineStyle::sys, "a"), Event::line(LineStyle::sys, "")}},
        {R"({"err": "a\n\nb"})",
         {Event::line(LineStyle::err, "a"), Event::line(LineStyle::err, ""), Event::line(LineStyle::err, "b")}},
        {R"({"sentinel": " x "})", {Event::line(LineStyle::sentinel, "[VORAVEVI]  x ")}},
    };
    for (const auto& c : cases) EXPECT_EQ(beat(c.json).events(Strings{}), c.lines) << c.json;
}

TEST(Beat, DefaultsForHapticDmPrefixAndFeed)
{
    // An unknown haptic name still decodes and plays as light.
    EXPECT_EQ(beat(R"({"haptic": "rumble"})").events(Strings{}), std::vector{Event::haptic(Haptic::light)});
    // Without "prefix.dm" in the table the key itself heads the line.
    EXPECT_EQ(beat(R"({"dm": "x"})").events(Strings{}), std::vector{Event::line(LineStyle::dm, "prefix.dm x")});
    // A feed without style or delay is shown in the normal style at once.
    EXPECT_EQ(beat(R"({"feed": {"who": "a", "text": "b"}})").events(Strings{}),
              std::vector{Event::feed("a", "b", FeedStyle::normal, 0)});
}

TEST(Beat, StateAndGateKeysMakeNoEvents)
{
    const auto b = beat(R"({"ifMarks": {"x": "1"}, "ifKnows": ["k"], "setMarks": {"y": "2"}, "learn": ["z"],
                            "reveal": ["10.0.0.9"], "objective": "o", "checkpoint": "c", "sentinelAwake": true,
                            "hintBonus": 1, "huntShift": 5,
                            "ask": {"id": "q", "choices": [{"id": "yes", "beats": [{"ok": "fine"}]}]}})");
    // The "ok" inside the choice's beats belongs to that choice, so it must not show up among the
    // outer beat's events.
    EXPECT_TRUE(b.events(Strings{}).empty());
    ASSERT_TRUE(b.ask);
    EXPECT_EQ(b.ask->choices.at(0).beats.at(0).ok, "fine");
    EXPECT_EQ(b.huntShift, 5);
    // A failing gate is the engine's business: the beat still has its events.
    EXPECT_EQ(beat(R"({"ifMarks": {"never": "1"}, "ok": "y"})").events(Strings{}).size(), 1u);
}
