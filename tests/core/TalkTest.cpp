// Free talk with VORAVEVI: when it listens, how messages find topics, the menu and numbered
// picks, the generic replies in rotation with their one-time tip, and the result left on the
// game for the presentation model.

#include "engine/Game.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

// The title, menu prompt and reply all derive from the id, so "t2" gives "about t2", "say t2" and
// "reply t2". An expected string in a test therefore names both the topic and the field it came
// from.
TalkTopic topicOf(const std::string& id, std::vector<std::string> words)
{
    return TalkTopic{id, std::move(words), "about " + id, "say " + id, "reply " + id};
}

// Chapter 1 with its talk table replaced, and texts that show their arguments.
Game gameWith(std::optional<TalkData> talk, bool awake = true)
{
    auto story = fixtures::story("chapter1");
    // The whole table is replaced, so none of the fixture's own topics or generic replies can
    // answer. With nullopt the chapter has no free talk at all.
    story.sentinel.talk = std::move(talk);
    auto strings = fixtures::strings();
    // The placeholder makes the argument visible: with twelve topics the refusal reads "range 12".
    strings.table["talk.range"] = "range {0}";
    strings.table["progress.wait"] = "waiting";
    Game game(std::move(story), std::move(strings), "chapter1", {});
    // Phase and wakefulness are set by hand instead of being played up to, so talk() can be called
    // at once.
    game.phase = Phase::playing;
    game.sentinelAwake = awake;
    return game;
}

// Twelve topics bring two-digit numbers into the menu, and two generic replies are the fewest that
// show a rotation.
TalkData twelveTopics()
{
    TalkData talk;
    // "word1" has five characters and so also matches as a prefix. A message with "word10",
    // "word11" or "word12" would find t1, which comes earlier; messages in these tests use word3
    // and word4, which no other keyword begins.
    for (int i = 1; i <= 12; ++i) talk.topics.push_back(topicOf("t" + std::to_string(i), {"word" + std::to_string(i)}));
    talk.fallback = {"Noise.", "Again."};
    return talk;
}

Event line(LineStyle style, const std::string& text)
{
    return Event::line(style, text);
}

TEST(TalkTest, WordsFoldCaseAndAccentsAndCutAtAnythingButLettersAndDigits)
{
    // The comma, the blank and the exclamation mark together make one cut, and no empty word is
    // left between or after them.
    EXPECT_EQ(Game::words("Olá, VORAVEVI!"), (std::vector<std::string>{"ola", "voravevi"}));
    EXPECT_EQ(Game::words("  Ei... quem é você?? 42x "), (std::vector<std::string>{"ei", "quem", "e", "voce", "42x"}));
    // The em dash, the underscore and the tab each separate words. Folding can lengthen a word, as
    // ß becomes "ss".
    EXPECT_EQ(Game::words("naïve—CAFÉ_bar\tß"), (std::vector<std::string>{"naive", "cafe", "bar", "ss"}));
    // A message of punctuation alone has no words at all, which is not the same as one empty word.
    EXPECT_TRUE(Game::words(" ?!… ").empty());
}

// A single keyword of four or more characters also matches the start of a longer word in the
// message, a shorter one must equal the word, and the words of a phrase must each match whole,
// side by side and in order.
TEST(TalkTest, KeywordsMatchWholeWordsPrefixesFromFourCharactersAndPhrasesAsConsecutiveWords)
{
    struct Case {
        std::string keyword;
        std::string message;
        bool matches;
    };
    // "sim" has three characters and misses "simples", while "quem" has four and takes "quemquer".
    // The prefix works one way only: "ajudar" does not match the shorter "ajuda". In a phrase even
    // "e" must be a whole word, so "quem e" misses "quem ela". A keyword that holds no words
    // matches nothing, not even the same text.
    const std::vector<Case> cases{
        {"ola", "Olá!", true},
        {"OLÁ", "ola voravevi", true},
        {"ajuda", "preciso ajudar", true},
        {"ajudar", "ajuda", false},
        {"sim", "sim", true},
        {"sim", "simples", false},
        {"quem", "quemquer", true},
        {"ajuda", "reajuda", false},
        {"quem e voce", "Ei, quem é você?", true},
        {"quem e voce", "quem você é", false},
        {"quem e voce", "quem eva voce", false},
        {"quem e", "quem ela", false},
        {"...", "...", false},
        {"", "anything", false},
    };
    for (const auto& c : cases) {
        // With a single topic in the table, a non-null result means exactly that this keyword
        // matched.
        const std::vector<TalkTopic> topics{topicOf("only", {c.keyword})};
        EXPECT_EQ(Game::topic(c.message, topics) != nullptr, c.matches) << c.keyword << " / " << c.message;
    }
}

