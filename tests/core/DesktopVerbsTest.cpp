// The eight desktop verbs on the desk fixture: Mail (open, with a list, a locked button and a
// text), Notes (closed, a field expecting "open sesame") and Terminal (open, in front).

#include "support/Desk.h"
#include "support/Shipped.h"

#include <gtest/gtest.h>

using namespace halvane;
using desk::change;
using desk::line;

namespace {

// The sight level goes in as the text mark "skill.vision". The nullopt keeps the fixture's own
// desktop, and desk::seated starts the player at its host.
Game seeing(std::int64_t vision)
{
    return desk::seated(std::nullopt, {{"skill.vision", std::to_string(vision)}});
}

Event focused(const std::string& app)
{
    return change(DesktopChange::focused("ravi", app));
}

}  // namespace

// Each case plays one verb on a game of its own, so no answer can lean on what an earlier case
// left behind.
TEST(DesktopVerbs, RefusalsAreOneLineAndCostNothing)
{
    struct Case {
        const char* label;
        std::int64_t vision;
        bool seated;
        const char* verb;
        const char* rest;
        Event answer;
    };
    // The answers also show the order of the checks: "dance" is unknown even at sight 0, so the
    // verb is looked up before sight is judged. Expected texts are a string's key with its
    // arguments joined by "; ". In the noElement answers the last argument lists what can be
    // clicked, which leaves out Mail's footer, a text, and is empty for Terminal, hence "Terminal;
    // )". Two windows are open, so "focus 3" is one past the end, and open reads "2" as a name,
    // not a number.
    const Case cases[] = {
        {"away from the host", 3, false, "windows", "", line(LineStyle::err, "desk.noScreen")},
        {"blind", 0, true, "watch", "", line(LineStyle::ravi, "› desk.blind")},
        {"not yet", 1, true, "look", "mail", line(LineStyle::ravi, "› desk.cantYet")},
        {"not yet for open", 2, true, "open", "notes", line(LineStyle::ravi, "› desk.cantYet")},
        {"unknown verb", 0, true, "dance", "", line(LineStyle::err, "unknown(dance)")},
        {"look at a closed window", 3, true, "look", "notes", line(LineStyle::err, "desk.noWindow(notes)")},
        {"look at nothing", 3, true, "look", "", line(LineStyle::err, "desk.noWindow((none))")},
        {"open an unknown app", 3, true, "open", "calc", line(LineStyle::err, "desk.noApp(calc; Mail, Notes, Terminal)")},
        {"open by number", 3, true, "open", "2", line(LineStyle::err, "desk.noApp(2; Mail, Notes, Terminal)")},
        {"focus out of range", 3, true, "focus", "3", line(LineStyle::err, "desk.noWindow(3)")},
        {"close a closed window", 3, true, "close", "notes", line(LineStyle::err, "desk.noWindow(notes)")},
        {"click nothing", 3, true, "click", "", line(LineStyle::err, "desk.usage.click")},
        {"click in a closed window", 3, true, "click", "notes pad", line(LineStyle::err, "desk.usage.click")},
        {"click no element", 3, true, "click", "mail", line(LineStyle::err, "desk.noElement((none); Mail; inbox, send)")},
        {"click a text", 3, true, "click", "mail footer", line(LineStyle::err, "desk.noElement(footer; Mail; inbox, send)")},
        {"click a missing element", 3, true, "click", "mail trash", line(LineStyle::err, "desk.noElement(trash; Mail; inbox, send)")},
        {"click where nothing clicks", 3, true, "click", "term prompt", line(LineStyle::err, "desk.noElement(prompt; Terminal; )")},
        {"type without text", 3, true, "type", "mail", line(LineStyle::err, "desk.usage.type")},
        {"type nowhere", 3, true, "type", "", line(LineStyle::err, "desk.usage.type")},
        {"type with no field", 3, true, "type", "term ls", line(LineStyle::err, "desk.noField(Terminal)")},
    };
    for (const auto& c : cases) {
        auto g = c.seated ? seeing(c.vision) : desk::game(std::nullopt, {{"skill.vision", std::to_string(c.vision)}});
        // This has to be a copy: handleDesktop works on the same desk, and a reference would
        // compare it with itself.
        const auto before = *g.desk;
        const auto outcome = g.handleDesktop(c.verb, c.rest);
        EXPECT_EQ(outcome.events, std::vector<Event>{c.answer}) << c.label;
        EXPECT_FALSE(outcome.counted) << c.label;
        EXPECT_EQ(*g.desk, before) << c.label;
        EXPECT_EQ(g.clock, 600) << c.label;
    }
}

