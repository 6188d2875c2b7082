/*
 * Checks that the enums used in events survive a trip through their text names, and that events
 * and node views compare by kind and by content.
 */
#include "engine/Event.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace halvane;

TEST(Event, RawValuesAreExactCaseNames)
{
    EXPECT_EQ(fromRaw<LineStyle>("sys"), LineStyle::sys);
    EXPECT_EQ(fromRaw<LineStyle>("SYS"), std::nullopt);
    EXPECT_EQ(fromRaw<LineStyle>("huge"), LineStyle::huge);
    EXPECT_EQ(fromRaw<FeedStyle>("sentinel"), FeedStyle::sentinel);
    EXPECT_EQ(fromRaw<Haptic>("success"), Haptic::success);
    EXPECT_EQ(fromRaw<Haptic>(""), std::nullopt);
    // Converting to text and back must return the same value.
    for (auto s : {LineStyle::plain, LineStyle::cmd, LineStyle::dm, LineStyle::huge})
        EXPECT_EQ(fromRaw<LineStyle>(rawValue(s)), s);
}

TEST(Event, EqualityIsCaseAndPayload)
{
    EXPECT_NE(Event::feed("a", "b", FeedStyle::dm, 0), Event::feed("a", "b", FeedStyle::dm, 0.5));
    EXPECT_EQ(Event::restart(), Event::restart());
    EXPECT_NE(Event::restart(), Event::retry());
    // Equal payloads of 1 in different kinds: comparing the payload alone would call them equal.
    // The chapter pair below checks the same for text.
    EXPECT_NE(Event::pause(1), Event::glitch(1));
    EXPECT_NE(Event::nextChapter("x"), Event::openChapter("x"));
    EXPECT_NE(Event::desktop(DesktopChange::focused("ravi", "mail")), Event::desktop(DesktopChange::focused("vera", "mail")));
    EXPECT_EQ(Event::desktop(DesktopChange::away(true)).kind(), Event::Kind::desktop);
    EXPECT_EQ(Event::achievements().kind(), Event::Kind::achievements);

    NodeView node{"10.0.0.1", "home", 0.1, 0.2, {"10.0.0.2"}, true, true, false, false, true, false};
    auto copy = node;
    EXPECT_EQ(copy, node);
    // Changes a single flag on an otherwise equal copy, so the comparison must take closed into
    // account.
    copy.closed = true;
    EXPECT_NE(copy, node);
}