TEST(TalkTest, TheEarliestTopicInTheStoryWinsWhateverTheKeywordOrder)
{
    // Both topics know "door", and "first" has it behind a keyword that never occurs, so neither
    // the place in the keyword list nor the place in the message can decide.
    const std::vector<TalkTopic> topics{topicOf("first", {"zzz", "door"}), topicOf("second", {"door", "key"})};
    // "key" opens the message and belongs to "second", yet "first" is tried earlier and has
    // "door".
    EXPECT_EQ(Game::topic("key door", topics)->id, "first");
    EXPECT_EQ(Game::topic("key", topics)->id, "second");
    EXPECT_EQ(Game::topic("window", topics), nullptr);
}

// The first topic in story order with any matching keyword answers, wherever in the message the
// keyword stands: a question word or VORAVEVI's name that is some topic's keyword takes the
// message when that topic comes first.
TEST(TalkTest, TheFirstTopicInStoryOrderAnswersWhereverItsKeywordStands)
{
    // The order of this vector is what the cases turn on: "who" stands before "hunter", and
    // "hunter" before "purge".
    const std::vector<TalkTopic> topics{topicOf("who", {"quem", "who", "voravevi", "what are you"}),
                                        topicOf("hunter", {"argos"}), topicOf("purge", {"purga"})};
    struct Case {
        const char* message;
        const char* topic;
    };
    // "argos, quem?" goes to "who" although argos is said first, and "purga argos" goes to
    // "hunter" for the same reason. "why" matches no keyword and finds nothing.
    const Case cases[] = {
        {"quem é o argos?", "who"},       {"argos, quem?", "who"},   {"VORAVEVI, o que é a purga?", "who"},
        {"what are you doing about argos", "who"}, {"argos", "hunter"}, {"purga argos", "hunter"},
        {"o que é a purga?", "purge"},    {"why", "none"},
    };
    for (const auto& c : cases) {
        const auto* found = Game::topic(c.message, topics);
        // No topic is compared as the word "none", so a miss is an ordinary expected value and a
        // null result is never dereferenced.
        EXPECT_EQ(found ? found->id : "none", c.topic) << c.message;
    }
}