TEST(DesktopVerbs, NoScreenOnTheHostWithoutOwningIt)
{
    auto g = seeing(3);
    // The player still sits at the host with sight 3, so losing the node is the one thing that can
    // bring the refusal.
    g.nodes.at("10.1.0.2").owned = false;
    EXPECT_EQ(g.handleDesktop("watch", "").events, std::vector<Event>{line(LineStyle::err, "desk.noScreen")});
}

// Windows are numbered from the front, while desk->open runs from back to front: with {"mail",
// "term"} the last entry, Terminal, is [1]. At sight 1 a label is just the process, such as "tty";
// at sight 2 it is the app's name and title.
TEST(DesktopVerbs, WindowsListsFromTheFrontWithLabelsBySight)
{
    auto dim = seeing(1);
    auto outcome = dim.handleDesktop("windows", "ignored words");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events, (std::vector<Event>{line(LineStyle::sys, "desk.windows(2)"),
                                                  line(LineStyle::plain, "  [1] tty  · desk.tag.front · desk.tag.owner(Vera)"),
                                                  line(LineStyle::plain, "  [2] mailer")}));

    auto sharp = seeing(2);
    sharp.desk->ownerHere = false;
    EXPECT_EQ(sharp.handleDesktop("windows", "").events,
              (std::vector<Event>{line(LineStyle::sys, "desk.windows(2)"),
                                  line(LineStyle::plain, "  [1] Terminal — vera@pc  · desk.tag.front"),
                                  line(LineStyle::plain, "  [2] Mail — Inbox — Vera"),
                                  line(LineStyle::sys, "desk.ownerAway(Vera)")}));
    EXPECT_EQ(sharp.desk->perception, 0);
}

TEST(DesktopVerbs, WindowsCountsEveryWindowAndNumbersThemByPosition)
{
    auto g = seeing(1);
    g.desk->open = {"mail", "ghost"};  // the owner's timetable may open a window no app has
    // ghost is in front and takes number 1, yet gets no line because no app can label it. The
    // count stays 2 and Mail keeps [2], so a printed number still matches the position in the
    // list.
    EXPECT_EQ(g.handleDesktop("windows", "").events,
              (std::vector<Event>{line(LineStyle::sys, "desk.windows(2)"), line(LineStyle::plain, "  [2] mailer")}));

    g.desk->open = {"term"};
    EXPECT_EQ(g.handleDesktop("windows", "").events[0], line(LineStyle::sys, "desk.windows.one(1)"));

    g.desk->open.clear();
    g.desk->ownerHere = false;
    EXPECT_EQ(g.handleDesktop("windows", "").events,
              (std::vector<Event>{line(LineStyle::sys, "desk.windows(0)"), line(LineStyle::sys, "desk.ownerAway(Vera)")}));
}

TEST(DesktopVerbs, LookShowsAWindowsElementsWithoutTouchingIt)
{
    auto g = seeing(2);
    const auto outcome = g.handleDesktop("look", "2");  // Mail, second from the front
    EXPECT_TRUE(outcome.counted);
    // An element with a text shows it after a colon; one without, such as send, ends at its id.
    // The footer is listed here although click refuses it.
    EXPECT_EQ(outcome.events, (std::vector<Event>{line(LineStyle::hl, "Mail — Inbox — Vera"),
                                                  line(LineStyle::file, "  [desk.kind.list] inbox: 3 unread"),
                                                  line(LineStyle::file, "  [desk.kind.button] send"),
                                                  line(LineStyle::file, "  [desk.kind.text] footer: Sent from Mail")}));
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "term"}));
    EXPECT_EQ(g.desk->perception, 0);
    EXPECT_FALSE(g.desk->raviAt);
}

