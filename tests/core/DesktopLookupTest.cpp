// Finding windows and elements from what the player types, the perception that acting in a
// window costs, and the story's element actions.

#include "support/Desk.h"

#include <gtest/gtest.h>

using namespace halvane;
using desk::change;
using desk::line;

namespace {

// Two open windows whose names are a word and that word with more letters; a closed app whose
// title is another app's name and more; an app named by digits; an app whose id has capitals.
const char* shelf = R"({
  "host": "10.1.0.2", "owner": "vera", "levels": [], "caught": [],
  "apps": [
    { "id": "n1", "name": "Note", "process": "noted", "title": "Scratch", "open": true, "elements": [
        { "id": "send-now", "kind": "button", "text": "Send" },
        { "id": "send", "kind": "button" },
        { "id": "Ação", "kind": "list", "text": "pick" } ] },
    { "id": "nb", "name": "Notebook", "process": "nbk", "title": "Diary", "open": true, "elements": [] },
    { "id": "mail", "name": "Mail", "process": "mailer", "title": "Notebook draft", "elements": [] },
    { "id": "game", "name": "2048", "process": "g2048", "title": "2048", "elements": [] },
    { "id": "Cal", "name": "Agenda", "process": "calendard", "title": "Week", "elements": [] }
  ]
})";

std::string found(const AppData* app)
{
    return app ? app->id : "none";
}

}  // namespace

