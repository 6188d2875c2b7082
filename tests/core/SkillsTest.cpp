/*
 * Checks how skill levels are worked out from the marks a chapter started with and from the live
 * game state, and how they are listed, announced and handed on. skillLevel gives a level and a
 * maximum, and skills turns them into rows in the order of skillIds, which the tests index by
 * number. A skillSnapshot taken before a change is given to skillCheck after it, which returns the
 * announcement. Texts that the fixture strings lack appear as their keys unless a test adds them
 * to the table.
 */
#include "engine/Game.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace halvane;

namespace {

Game fixtureGame(const std::string& name, const Game::Marks& marks = {})
{
    Game g = Game::chapter(name, Language::en, marks, fixtures::dir());
    g.phase = Phase::playing;
    return g;
}

// A locked row hides the skill's own name but keeps its maximum, which still sets the length of
// its bar.
SkillView locked(const char* id, std::int64_t max)
{
    return {id, "skill.locked", "skill.lockedDetail", 0, max, true};
}

SkillView open(const char* id, std::int64_t level, std::int64_t max)
{
    return {id, std::string("skill.") + id + ".name", std::string("skill.") + id + ".desc", level, max, false};
}

Event line(LineStyle style, std::string text)
{
    return Event::line(style, std::move(text));
}

}  // namespace

TEST(Skills, AFirstChapterShowsTwoSkillsOpenAndThreeLocked)
{
    const auto g = fixtureGame("chapter1");
    EXPECT_EQ(Game::skillIds, (std::vector<std::string>{"hidden", "mimic", "vision", "hearing", "echoes"}));
    // The chapter's people wear two styles, so mimicry goes up to 2.
    EXPECT_EQ(g.skills(), (std::vector<SkillView>{open("hidden", 0, 1), open("mimic", 0, 2), locked("vision", 3),
                                                  locked("hearing", 1), locked("echoes", 6)}));
    EXPECT_TRUE(g.skillMarks().empty());
}

// A value that is not wholly a number counts as 0: a leading space, a fraction or a number too
// large for 64 bits. A plus sign is accepted. A carried 0 leaves hearing locked, just as if the
// mark were absent.
TEST(Skills, CarriedLevelsAreStrictDecimalMarks)
{
    struct Case {
        const char* value;
        std::int64_t level;
    };
    for (const auto& c : {Case{"1", 1}, Case{"+1", 1}, Case{"0", 0}, Case{"", 0}, Case{"x", 0}, Case{" 1", 0},
                          Case{"1.0", 0}, Case{"99999999999999999999", 0}}) {
        const auto g = fixtureGame("chapter1", {{"skill.hearing", c.value}});
        EXPECT_EQ(g.carried("hearing"), c.level) << c.value;
        EXPECT_EQ(g.skills()[3], c.level ? open("hearing", c.level, 1) : locked("hearing", 1)) << c.value;
    }
    // The current chapter's marks do not count, only those it started with.
    auto g = fixtureGame("chapter1");
    g.marks["skill.hearing"] = "1";
    EXPECT_EQ(g.carried("hearing"), 0);
}

// Sight is the larger of the carried level and the desk's own: carried 1 with desk 2 gives 2, and
// with desk 0 gives 1.
TEST(Skills, EachSkillReadsItsOwnState)
{
    auto desk = fixtureGame("desk", {{"skill.vision", "1"}});
    EXPECT_EQ(desk.skillLevel("vision"), (Game::SkillLevel{1, 3}));
    desk.desk->vision = 2;
    EXPECT_EQ(desk.skillLevel("vision"), (Game::SkillLevel{2, 3}));
    desk.desk->vision = 0;
    EXPECT_EQ(desk.skillLevel("vision"), (Game::SkillLevel{1, 3}));  // carried wins
    EXPECT_EQ(fixtureGame("desk").skills()[2], open("vision", 0, 3));  // a desk unlocks it

    // For hidden the presence of the mark is enough: even the value "0" gives level 1.
    auto hidden = fixtureGame("chapter1", {{"skill.hidden", "0"}});
    EXPECT_EQ(hidden.skillLevel("hidden"), (Game::SkillLevel{1, 1}));

    // A chapter with an echo list, even an empty one, unlocks echoes.
    auto archive = fixtureGame("archive");
    EXPECT_EQ(archive.skills()[4], open("echoes", 0, 6));
    archive.story.echoes = std::vector<EchoData>{};
    EXPECT_EQ(archive.skills()[4], open("echoes", 0, 6));
    archive.story.echoes.reset();
    EXPECT_EQ(archive.skills()[4], locked("echoes", 6));

    // An unknown id gives level 0 of 1 instead of failing.
    EXPECT_EQ(archive.skillLevel("nothing"), (Game::SkillLevel{0, 1}));
}