// A window's title never names it: the shipped second chapter, each open window looked at and
// focused by the title it shows, in both languages, answers that no such window is open and
// costs nothing.
TEST(DesktopVerbs, AWindowIsNeverNamedByItsTitle)
{
    // "inbox" is both the first word of Mail's title and the id of one of its elements, yet it
    // names no window. Click needs the window first, so "inbox send" gets no further than the
    // usage line.
    auto g = seeing(3);
    EXPECT_EQ(g.handleDesktop("look", "inbox").events, (std::vector<Event>{line(LineStyle::err, "desk.noWindow(inbox)")}));
    EXPECT_EQ(g.handleDesktop("click", "inbox send").events, (std::vector<Event>{line(LineStyle::err, "desk.usage.click")}));

    const Game::Marks marks{{"persona", "venn"}, {"sentinel", "junto"}, {"skill.hidden", "1"}};
    for (const auto language : {Language::ptBR, Language::en}) {
        auto chapter = shipped::chapter("chapter2", language, marks, 21);
        // Below sight 2 look would be refused for another reason, and an empty window list would
        // let the loop pass without checking a title.
        ASSERT_GE(chapter.desk->vision, 2);
        ASSERT_FALSE(chapter.desk->open.empty());
        // The commands run while desk->open is being walked. That holds because a refusal leaves
        // the list alone; a verb that succeeded here could change it under the loop.
        for (const auto& id : chapter.desk->open) {
            const auto& title = chapter.app(id)->title;
            SCOPED_TRACE(title);
            const auto byTitle = chapter.handleDesktop("look", title);
            EXPECT_FALSE(byTitle.counted);
            EXPECT_EQ(byTitle.events, (std::vector<Event>{line(LineStyle::err, chapter.L("desk.noWindow", {title}))}));
            // A refusal for lack of sight would be uncounted too and say nothing about the title,
            // so focus is tried from sight 3 up.
            if (chapter.desk->vision >= 3) {
                EXPECT_FALSE(chapter.handleDesktop("focus", title).counted);
            }
        }
    }
}

TEST(DesktopVerbs, OpenOpensOrFocusesAndTouchesTheWindowInFront)
{
    auto g = seeing(3);
    auto outcome = g.handleDesktop("open", "NOTES");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events,
              (std::vector<Event>{change(DesktopChange::opened("notes")), line(LineStyle::ok, "desk.opened(Notes)")}));
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"mail", "term", "notes"}));
    EXPECT_EQ(g.desk->perception, 25);
    EXPECT_EQ(g.desk->raviAt, "notes");

    outcome = g.handleDesktop("open", "mailer");  // already open: answered as focus
    EXPECT_EQ(outcome.events, (std::vector<Event>{focused("mail"), line(LineStyle::ok, "desk.focused(Mail)")}));
    // "mailer" is Mail's process, which names the window as well as its id does. Focusing moves
    // the entry to the end without adding a second one, and costs another 25: 25 + 25 = 50.
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"term", "notes", "mail"}));
    EXPECT_EQ(g.desk->perception, 50);
}

TEST(DesktopVerbs, FocusAndCloseTakeWindowNumbers)
{
    auto g = seeing(3);
    // Here 2 is the first entry of {"mail", "term"}. Once Mail moves to the front the numbers
    // shift, and the same 2 means Terminal in the close below.
    auto outcome = g.handleDesktop("focus", "2");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events, (std::vector<Event>{focused("mail"), line(LineStyle::ok, "desk.focused(Mail)")}));
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"term", "mail"}));
    EXPECT_EQ(g.desk->perception, 25);

    // Closing the window behind costs 10; the one in front 25, touched before it goes.
    outcome = g.handleDesktop("close", "2");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events,
              (std::vector<Event>{change(DesktopChange::closed("term")), line(LineStyle::ok, "desk.closed(Terminal)")}));
    // 25 from the focus plus 10 for closing behind gives 35. raviAt then keeps the id of a window
    // that is no longer open.
    EXPECT_EQ(g.desk->perception, 35);
    EXPECT_EQ(g.desk->raviAt, "term");
    g.handleDesktop("close", "mail");
    EXPECT_EQ(g.desk->perception, 60);
    EXPECT_TRUE(g.desk->open.empty());
}

TEST(DesktopVerbs, ActingWhileTheOwnerIsAwayGoesUnnoticed)
{
    auto g = seeing(3);
    // Each step below is one the desk can carry out, so the final 0 comes from the owner's absence
    // and not from refusals.
    g.desk->ownerHere = false;
    g.handleDesktop("open", "notes");
    g.handleDesktop("focus", "mail");
    g.handleDesktop("close", "term");
    g.handleDesktop("click", "mail send");
    EXPECT_EQ(g.desk->perception, 0);
}