// A window is named by its number, its name, id or process, or the beginning of its name;
// titles are never matched, neither whole nor by their beginning.
TEST(DesktopLookup, FindsWindowsAndAppsByNumberNameIdOrProcessNeverByTitle)
{
    auto g = desk::seated(shelf);
    g.desk->open = {"nb", "n1"};  // Note in front, Notebook behind it
    struct Case {
        const char* query;
        bool openOnly;
        const char* id;
    };
    const Case cases[] = {
        {"note", true, "n1"},           // the whole word, by the exact pass
        {"  NOTÉ ", true, "n1"},        // normalised
        {"no", true, "nb"},             // a prefix: the window further back wins
        {"no", false, "n1"},            // among all apps: document order
        {"notebook", true, "nb"},
        {"nbk", true, "nb"},            // process
        {"nb", true, "nb"},             // id
        {"notebook draft", false, "none"},  // a title, though it begins with a name
        {"Diary", true, "none"},        // an open window's title
        {"Scratch", true, "none"},
        {"scr", true, "none"},          // a title's beginning
        {"week", false, "none"},
        {"Cal", false, "none"},         // the id is compared as stored, the query folded:
        {"cal", false, "none"},         // an id with capitals is never found by id
        {"CALENDARD", false, "Cal"},    // the process folded
        {"agenda", false, "Cal"},
        {"mail", true, "none"},         // closed
        {"mail", false, "mail"},
        {"1", true, "n1"},              // numbers count from the front
        {"+2", true, "nb"},
        {"3", true, "none"},
        {"0", true, "none"},
        {"-1", true, "none"},
        {"2048", true, "none"},         // a number, out of range: no name matching
        {"2048", false, "game"},        // among all apps a number is a name
        {"20", false, "game"},
        {"", true, "none"},
        {"   ", false, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(g.findApp(c.query, c.openOnly)), c.id) << '"' << c.query << "\" openOnly " << c.openOnly;

    // A numbered window that no app has names nothing; the numbers still count it.
    g.desk->open = {"ghost", "n1"};
    EXPECT_EQ(found(g.findApp("1", true)), "n1");
    EXPECT_EQ(found(g.findApp("2", true)), "none");
    EXPECT_EQ(found(g.findApp("ghost", true)), "none");
}

TEST(DesktopLookup, FindsNothingWithoutADesk)
{
    auto g = desk::seated(shelf);
    g.desk.reset();
    EXPECT_EQ(g.findApp("note", false), nullptr);
}

TEST(DesktopLookup, FindsElementsByIdOnly)
{
    const auto g = desk::seated(shelf);
    const auto& note = *g.app("n1");
    const auto element = [&](const std::string& name) {
        const auto* e = g.findElement(note, name);
        return e ? e->id : std::string("none");
    };
    EXPECT_EQ(element("send"), "send");        // exact beats an earlier prefix
    EXPECT_EQ(element("sen"), "send-now");     // prefix: the first in order
    EXPECT_EQ(element(" ACAO "), "Ação");      // normalised both ways
    EXPECT_EQ(element("pick"), "none");        // texts never match
    EXPECT_EQ(element(""), "none");
}

TEST(DesktopLookup, TouchRaisesPerceptionByWhereTheOwnerLooks)
{
    struct Case {
        const char* label;
        bool ownerHere;
        std::vector<std::string> open;
        std::int64_t start;
        std::int64_t extra;
        std::int64_t end;
    };
    const Case cases[] = {
        {"front window", true, {"term", "mail"}, 0, 0, 25},
        {"window behind", true, {"mail", "term"}, 0, 0, 10},
        {"no window open", true, {}, 0, 0, 10},
        {"front with noise", true, {"mail"}, 90, 30, 100},
        {"owner away, noise 5", false, {"mail"}, 10, 5, 12},
        {"owner away, no noise", false, {"mail"}, 10, 0, 10},
        {"negative noise stops at 0", true, {"mail"}, 10, -50, 0},
    };
    for (const auto& c : cases) {
        auto g = desk::seated();
        g.desk->ownerHere = c.ownerHere;
        g.desk->open = c.open;
        g.desk->perception = c.start;
        g.touch(*g.app("mail"), c.extra);
        EXPECT_EQ(g.desk->perception, c.end) << c.label;
        EXPECT_EQ(g.desk->raviAt, "mail") << c.label;
    }

    auto calm = desk::seated();
    calm.desk->aware = true;
    calm.desk->perception = 40;
    calm.touch(*calm.app("term"), 30);
    EXPECT_EQ(calm.desk->perception, 0);
    EXPECT_EQ(calm.desk->raviAt, "term");
}

namespace {

// An action's effects one at a time: the acting app is Mail, in front; Notes is closed.
DesktopAction action(const std::string& text)
{
    const auto j = nlohmann::json::parse(text);
    return json::Value(j, "click").as<DesktopAction>();
}

}  // namespace

TEST(DesktopActions, ALockedActionPlaysItsLockedBeatsOrSaysSo)
{
    auto g = desk::seated();
    g.retained = {"a"};
    const auto twoKeys = action(R"({ "requires": [ "a", "b" ], "minutes": 5, "knowledge": [ "k" ], "locked": [ { "sys": "not yet" } ] })");
    EXPECT_EQ(g.run(twoKeys, *g.app("mail"), "inbox"), (std::vector<Event>{line(LineStyle::sys, "not yet")}));
    EXPECT_EQ(g.clock, 600);
    EXPECT_TRUE(g.memories.empty());

    const auto bare = action(R"({ "requires": [ "a", "b" ] })");
    EXPECT_EQ(g.run(bare, *g.app("mail"), "inbox"), (std::vector<Event>{line(LineStyle::err, "desk.locked")}));

    g.retained = {"a", "b"};
    g.run(twoKeys, *g.app("mail"), "inbox");
    EXPECT_EQ(g.clock, 605);

    auto none = desk::seated();
    EXPECT_EQ(none.run(action(R"({ "requires": [], "beats": [ { "sys": "ran" } ] })"), *none.app("mail"), "inbox"),
              (std::vector<Event>{line(LineStyle::sys, "ran")}));
}

TEST(DesktopActions, WhileTheOwnerIsAwayOnlyTheAwayBeatsPlay)
{
    const auto act = action(R"({ "minutes": 7, "knowledge": [ "k" ], "beats": [ { "sys": "done" } ], "ifAway": [ { "sys": "empty chair" } ] })");
    auto away = desk::seated();
    away.desk->ownerHere = false;
    EXPECT_EQ(away.run(act, *away.app("mail"), "inbox"), (std::vector<Event>{line(LineStyle::sys, "empty chair")}));
    EXPECT_EQ(away.clock, 600);
    EXPECT_TRUE(away.memories.empty());

    auto here = desk::seated();
    EXPECT_EQ(here.run(act, *here.app("mail"), "inbox"), (std::vector<Event>{line(LineStyle::sys, "done")}));
    EXPECT_EQ(here.clock, 607);
    EXPECT_EQ(here.memories.size(), 1u);
}

TEST(DesktopActions, AnActionMakesItsMemoryOnce)
{
    auto g = desk::seated();
    const auto& mail = *g.app("mail");
    g.run(action(R"({ "knowledge": [ "k1", "k2" ] })"), mail, "inbox");
    g.run(action(R"({ "knowledge": [ "other" ], "memoryTitle": "again" })"), mail, "inbox");
    EXPECT_EQ(g.memories, (std::vector<Memory>{{"desk/mail/inbox", "Inbox — Vera", "10.1.0.2", {"k1", "k2"}}}));

    g.run(action(R"({ "knowledge": [] })"), mail, "empty");  // nothing to remember
    g.run(action(R"({ "knowledge": [], "memoryTitle": "a glance" })"), mail, "glance");
    ASSERT_EQ(g.memories.size(), 2u);
    EXPECT_EQ(g.memories[1], (Memory{"desk/mail/glance", "a glance", "10.1.0.2", {}}));
}

TEST(DesktopActions, TheMemoryCountsForTheActionsOwnBeats)
{
    auto g = desk::seated();
    const auto act = action(R"({ "knowledge": [ "k" ], "beats": [ { "ifKnows": [ "k" ], "sys": "I know" } ] })");
    EXPECT_EQ(g.run(act, *g.app("mail"), "inbox"), (std::vector<Event>{line(LineStyle::sys, "I know")}));
}

TEST(DesktopActions, OpenedWindowThenBeatsThenNoiseOnTheActingWindow)
{
    auto g = desk::seated();
    g.desk->open = {"term", "mail"};
    const auto act = action(R"({ "opens": "notes", "beats": [ { "sys": "beat" } ], "noise": 4 })");
    EXPECT_EQ(g.run(act, *g.app("mail"), "inbox"),
              (std::vector<Event>{change(DesktopChange::opened("notes")), line(LineStyle::ok, "desk.opened(Notes)"),
                                  line(LineStyle::sys, "beat")}));
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"term", "mail", "notes"}));
    // Mail is no longer in front when its noise is made.
    EXPECT_EQ(g.desk->perception, 14);
    EXPECT_EQ(g.desk->raviAt, "mail");

    // An open window is only brought forward; an unknown app is skipped.
    EXPECT_EQ(g.run(action(R"({ "opens": "term" })"), *g.app("mail"), "inbox"),
              (std::vector<Event>{line(LineStyle::ok, "desk.opened(Terminal)")}));
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "notes", "term"}));
    EXPECT_TRUE(g.run(action(R"({ "opens": "calc" })"), *g.app("mail"), "inbox").empty());
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "notes", "term"}));
}

TEST(DesktopActions, CalmingTheOwnerHoldsPerceptionAtZero)
{
    auto g = desk::seated();
    g.desk->perception = 70;
    g.run(action(R"({ "calm": true })"), *g.app("mail"), "inbox");
    EXPECT_TRUE(g.desk->aware);
    EXPECT_EQ(g.desk->perception, 0);
    g.run(action(R"({ "noise": 40 })"), *g.app("mail"), "inbox");
    EXPECT_EQ(g.desk->perception, 0);
}

TEST(DesktopActions, AnEndingActionEndsTheChapterLast)
{
    auto g = desk::seated();
    const auto events = g.run(action(R"({ "ends": true, "beats": [ { "sys": "sent" } ] })"), *g.app("mail"), "send");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], line(LineStyle::sys, "sent"));
    EXPECT_NE(g.phase, Phase::playing);
}