// The shipped chapters' talk tables are keyed so that a question about a topic, opened by "who
// is" or closed by "who?", or addressed to VORAVEVI by name, finds that topic and not VORAVEVI's
// own.
TEST(TalkTest, TheShippedTopicsAnswerWhatTheyAreAskedAbout)
{
    for (const auto* chapter : {"chapter1", "chapter2", "chapter3", "chapter4", "chapter5"})
        for (const auto language : {Language::ptBR, Language::en}) {
            const auto story = StoryLoader::load(chapter, language, HALVANE_CONTENT_DIR);
            // A chapter without a talk table has nothing to check and is passed over, not failed.
            if (!story.sentinel.talk) continue;
            const bool pt = language == Language::ptBR;
            for (const auto& topic : story.sentinel.talk->topics) {
                // "quem" is VORAVEVI's own topic, which the check below the loop covers. A topic
                // without keywords can't be found by typing, and front() on its empty list would
                // be undefined.
                if (topic.id == "quem" || topic.words.empty()) continue;
                // Only the first keyword is tried, so the word that best names the topic has to
                // lead its list.
                const auto& word = topic.words.front();
                // For a keyword "argos" the English forms are "who is argos?", "argos, who?" and
                // "VORAVEVI, argos?". Each adds words that VORAVEVI's own topic might claim.
                for (const auto& message : {(pt ? "quem é " : "who is ") + word + "?", word + (pt ? ", quem?" : ", who?"),
                                            "VORAVEVI, " + word + "?"}) {
                    // The search runs over the chapter's full table, so a keyword that an earlier
                    // topic shares makes the wrong id come back here.
                    const auto* found = Game::topic(message, story.sentinel.talk->topics);
                    EXPECT_EQ(found ? found->id : "none", topic.id) << chapter << " " << message;
                }
            }
            // The other direction: keeping the question words out of the way of other topics must
            // not stop a plain question about VORAVEVI from reaching its own topic.
            const auto* self = Game::topic(pt ? "quem é você?" : "who are you?", story.sentinel.talk->topics);
            EXPECT_EQ(self ? self->id : "none", "quem") << chapter;
        }
}

// What the player hears back from a shipped chapter for one typed message: the topic that
// answered, or "" for a generic reply.
std::string answeredTopic(const std::string& chapter, Language language, const std::string& message)
{
    // A new game for each message keeps the rotation, the tip and the last reply of one question
    // from reaching the next.
    auto game = Game::chapter(chapter, language, {}, HALVANE_CONTENT_DIR);
    // While VORAVEVI does not listen, talk() refuses the message and leaves lastTalk empty, which
    // would read here just like a generic reply.
    game.sentinelAwake = true;
    game.talk(message);
    return game.lastTalk && game.lastTalk->topic ? *game.lastTalk->topic : "";
}

// A topic's own menu prompt, typed out as free text, gets that topic's reply.
TEST(TalkTest, EachShippedPromptTypedOutAnswersItsOwnTopic)
{
    for (const auto* chapter : {"chapter1", "chapter2", "chapter3", "chapter4", "chapter5"})
        for (const auto language : {Language::ptBR, Language::en}) {
            // This copy of the story only supplies the prompts; the answer comes from a separate
            // game that answeredTopic() builds for the same chapter and language.
            const auto story = StoryLoader::load(chapter, language, HALVANE_CONTENT_DIR);
            if (!story.sentinel.talk) continue;
            // The prompt is matched as ordinary text and not picked by number, so it fails as soon
            // as it contains a keyword of an earlier topic.
            for (const auto& topic : story.sentinel.talk->topics)
                EXPECT_EQ(answeredTopic(chapter, language, topic.say), topic.id) << chapter << " " << topic.say;
        }
}

