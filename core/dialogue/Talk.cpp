// Free talk with VORAVEVI. While it listens, a message is folded into words and matched against
// the chapter's talk topics in story order; the first topic with a matching keyword answers, and
// anything else gets the next generic reply in rotation (with a tip the first time). An empty "talk" lists the
// topics' suggested sentences, and "talk <number>" picks one of them.

#include "engine/Game.h"
#include "text/Text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

namespace halvane {

namespace {

const std::string kVoice = "[VORAVEVI] ";

// Letters, digits and marks (of any script) make up words; everything else cuts them.
bool isKeywordCharacter(char32_t c)
{
    return text::isLetterOrNumber(c) || text::isMark(c);
}

// One keyword against a folded message: a single word matches an equal word, or (from four
// characters on) the start of a word; a phrase must appear as whole consecutive words.
bool keywordMatches(const std::string& keyword, const std::vector<std::string>& messageWords,
                    const std::string& paddedMessage)
{
    const auto keywordWords = Game::words(keyword);
    if (keywordWords.empty()) return false;
    if (keywordWords.size() == 1) {
        const std::string& word = keywordWords.front();
        const bool prefixes = text::graphemeCount(word) > 3;
        return std::any_of(messageWords.begin(), messageWords.end(), [&](const std::string& heard) {
            return heard == word || (prefixes && text::startsWith(heard, word));
        });
    }
    return paddedMessage.find(" " + text::join(keywordWords, " ") + " ") != std::string::npos;
}

}  // namespace

bool Game::sentinelListens() const
{
    const auto& talk = story.sentinel.talk;
    if (!talk) return false;
    return talk->ifMarks ? marksMatch(*talk->ifMarks) : sentinelAwake;
}

std::vector<std::string> Game::talkPrompts() const
{
    std::vector<std::string> prompts;
    if (!sentinelListens()) return prompts;
    for (const auto& topic : story.sentinel.talk->topics) prompts.push_back(topic.say);
    return prompts;
}

std::vector<TalkTopicInfo> Game::talkTopics() const
{
    std::vector<TalkTopicInfo> infos;
    if (!story.sentinel.talk) return infos;
    for (const auto& topic : story.sentinel.talk->topics) infos.push_back({topic.id, topic.about});
    return infos;
}

std::optional<Line> Game::talkLine(const std::string& id) const
{
    if (!story.sentinel.talk) return std::nullopt;
    for (const auto& topic : story.sentinel.talk->topics)
        if (topic.id == id) return Line{LineStyle::sentinel, kVoice + topic.reply};
    return std::nullopt;
}

std::vector<std::string> Game::words(const std::string& text)
{
    std::vector<std::string> result;
    std::u32string word;
    for (const char32_t c : text::toCodePoints(text::lower(text::fold(text)))) {
        if (isKeywordCharacter(c)) {
            word += c;
        } else if (!word.empty()) {
            result.push_back(text::fromCodePoints(word));
            word.clear();
        }
    }
    if (!word.empty()) result.push_back(text::fromCodePoints(word));
    return result;
}

const TalkTopic* Game::topic(const std::string& text, const std::vector<TalkTopic>& topics)
{
    const auto messageWords = words(text);
    const std::string padded = " " + text::join(messageWords, " ") + " ";
    for (const auto& candidate : topics)
        for (const auto& keyword : candidate.words)
            if (keywordMatches(keyword, messageWords, padded)) return &candidate;
    return nullptr;
}

std::vector<Event> Game::talkMenu(const TalkData& talk) const
{
    std::vector<Event> events{Event::line(LineStyle::sys, L("talk.menu"))};
    const std::size_t width = std::to_string(talk.topics.size()).size();
    for (std::size_t i = 0; i < talk.topics.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        events.push_back(Event::line(LineStyle::sys, "  " + std::string(width - number.size(), ' ') + number + "  " +
                                                         talk.topics[i].say));
    }
    return events;
}

Game::Outcome Game::talk(const std::string& rest)
{
    const std::string heard = text::trim(rest);

    if (!sentinelListens()) {
        if (heard.empty()) return {{Event::line(LineStyle::err, L("talk.usage"))}, false};
        return {{Event::line(LineStyle::sys, L("talk.nobody"))}, false};
    }

    const TalkData& table = *story.sentinel.talk;
    if (heard.empty()) return {talkMenu(table), false};

    std::vector<Event> events;
    const TalkTopic* chosen = nullptr;
    if (const auto number = text::parseInt(heard)) {
        const auto count = static_cast<std::int64_t>(table.topics.size());
        if (*number < 1 || *number > count)
            return {{Event::line(LineStyle::err, L("talk.range", {std::to_string(count)}))}, false};
        chosen = &table.topics[static_cast<std::size_t>(*number - 1)];
        events.push_back(Event::line(LineStyle::ravi, "\u203A " + chosen->say));
    } else {
        chosen = topic(heard, table.topics);
    }
    events.push_back(Event::progress(L("progress.wait"), 0.8));

    std::string reply;
    std::optional<std::string> topicId;
    std::optional<Line> tip;
    if (chosen) {
        reply = chosen->reply;
        topicId = chosen->id;
    } else {
        const auto& fallback = table.fallback;
        if (fallback.empty()) {
            reply = "...";
        } else {
            // The rotation index only grows; a negative one (never stored by play) still picks a reply.
            const auto size = static_cast<std::int64_t>(fallback.size());
            reply = fallback[static_cast<std::size_t>(((generic % size) + size) % size)];
        }
        if (generic == 0) tip = Line{LineStyle::sys, L("talk.tip")};
        generic += 1;
    }

    const Line line{LineStyle::sentinel, kVoice + reply};
    lastTalk = TalkResult{heard, topicId, line, tip};
    events.push_back(Event::line(line));
    if (tip) events.push_back(Event::line(*tip));
    return {std::move(events), true};
}

}  // namespace halvane