// The maximum counts distinct styles, so it drops from 2 to 1 once two people share one. The level
// is the larger of the carried level and the styles learnt, not their sum: carried 1 plus one
// learnt style is still 1. A cast without styles keeps a maximum of 1, so the bar never has zero
// length.
TEST(Skills, AStyleSharedByTwoPeopleCountsOnceForMimicry)
{
    auto g = fixtureGame("chapter1", {{"skill.mimic", "1"}});
    g.story.people[2].style = "style.lucas";  // Tomás writes like Lucas
    EXPECT_EQ(g.skillLevel("mimic"), (Game::SkillLevel{1, 1}));
    g.retained.insert("style.lucas");
    EXPECT_EQ(g.skillLevel("mimic"), (Game::SkillLevel{1, 1}));

    auto bare = fixtureGame("desk");  // nobody there has a style
    EXPECT_EQ(bare.skillLevel("mimic"), (Game::SkillLevel{0, 1}));
    auto learnt = fixtureGame("desk", {{"skill.mimic", "3"}});
    EXPECT_EQ(learnt.skillLevel("mimic"), (Game::SkillLevel{3, 3}));
}

// The mimicry bar's maximum is the larger of the carried level and the styles this chapter's
// cast wears; a "skill.mimic.max" mark an earlier build handed on is ignored, and none is
// handed on.
TEST(Skills, TheMimicryBarIsOutOfTheCastsStylesOrTheCarriedLevel)
{
    auto g = fixtureGame("chapter1", {{"skill.mimic.max", "3"}});  // the cast wears two styles
    g.retained.insert("style.lucas");
    EXPECT_EQ(g.skillLevel("mimic"), (Game::SkillLevel{1, 2}));
    EXPECT_EQ(g.skillMarks(), (Game::Marks{{"skill.mimic", "1"}}));

    auto carried = fixtureGame("chapter1", {{"skill.mimic", "3"}, {"skill.mimic.max", "5"}});
    EXPECT_EQ(carried.skillLevel("mimic"), (Game::SkillLevel{3, 3}));
}

// Echoes held do not add to the carried level; the larger counts. With 2 carried, one or two
// echoes leave the level at 2 and nothing is announced, and the third raises it to 3.
TEST(Skills, ARiseIsAnnouncedWithTheNewLevel)
{
    auto g = fixtureGame("archive", {{"skill.echoes", "2"}});
    g.strings.table.insert({{"skill.up", "up {0} {1}/{2}"}, {"skill.echoes.name", "Echoes"}, {"skill.echoes.desc", "Carries."}});
    g.echoes = {"song"};
    EXPECT_EQ(g.skillLevel("echoes"), (Game::SkillLevel{2, 6}));

    auto before = g.skillSnapshot();
    EXPECT_EQ(before, (std::map<std::string, std::int64_t>{
                          {"hidden", 0}, {"mimic", 0}, {"vision", 0}, {"hearing", 0}, {"echoes", 2}}));
    g.echoes = {"song", "hum"};
    EXPECT_TRUE(g.skillCheck(before).empty());
    g.echoes = {"song", "hum", "dust"};
    EXPECT_EQ(g.skillCheck(before), (std::vector<Event>{Event::haptic(Haptic::light), line(LineStyle::hl, "up Echoes 3/6"),
                                                        line(LineStyle::sys, "  Carries.")}));
}

// An id missing from the snapshot counts as 0, so a skill now at 1 has risen and one still at 0
// has not. The table has no skill.up text here, so the key itself is the line.
TEST(Skills, ASkillMissingFromTheSnapshotIsAnnouncedFromLevelOne)
{
    auto g = fixtureGame("chapter1");
    g.seesHidden = true;
    const auto events = g.skillCheck({});
    EXPECT_EQ(events, (std::vector<Event>{Event::haptic(Haptic::light), line(LineStyle::hl, "skill.up"),
                                          line(LineStyle::sys, "  skill.hidden.desc")}));
    g.seesHidden = false;
    EXPECT_TRUE(g.skillCheck({}).empty());
}

// Sight rises from 0 to 2, yet skillCheck leaves it out; the listing and the marks still have to
// show the new level.
TEST(Skills, SightIsNeverAnnouncedButIsHandedOn)
{
    auto g = fixtureGame("desk");
    const auto before = g.skillSnapshot();
    g.desk->vision = 2;
    EXPECT_TRUE(g.skillCheck(before).empty());
    EXPECT_EQ(g.skills()[2], open("vision", 2, 3));
    EXPECT_EQ(g.skillMarks(), (Game::Marks{{"skill.vision", "2"}}));
}