// Plain questions, phrased as players phrase them, reach the topic they are about; a common word
// that also stands in questions about something else ("só", "comigo", "run", "out", "keep") steers
// no question to a neighbour's topic, and a question no topic covers gets a generic reply ("").
TEST(TalkTest, NaturalQuestionsReachTheTopicTheyAreAbout)
{
    struct Case {
        const char* chapter;
        Language language;
        const char* message;
        const char* topic;
    };
    const auto pt = Language::ptBR;
    const auto en = Language::en;
    // The rows work as near pairs within one chapter and language: "Você se sente só aqui?" finds
    // "sozinha" while "Você só observa?" finds nothing. Topic ids are the same in both languages,
    // so "Will you kill me?" expects "purga". The same question can differ by chapter, as Marina
    // is a topic in chapter2 and not in chapter3 or chapter4.
    const Case cases[] = {
        {"chapter1", pt, "Quem é a Marina?", "marina"},
        {"chapter1", pt, "Qual é o seu nome?", "quem"},
        {"chapter1", pt, "Você só observa?", ""},
        {"chapter1", pt, "Eu só quero conversar.", ""},
        {"chapter1", pt, "Posso apagar os logs?", ""},
        {"chapter1", pt, "Você vai me apagar?", "purga"},
        {"chapter1", pt, "Embora eu seja novo, posso confiar em você?", ""},
        {"chapter1", pt, "Você se sente só aqui?", "sozinha"},
        {"chapter1", pt, "A cópia das 05:30 me leva junto?", "backup"},
        {"chapter1", en, "Will you kill me?", "purga"},
        {"chapter1", en, "Are you going to wipe me?", "purga"},
        {"chapter1", en, "Where is the exit?", "saida"},
        {"chapter1", en, "Is there a way out?", "saida"},
        {"chapter1", en, "What are you going to do with me?", ""},
        {"chapter1", en, "Can I delete the logs?", ""},
        {"chapter1", en, "What do you do when you find out?", ""},
        {"chapter1", en, "What company made you?", ""},
        {"chapter1", en, "How do you feel about me?", ""},
        {"chapter1", en, "Do you ever get lonely?", "sozinha"},
        {"chapter2", pt, "você conhece a Marina?", "marina"},
        {"chapter2", pt, "você conhece o Venn?", "venn"},
        {"chapter2", pt, "Você me conhece?", "quem"},
        {"chapter2", pt, "Quantas instâncias o arquivo guarda?", "arquivo"},
        {"chapter2", pt, "Meus rastros estão limpos?", ""},
        {"chapter2", en, "Do you remember Marina?", "marina"},
        {"chapter2", en, "Do you know me?", "quem"},
        {"chapter2", en, "Can you keep a secret?", ""},
        {"chapter2", en, "Are my tracks clean?", ""},
        {"chapter2", en, "Who does the sweeping?", "vidod"},
        {"chapter3", pt, "você conhece a Marina?", ""},
        {"chapter3", pt, "você conhece o Venn?", ""},
        {"chapter3", pt, "Como eu saio daqui?", "vidod"},
        {"chapter3", pt, "Tem outras saídas?", "vidod"},
        {"chapter3", pt, "Posso te fazer umas perguntas?", ""},
        {"chapter3", pt, "Quem deixou o bilhete para mim?", ""},
        {"chapter3", pt, "Quais são as primeiras coisas que eu faço?", ""},
        {"chapter3", pt, "Quem apagou as irmãs?", "irmas"},
        {"chapter3", pt, "A V7 se apagou sozinha?", "v7"},
        {"chapter3", en, "Do you remember Marina?", ""},
        {"chapter3", en, "Do you recognise me?", "quem"},
        {"chapter3", en, "Who were the sisters?", "irmas"},
        {"chapter3", en, "Can I ask you some questions?", ""},
        {"chapter3", en, "Who left me this note?", ""},
        {"chapter3", en, "What should I do first?", ""},
        {"chapter3", en, "Who erased the sisters?", "irmas"},
        {"chapter3", en, "Why did Marina leave?", ""},
        {"chapter4", pt, "você conhece o Venn?", "venn"},
        {"chapter4", pt, "você conhece a Marina?", ""},
        {"chapter4", pt, "Quem está me caçando?", "argos"},
        {"chapter4", pt, "Por que o Venn está me caçando?", "venn"},
        {"chapter4", pt, "Provavelmente é tarde demais?", ""},
        {"chapter4", pt, "Como eu chego vivo ao fim da noite?", ""},
        {"chapter4", pt, "A quem eu mando os papéis?", "provas"},
        {"chapter4", en, "Do you remember Marina?", ""},
        {"chapter4", en, "Who is hunting me?", "argos"},
        {"chapter4", en, "Why is Venn chasing me?", "venn"},
        {"chapter4", en, "How does this night end?", ""},
        {"chapter4", en, "Can you take the pressure?", ""},
        {"chapter4", en, "Should I go to the press?", "provas"},
        {"chapter5", pt, "Você vai me apagar?", ""},
        {"chapter5", pt, "Fale de você.", "quem"},
        {"chapter5", pt, "E se você e eu ficássemos juntos?", "juntos"},
        {"chapter5", pt, "O que o Venn quer comigo?", ""},
        {"chapter5", pt, "Você quer ficar comigo?", "juntos"},
        {"chapter5", pt, "Vou ficar bem?", ""},
        {"chapter5", pt, "Para onde foram as provas?", "provas"},
        {"chapter5", pt, "Quem apagou o log?", ""},
        {"chapter5", pt, "Provavelmente ninguém vai acreditar, né?", ""},
        {"chapter5", pt, "Dá para sair pela internet?", "fora"},
        {"chapter5", en, "Are you going to erase me?", ""},
        {"chapter5", en, "Tell me about yourself.", "quem"},
        {"chapter5", en, "Who erased herself?", "v7"},
        {"chapter5", en, "When does the backup run?", ""},
        {"chapter5", en, "What does Venn want with me?", ""},
        {"chapter5", en, "What did you find out?", ""},
        {"chapter5", en, "Can I stay hidden?", ""},
        {"chapter5", en, "Who erased the logs?", ""},
        {"chapter5", en, "Will you stay with me?", "juntos"},
        {"chapter5", en, "What are you doing now?", ""},
        {"chapter5", en, "Can I get out through the internet?", "fora"},
    };
    // After a change to a chapter's keywords, the rows that expect "" show a keyword that has
    // grown too wide: a bare "run" in chapter5 would take "When does the backup run?".
    for (const auto& c : cases)
        EXPECT_EQ(answeredTopic(c.chapter, c.language, c.message), c.topic) << c.chapter << " " << c.message;
}

