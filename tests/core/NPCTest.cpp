// Character line requests and the guard over rewrites: which events a character speaks, the
// tokens a rewrite must keep, what the writer is told, and every reason a rewrite is refused.

#include "dialogue/NPC.h"
#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

// Sets the phase to playing by hand, so the tests can ask for requests without running an intro.
// The templates are cut down to a few words, which lets a whole prompt be compared as one string.
Game chapter()
{
    auto strings = fixtures::strings();
    strings.table["npc.instructions"] = "Rewrite.";
    strings.table["npc.voice.sentinel"] = "Cold.";
    strings.table["npc.situation.chapter"] = "Chapter {0}: {1}";
    strings.table["npc.situation.clock"] = "At {0}";
    strings.table["npc.situation.awake"] = "Awake";
    strings.table["npc.situation.asleep"] = "Asleep";
    strings.table["clock"] = "[{0}]";
    // The bars separate the three arguments in the finished prompt: the situation, the canonical
    // line and the tokens to keep.
    strings.table["npc.prompt"] = "{0}|{1}|{2}";
    Game game(fixtures::story("chapter1"), std::move(strings), "chapter1", {});
    game.phase = Phase::playing;
    return game;
}

// Fills a request by hand so the guard can be tested without a game. The instructions, prompt and
// fixed flag stay at their defaults.
NPCRequest request(std::string speaker, std::string canonical, std::vector<std::string> keep = {},
                   Language language = Language::en)
{
    NPCRequest r;
    r.speaker = std::move(speaker);
    // Only the sentinel gets a prefix here, so a rewrite that repeats "[VORAVEVI] " is stripped
    // for that speaker and left alone for the others.
    r.prefix = r.speaker == "sentinel" ? "[VORAVEVI] " : "";
    r.canonical = std::move(canonical);
    r.keep = std::move(keep);
    r.language = language;
    return r;
}

TEST(NPCTest, KeptTokensAreTheLongestOfOverlappingFactsInTheOrderFound)
{
    // Backticks stay part of their token, while the slash that opens the path does not. The digits
    // inside the address and the time are not reported again as numbers of their own.
    EXPECT_EQ(NPCText::keep("Use `rm -rf` on 10.0.0.4 at 21:40 in /var/log/lab.txt", {}),
              (std::vector<std::string>{"`rm -rf`", "10.0.0.4", "21:40", "var/log/lab.txt"}));

    struct Case {
        std::string text;
        std::vector<std::string> keep;
    };
    // Rows probe the edges of each pattern. A digit glued to a letter gives nothing ("a10"), but
    // "b-2" is kept whole. Capitals count from three letters, accents included: "AB" and "ABCd"
    // fall out, "ÉTÉ" stays. A full stop ending the sentence is left off "5h" and "notes_v2.txt",
    // and an empty pair of backticks is passed over in favour of `b`.
    const std::vector<Case> cases{
        {"back at 9h05, wait 10 min or 5h.", {"9h05", "10 min", "5h"}},
        {"1234.1.1.1 is no address", {"1234.1.1.1"}},
        {"room 7, floor 12", {"7", "12"}},
        {"ask a10 or b-2", {"b-2"}},
        {"the VOSTRAL lab, AB and ABCd, ÉTÉ", {"VOSTRAL", "ÉTÉ"}},
        {"open notes_v2.txt, then a*b and x.", {"notes_v2.txt", "a*b"}},
        {"a ``b` c", {"`b`"}},
        {"nothing here", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NPCText::keep(c.text, {}), c.keep) << c.text;
}

TEST(NPCTest, HandlesInTheLineAreKeptUnlessATokenHoldsThem)
{
    // Handles come after the tokens found by pattern, even when they stand earlier in the text, as
    // "mcosta" does. "lreis" is dropped because "lreis.log" already holds it, "tvidal" because the
    // line lacks it, and the empty handle must match nothing.
    EXPECT_EQ(NPCText::keep("ask mcosta about lreis.log", {"lreis", "mcosta", "tvidal", ""}),
              (std::vector<std::string>{"lreis.log", "mcosta"}));
}

TEST(NPCTest, OnlyCharactersLinesBecomeRequests)
{
    const auto game = chapter();

    // The style and the bracketed prefix together make this a sentinel request. The prefix is
    // split off so that the writer rewrites only the words after it, and line() joins the two
    // again.
    const auto voice = game.npcRequest(Event::line(LineStyle::sentinel, "[VORAVEVI] I see you now, RAVI."));
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->speaker, "sentinel");
    EXPECT_EQ(voice->prefix, "[VORAVEVI] ");
    EXPECT_EQ(voice->canonical, "I see you now, RAVI.");
    EXPECT_EQ(voice->line(), "[VORAVEVI] I see you now, RAVI.");
    EXPECT_EQ(voice->keep, (std::vector<std::string>{"RAVI"}));

    // A feed event carries its handle apart from its text, so the prefix is empty. The speaker is
    // the person's id, "marina", and not the handle "mcosta" shown on screen; a handle that
    // belongs to nobody gives no request.
    const auto feed = game.npcRequest(Event::feed("mcosta:", "lunch at 12h30", FeedStyle::normal, 0));
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->speaker, "marina");
    EXPECT_EQ(feed->prefix, "");
    EXPECT_EQ(feed->canonical, "lunch at 12h30");
    EXPECT_TRUE(game.npcRequest(Event::feed("mcosta", "no colon is fine too", FeedStyle::normal, 0)));
    EXPECT_FALSE(game.npcRequest(Event::feed("stranger:", "hi", FeedStyle::normal, 0)));

    // The prefix takes in both the "DM › " mark and the handle with its colon. Without that mark a
    // dm line is refused, even when it starts with a known handle.
    const auto dm = game.npcRequest(Event::line(LineStyle::dm, "DM › tvidal: where is the key?"));
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->speaker, "tomas");
    EXPECT_EQ(dm->prefix, "DM › tvidal: ");
    EXPECT_EQ(dm->canonical, "where is the key?");
    EXPECT_FALSE(game.npcRequest(Event::line(LineStyle::dm, "tvidal: no prefix")));

    const auto chat = game.npcRequest(Event::line(LineStyle::hl, "mcosta: who is this?"));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->speaker, "marina");
    EXPECT_EQ(chat->prefix, "mcosta: ");
    // Starting with a handle is not enough: without the colon the line talks about the person and
    // is not spoken by them.
    EXPECT_FALSE(game.npcRequest(Event::line(LineStyle::hl, "mcosta said hi")));

    EXPECT_FALSE(game.npcRequest(Event::line(LineStyle::sentinel, "VORAVEVI: no prefix")));
    // This text would pass as a sentinel line, so the style alone must turn it away.
    for (const auto style : {LineStyle::plain, LineStyle::sys, LineStyle::ok, LineStyle::err, LineStyle::ravi,
                             LineStyle::file, LineStyle::cmd, LineStyle::big, LineStyle::huge})
        EXPECT_FALSE(game.npcRequest(Event::line(style, "[VORAVEVI] mcosta: hello there my friend")));
    EXPECT_FALSE(game.npcRequest(Event::glitch(1)));
}