// Skills at level 0 or below are left out of the marks, so a carried mimicry of -3 is dropped
// while the carried hearing passes on unchanged.
TEST(Skills, MarksHandOnEveryHeldSkill)
{
    auto g = fixtureGame("chapter1");
    g.seesHidden = true;
    EXPECT_EQ(g.skillMarks(), (Game::Marks{{"skill.hidden", "1"}}));

    auto many = fixtureGame("archive", {{"skill.hearing", "1"}, {"skill.mimic", "-3"}});
    many.echoes = {"song"};
    EXPECT_EQ(many.skillMarks(), (Game::Marks{{"skill.hearing", "1"}, {"skill.echoes", "1"}}));
}

TEST(Skills, TheListingLinesUpTheBars)
{
    auto g = fixtureGame("chapter1", {{"skill.mimic", "1"}});
    // insert does not replace keys already in the table, so this works only while the fixture
    // strings lack these texts.
    g.strings.table.insert({{"skill.title", "Skills:"},
                            {"skill.hidden.name", "Sight"},
                            {"skill.hidden.desc", "Sees."},
                            {"skill.mimic.name", "M\u00EDmica"},
                            {"skill.mimic.desc", "Writes."},
                            {"skill.locked", "locked"}});
    g.seesHidden = true;
    // Widest name: "Mímica" (6 characters), so every name is padded to 8.
    EXPECT_EQ(g.skillsEvents(),
              (std::vector<Event>{
                  line(LineStyle::sys, "Skills:"),
                  line(LineStyle::plain, "  Sight   \u25A0  1/1"),
                  line(LineStyle::sys, "    Sees."),
                  line(LineStyle::plain, "  M\u00EDmica  \u25A0\u25A1  1/2"),
                  line(LineStyle::sys, "    Writes."),
                  line(LineStyle::sys, "  locked  \u25A1\u25A1\u25A1  "),
                  line(LineStyle::sys, "  locked  \u25A1  "),
                  line(LineStyle::sys, "  locked  \u25A1\u25A1\u25A1\u25A1\u25A1\u25A1  "),
              }));
}

// Row 6 is hearing: the title is 0, hidden takes 1 and 2, mimic 3 and 4, and the locked vision 5.
// The count shows the carried level as it is, and only the bar is held within its limits.
TEST(Skills, BarsStayDrawableWhateverTheCarriedLevels)
{
    struct Case {
        const char* mark;
        const char* value;
        std::size_t row;  // index of the skill's line in the listing
        std::string bar;
    };
    const std::string full = "\u25A0";
    const std::string empty = "\u25A1";
    const std::vector<Case> cases{
        {"skill.hearing", "3", 6, full + "  3/1"},      // above its max: a full bar
        {"skill.hearing", "-2", 6, empty + "  -2/1"},  // below zero: an empty bar, still unlocked
    };
    for (const auto& c : cases) {
        auto g = fixtureGame("chapter1", {{c.mark, c.value}});
        const auto events = g.skillsEvents();
        ASSERT_GT(events.size(), c.row);
        const auto text = events[c.row].as<Line>()->text;
        EXPECT_TRUE(text.ends_with(c.bar)) << text;
    }

    // A carried mimicry beyond any chapter's people draws a bounded bar.
    auto g = fixtureGame("chapter1", {{"skill.mimic", "9000000000000000000"}});
    // The carried level also becomes the maximum, so a bar with one square for each step would
    // need 9000000000000000000 of them.
    const auto mimic = g.skillsEvents()[3].as<Line>()->text;
    EXPECT_LT(mimic.size(), 200u);
    EXPECT_TRUE(mimic.ends_with("9000000000000000000/9000000000000000000")) << mimic;
}

TEST(Skills, TheFirstSightOfHiddenFilesIsAnnouncedAfterTheCommand)
{
    auto g = fixtureGame("chapter1");
    const std::vector<Event> up{Event::haptic(Haptic::light), line(LineStyle::hl, "skill.up"),
                                line(LineStyle::sys, "  skill.hidden.desc")};
    // The command's own output surrounds the announcement, so it is searched for as an unbroken
    // run. The second ls -a changes no level and must not repeat it.
    const auto first = g.execute("ls -a");
    EXPECT_NE(std::search(first.begin(), first.end(), up.begin(), up.end()), first.end());
    const auto again = g.execute("ls -a");
    EXPECT_EQ(std::search(again.begin(), again.end(), up.begin(), up.end()), again.end());

    const auto clock = g.clock;
    // Looking at the skills costs no time: the command returns just the listing and leaves the
    // clock alone.
    EXPECT_EQ(g.execute("habilidades"), g.skillsEvents());
    EXPECT_EQ(g.clock, clock);
}