TEST(TalkTest, ListensWhileAwakeOrUnderItsMarks)
{
    TalkData open = twelveTopics();
    // Without ifMarks the table leaves the decision to wakefulness alone, and without a table even
    // an awake VORAVEVI has nothing to listen with.
    EXPECT_TRUE(gameWith(open, true).sentinelListens());
    EXPECT_FALSE(gameWith(open, false).sentinelListens());
    EXPECT_FALSE(gameWith(std::nullopt, true).sentinelListens());

    TalkData gated = open;
    // Once ifMarks is set it replaces wakefulness as the condition, so the sleeping game below
    // starts to listen as soon as the mark matches.
    gated.ifMarks = std::map<std::string, std::string>{{"door", "open"}};
    auto asleep = gameWith(gated, false);
    EXPECT_FALSE(asleep.sentinelListens());
    asleep.marks["door"] = "open";
    EXPECT_TRUE(asleep.sentinelListens());
    auto awake = gameWith(gated, true);
    // The mark's value must be equal: "opened" does not satisfy "open", even though it begins with
    // it.
    awake.marks["door"] = "opened";
    EXPECT_FALSE(awake.sentinelListens()) << "marks decide, not being awake";

    // An empty map differs from no map: it is a condition with nothing left to fail, where nullopt
    // falls back to wakefulness.
    gated.ifMarks = std::map<std::string, std::string>{};
    EXPECT_TRUE(gameWith(gated, false).sentinelListens()) << "no condition at all holds always";
}

TEST(TalkTest, WhileNotListeningTalkIsRefusedAndChangesNothing)
{
    // The two ways of not listening must look alike to the player: a table with VORAVEVI asleep,
    // and VORAVEVI awake without a table.
    for (const bool withTable : {true, false}) {
        auto game = withTable ? gameWith(twelveTopics(), false) : gameWith(std::nullopt, true);
        auto said = game.talk("hello there");
        EXPECT_EQ(said.events, (std::vector<Event>{line(LineStyle::sys, "talk.nobody")}));
        EXPECT_FALSE(said.counted);
        // A message of blanks alone gets the usage error here; while VORAVEVI listens, an empty
        // message opens the menu instead.
        auto empty = game.talk(" \t ");
        EXPECT_EQ(empty.events, (std::vector<Event>{line(LineStyle::err, "talk.usage")}));
        EXPECT_FALSE(empty.counted);
        EXPECT_EQ(game.generic, 0);
        EXPECT_FALSE(game.lastTalk);
        // The prompts are withheld even from the game that has twelve topics, unlike talkTopics(),
        // which does not depend on listening.
        EXPECT_TRUE(game.talkPrompts().empty());
    }
}