TEST(NPCTest, TheFirstPersonInStoryOrderWhoseHandleStartsTheLineSpeaks)
{
    auto story = fixtures::story("chapter1");
    // Both handles, each followed by a colon, start the line tested below. The first person in the
    // list wins and not the longest match, which leaves "night: all clear" as the words spoken.
    story.people[0].handle = "ops";
    story.people[1].handle = "ops: night";
    Game game(std::move(story), fixtures::strings(), "chapter1", {});
    const auto r = game.byHandle("ops: night: all clear", "");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->speaker, "lucas");
    EXPECT_EQ(r->canonical, "night: all clear");
    EXPECT_FALSE(game.byHandle("nobody: hi", ""));
}

TEST(NPCTest, TheWriterIsToldTheVoiceTheSituationAndWhatToKeep)
{
    auto game = chapter();
    game.clock = 1500;
    const auto r = game.npcRequest("sentinel", "[VORAVEVI] ", "Node 10.0.0.2 is closed now.");
    // The general instructions come first, then the speaker's voice after a blank line.
    EXPECT_EQ(r.instructions, "Rewrite.\n\nCold.");
    EXPECT_EQ(r.prompt, "Chapter 1: " + game.chapterTitle() + "\nAt [23:00]\nAsleep|Node 10.0.0.2 is closed now.|10.0.0.2");
    EXPECT_EQ(r.language, Language::en);
    EXPECT_FALSE(r.fixed);

    game.clock = 75;
    game.sentinelAwake = true;
    const auto awake = game.npcRequest("sentinel", "[VORAVEVI] ", "Closer.");
    // When the line holds no token to keep, the third part reads "(none)" and is not left blank. A
    // one-word line still gets its full prompt.
    EXPECT_EQ(awake.prompt, "Chapter 1: " + game.chapterTitle() + "\nAt [01:15]\nAwake|Closer.|(none)");

    const auto person = game.npcRequest("marina", "", "ok");
    EXPECT_EQ(person.prompt, "Chapter 1: " + game.chapterTitle() + "\nAt [01:15]|ok|(none)")
        << "only VORAVEVI's lines tell whether it is awake";
}

