// The desk fixture played through typed lines: reaching the owner's computer, sight from a file
// read on it, the owner's timetable running on the charged minutes, refusals costing nothing,
// and being caught.

#include "support/Desk.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace halvane;
using desk::change;
using desk::line;

namespace {

bool has(const std::vector<Event>& events, const Event& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace

TEST(DesktopPlay, TakingTheHostSeatsThePlayerAndTheTimetableRunsOnTheClock)
{
    auto g = desk::game();
    g.execute("link 10.1.0.2");
    EXPECT_FALSE(g.atDesktop());
    EXPECT_EQ(g.clock, 603);

    // The takeover's 25 minutes carry the clock past three entries at once: the owner brings
    // Mail forward, leaves, and the alert lifts perception by 10 (less 6 as it fades, owner away).
    auto events = g.execute("spread");
    EXPECT_TRUE(g.atDesktop());
    EXPECT_EQ(g.clock, 628);
    EXPECT_TRUE(has(events, change(DesktopChange::focused("vera", "mail"))));
    EXPECT_TRUE(has(events, change(DesktopChange::away(true))));
    EXPECT_EQ(g.desk->fired, (std::set<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(g.desk->perception, 4);
    EXPECT_TRUE(g.memories.empty());  // nobody was watching when she left

    // Blind, the desktop verbs are refused without cost.
    events = g.execute("windows");
    EXPECT_TRUE(has(events, line(LineStyle::ravi, "› desk.blind")));
    EXPECT_EQ(g.clock, 628);

    // The note on the host opens the first level of sight in the same command.
    events = g.execute("read sticky.txt");
    EXPECT_EQ(g.desk->vision, 1);
    EXPECT_TRUE(has(events, change(DesktopChange::vision(1))));
    EXPECT_TRUE(has(events, line(LineStyle::ravi, "› Shapes.")));
    EXPECT_EQ(g.desk->fired, (std::set<std::int64_t>{0, 1, 2, 3}));  // 630 came due; its marks do not hold

    // A watch that shows nothing changes no count: it is an idle command like any other.
    const auto before = g.clock;
    g.idle = 1;
    events = g.execute("watch");
    EXPECT_EQ(g.clock, before + 10);
    EXPECT_TRUE(has(events, line(LineStyle::ravi, "› desk.watchNothing(Vera)")));
    EXPECT_EQ(g.idle, 2);
    EXPECT_FALSE(g.desk->watching);

    events = g.execute("look mail");
    EXPECT_TRUE(has(events, line(LineStyle::ravi, "› desk.cantYet")));
    EXPECT_EQ(g.clock, before + 10);
}

TEST(DesktopPlay, TheDesktopVerbsAreChargedTheirOwnMinutes)
{
    auto g = desk::seated(std::nullopt, {{"skill.vision", "3"}});
    g.desk->ownerHere = false;  // so that acting raises no perception
    const std::pair<const char*, std::int64_t> lines[] = {
        {"windows", 1}, {"look mail", 2}, {"open notes", 3}, {"focus mail", 1},
        {"click mail inbox", 2}, {"type notes x", 3}, {"close notes", 1},
    };
    for (const auto& [typed, minutes] : lines) {
        const auto before = g.clock;
        g.execute(typed);
        EXPECT_EQ(g.clock, before + minutes) << typed;
    }
    EXPECT_EQ(g.attention, 0);
}

TEST(DesktopPlay, ActingUnderTheOwnersEyesGetsThePlayerCaught)
{
    auto g = desk::seated(std::nullopt, {{"skill.vision", "3"}});
    g.execute("open notes");
    g.execute("focus mail");
    g.execute("focus term");
    EXPECT_EQ(g.desk->perception, 75);
    EXPECT_TRUE(g.desk->spokenPerception.count(50));
    const auto events = g.execute("focus mail");
    EXPECT_EQ(g.phase, Phase::lost);
    const auto glitch = std::find(events.begin(), events.end(), Event::glitch(1.2));
    ASSERT_NE(glitch, events.end());
    ASSERT_GE(events.end() - glitch, 3);
    EXPECT_EQ(glitch[1], Event::haptic(Haptic::heavy));
    EXPECT_EQ(glitch[2], line(LineStyle::err, "Vera pulls the plug."));

    const auto log = g.log.size();
    g.execute("windows");
    EXPECT_EQ(g.log.size(), log);  // the chapter is over
}