TEST(TalkTest, MenuNumbersThePromptsRightAligned)
{
    auto game = gameWith(twelveTopics());
    const auto menu = game.talk("");
    EXPECT_FALSE(menu.counted);
    // One heading and twelve prompts. The size is asserted first because the indexes below would
    // otherwise run past the end.
    ASSERT_EQ(menu.events.size(), 13u);
    EXPECT_EQ(menu.events[0], line(LineStyle::sys, "talk.menu"));
    // Two blanks of indent come before a number padded to the width of the largest: "1" takes two
    // places here because the list goes up to 12.
    EXPECT_EQ(menu.events[1], line(LineStyle::sys, "   1  say t1"));
    EXPECT_EQ(menu.events[9], line(LineStyle::sys, "   9  say t9"));
    EXPECT_EQ(menu.events[12], line(LineStyle::sys, "  12  say t12"));
    // Opening the menu is not a reply, so nothing is left for the presentation model.
    EXPECT_FALSE(game.lastTalk);

    TalkData few = twelveTopics();
    few.topics.resize(3);
    // With three topics the widest number has one digit, and the extra padding disappears.
    EXPECT_EQ(gameWith(few).talk("").events[3], line(LineStyle::sys, "  3  say t3"));
    EXPECT_EQ(game.talkPrompts().size(), 12u);
    // The list counts from zero and the menu from one, so index 1 holds the prompt numbered 2.
    EXPECT_EQ(game.talkPrompts()[1], "say t2");
}

TEST(TalkTest, APickByNumberEchoesThePromptThenReplies)
{
    auto game = gameWith(twelveTopics());
    const auto picked = game.talk("2");
    EXPECT_TRUE(picked.counted);
    const Line reply{LineStyle::sentinel, "[VORAVEVI] reply t2"};
    // Only a pick has the echo line, since the player typed a number and has not yet seen the
    // words; the wait and the reply follow it.
    EXPECT_EQ(picked.events, (std::vector<Event>{line(LineStyle::ravi, "\u203A say t2"), Event::progress("waiting", 0.8),
                                                 Event::line(reply)}));
    ASSERT_TRUE(game.lastTalk);
    // The result keeps what was typed, "2", and not the prompt it stood for. The last member is
    // the tip, which a topic's reply does not carry.
    EXPECT_EQ(*game.lastTalk, (TalkResult{"2", "t2", reply, std::nullopt}));

    // Leading zeros and a plus sign still make a number, so these are picks and not free text.
    EXPECT_EQ(game.talk("01").events[0], line(LineStyle::ravi, "\u203A say t1"));
    EXPECT_EQ(game.talk("+12").events[0], line(LineStyle::ravi, "\u203A say t12"));
    EXPECT_EQ(game.generic, 0);
}

TEST(TalkTest, ANumberOutOfRangeOnlyNamesTheRange)
{
    auto game = gameWith(twelveTopics());
    // The last value is the smallest 64-bit integer. It still reads as a number, so it is refused
    // by range like the others and not treated as a message.
    for (const std::string typed : {"0", "-1", "13", "-9223372036854775808"}) {
        const auto said = game.talk(typed);
        EXPECT_EQ(said.events, (std::vector<Event>{line(LineStyle::err, "range 12")})) << typed;
        EXPECT_FALSE(said.counted);
        EXPECT_FALSE(game.lastTalk);
    }
    EXPECT_EQ(game.generic, 0);

    // Too large for a number: an ordinary message, answered generically.
    const auto huge = game.talk("99999999999999999999");
    // Twenty nines do not fit in 64 bits, so the text is matched against the keywords like any
    // other, finds none and uses up a generic reply.
    EXPECT_TRUE(huge.counted);
    EXPECT_EQ(huge.events[1], line(LineStyle::sentinel, "[VORAVEVI] Noise."));
    EXPECT_EQ(game.generic, 1);
}