TEST(NPCTest, LinesOfFewerThanFourWordsAreFixed)
{
    const auto game = chapter();
    // Any run of whitespace separates words once, so two spaces and a tab still make three words
    // here. In the next case the newline separates too, which gives four and leaves the line open
    // to a rewrite.
    EXPECT_TRUE(game.npcRequest("marina", "", "three  short\twords").fixed);
    EXPECT_FALSE(game.npcRequest("marina", "", "now four\nwords here").fixed);
    EXPECT_TRUE(game.npcRequest("marina", "", "").fixed);
}

TEST(NPCTest, TheScriptedWriterOffersNothing)
{
    ScriptedWriter writer;
    int calls = 0;
    // Starts with a value, so that finding it empty afterwards proves the callback passed nothing
    // on, and did not merely fail to run.
    std::optional<std::string> got = "unset";
    // The callback must run before write() returns: the counter is read straight after the call,
    // and the captured locals live only as long as this test.
    writer.write(request("sentinel", "I see you."), [&](std::optional<std::string> text) {
        ++calls;
        got = std::move(text);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
}

TEST(NPCTest, TheGuardShowsTheCanonicalLineForFixedRequestsAndMissingRewrites)
{
    auto r = request("sentinel", "You are seen by me now.");
    // The accepted text comes back with the speaker's prefix in front, whether it is the rewrite
    // or the canonical line.
    EXPECT_EQ(NPCGuard::accept(std::nullopt, r), "[VORAVEVI] You are seen by me now.");
    EXPECT_EQ(NPCGuard::accept("I can see you now.", r), "[VORAVEVI] I can see you now.");
    // Quotes and the repeated prefix are cleaned away before the prefix is added, so it appears
    // once in the result.
    EXPECT_EQ(NPCGuard::accept("\u201C[VORAVEVI] 'I can see you now.'\u201D", r), "[VORAVEVI] I can see you now.");
    // The canonical line opens with a capital and this rewrite does not, so it is refused and the
    // canonical line is shown.
    EXPECT_EQ(NPCGuard::accept("i can see you now.", r), "[VORAVEVI] You are seen by me now.");
    r.fixed = true;
    // The same rewrite passed a few lines above; the fixed flag alone now holds it back.
    EXPECT_EQ(NPCGuard::accept("I can see you now.", r), "[VORAVEVI] You are seen by me now.");
}

TEST(NPCTest, CleaningStripsQuotesAndARepeatedPrefix)
{
    const auto voice = request("sentinel", "x");
    const auto marina = request("marina", "x");
    struct Case {
        std::string text;
        // Points at the two requests above, which must outlive the table.
        const NPCRequest* request;
        std::string clean;
    };
    // Stripping repeats through nested quotes and spaces, and the opening and closing marks need
    // not be of one kind. A lone quote has no partner and stays. Only the outermost pair goes,
    // hence the odd-looking a" and "b. The combining accent shows that the end is cut by whole
    // characters, not into the last one.
    const std::vector<Case> cases{
        {"  \"hello\"\n", &marina, "hello"},
        {"\u201C 'hello' \u201D", &marina, "hello"},
        {"\"hello\u201D", &marina, "hello"},
        {"\"  \"", &marina, ""},
        {"\"", &marina, "\""},
        {"\"a\" and \"b\"", &marina, "a\" and \"b"},
        {"\"e\u0301\"", &marina, "e\u0301"},
        {"[VORAVEVI] \"Closer.\"", &voice, "Closer."},
        {"\"[VORAVEVI] Closer.\"", &voice, "Closer."},
        {"[VORAVEVI] Closer.", &marina, "[VORAVEVI] Closer."},
    };
    for (const auto& c : cases) EXPECT_EQ(NPCGuard::clean(c.text, *c.request), c.clean) << c.text;
}

TEST(NPCTest, RewritesAreRefusedForEachReasonInOrder)
{
    const std::string thirty = "The lab sleeps. Nobody is up.";  // 29 characters and a full stop
    ASSERT_EQ(thirty.size(), 29u);
    // Brings the canonical line to 30 characters, from which the first length limit below is
    // counted.
    const std::string padded = thirty + "!";

    struct Case {
        NPCRequest request;
        std::string rewrite;
        // Empty when the rewrite is accepted; otherwise the exact reason, with the offending token
        // or phrase after a colon.
        std::optional<std::string> reason;
    };
    // The length rows fit a limit of twice the canonical length or 80 characters more, whichever
    // is larger: 30 allows 110, 200 allows 400. Line breaks may be neither added nor lost. Emoji,
    // capitals and forbidden phrases are mostly judged against the canonical line, which excuses
    // what it already contains; the sentinel is refused emoji even then. Forbidden phrases depend
    // on the language, so "player" passes in a Portuguese request.
    const std::vector<Case> cases{
        {request("marina", padded), "\"  \"", "empty"},
        {request("marina", padded), std::string(110, 'a'), std::nullopt},
        {request("marina", padded), std::string(111, 'a'), "long"},
        {request("marina", std::string(200, 'b')), std::string(400, 'a'), std::nullopt},
        {request("marina", std::string(200, 'b')), std::string(401, 'a'), "long"},
        {request("marina", "one line here"), "one line\nhere", "lines"},
        {request("marina", "two\nlines here"), "two lines here", "lines"},
        {request("marina", "meet at 21:40 sharp", {"21:40"}), "meet at 21h40 sharp", "missing:21:40"},
        {request("marina", "meet at 21:40 sharp", {"21:40"}), "meet at 21:40 sharp, room 7", "new:7"},
        {request("marina", "meet at 21:40 sharp", {"21:40"}), "meet at 21:40 sharp near 10.0.0.9", "new:10.0.0.9"},
        {request("marina", "meet at 21:40 sharp", {"21:40"}), "meet at 21:40, ask LUCAS", "new:LUCAS"},
        {request("lucas", "the lab is quiet"), "VORAVEVI and VIDOD watch the lab", std::nullopt},
        {request("marina", "the lab is quiet"), "the lab is quiet \U0001F642", "emoji"},
        {request("marina", "the lab is quiet \U0001F642"), "the lab is still \U0001F642", std::nullopt},
        {request("marina", "call me at #1", {"1"}), "call me at #1 ok", std::nullopt},
        {request("sentinel", "Quiet \U0001F642 now"), "Quiet \U0001F642 now", "emoji"},
        {request("venn", "Quiet now"), "quiet now", "lowercase"},
        {request("sentinel", "quiet now"), "quiet now please", std::nullopt},
        {request("sentinel", ""), "", "empty"},
        {request("marina", "tell ravi and lucas"), "tell Ravi and Lucas now", std::nullopt},
        {request("marina", "tell ravi and lucas"), "Tell ravi and lucas now", "uppercase"},
        {request("marina", "Tell ravi"), "Tell Ravi Now", std::nullopt},
        {request("lucas", "tell ravi"), "Tell Ravi", std::nullopt},
        {request("sentinel", "I watch you"), "As an AI, I watch you", "forbidden:as an ai"},
        {request("sentinel", "As an AI I watch you"), "As an AI, I watch you closely", std::nullopt},
        {request("sentinel", "Eu vejo você", {}, Language::ptBR), "Eu vejo você, jogador", "forbidden:jogador"},
        {request("sentinel", "Eu vejo você", {}, Language::ptBR), "Eu vejo you, the player", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NPCGuard::rejection(c.rewrite, c.request), c.reason) << c.request.canonical << " → " << c.rewrite;
}

TEST(NPCTest, EmojiAreTheirPresentationFormsAndPictographsAboveTheDigitRange)
{
    EXPECT_TRUE(NPCGuard::hasEmoji("\U0001F642"));
    EXPECT_TRUE(NPCGuard::hasEmoji("a \u2764 b"));
    EXPECT_TRUE(NPCGuard::hasEmoji("\u231A"));
    // Unicode gives digits, "#" and "*" the emoji property as well, so testing that property alone
    // would refuse any line with a number in it.
    EXPECT_FALSE(NPCGuard::hasEmoji("0123456789 # * ©"));
    EXPECT_FALSE(NPCGuard::hasEmoji("plain → text · ok"));
}

TEST(NPCTest, CapitalsInKeptTokensAndKnownNamesDoNotCount)
{
    const auto r = request("marina", "x", {"LAB-7"});
    EXPECT_FALSE(NPCGuard::hasUpper("go to LAB-7 with Íris, Venn and VORAVEVI", r));
    EXPECT_TRUE(NPCGuard::hasUpper("go to LAB-8", r));
    // A known name is excused even with letters joined to its end, but only in its usual spelling:
    // "RAVI" in full capitals counts as upper case below.
    EXPECT_FALSE(NPCGuard::hasUpper("Ravis", r));
    EXPECT_TRUE(NPCGuard::hasUpper("RAVI", r));
}

}  // namespace
}  // namespace halvane
