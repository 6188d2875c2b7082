// The desktop panel's snapshot and the desktop command chips, on the desk fixture.

#include "support/Desk.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// The unnamed namespace lets this share its name with the helper in DesktopVerbsTest.cpp without a
// clash at link time.
Game seeing(std::int64_t vision)
{
    return desk::seated(std::nullopt, {{"skill.vision", std::to_string(vision)}});
}

}  // namespace

TEST(DesktopView, BelowSecondSightWindowsShowOnlyTheirProcess)
{
    auto g = seeing(1);
    g.desk->perception = 12;
    g.desk->raviAt = "notes";  // as stored, even for a closed window
    // The whole snapshot is compared, so a field not set here must come out at its default.
    DesktopView expected;
    expected.vision = 1;
    expected.perception = 12;
    expected.ownerName = "Vera";
    expected.ownerHere = true;
    expected.here = true;
    // At sight 1 a window keeps its name, process, place and front flag but has no title and no
    // elements. The list runs from back to front as desk->open does, the reverse of the numbers
    // that the windows verb prints, so Terminal, in front, comes last.
    expected.windows = {
        {"mail", "Mail", "mailer", std::nullopt, {}, false, 0.05, 0.1, 0.6, 0.7},
        {"term", "Terminal", "tty", std::nullopt, {}, true, 0.2, 0.2, 0.4, 0.4},
    };
    expected.raviAt = "notes";
    expected.ownerAt = "term";
    EXPECT_EQ(g.desktopView(), expected);
}

TEST(DesktopView, FromSecondSightTitlesAndEveryElementShow)
{
    auto g = seeing(2);
    // Notes starts closed; bringing it to the front adds it as the third and last window.
    g.bringFront("notes");
    const auto view = g.desktopView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->windows.size(), 3u);
    EXPECT_EQ(view->windows[0].title, "Inbox — Vera");
    EXPECT_EQ(view->windows[0].elements,
              (std::vector<ElementView>{{"inbox", ElementKind::list, "3 unread"},
                                        {"send", ElementKind::button, std::nullopt},
                                        {"footer", ElementKind::text, "Sent from Mail"}}));
    // Notes' frame has too few numbers: the default rectangle.
    const auto& notes = view->windows[2];
    EXPECT_EQ(notes.id, "notes");
    EXPECT_TRUE(notes.front);
    // The text that pad expects is not given away: the field shows no text at all.
    EXPECT_EQ(notes.elements, (std::vector<ElementView>{{"pad", ElementKind::field, std::nullopt}}));
    EXPECT_EQ((std::array<double, 4>{notes.x, notes.y, notes.width, notes.height}), AppData::defaultFrame);
}

// An element shows its own text, whatever the player knows: keys the element's record does not
// define, such as an "unlocked" text with its requirements, are ignored, on the panel and by look.
TEST(DesktopView, AnElementShowsItsOwnTextAndIgnoresKeysItDoesNotDefine)
{
    const char* vault = R"({
      "host": "10.1.0.2", "owner": "vera", "levels": [], "caught": [],
      "apps": [
        { "id": "vault", "name": "Vault", "process": "vaultd", "title": "12 entries", "open": true, "elements": [
            { "id": "entries", "kind": "text", "text": "locked",
              "unlocked": { "requires": ["pass:vault"], "text": "the entries" } } ] }
      ]
    })";
    auto g = desk::seated(vault, {{"skill.vision", "3"}});
    // The requirement is met on purpose, so that "locked" cannot be put down to something the
    // player lacks.
    g.retained.insert("pass:vault");
    const auto view = g.desktopView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->windows.size(), 1u);
    EXPECT_EQ(view->windows[0].elements, (std::vector<ElementView>{{"entries", ElementKind::text, "locked"}}));
    const auto look = g.handleDesktop("look", "vault");
    ASSERT_EQ(look.events.size(), 2u);
    EXPECT_EQ(look.events[1], desk::line(LineStyle::file, "  [desk.kind.text] entries: locked"));
}

TEST(DesktopView, AWindowNoAppHasIsLeftOutButKeepsTheOwnersCursor)
{
    auto g = seeing(2);
    g.bringFront("ghost");
    const auto view = g.desktopView();
    ASSERT_TRUE(view);
    // ghost is still last in the open list, so neither Mail nor Terminal counts as front: the flag
    // goes by position in that list, not by the last window shown. The owner's cursor takes the
    // raw id, and no look chip is offered for a window without an app.
    ASSERT_EQ(view->windows.size(), 2u);
    EXPECT_FALSE(view->windows[0].front || view->windows[1].front);
    EXPECT_EQ(view->ownerAt, "ghost");
    EXPECT_EQ(g.deskSuggestions(), (std::vector<std::string>{"windows", "watch"}));
}

TEST(DesktopView, TheOwnersCursorNeedsTheOwnerAndAWindow)
{
    auto g = seeing(2);
    // Either missing half clears the cursor: first the owner is away with two windows open, then
    // the owner is back with none.
    g.desk->ownerHere = false;
    auto view = g.desktopView();
    EXPECT_FALSE(view->ownerAt);
    EXPECT_FALSE(view->ownerHere);
    EXPECT_EQ(view->windows.size(), 2u);

    g.desk->ownerHere = true;
    g.desk->open.clear();
    view = g.desktopView();
    EXPECT_TRUE(view->windows.empty());
    EXPECT_FALSE(view->ownerAt);
    EXPECT_EQ(g.deskSuggestions(), (std::vector<std::string>{"windows", "watch"}));
}

TEST(DesktopView, ChipsFollowSightAndPlace)
{
    EXPECT_TRUE(seeing(0).deskSuggestions().empty());
    EXPECT_EQ(seeing(1).deskSuggestions(), (std::vector<std::string>{"windows", "watch"}));
    // Terminal is the window in front, and the look chip offers it by its app's name.
    EXPECT_EQ(seeing(3).deskSuggestions(), (std::vector<std::string>{"windows", "watch", "look Terminal"}));

    // On the host without owning it: a snapshot, but not "here", and no chips.
    auto g = seeing(2);
    g.nodes.at("10.1.0.2").owned = false;
    EXPECT_FALSE(g.desktopView()->here);
    EXPECT_TRUE(g.deskSuggestions().empty());
}