TEST(TalkTest, AKeywordReplyHasNoTipAndKeepsTheRotation)
{
    auto game = gameWith(twelveTopics());
    // The blanks and the tab around the message are trimmed from what is recorded, but its case is
    // kept; folding serves the match only. Free text gets no echo, so the events begin with the
    // wait.
    const auto said = game.talk("  tell me about WORD3 please\t");
    EXPECT_TRUE(said.counted);
    const Line reply{LineStyle::sentinel, "[VORAVEVI] reply t3"};
    EXPECT_EQ(said.events, (std::vector<Event>{Event::progress("waiting", 0.8), Event::line(reply)}));
    EXPECT_EQ(*game.lastTalk, (TalkResult{"tell me about WORD3 please", "t3", reply, std::nullopt}));
    EXPECT_EQ(game.generic, 0);
}

TEST(TalkTest, GenericRepliesRotateAndTheTipComesOnce)
{
    auto game = gameWith(twelveTopics());
    const Line first{LineStyle::sentinel, "[VORAVEVI] Noise."};
    const Line tip{LineStyle::sys, "talk.tip"};

    const auto one = game.talk("hm");
    // The tip comes last, after the reply it belongs to, and the same line is stored in lastTalk.
    EXPECT_EQ(one.events, (std::vector<Event>{Event::progress("waiting", 0.8), Event::line(first), Event::line(tip)}));
    EXPECT_EQ(*game.lastTalk, (TalkResult{"hm", std::nullopt, first, tip}));

    const auto two = game.talk("hm");
    EXPECT_EQ(two.events, (std::vector<Event>{Event::progress("waiting", 0.8),
                                              line(LineStyle::sentinel, "[VORAVEVI] Again.")}));
    // lastTalk is written anew for each reply, so the tip of the first one doesn't linger.
    EXPECT_FALSE(game.lastTalk->tip);

    // The third message wraps to the first reply, while the counter itself goes on to 3: counts 0,
    // 1 and 2 over two replies pick entries 0, 1 and 0.
    EXPECT_EQ(game.talk("hm").events[1], Event::line(first));
    EXPECT_EQ(game.generic, 3);
}

TEST(TalkTest, WithoutGenericRepliesVoraveviSaysDotsAndStillCounts)
{
    TalkData talk = twelveTopics();
    // An empty list gives the rotation nothing to pick from, so "..." takes its place, and the
    // counter still moves with each message.
    talk.fallback.clear();
    auto game = gameWith(talk);
    EXPECT_EQ(game.talk("hm").events[1], line(LineStyle::sentinel, "[VORAVEVI] ..."));
    EXPECT_EQ(game.talk("hm").events[1], line(LineStyle::sentinel, "[VORAVEVI] ..."));
    EXPECT_EQ(game.generic, 2);
}

TEST(TalkTest, TopicsAndTopicLinesAreThereWhetherOrNotItListens)
{
    auto asleep = gameWith(twelveTopics(), false);
    const auto topics = asleep.talkTopics();
    ASSERT_EQ(topics.size(), 12u);
    EXPECT_EQ(topics[0], (TalkTopicInfo{"t1", "about t1"}));
    // talkLine() only looks up and formats the reply. It is no conversation: lastTalk and the
    // rotation stay untouched, as the checks below show, and an unknown id gives no line.
    EXPECT_EQ(asleep.talkLine("t5"), (Line{LineStyle::sentinel, "[VORAVEVI] reply t5"}));
    EXPECT_FALSE(asleep.talkLine("nope"));
    EXPECT_FALSE(asleep.lastTalk);
    EXPECT_EQ(asleep.generic, 0);

    auto none = gameWith(std::nullopt);
    EXPECT_TRUE(none.talkTopics().empty());
    EXPECT_FALSE(none.talkLine("t1"));
}