TEST(DesktopVerbs, ClickFocusesTheWindowAndRunsTheElementsAction)
{
    auto g = seeing(3);
    auto outcome = g.handleDesktop("click", "mail IN");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events, (std::vector<Event>{focused("mail"), line(LineStyle::sys, "desk.clicked(inbox; Mail)")}));
    EXPECT_EQ(g.desk->open, (std::vector<std::string>{"term", "mail"}));
    EXPECT_EQ(g.desk->perception, 55);  // 25 for the touch, 25 + 5 for the inbox's noise
    EXPECT_EQ(g.memories, (std::vector<Memory>{{"desk/mail/inbox", "Vera's inbox", "10.1.0.2", {"desk.read"}}}));

    // A locked action still counts.
    outcome = g.handleDesktop("click", "1 send");
    EXPECT_TRUE(outcome.counted);
    // The first click left Mail in front, so 1 names it. The focused event is sent again even
    // though the window does not move.
    EXPECT_EQ(outcome.events, (std::vector<Event>{focused("mail"), line(LineStyle::sys, "desk.clicked(send; Mail)"),
                                                  line(LineStyle::err, "desk.locked")}));
    EXPECT_EQ(g.phase, Phase::playing);
    EXPECT_EQ(g.clock, 600);
}

TEST(DesktopVerbs, TypeIntoAFieldComparesTheTextLoosely)
{
    auto g = seeing(3);
    g.handleDesktop("open", "notes");
    // Opening Notes has already cost 25; clearing it lets the check below measure the typing
    // alone.
    g.desk->perception = 0;

    // The first word is the window and the rest is the text. No element is named: the window's
    // field, pad, takes it. "open sesam" lacks one letter, and a near miss is still wrong.
    auto outcome = g.handleDesktop("type", "notes open sesam");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events, (std::vector<Event>{focused("notes"), line(LineStyle::sys, "desk.typed(pad; Notes)"),
                                                  line(LineStyle::err, "Nope.")}));
    EXPECT_EQ(g.desk->perception, 25);
    EXPECT_TRUE(g.memories.empty());

    // Capitals, accents and extra blanks between the words do not matter.
    outcome = g.handleDesktop("type", "notes OPEN   Sésame");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events, (std::vector<Event>{focused("notes"), line(LineStyle::sys, "desk.typed(pad; Notes)")}));
    // The right text sets aware and leaves perception at 0, so the 25 from the wrong try is gone
    // as well.
    EXPECT_TRUE(g.desk->aware);
    EXPECT_EQ(g.desk->perception, 0);
    EXPECT_EQ(g.memories, (std::vector<Memory>{{"desk/notes/pad", "Notes", "10.1.0.2", {"desk.touch"}}}));

    // Blanks inside the text must be there.
    outcome = g.handleDesktop("type", "notes opensesame");
    EXPECT_EQ(outcome.events.back(), line(LineStyle::err, "Nope."));
}

TEST(DesktopVerbs, TypeWithoutWrongBeatsOrWithoutAnActionStillCounts)
{
    auto g = seeing(3);
    // A reference into the game's own story, so the resets below change how the next command
    // plays. apps[1] is Notes.
    auto& pad = g.story.desktop->apps[1].elements[0];
    pad.type->wrong.reset();
    g.handleDesktop("open", "notes");
    auto outcome = g.handleDesktop("type", "3 nope");  // Mail is third once Notes is in front
    EXPECT_EQ(outcome.events, std::vector<Event>{line(LineStyle::err, "desk.noField(Mail)")});

    outcome = g.handleDesktop("type", "notes nope");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events.back(), line(LineStyle::err, "desk.wrong"));

    // Without type the field has nothing to compare, so any text is taken with no wrong answer.
    pad.type.reset();
    // Mail goes in front first, so that finding Notes last in the list proves that typing moved
    // it.
    g.handleDesktop("focus", "mail");
    g.desk->perception = 0;
    outcome = g.handleDesktop("type", "notes anything");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events, (std::vector<Event>{focused("notes"), line(LineStyle::sys, "desk.typed(pad; Notes)")}));
    EXPECT_EQ(g.desk->open.back(), "notes");
    EXPECT_EQ(g.desk->perception, 25);
}

TEST(DesktopVerbs, WatchSetsTheWatchWhetherOrNotTheOwnerIsThere)
{
    auto g = seeing(1);
    // Neither the owner's absence nor the extra word "her" gets in the way of watching, which
    // already works at sight 1.
    g.desk->ownerHere = false;
    const auto outcome = g.handleDesktop("watch", "her");
    EXPECT_TRUE(outcome.counted);
    EXPECT_EQ(outcome.events, (std::vector<Event>{line(LineStyle::sys, "desk.watch(Vera)"),
                                                  Event::progress("desk.watching", 1.6)}));
    EXPECT_TRUE(g.desk->watching);
    EXPECT_EQ(g.desk->perception, 0);
}