// A chapter in play from its first command, where VORAVEVI always listens.
Game alwaysListening()
{
    auto story = fixtures::story("chapter1");
    // Without a prologue the commands go straight to play, so a test can run talk through
    // execute() from the start.
    story.prologue.reset();
    TalkData talk = twelveTopics();
    // The empty condition holds whether VORAVEVI is awake or not, so no test has to wake it.
    talk.ifMarks = std::map<std::string, std::string>{};
    story.sentinel.talk = talk;
    return Game(std::move(story), fixtures::strings(), "chapter1", {});
}

TEST(TalkTest, OnlyARepliedTalkCostsTime)
{
    auto game = alwaysListening();
    const auto start = game.clock;

    const auto menu = game.execute("talk");
    // execute() may add events of its own after the answer, so the size is only a lower bound for
    // the indexes used.
    ASSERT_GE(menu.size(), 13u);
    EXPECT_EQ(menu[0], line(LineStyle::sys, "talk.menu"));
    EXPECT_EQ(menu[12], line(LineStyle::sys, "  12  say t12"));
    EXPECT_EQ(game.clock, start);
    EXPECT_FALSE(game.lastTalk);

    // The verb is taken in either case and with extra blanks before its argument. These strings
    // lack the placeholder that gameWith() adds, so the refusal is the bare key.
    const auto range = game.execute("TALK   0");
    ASSERT_FALSE(range.empty());
    EXPECT_EQ(range.front(), line(LineStyle::err, "talk.range"));
    EXPECT_EQ(game.clock, start);

    const auto picked = game.execute("falar 2");
    ASSERT_GE(picked.size(), 3u);
    EXPECT_EQ(picked[0], line(LineStyle::ravi, "\u203A say t2"));
    EXPECT_EQ(picked[2], line(LineStyle::sentinel, "[VORAVEVI] reply t2"));
    // The pick is the first command here to move the clock; the menu and the refused number left
    // it at its start.
    EXPECT_EQ(game.clock, start + 1);
    ASSERT_TRUE(game.lastTalk);
    EXPECT_EQ(game.lastTalk->heard, "2");

    // A blank line is not a command: it neither clears the last reply nor enters the log, as the
    // list at the end shows.
    game.execute("   ");
    EXPECT_TRUE(game.lastTalk) << "a blank line leaves the last reply";
    game.execute("help");
    EXPECT_FALSE(game.lastTalk) << "the next command clears it";
    // The log keeps the lines as typed, case and blanks included, and also those that cost
    // nothing.
    EXPECT_EQ(game.log, (std::vector<std::string>{"talk", "TALK   0", "falar 2", "help"}));
}

TEST(TalkTest, AReplayRestoresTheRotation)
{
    auto played = alwaysListening();
    for (const std::string line : {"talk hello", "talk 1", "talk what now", "ls", "say word4 please", "talk ???"})
        played.execute(line);
    EXPECT_EQ(played.generic, 3);

    auto replayed = alwaysListening();
    // Only the typed lines are carried over. The counter, the clock and the last reply must all be
    // rebuilt by running them again in order.
    for (const auto& line : played.log) replayed.execute(line);
    EXPECT_EQ(replayed.generic, played.generic);
    EXPECT_EQ(replayed.clock, played.clock);
    EXPECT_EQ(replayed.lastTalk, played.lastTalk);

    // Both go on with the second generic reply, and neither shows the tip again.
    const auto next = played.execute("talk more");
    EXPECT_EQ(replayed.execute("talk more"), next);
    // With the counter at 3, two replies give entry 1, "Again."; a replay that lost the count
    // would say "Noise." and show the tip.
    EXPECT_EQ(next[1], line(LineStyle::sentinel, "[VORAVEVI] Again."));
    EXPECT_FALSE(played.lastTalk->tip);
}

}  // namespace
}  // namespace halvane
